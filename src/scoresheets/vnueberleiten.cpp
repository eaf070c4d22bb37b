/*
 * Dialog that moves one sheet's exercises from the rule period at UeberleitenAlt to the one at
 * UeberleitenNeu. Activation reads the old exercises, the report years of both dates, the
 * starter's discipline and the new catalogue. Ueberleiten::Plane then matches the old exercises to
 * successors, SchreibeNachfolger writes them, and the new list is refreshed. Sums for both sides
 * and the exercises left without a successor are shown under the lists. OK asks for confirmation
 * and hands the same m_plan to Ueberleiten::Uebernehmen; only success closes with mrOk.
 */
#include "vnueberleiten.h"

#include "platform/dberror.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnloeschabfrage.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows only the named columns, in the given order and with their titles.
void ZeigeSpalten(QTableView *grid, VarnoListe *liste, const QList<QPair<QString, QString>> &spalten)
{
    // All columns are hidden first, so only the named ones remain visible.
    for (int c = 0; c < liste->columnCount(); ++c)
        grid->setColumnHidden(c, true);
    QHeaderView *kopf = grid->horizontalHeader();
    int pos = 0;
    for (const auto &[name, titel] : spalten) {
        const int c = liste->spalte(name);
        // A name the query lacks is skipped without using up a position.
        if (c < 0)
            continue;
        grid->setColumnHidden(c, false);
        liste->setHeaderData(c, Qt::Horizontal, titel);
        // moveSection works on visual indexes, and pos counts only shown columns. If NR were
        // missing, DEUTSCH would move to visual position 1.
        kopf->moveSection(kopf->visualIndex(c), pos++);
    }
}

const QList<QPair<QString, QString>> &UebungSpalten()
{
    // A single static list serves both ZeigeSpalten and the widths in PasseSpaltenAn, so the two
    // keep the same order.
    static const QList<QPair<QString, QString>> s{{QStringLiteral("REIHENFOLGE"), QStringLiteral("REIHENFOLGE")},
                                                  {QStringLiteral("NR"), QStringLiteral("Nr")},
                                                  {QStringLiteral("DEUTSCH"), QStringLiteral("Text")},
                                                  {QStringLiteral("PUNKTE"), QStringLiteral("Pkte")}};
    return s;
}

void RichteGridEin(QTableView *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setStretchLastSection(false);
}

void PasseSpaltenAn(QTableView *grid, VarnoListe *liste)
{
    ZeigeSpalten(grid, liste, UebungSpalten());
    // Widths are indexed by position in UebungSpalten, not by shown column. i advances even for a
    // missing column, so with NR absent DEUTSCH still gets 240.
    const int breiten[] = {100, 55, 240, 60};
    int i = 0;
    for (const auto &[name, titel] : UebungSpalten()) {
        const int c = liste->spalte(name);
        if (c >= 0)
            grid->setColumnWidth(c, breiten[i]);
        ++i;
    }
}

// An invalid QDateTime becomes a null QDate, which is passed on as is.
QDate Datum(const QDateTime &d) { return d.isValid() ? d.date() : QDate(); }

} // namespace

// --- form ---

