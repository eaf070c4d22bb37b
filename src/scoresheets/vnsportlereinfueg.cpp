/*
 * Lets the user pick a person from a list of all athletes and either add that person to the score
 * sheet `Starter` or, in mode "Ändern", put the person in place of the athlete `Sportler`.
 * `FormActivate` reads the caller's inputs, loads and arranges the list, makes sure the module's
 * list of the sheet's athletes belongs to this sheet, and in "Ändern" mode moves to the athlete
 * being replaced. Typing in the name field jumps to the first name that starts with the typed
 * text. "Zuordnen" hands counts and keys to `PruefeSportlerZuordnung`, which chooses the case;
 * only then does it write through `Sportlerdaten` and report the outcome. When the dialog is
 * hidden, the regular-athlete choice goes into the settings.
 */
#include "vnsportlereinfueg.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "core/vnformteile.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "platform/limitedit.h"
#include "platform/radiogroup.h"
#include "sportlerdaten.h"

#include <QEvent>
#include <QHideEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Dates of the list as the program shows them.
class DatumDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Date and date-time values are shown through `DbBind::dateText`; all other values keep the
    // default text.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            return DbBind::dateText(value);
        return QStyledItemDelegate::displayText(value, locale);
    }
};

} // namespace

SportlerZuordnung PruefeSportlerZuordnung(const QString &art, bool stammJa, int stammAnzahl, int hoechstanzahl,
                                          const QString &gewaehlt, const QString &sportler,
                                          const QStringList &vorhanden)
{
    // "Ändern" never checks the limit of regular athletes. Choosing the athlete being replaced is
    // allowed even though he is on the sheet: with gewaehlt "3", sportler "3" and vorhanden {"3"}
    // the result is `Aendern`, while gewaehlt "7", sportler "3" and vorhanden {"7"} give
    // `BereitsVorhandenAendern`.
    if (art == QStringLiteral("Ändern")) {
        // Himself: only the mark changes.
        if (gewaehlt != sportler && vorhanden.contains(gewaehlt))
            return SportlerZuordnung::BereitsVorhandenAendern;
        return SportlerZuordnung::Aendern;
    }
    if (art == QStringLiteral("Hinzu")) {
        // The limit is tested before duplicates, so with stammAnzahl 5 and hoechstanzahl 5 a
        // person already on the sheet still gets `HoechstanzahlErreicht`. With "nein" chosen, the
        // limit plays no part.
        if (stammJa && stammAnzahl >= hoechstanzahl)
            return SportlerZuordnung::HoechstanzahlErreicht;
        if (vorhanden.contains(gewaehlt))
            return SportlerZuordnung::BereitsVorhanden;
        return SportlerZuordnung::Einfuegen;
    }
    // Any mode other than the two exact strings gives `Nichts`, and "Zuordnen" then does nothing.
    return SportlerZuordnung::Nichts;
}

TFormSportlerEinfueg::TFormSportlerEinfueg(QWidget *owner)
    : VarnoFormular(owner)
    , IBQSportler(new VarnoListe(this))
    , IBQStammSportler(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormSportlerEinfueg"));
    setWindowTitle(QStringLiteral("Sportler Zuordnen"));
    resize(640, 520);
    setFont(FormTeile::Schrift(13));

    DBGridSportler = new TScrollDBGrid(this);
    DBGridSportler->setObjectName(QStringLiteral("DBGridSportler"));
    DBGridSportler->setAlwaysShowVScroll(true);
    DBGridSportler->setModel(IBQSportler);
    DBGridSportler->setItemDelegate(new DatumDelegate(DBGridSportler));
    DBGridSportler->horizontalHeader()->setStretchLastSection(true);

    auto *lName = new QLabel(QStringLiteral("Name:"), this);
    EName = new LimitEdit(this);
    EName->setObjectName(QStringLiteral("EName"));
    static_cast<LimitEdit *>(EName)->setLimit(30);
    lName->setBuddy(EName);
    // Key releases in the name field reach `ENameKeyUp` through `eventFilter`.
    EName->installEventFilter(this);

    RGStammSportler = new TRadioGroup(QStringLiteral("Stammsportler/in"), {QStringLiteral("ja"), QStringLiteral("nein")}, 1, this);
    RGStammSportler->setObjectName(QStringLiteral("RGStammSportler"));
    RGStammSportlerJa = RGStammSportler->button(0);
    RGStammSportlerJa->setObjectName(QStringLiteral("RGStammSportlerJa"));
    RGStammSportlerNein = RGStammSportler->button(1);
    RGStammSportlerNein->setObjectName(QStringLiteral("RGStammSportlerNein"));
    // The dialog starts with "ja" chosen.
    SetzeStammIndex(0);

    QVBoxLayout *knoepfe = Knoepfe::Spalte(
        this, {Knoepfe::Eigener(BitBtnHinzu, QStringLiteral("BitBtnHinzu"), QStringLiteral("&Zuordnen"),
                                [this] { BitBtnHinzuClick(); }),
               Knoepfe::Eigener(BitBtnVerlassen, QStringLiteral("BitBtnVerlassen"), QStringLiteral("&Verlassen"),
                                [this] { reject(); }),
               HilfeKnopf(BitBtnHilfe)});

    auto *suche = new QHBoxLayout;
    suche->addWidget(lName);
    suche->addWidget(EName, 1);
    auto *unten = new QHBoxLayout;
    unten->addWidget(RGStammSportler);
    unten->addStretch();
    unten->addLayout(knoepfe);
    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridSportler, 1);
    haupt->addLayout(suche);
    haupt->addLayout(unten);
}

