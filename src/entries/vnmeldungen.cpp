/*
 * Lists the entries already mailed, and lets the user open one entry's form PDF or read its entry
 * file again into the review dialog. FormActivate fills the list, and both context-menu actions
 * and a double-click read the selected row through Feld. A re-read first closes the IBDBVarnoMel
 * connection and deletes the staging database file. It then either hands an XML file to
 * XMLEinlesen, or restores the file into that database, reconnects and checks the exercise version
 * before showing TFormMeldungUeberpruefen modally. Each failure after the restore closes the
 * connection and deletes the staging file again.
 */
#include "vnmeldungen.h"

#include "meldungsdaten.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnformteile.h"
#include "core/vnscrolldbgrid2.h"
#include "entries/meldungdb.h"
#include "entries/vnmeldung.h"
#include "platform/dbconnect.h"
#include "platform/modalresult.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Hourglass for the span of a re-read; every path ends with the default cursor.
struct Sanduhr
{
    // Override cursors stack, so each Sanduhr pops exactly the one it pushed when its scope ends.
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TFormMeldungen::TFormMeldungen(QWidget *owner)
    : VarnoFormular(owner)
    , IBQMeldungen(new VarnoListe(this))
{
    setObjectName(QStringLiteral("FormMeldungen"));
    setWindowTitle(QStringLiteral("Versendete Meldungen"));
    resize(760, 480);

    DBGridMeldungen = new TScrollDBGrid(this);
    DBGridMeldungen->setObjectName(QStringLiteral("DBGridMeldungen"));
    DBGridMeldungen->setAlwaysShowVScroll(true);
    DBGridMeldungen->setModel(IBQMeldungen);
    DBGridMeldungen->setSpalten({{QStringLiteral("GESENDET"), QStringLiteral("Gesendet"), 140},
                                 {QStringLiteral("EMPFAENGER"), QStringLiteral("Empfänger"), 220},
                                 {QStringLiteral("BETREFF"), QStringLiteral("Betreff"), 360}});
    DBGridMeldungen->horizontalHeader()->setStretchLastSection(true);
    DBGridMeldungen->setContextMenuPolicy(Qt::CustomContextMenu);

    PMMeldungen = new QMenu(this);
    PMMeldungen->setObjectName(QStringLiteral("PMMeldungen"));
    Meldebogen = PMMeldungen->addAction(QStringLiteral("Melde&bogen"));
    Meldebogen->setObjectName(QStringLiteral("Meldebogen"));
    Meldedateime5 = PMMeldungen->addAction(QStringLiteral("Melde&datei"));
    Meldedateime5->setObjectName(QStringLiteral("Meldedateime5"));

    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Raum(), Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)), HilfeKnopf(BitBtnHilfe)});
    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(DBGridMeldungen, 1);
    haupt->addLayout(knoepfe);

    connect(Meldebogen, &QAction::triggered, this, &TFormMeldungen::MeldebogenClick);
    connect(Meldedateime5, &QAction::triggered, this, &TFormMeldungen::Meldedateime5Click);
    connect(DBGridMeldungen, &QAbstractItemView::doubleClicked, this, &TFormMeldungen::Meldedateime5Click);
    connect(DBGridMeldungen, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMMeldungen->popup(DBGridMeldungen->viewport()->mapToGlobal(p)); });
}

TFormMeldungen::~TFormMeldungen()
{
    IBQMeldungen->clear();
}

void TFormMeldungen::FormActivate()
{
    // The list is reloaded on every activation, so rows mailed meanwhile appear. The first row is
    // selected when there is one, so both actions have a current row.
    Meldungsdaten::OeffneMeldungen(IBQMeldungen, DMVarnoIB->IBDBVarno());
    if (IBQMeldungen->rowCount() > 0)
        DBGridMeldungen->selectRow(0);
    SetzeMeldungMenues();
}

void TFormMeldungen::SetzeMeldungMenues()
{
    // Both actions need a selected row, so they are off while the list is empty.
    const bool an = IBQMeldungen->rowCount() > 0;
    Meldebogen->setEnabled(an);
    Meldedateime5->setEnabled(an);
}