TFormUeberleiten::TFormUeberleiten(QWidget *owner)
    : VarnoFormular(owner)
    , IBQUebungAlt(new VarnoListe(this))
    , IBQUebungNeu(new VarnoListe(this))
    , IBQMeldeJahrAlt(new VarnoListe(this))
    , IBQMeldeJahrNeu(new VarnoListe(this))
    , IBQStarter(new VarnoListe(this))
    , IBQUebung(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormUeberleiten"));
    setWindowTitle(QStringLiteral("Wertungsbogen Überleiten"));
    resize(1000, 560);
    setFont(FormTeile::Schrift(13));

    LMeldejahralt = new QLabel(this);
    LMeldejahralt->setObjectName(QStringLiteral("LMeldejahralt"));
    LMeldejahrNeu = new QLabel(this);
    LMeldejahrNeu->setObjectName(QStringLiteral("LMeldejahrNeu"));
    LAufgestelltAlt = new QLabel(this);
    LAufgestelltAlt->setObjectName(QStringLiteral("LAufgestelltAlt"));
    LAufgestelltNeu = new QLabel(this);
    LAufgestelltNeu->setObjectName(QStringLiteral("LAufgestelltNeu"));
    for (QLabel *l : {LMeldejahralt, LMeldejahrNeu, LAufgestelltAlt, LAufgestelltNeu}) {
        QFont lf = l->font();
        lf.setBold(true);
        l->setFont(lf);
    }

    DBGridUebungAlt = new TScrollDBGrid(this);
    DBGridUebungAlt->setObjectName(QStringLiteral("DBGridUebungAlt"));
    // The old grid always shows its vertical scrollbar.
    DBGridUebungAlt->setAlwaysShowVScroll(true);
    DBGridUebungAlt->setModel(IBQUebungAlt);
    RichteGridEin(DBGridUebungAlt);

    DBGridUebungNeu = new QTableView(this);
    DBGridUebungNeu->setObjectName(QStringLiteral("DBGridUebungNeu"));
    DBGridUebungNeu->setModel(IBQUebungNeu);
    RichteGridEin(DBGridUebungNeu);

    LOhneNachfolger = new QLabel(this);
    LOhneNachfolger->setObjectName(QStringLiteral("LOhneNachfolger"));
    LOhneNachfolger->setWordWrap(true);
    QPalette p = LOhneNachfolger->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    LOhneNachfolger->setPalette(p);
    // The label stays hidden until activation finds exercises without a successor.
    LOhneNachfolger->setVisible(false);

    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("&OK"), FormTeile::Anordnung::Mitte);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormUeberleiten::BitBtnOKClick);

    auto *links = new QVBoxLayout;
    links->addWidget(LMeldejahralt);
    links->addWidget(DBGridUebungAlt, 1);
    links->addWidget(LAufgestelltAlt);
    auto *rechts = new QVBoxLayout;
    rechts->addWidget(LMeldejahrNeu);
    rechts->addWidget(DBGridUebungNeu, 1);
    rechts->addWidget(LAufgestelltNeu);
    auto *listen = new QHBoxLayout;
    listen->addLayout(links);
    listen->addLayout(rechts);
    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(listen, 1);
    haupt->addWidget(LOhneNachfolger);
    haupt->addLayout(knoepfe);
}

// Esc and the close button end the dialog with mrCancel through done, the same way the cancel
// button does.
void TFormUeberleiten::reject()
{
    done(mrCancel);
}

void TFormUeberleiten::ZeigeFehler(const QString &text)
{
    TFormFehler::Zeige(this, QStringLiteral("Wertungsbogen Überleiten"), text);
}

