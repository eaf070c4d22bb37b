/*
 * Dialog that checks one score sheet against the rules through Regelpruefung and shows a coloured
 * verdict for each rule. A check reads the athletes, discipline and exercises through a
 * RegelnAusDatenbank inside one transaction, builds a Bogen and lets pruefe judge it. The first
 * database error is kept in Fehler and makes the sheet count as faulty. For a walk over many
 * sheets, ReiheBeginnen keeps one RegelnAusDatenbank in m_reihe, and the labels are painted only
 * when ReiheBeenden runs. ShowModal runs the check through activation before the dialog appears.
 */
#include "vnueberpruefen.h"

#include "core/varnodatmodib.h"
#include "core/vnformteile.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <optional>

using namespace Regelpruefung;

namespace {

// Silver, and any value not listed, gives grey.
QColor farbeVon(Farbe f)
{
    switch (f) {
    case Farbe::Lime:
        return QColor(0x00, 0xFF, 0x00);
    case Farbe::Aqua:
        return QColor(0x00, 0xFF, 0xFF);
    case Farbe::Red:
        return QColor(0xFF, 0x00, 0x00);
    case Farbe::Silver:
        break;
    }
    return QColor(0xC0, 0xC0, 0xC0);
}

// Without the data module this returns a default QSqlDatabase.
QSqlDatabase datenbank() { return DMVarnoIB ? DMVarnoIB->IBDBVarno() : QSqlDatabase(); }

} // namespace

TFormUeberpruefen::TFormUeberpruefen(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormUeberpruefen"));
    setWindowTitle(QStringLiteral("Wertungsbogen Überprüfen"));
    // No border icons: the dialog closes through its OK button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(FormTeile::Schrift(13));

    auto *zeilen = new QGridLayout;
    zeilen->setHorizontalSpacing(16);
    zeilen->setVerticalSpacing(6);
    QFont fett = font();
    fett.setBold(true);

    struct Zeile
    {
        const char *beschriftung;
        const char *name;
        QLabel **label;
    };
    // Each entry creates a caption and a result label, and stores the result label in the member
    // its pointer names.
    const Zeile zeilenListe[] = {
        {"Altersklasse", "STAlterOK", &STAlterOK},
        {"Anzahl Sportler", "STSportlerOK", &STSportlerOK},
        {"Höchstübungszahl", "StUebzahlOK", &StUebzahlOK},
        {"Steigerübergänge", "STUebergangOK", &STUebergangOK},
        {"Standdrehungen", "STStanddrehungOK", &STStanddrehungOK},
        {"Übungsgruppen", "STUebgruppeOK", &STUebgruppeOK},
        {"Schlussübung 1er", "STSchlussueb1er", &STSchlussueb1er},
        {"Schlussübung 2er", "STSchlussueb2er", &STSchlussueb2er},
        {"Einzelübungen", "STEinzelueb", &STEinzelueb},
    };
    int zeile = 0;
    for (const Zeile &z : zeilenListe) {
        auto *beschriftung = new QLabel(QString::fromUtf8(z.beschriftung), this);
        // Captions are named StaticText1 to StaticText9 in row order, so StaticText1 is the
        // age-class row that gets the tooltip below.
        beschriftung->setObjectName(QStringLiteral("StaticText%1").arg(zeile + 1));
        auto *ergebnis = new QLabel(this);
        ergebnis->setObjectName(QString::fromLatin1(z.name));
        ergebnis->setFont(fett);
        ergebnis->setAutoFillBackground(true); // the colour fills the label
        ergebnis->setAlignment(Qt::AlignCenter);
        ergebnis->setMinimumSize(280, 24);
        *z.label = ergebnis;
        zeilen->addWidget(beschriftung, zeile, 0);
        zeilen->addWidget(ergebnis, zeile, 1);
        ++zeile;
    }
    findChild<QLabel *>(QStringLiteral("StaticText1"))
        ->setToolTip(QStringLiteral("Überprüfung, ob die Jahrgänge der Sportler erlaubt sind"));

    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Raum(), Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)),
               HilfeKnopf(BitBtnHilfe).ohneAuto()});

    StatusBarUeberpruefen = new QStatusBar(this);
    StatusBarUeberpruefen->setObjectName(QStringLiteral("StatusBarUeberpruefen"));
    StatusBarUeberpruefen->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBarUeberpruefen);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setMinimumWidth(50);
    StatusPanel1 = new QLabel(StatusBarUeberpruefen);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusBarUeberpruefen->addWidget(StatusPanel0);
    StatusBarUeberpruefen->addWidget(StatusPanel1, 1);

    auto *haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 16, 0, 0);
    auto *innen = new QVBoxLayout;
    innen->setContentsMargins(24, 0, 24, 8);
    innen->addLayout(zeilen);
    innen->addSpacing(12);
    innen->addLayout(knoepfe);
    haupt->addLayout(innen);
    haupt->addWidget(StatusBarUeberpruefen);
}

