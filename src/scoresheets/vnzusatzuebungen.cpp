/*
 * Lists every additional exercise in a read-only grid with its number, text and points. The user
 * can insert, change or delete an exercise through the menu, shortcuts or a double-click.
 * FormActivate loads the list. Each edit runs TFormZusatzUebungEinfueg with a Speichern callback
 * that writes to the database directly, and on success the list is reopened on the affected row.
 * Because the writes happen inside the dialogs, the form's own OK and cancel only close it.
 */
#include "vnzusatzuebungen.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "vnzusatzuebungeinfueg.h"
#include "zusatzuebungsdaten.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TFormZusatzUebungen::TFormZusatzUebungen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQZusatzUebung(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormZusatzUebungen"));
    setWindowTitle(QStringLiteral("Zusätzliche Übungen"));
    resize(620, 440);

    DBGridZusatzUebung = new TScrollDBGrid(this);
    DBGridZusatzUebung->setObjectName(QStringLiteral("DBGridZusatzUebung"));
    // There are no edit triggers, so changes go only through the edit dialog and never happen in a
    // cell.
    DBGridZusatzUebung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridZusatzUebung->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridZusatzUebung->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridZusatzUebung->setSpalten({{QStringLiteral("NR"), QStringLiteral("Nr"), 60},
                                    {QStringLiteral("TEXT"), QStringLiteral("Text"), 400},
                                    {QStringLiteral("PUNKTE"), QStringLiteral("Pkte"), 60, Qt::AlignRight | Qt::AlignVCenter}});
    DBGridZusatzUebung->setModel(IBQZusatzUebung);
    DBGridZusatzUebung->setContextMenuPolicy(Qt::CustomContextMenu);

    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe);

    PMZusatzUebungen = new QMenu(this);
    PMZusatzUebungen->setObjectName(QStringLiteral("PMZusatzUebungen"));
    const auto aktion = [this](const char *name, const QString &text, const QKeySequence &taste) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        PMZusatzUebungen->addAction(a);
        addAction(a);
        return a;
    };
    UebungEinfuegen = aktion("UebungEinfuegen", QStringLiteral("Übung Einfügen"), QKeySequence(Qt::Key_Insert));
    UebungAendern = aktion("UebungAendern", QStringLiteral("Übung Ändern"), QKeySequence(Qt::CTRL | Qt::Key_A));
    UebungLoeschen = aktion("UebungLoeschen", QStringLiteral("Übung Löschen"), QKeySequence(Qt::Key_Delete));

    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridZusatzUebung, 1);
    haupt->addLayout(knoepfe);

    connect(UebungEinfuegen, &QAction::triggered, this, &TFormZusatzUebungen::UebungEinfuegenClick);
    connect(UebungAendern, &QAction::triggered, this, &TFormZusatzUebungen::UebungAendernClick);
    connect(UebungLoeschen, &QAction::triggered, this, &TFormZusatzUebungen::UebungLoeschenClick);
    // A double-click opens the change dialog for the current row, the same as Ctrl+A.
    connect(DBGridZusatzUebung, &QAbstractItemView::doubleClicked, this, &TFormZusatzUebungen::UebungAendernClick);
    connect(DBGridZusatzUebung, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMZusatzUebungen->popup(DBGridZusatzUebung->viewport()->mapToGlobal(p)); });
    // Every edit is written at once, so both buttons keep what was done.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TFormZusatzUebungen::FormActivate()
{
    OeffneListe();
    DBGridZusatzUebung->setFocus();
}