void TFormUeberleiten::FormActivate()
{
    // Paints the dialog before the queries below run.
    repaint();
    AufgestelltAlt = 0;
    AufgestelltNeu = 0;
    const QSqlDatabase db = DMVarnoIB->IBDBVarno();

    // Updates are off while the old list is filled and its columns are arranged, and are turned
    // back on afterwards.
    DBGridUebungAlt->setUpdatesEnabled(false);
    Ueberleiten::OeffneUebungAlt(IBQUebungAlt, db, Starter);
    // Each old exercise contributes its key, number and points to the plan.
    QList<UeberleitenUebung> altListe;
    for (int r = 0; r < IBQUebungAlt->rowCount(); ++r)
        altListe << UeberleitenUebung{DbBind::keyText(IBQUebungAlt->wert(r, QStringLiteral("UEBUNG_ID"))),
                                      IBQUebungAlt->wert(r, QStringLiteral("NR")).toString(),
                                      IBQUebungAlt->wert(r, QStringLiteral("PKT")).toDouble()};
    PasseSpaltenAn(DBGridUebungAlt, IBQUebungAlt);
    if (IBQUebungAlt->rowCount() > 0)
        DBGridUebungAlt->selectRow(0);
    DBGridUebungAlt->setUpdatesEnabled(true);

    Ueberleiten::OeffneMeldeJahr(IBQMeldeJahrAlt, db, Datum(UeberleitenAlt));
    // Only the first row of each report-year query is used. The flag differs between the old text
    // (false) and the new text (true).
    LMeldejahralt->setText(Ueberleiten::MeldejahrText(DbBind::dateText(IBQMeldeJahrAlt->wert(0, QStringLiteral("GUELTIGVON"))),
                                                      DbBind::dateText(IBQMeldeJahrAlt->wert(0, QStringLiteral("GUELTIGBIS"))),
                                                      false));
    Ueberleiten::OeffneMeldeJahr(IBQMeldeJahrNeu, db, Datum(UeberleitenNeu));
    LMeldejahrNeu->setText(Ueberleiten::MeldejahrText(DbBind::dateText(IBQMeldeJahrNeu->wert(0, QStringLiteral("GUELTIGVON"))),
                                                      DbBind::dateText(IBQMeldeJahrNeu->wert(0, QStringLiteral("GUELTIGBIS"))),
                                                      true));

    Ueberleiten::OeffneStarter(IBQStarter, db, Starter);
    // The discipline comes from the starter's first row, and the catalogue is read for the new
    // date.
    const QString diszi = DbBind::keyText(IBQStarter->wert(0, QStringLiteral("DISZI_ID")));
    Ueberleiten::OeffneKatalog(IBQUebung, db, Datum(UeberleitenNeu), diszi);
    QList<UeberleitenUebung> katalog;
    for (int r = 0; r < IBQUebung->rowCount(); ++r)
        katalog << UeberleitenUebung{DbBind::keyText(IBQUebung->wert(r, QStringLiteral("UEBUNG_ID"))),
                                     IBQUebung->wert(r, QStringLiteral("NR")).toString(),
                                     IBQUebung->wert(r, QStringLiteral("PKT")).toDouble()};

    Ueberleiten::OeffneUebungNeu(IBQUebungNeu, db, Starter);
    QList<UeberleitenZeile> zeilen;
    // Each current sheet row is paired with the exercise it holds, so the plan can replace that
    // exercise.
    for (int r = 0; r < IBQUebungNeu->rowCount(); ++r)
        zeilen << UeberleitenZeile{DbBind::keyText(IBQUebungNeu->wert(r, QStringLiteral("WEBO_UEBUNG_ID"))),
                                   DbBind::keyText(IBQUebungNeu->wert(r, QStringLiteral("UEBUNG_ID")))};
    m_plan = Ueberleiten::Plane(zeilen, altListe, katalog);
    AufgestelltAlt = m_plan.aufgestelltAlt;
    AufgestelltNeu = m_plan.aufgestelltNeu;
    QString fehler;
    // A failed write is reported, but activation goes on. The plan stays in m_plan, so OK can
    // still try.
    if (!Ueberleiten::SchreibeNachfolger(db, m_plan, &fehler))
        ZeigeFehler(fehler);
    IBQUebungNeu->Neu();
    PasseSpaltenAn(DBGridUebungNeu, IBQUebungNeu);

    LAufgestelltAlt->setText(Ueberleiten::AufgestelltText(AufgestelltAlt));
    LAufgestelltNeu->setText(Ueberleiten::AufgestelltText(AufgestelltNeu));
    // Say which exercises would be lost, so that nothing drops out unseen.
    if (!m_plan.ohneNachfolger.isEmpty()) {
        LOhneNachfolger->setText(QStringLiteral("Ohne Nachfolger im neuen Reglement: ")
                                 + m_plan.ohneNachfolger.join(QStringLiteral(", "))
                                 + QStringLiteral(" – diese Übungen entfallen bei der Überleitung!"));
        LOhneNachfolger->setVisible(true);
    } else {
        LOhneNachfolger->clear();
        LOhneNachfolger->setVisible(false);
    }
    // Relayouts now so that a label that has just become visible gets its room.
    layout()->activate();
    repaint();
}

void TFormUeberleiten::BitBtnOKClick()
{
    // The result stays mrNone unless done() is reached below, so the dialog stays open on every
    // early return.
    setResult(mrNone);
    if (!Aktiviert())
        return; // no successors known yet
    // An invalid old date makes the date in the question empty.
    const QString frage = QStringLiteral("Achtung: Nach der Überleitung kann der Wertungsbogen für ")
                          + Datum(UeberleitenAlt).toString(QStringLiteral("dd.MM.yyyy"))
                          + QStringLiteral(" nicht mehr verwendet werden! Wollen Sie die Überleitung wirklich starten?");
    if (!TFormLoeschAbfrage::Frage(this, QStringLiteral("Wertungsbogen Überleiten"), frage))
        return;
    QString fehler;
    if (!Ueberleiten::Uebernehmen(DMVarnoIB->IBDBVarno(), Starter, m_plan, &fehler)) {
        // Nothing was stored; the dialog stays open.
        ZeigeFehler(QStringLiteral("Die Überleitung konnte nicht gespeichert werden: ") + fehler);
        return;
    }
    done(mrOk);
}