int TFormSportlerEinfueg::StammIndex() const
{
    // Any index other than 1, including no choice, counts as 0 ("ja").
    return RGStammSportler->itemIndex() == 1 ? 1 : 0;
}

void TFormSportlerEinfueg::SetzeStammIndex(int index)
{
    RGStammSportler->setItemIndex(index == 1 ? 1 : 0);
}

void TFormSportlerEinfueg::reject()
{
    // Escape and "Verlassen" both close the dialog with `mrCancel`.
    done(mrCancel);
}

void TFormSportlerEinfueg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The setting is saved only when the program hides the dialog, not when the window system
    // does, and only after activation. `m_deaktiviert` is never reset, so each dialog object saves
    // it at most once.
    if (!event->spontaneous() && Aktiviert() && !m_deaktiviert) {
        m_deaktiviert = true;
        FormDeactivate();
    }
}

bool TFormSportlerEinfueg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EName && event->type() == QEvent::KeyRelease)
        ENameKeyUp();
    // The event is passed on, so the field still handles the key itself.
    return QDialog::eventFilter(watched, event);
}

void TFormSportlerEinfueg::GeheZuZeile(int row)
{
    // Out-of-range rows, including any row of an empty list, are ignored.
    if (row < 0 || row >= IBQSportler->rowCount())
        return;
    // A negative column (no NAME column) falls back to column 0.
    const int spalte = qMax(0, IBQSportler->spalte(QStringLiteral("NAME")));
    DBGridSportler->setCurrentIndex(IBQSportler->index(row, spalte));
    DBGridSportler->selectRow(row);
}

QString TFormSportlerEinfueg::GewaehlterSportler() const
{
    const QModelIndex cur = DBGridSportler->currentIndex();
    // Without a current row the key is empty, and "Zuordnen" then stops at once.
    if (!cur.isValid())
        return {};
    return DbBind::keyText(IBQSportler->wert(cur.row(), QStringLiteral("PERSON_ID")));
}

QStringList TFormSportlerEinfueg::VorhandeneSportler() const
{
    QStringList ids;
    // This list holds the athletes of whichever sheet it was last opened for, which is why callers
    // compare `SportlerVorhandenWebo` with `Starter` first.
    VarnoListe *liste = DMVarnoIB->IBQSportlerVorhanden;
    for (int r = 0; r < liste->rowCount(); ++r)
        ids << DbBind::keyText(liste->wert(r, QStringLiteral("PERSON_ID")));
    return ids;
}

void TFormSportlerEinfueg::FormActivate()
{
    EName->clear();
    // Painting is switched off while the list reloads and its columns are rearranged; it is
    // switched back on after the first row is chosen.
    DBGridSportler->setUpdatesEnabled(false);
    Sportlerdaten::OeffneSportler(IBQSportler, DMVarnoIB->IBDBVarno());
    // UCI-ID first, then name, first name and birth date; the key stays hidden.
    QHeaderView *kopf = DBGridSportler->horizontalHeader();
    const QList<QPair<QString, QString>> spalten{{QStringLiteral("SPLIZENZ"), QStringLiteral("UCI-ID")},
                                                 {QStringLiteral("NAME"), QStringLiteral("Name")},
                                                 {QStringLiteral("VORNAME"), QStringLiteral("Vorname")},
                                                 {QStringLiteral("GEBDAT"), QStringLiteral("Geb.dat.")}};
    // Every column is hidden first, then the four known ones are shown and moved to visual
    // positions 0, 1, 2 and so on in list order. If GEBDAT is missing, UCI-ID, Name and Vorname
    // take positions 0 to 2.
    for (int c = 0; c < IBQSportler->columnCount(); ++c)
        DBGridSportler->setColumnHidden(c, true);
    int pos = 0;
    for (const auto &[name, titel] : spalten) {
        const int c = IBQSportler->spalte(name);
        if (c < 0)
            continue;
        DBGridSportler->setColumnHidden(c, false);
        IBQSportler->setHeaderData(c, Qt::Horizontal, titel);
        kopf->moveSection(kopf->visualIndex(c), pos++);
    }
    const int uci = IBQSportler->spalte(QStringLiteral("SPLIZENZ"));
    if (uci >= 0)
        DBGridSportler->setColumnWidth(uci, qMax(logicalDpiX() > 96 ? 86 : 90,
                                                 fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 12));
    GeheZuZeile(0);
    DBGridSportler->setUpdatesEnabled(true);

    // The list of the sheet's athletes must be the one of this sheet.
    if (DMVarnoIB->SportlerVorhandenWebo != Starter)
        DMVarnoIB->OeffneSportlerVorhanden(Starter);

    if (Art == QStringLiteral("Ändern")) {
        // If the athlete being replaced is not in the list, the first row stays chosen and the
        // name field stays empty.
        const int row = IBQSportler->finde(QStringLiteral("PERSON_ID"), Sportler);
        if (row >= 0) {
            GeheZuZeile(row);
            EName->setText(IBQSportler->wert(row, QStringLiteral("NAME")).toString());
        }
    }
    // With an empty list, "Zuordnen" is disabled.
    BitBtnHinzu->setEnabled(IBQSportler->rowCount() > 0);
    DBGridSportler->setFocus();
}