void TFormZusatzUebungen::OeffneListe(const QString &id)
{
    // On a load error the message is shown, and the code below still positions the cursor on
    // whatever rows the list holds.
    if (const DbFehler f = Zusatzuebungsdaten::OeffneListe(IBQZusatzUebung, DMVarnoIB->IBDBVarno()); f.vorhanden())
        DatenbankFehler(f.text());
    // Example: after an insert, id is the new key and the cursor stands on it. After a delete no
    // id is passed and the cursor goes to row 0. An empty list leaves the cursor unset.
    int zeile = id.isEmpty() ? -1 : IBQZusatzUebung->finde(QStringLiteral("ZUSATZUEBUNG_ID"), id);
    if (zeile < 0 && IBQZusatzUebung->rowCount() > 0)
        zeile = 0;
    if (zeile >= 0) {
        DBGridZusatzUebung->setCurrentIndex(IBQZusatzUebung->index(zeile, IBQZusatzUebung->spalte(QStringLiteral("NR"))));
        DBGridZusatzUebung->selectRow(zeile);
    }
}

QString TFormZusatzUebungen::Wert(const QString &spalte) const
{
    // A row outside 0..rowCount-1, as when nothing is current, gives an empty result. The commands
    // treat that as nothing selected.
    const int r = DBGridZusatzUebung->zeile();
    if (r < 0 || r >= IBQZusatzUebung->rowCount())
        return {};
    const QVariant v = IBQZusatzUebung->wert(r, spalte);
    return v.isNull() ? QString() : v.toString();
}

void TFormZusatzUebungen::DatenbankFehler(const QString &text)
{
    TFormFehler::Zeige(this, QStringLiteral("Datenbank - Meldung"), text);
}

void TFormZusatzUebungen::UebungEinfuegenClick()
{
    TFormZusatzUebungEinfueg f(this);
    f.setWindowTitle(QStringLiteral("Zusatzübung Einfügen"));
    QString id;
    // A refused store keeps the dialog open with the input.
    f.Speichern = [&f, &id] {
        const DbErgebnis<QString> r =
            Zusatzuebungsdaten::Einfuegen(DMVarnoIB->IBDBVarno(), {f.ENr->text(), f.EText->text(), f.EPunkte->text()});
        if (!r)
            return r.fehler().text();
        id = r.wert();
        return QString();
    };
    // mrOk comes only after Speichern returned empty, so a cancel means nothing was written and no
    // reload is needed.
    if (f.ShowModal() != mrOk)
        return;
    OeffneListe(id);
}

void TFormZusatzUebungen::UebungAendernClick()
{
    const QString id = Wert(QStringLiteral("ZUSATZUEBUNG_ID"));
    if (id.isEmpty())
        return;
    TFormZusatzUebungEinfueg f(this);
    f.setWindowTitle(QStringLiteral("Zusatzübung Ändern"));
    f.ENr->setText(Wert(QStringLiteral("NR")));
    f.EText->setText(Wert(QStringLiteral("TEXT")));
    f.EPunkte->setText(Wert(QStringLiteral("PUNKTE")));
    // id comes from the row that was current when the dialog opened, so the change always targets
    // that exercise.
    f.Speichern = [&f, &id] {
        const DbFehler e =
            Zusatzuebungsdaten::Aendern(DMVarnoIB->IBDBVarno(), id, {f.ENr->text(), f.EText->text(), f.EPunkte->text()});
        return e.vorhanden() ? e.text() : QString();
    };
    if (f.ShowModal() != mrOk)
        return;
    // Reopening with the same id keeps the cursor on the changed exercise, wherever it now sits in
    // the reloaded list.
    OeffneListe(id);
}

void TFormZusatzUebungen::UebungLoeschenClick()
{
    const QString id = Wert(QStringLiteral("ZUSATZUEBUNG_ID"));
    if (id.isEmpty())
        return;
    if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Zusätzliche Übung Löschen"),
                                   QStringLiteral("Wollen Sie die ausgewählte Übung wirklich löschen?")))
        return;
    // The list is reopened even after a failed delete, and the cursor goes to row 0.
    if (const DbFehler e = Zusatzuebungsdaten::Loeschen(DMVarnoIB->IBDBVarno(), id); e.vorhanden())
        DatenbankFehler(e.text());
    OeffneListe();
}