void TFormUeberpruefen::ReiheBeginnen()
{
    // The walk's rules object is told to remember answers, and any athletes marked as already
    // loaded are forgotten.
    m_reihe = std::make_unique<RegelnAusDatenbank>(datenbank());
    m_reihe->merkeAntworten(true);
    m_sportlerVon.clear();
}

void TFormUeberpruefen::ReiheBeenden()
{
    m_reihe.reset();
    m_sportlerVon.clear();
    // The labels show the last sheet of the walk, as if it had been checked alone.
    if (m_anzeigeFaellig)
        ZeigeErgebnis();
}

int TFormUeberpruefen::OeffneSportlerInWebo(const QString &webo)
{
    QString fehler;
    // Inside a walk the walk's rules object loads; otherwise a standalone load runs. Only the
    // first error is kept in Fehler.
    const bool ok = m_reihe ? m_reihe->ladeSportler(webo, &m_sportler, &fehler)
                            : ladeSportler(datenbank(), webo, &m_sportler, &fehler);
    if (!ok && Fehler.isEmpty())
        Fehler = fehler;
    // Inside a walk's transaction the athletes just read are those the check would read again.
    m_sportlerVon = ok && m_reihe ? webo : QString();
    return int(m_sportler.size());
}

bool TFormUeberpruefen::OeffneDisziInWebo(const QString &Disziplin)
{
    QString fehler;
    if (m_reihe ? m_reihe->ladeDisziplin(Disziplin, &m_disziplin, &fehler)
                : ladeDisziplin(datenbank(), Disziplin, &m_disziplin, &fehler))
        return true;
    if (Fehler.isEmpty())
        Fehler = fehler;
    return false;
}

int TFormUeberpruefen::ZaehleSportler(const QString &weboId)
{
    QList<Sportler> sportler;
    // Errors are not reported here; the count is whatever the list holds afterwards.
    ladeSportler(datenbank(), weboId, &sportler);
    return int(sportler.size());
}

Regelpruefung::Bogen TFormUeberpruefen::bogen() const
{
    Regelpruefung::Bogen b;
    b.zahlSportler = ZahlSportler;
    b.jahrPC = JahrPC;
    // A walk sets the same year text for sheet after sheet.
    if (JahrWebo != m_jahrWeboText) {
        m_jahrWeboText = JahrWebo;
        m_jahrWebo = DbBind::parseDate(JahrWebo);
    }
    b.jahrWebo = m_jahrWebo;
    b.sportler = m_sportler;
    b.disziplin = m_disziplin;
    b.uebungen = m_uebungen;
    return b;
}

void TFormUeberpruefen::Zeige(QLabel *label, const Urteil &urteil)
{
    label->setText(urteil.text);
    QPalette p = label->palette();
    // The Window colour is what the auto-filled background paints.
    p.setColor(QPalette::Window, farbeVon(urteil.farbe));
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
}

bool TFormUeberpruefen::Alter()
{
    // Runs only the age check, with its own rules object and transaction, and stores its verdict
    // in the age-class slot of m_ergebnis.
    TransactionGuard tr(datenbank());
    RegelnAusDatenbank regeln(datenbank());
    const Urteil u = pruefeAlter(bogen(), regeln);
    m_ergebnis.urteile[Altersklasse] = u;
    Zeige(STAlterOK, u);
    if (!regeln.fehler().isEmpty() && Fehler.isEmpty())
        Fehler = regeln.fehler();
    // True only when the age check passes and Fehler is empty, which includes an error left over
    // from an earlier call.
    return u.ok && Fehler.isEmpty();
}