QString TFormMeldungen::Feld(const QString &name) const
{
    // zeile() is the grid's current row and is negative when none is selected; in that case the
    // result is an empty string.
    const int row = DBGridMeldungen->zeile();
    return row >= 0 ? IBQMeldungen->wert(row, name).toString() : QString();
}

void TFormMeldungen::MeldebogenClick()
{
    if (DBGridMeldungen->zeile() < 0)
        return;
    DMVarnoIB->Hilfe(Feld(QStringLiteral("DATEINAMEPDF")));
}

void TFormMeldungen::Meldedateime5Click()
{
    if (DBGridMeldungen->zeile() < 0)
        return;
    const QString datei = Feld(QStringLiteral("DATEINAMEME5"));
    const QString ziel = Meldungsdatenbank::Datei();
    {
        // The staging database is closed and its file deleted before the source file is even
        // checked, so a failed re-read never leaves the previous entry's data behind.
        Sanduhr sanduhr;
        DMVarnoIB->IBDBVarnoMel().close();
        QFile::remove(ziel);

        if (datei.isEmpty() || !QFileInfo(datei).isFile()) {
            TFormFehler::Zeige(this, QStringLiteral("Anzeigen - Meldung"), QStringLiteral("Meldedatei ist NICHT vorhanden !"));
            return;
        }
    }
    // XML entries take the XMLEinlesen path together with the main window's current score sheet.
    // The suffix test ignores case, so "a.XML" goes here too.
    if (QFileInfo(datei).suffix().toLower() == QLatin1String("xml")) {
        XMLEinlesen(parentWidget(), datei, AktuellWebo);
        return;
    }

    std::unique_ptr<TFormMeldungUeberpruefen> pruefen;
    {
        Sanduhr sanduhr;
        QString fehler;
        // Restores the entry file into the staging database path. The callback keeps the UI
        // responsive during a long restore, and fehler receives the reason for the log.
        if (!Meldungsdatenbank::Wiederherstellen(datei, ziel, [] { QCoreApplication::processEvents(); }, &fehler)) {
            SchreibeLog(QStringLiteral("Meldedatei ") + datei + QStringLiteral(": ") + fehler);
            TFormFehler::Zeige(this, QStringLiteral("Einlesen Meldung"), QStringLiteral("Datei konnte NICHT gelesen werden!!!"));
            return;
        }
        pruefen = std::make_unique<TFormMeldungUeberpruefen>(this);
        DMVarnoIB->IBDBVarnoMel().close();
        // The connection target is built from the global database mode and address plus the
        // staging path.
        const QString target = DbConnect::target(g_DBModus, g_IPAdresse, ziel);
        // A failed connect and a failed addition of the logo column end the same way: the
        // connection is closed, the staging file deleted and the generic read error shown.
        if (!DMVarnoIB->VerbindeVarnoMel(target, &fehler) || !Meldungsdatenbank::LogoSpalteErgaenzen(DMVarnoIB->IBDBVarnoMel())) {
            SchreibeLog(QStringLiteral("Meldedatei ") + datei + QStringLiteral(": ") + fehler);
            DMVarnoIB->IBDBVarnoMel().close();
            QFile::remove(ziel);
            TFormFehler::Zeige(this, QStringLiteral("Einlesen Meldung"), QStringLiteral("Datei konnte NICHT gelesen werden!!!"));
            return;
        }
        // An entry made against another exercise directory is refused, and the message names both
        // versions so the user sees which side differs.
        const QString version = Meldungsdatenbank::Uebungsversion(DMVarnoIB->IBDBVarnoMel());
        if (version != g_Uebungsversion) {
            DMVarnoIB->IBDBVarnoMel().close();
            QFile::remove(ziel);
            TFormFehler::Zeige(this, QStringLiteral("Varno Melde-Daten - Fehler"),
                               QStringLiteral("Die Übungsverzeichnisse stimmen NICHT überein!   Meldedatei ist: ") + version
                                   + QStringLiteral(" Varno ist: ") + g_Uebungsversion);
            return;
        }
    }
    // The hourglass scope has closed, so the modal review runs with the normal cursor; the title
    // carries the full file path.
    pruefen->setWindowTitle(QStringLiteral("Meldung Einlesen   ---   ") + datei);
    pruefen->ShowModal();
}