void TFormSportlerEinfueg::FormDeactivate()
{
    // Stores "0" for "ja" or "1" for "nein".
    if (DMVarnoIB)
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("Stammsportler"), QString::number(StammIndex()));
}

void TFormSportlerEinfueg::ENameKeyUp()
{
    const QString text = EName->text();
    // An empty field goes back to the first row. Otherwise the first row in list order whose name
    // starts with the text, case-sensitive, is chosen; if no name matches, the current row does
    // not change.
    if (text.isEmpty()) {
        GeheZuZeile(0);
        return;
    }
    for (int r = 0; r < IBQSportler->rowCount(); ++r)
        if (IBQSportler->wert(r, QStringLiteral("NAME")).toString().startsWith(text, Qt::CaseSensitive)) {
            GeheZuZeile(r);
            return;
        }
}

void TFormSportlerEinfueg::BitBtnHinzuClick()
{
    const QString gewaehlt = GewaehlterSportler();
    if (gewaehlt.isEmpty())
        return;
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();
    // The sheet's regular athletes are loaded fresh each time, so their row count is current for
    // the limit check.
    Sportlerdaten::OeffneStammSportler(IBQStammSportler, db, Starter);
    if (DMVarnoIB->SportlerVorhandenWebo != Starter)
        DMVarnoIB->OeffneSportlerVorhanden(Starter);
    // Item 0 ("ja") marks a regular athlete; the mark is stored as "ja" or "nein".
    const bool stammJa = StammIndex() == 0;
    const QString stamm = stammJa ? QStringLiteral("ja") : QStringLiteral("nein");

    switch (PruefeSportlerZuordnung(Art, stammJa, IBQStammSportler->rowCount(), SportAnzahlEinfueg, gewaehlt,
                                    Sportler, VorhandeneSportler())) {
    case SportlerZuordnung::BereitsVorhandenAendern:
        TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen-Meldung"),
                           QStringLiteral("Sportler ist bereits im Wertungsbogen vorhanden !!!"));
        // No close call is made, so the dialog stays open, and its result is reset to `mrNone`.
        setResult(mrNone);
        return;
    case SportlerZuordnung::Aendern: {
        if (const DbFehler f = Sportlerdaten::Aendern(db, Starter, Sportler, gewaehlt, stamm); f.vorhanden()) {
            // The dialog stays open with the choice; "Zuordnen" tries again.
            TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen-Meldung"),
                               QStringLiteral("Die Zuordnung wurde NICHT gespeichert!!!\n") + f.text());
            // The sheet's list is reloaded even after a failed write, so it matches the database.
            DMVarnoIB->OeffneSportlerVorhanden(Starter);
            setResult(mrNone);
            return;
        }
        DMVarnoIB->OeffneSportlerVorhanden(Starter);
        // Only a successful change closes the dialog, with `mrOk`.
        done(mrOk);
        return;
    }
    case SportlerZuordnung::HoechstanzahlErreicht:
        TFormFehler::Zeige(this, QStringLiteral("Fehler-Meldung"),
                           QStringLiteral("Höchstanzahl der erlaubten Stammsportler/innen ist bereits erreicht !!!"));
        // The limit and duplicate cases only show a message; the dialog stays open with the result
        // untouched.
        return;
    case SportlerZuordnung::BereitsVorhanden:
        TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen-Meldung"),
                           QStringLiteral("Sportler/in ist bereits im Wertungsbogen vorhanden !!!"));
        return;
    case SportlerZuordnung::Einfuegen: {
        if (const DbFehler f = Sportlerdaten::Einfuegen(db, Starter, gewaehlt, stamm); f.vorhanden()) {
            TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen-Meldung"),
                               QStringLiteral("Die Zuordnung wurde NICHT gespeichert!!!\n") + f.text());
            return;
        }
        // After an insert the sheet's list is reloaded, so choosing the same person again reports
        // `BereitsVorhanden`. The dialog stays open so that more athletes can be added.
        DMVarnoIB->OeffneSportlerVorhanden(Starter);
        TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen-Meldung"),
                           QStringLiteral("Sportler wurde in Wertungsbogen eingefügt !!!"), Qt::black, true);
        return;
    }
    case SportlerZuordnung::Nichts:
        return;
    }
}