bool TFormUeberpruefen::WeboChecken(const QString &Disziplin)
{
    Fehler.clear();
    // The whole check reads in one transaction (or in the caller's).
    TransactionGuard tr(datenbank());
    // A transaction of our own means the walk's has ended, and its statements with it.
    if (tr.active())
        m_reihe.reset();
    std::optional<RegelnAusDatenbank> eigene;
    if (!m_reihe)
        eigene.emplace(datenbank());
    RegelnAusDatenbank &regeln = m_reihe ? *m_reihe : *eigene;
    regeln.fehlerVergessen();
    // Athletes are read again unless this walk has just loaded them for this very sheet. The
    // marker is cleared after use, so the next check reads them again.
    if (!m_reihe || m_sportlerVon.isEmpty() || m_sportlerVon != Wertungsbogen_Id)
        OeffneSportlerInWebo(Wertungsbogen_Id);
    m_sportlerVon.clear();
    OeffneDisziInWebo(Disziplin);
    QString fehler;
    if (!regeln.ladeUebungen(Wertungsbogen_Id, &m_uebungen, &fehler) && Fehler.isEmpty())
        Fehler = fehler;
    m_ergebnis = pruefe(bogen(), regeln);
    // Only a foreign exercise changes the result field.
    if (m_ergebnis.uebungFalsch != QLatin1String("-1"))
        UebungFalsch = m_ergebnis.uebungFalsch;

    if (!regeln.fehler().isEmpty() && Fehler.isEmpty())
        Fehler = regeln.fehler();
    // Name and error are saved so that ZeigeErgebnis can show this sheet later, at the end of the
    // walk.
    m_angezeigtName = WertungsbogenName;
    m_angezeigtFehler = Fehler;
    // A walk shows only its last sheet: the labels are set when it ends.
    m_anzeigeFaellig = true;
    if (!m_reihe)
        ZeigeErgebnis();
    // A sheet that could not be read is no correct sheet.
    if (!Fehler.isEmpty()) {
        SchreibeLog(QStringLiteral("Wertungsbogen Überprüfen: ") + Fehler);
        return false;
    }
    return m_ergebnis.ok();
}

void TFormUeberpruefen::ZeigeErgebnis()
{
    m_anzeigeFaellig = false;
    setWindowTitle(QStringLiteral("Wertungsbogen Überprüfen - ") + m_angezeigtName);
    // The order follows the index order of urteile, not the order of rows on screen. urteile[0]
    // goes to STSportlerOK even though the age row is drawn first.
    const std::array<QLabel *, PruefungAnzahl> labels = {STSportlerOK,     STAlterOK,       StUebzahlOK,
                                                        STStanddrehungOK, STUebergangOK,   STUebgruppeOK,
                                                        STSchlussueb1er,  STSchlussueb2er, STEinzelueb};
    for (int i = 0; i < PruefungAnzahl; ++i)
        Zeige(labels[i], m_ergebnis.urteile[i]);
    if (!m_angezeigtFehler.isEmpty()) {
        StatusPanel0->setText(QStringLiteral("Datenbankfehler"));
        StatusPanel0->setToolTip(m_angezeigtFehler);
    } else {
        StatusPanel0->clear();
    }
}

void TFormUeberpruefen::FormActivate()
{
    repaint();
    // Reset before the check, so a stale foreign exercise from an earlier run cannot survive.
    UebungFalsch = QStringLiteral("-1");
    WeboOK = WeboChecken(Diszi_Id);
    StatusPanel1->setText(WeboOK ? QStringLiteral("      Wertungsbogen ist KORREKT")
                                 : QStringLiteral("      Wertungsbogen ist FEHLERHAFT"));
}

int TFormUeberpruefen::ShowModal()
{
    // The checks run before the dialog appears, so it opens with its verdicts.
    Aktiviere();
    return VarnoFormular::ShowModal();
}

