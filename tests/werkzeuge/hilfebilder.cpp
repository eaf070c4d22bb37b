// Makes the screenshots of the user guide from the real program, offscreen on
// a 1024 × 768 screen, with a small club of sample data:
//   cmake --build build --target varnohilfebilder
//   build/tests/varnohilfebilder docs/bilder
// The guide prints a picture at 96 pixels to the inch, so that the program's
// 9 pt text stays 9 pt on paper: no picture is wider than the guide's A4 text
// column (620 pixels, see docs/hilfepdf.cpp). Wider windows are cropped to
// the part the guide talks about, dialogs are shown at that width. The
// pictures carry twice the pixels for a sharp print; the tool prints each file
// with its size in pixels of the screen, the size the guide gives its <img>.
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnlookup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/radiogroup.h"
#include "platform/screenfit.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "scoresheets/vnweboeinfueg.h"
#include "varnotest.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSet>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPainter>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
QString g_ziel;
bool g_ok = true;
// The guide's A4 text column (166 mm) in pixels at 96 to the inch, less a
// little room.
constexpr int kSpalte = 620;

// The part of w inside ausschnitt (w's coordinates; empty: all of it).
void sichere(QWidget *w, const QString &name, QRect ausschnitt = QRect())
{
    QCoreApplication::processEvents();
    if (ausschnitt.isNull())
        ausschnitt = w->rect();
    ausschnitt &= w->rect();
    if (ausschnitt.width() > kSpalte) {
        std::fprintf(stderr, "%s: %d Pixel breiter als die Textspalte\n", qPrintable(name), ausschnitt.width());
        g_ok = false;
    }
    const QString datei = g_ziel + QLatin1Char('/') + name;
    if (!w->grab(ausschnitt).save(datei, "PNG")) {
        std::fprintf(stderr, "%s kann nicht geschrieben werden\n", qPrintable(datei));
        g_ok = false;
        return;
    }
    std::printf("%s %d %d\n", qPrintable(datei), ausschnitt.width(), ausschnitt.height());
}

// The rectangle around the given children of w, in w's coordinates, with a margin.
QRect umfasse(QWidget *w, std::initializer_list<QWidget *> teile, int rand = 8)
{
    QRect r;
    for (QWidget *t : teile)
        r |= QRect(t->mapTo(w, QPoint(0, 0)), t->size());
    return r.adjusted(-rand, -rand, rand, rand);
}


QString wert(const QString &sql, const QVariantList &params = {})
{
    return VarnoTest::scalar(DMVarnoIB->IBDBVarno(), sql, params).toString();
}

// A singles sheet with an athlete, exercises, music and a picture.
void beispielVerein()
{
    QSqlDatabase db = DMVarnoIB->IBDBVarno();
    VarnoTest::exec(db, QStringLiteral("update allgemein set verband=(select min(lv_id) from lv)"));
    const QString diszi = wert(QStringLiteral("select diszi_id from disziplin where text=?"),
                               {QStringLiteral("1er Kunstradfahren Schüler U11")});
    const QString maennlich = wert(QStringLiteral("select geschlecht_id from geschlecht where auspraegung='männlich'"));
    QImage bild(160, 120, QImage::Format_RGB32);
    bild.fill(QColor(0x1f, 0x38, 0x64));
    {
        QPainter p(&bild);
        p.setPen(Qt::white);
        p.drawText(bild.rect(), Qt::AlignCenter, QStringLiteral("Lukas"));
    }
    QByteArray jpeg;
    QBuffer puffer(&jpeg);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPG");
    const QByteArray wav = QByteArray("RIFF") + QByteArray(40, '\0');
    VarnoTest::exec(db,
                    QStringLiteral("insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, aufgestellt, "
                                   "musiktitel, musik, bild, geprueft) values (?, ?, ?, '1', ?, '11,70', ?, ?, ?, '0')"),
                    {QStringLiteral("Lukas Beispiel"), diszi.toInt(), DbBind::key(maennlich),
                     DbBind::date(QStringLiteral("01.01.2025")), QStringLiteral("Kür 2025"), wav, jpeg});
    const QString webo = wert(QStringLiteral("select max(webo_id) from wertungsbogen"));
    VarnoTest::exec(db, QStringLiteral("insert into person (name, vorname, gebdat, istsportler, geschlecht) values "
                                       "('Beispiel', 'Lukas', ?, '1', ?)"),
                    {DbBind::date(QStringLiteral("03.05.2015")), DbBind::key(maennlich)});
    VarnoTest::exec(db, QStringLiteral("insert into webo_person (webo_id, person_id, stamm) "
                                       "select ?, max(person_id), 'ja' from person"),
                    {DbBind::key(webo)});
    VarnoTest::uebungenEinfuegen(db, webo,
                                 {QStringLiteral("1001a"), QStringLiteral("1002a"), QStringLiteral("1003a"),
                                  QStringLiteral("1004a"), QStringLiteral("1020a"), QStringLiteral("1021a")});
}
}

int main(int argc, char *argv[])
{
    VarnoTest::initEnvironment();
    // Twice the pixels of the screen for a sharp print.
    VarnoTest::offscreenBildschirm(1024, 768, 2);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
    ScreenFit::install();
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: varnohilfebilder <zielordner>\n");
        return 2;
    }
    g_ziel = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_ziel);

    RecordingSeams seams;
    seams.echoAnswer.status = EchoResult::Timeout;
    Seams::install(&seams);
    const QString ordner = VarnoTest::makeProgramFolder();
    SettingsStore::setValue(QStringLiteral("Verein"), QStringLiteral("RV Beispielstadt"));
    g_Ordner = ordner;
    g_Datenbank = ordner + QStringLiteral("varno.gdb");
    g_DBModus = QStringLiteral("0");
    g_Company = QStringLiteral("RV Beispielstadt");
    auto dm = std::make_unique<TDMVarnoIB>();
    if (!dm->VerbindeVarno()) {
        std::fprintf(stderr, "Die Datenbank lässt sich nicht öffnen\n");
        return 1;
    }
    beispielVerein();

    TFormVarno50 w;
    w.resize(1000, 700);
    w.show();
    w.FormActivate();
    QTest::qWaitForWindowExposed(&w);
    // Without the program file beside the database the version gate ends the
    // start, and every picture would be empty.
    if (w.DBGridWebo->model()->rowCount() == 0) {
        std::fprintf(stderr, "Das Hauptfenster zeigt keinen Starter (varno5 gebaut?)\n");
        return 1;
    }
    // The main window is wider than a page: its three parts one by one.
    sichere(&w, QStringLiteral("hauptfenster-starter.png"), umfasse(&w, {w.RGStarter, w.LWebo, w.DBGridWebo}));
    sichere(&w, QStringLiteral("hauptfenster-angaben.png"),
            umfasse(&w, {w.LJahr, w.EJahr, w.LBestl, w.EBestl, w.LMeldename, w.EMeldename, w.LDisziplin,
                         w.DBLookupComboBoxDisziplin, w.LBestlDatum, w.EDatum, w.LBestlOrt, w.EOrt, w.LGeschlecht,
                         w.DBLookupComboBoxGeschlecht, w.LMannschaft, w.EMannschaft, w.LMusik, w.EMusiktitel,
                         w.LMusikzeichen, w.DBLookupComboBoxMusikzeichen, w.SBMusik, w.LSportgemeinschaft,
                         w.ESportgemeinschaft, w.LMail, w.EMail, w.LDBAufgestellt, w.DBTAufgestellt}));
    {
        // The athletes' name columns narrowed, as the user can drag them, so
        // that every column fits the page.
        QHeaderView *kopf = w.DBGridSportler->horizontalHeader();
        for (int c = 0; c < kopf->count(); ++c) {
            const QString titel = w.DBGridSportler->model()->headerData(c, Qt::Horizontal).toString();
            if (titel == QLatin1String("Name") || titel == QLatin1String("Vorname"))
                kopf->resizeSection(c, 150);
        }
        QRect r = umfasse(&w, {w.LSportler, w.DBGridSportler}, 3);
        r.setWidth(std::min(r.width(), kSpalte));
        sichere(&w, QStringLiteral("hauptfenster-sportler.png"), r);
    }

    // Each dialog is shown for real at most as wide as a page, photographed
    // (the first time its class shows) and cancelled.
    struct Bild
    {
        const char *klasse;
        const char *datei;
        int hoehe; // 0: as the dialog comes
    };
    static const Bild bilder[] = {
        {"TFormWeboEinfueg", "starter.png", 0},
        {"TFormUebungen", "uebungen.png", 460},
        {"TFormUeberpruefen", "ueberpruefen.png", 0},
        {"TFormAdressen", "adressen.png", 440},
        {"TFormDisziplinVorschlagen", "vorschlag.png", 200},
        {"TFormDrucken", "drucken.png", 0},
    };
    QSet<QString> gemacht;
    seams.onModal = [&gemacht](QDialog *d) {
        const QString cls = QString::fromLatin1(d->metaObject()->className());
        for (const Bild &b : bilder) {
            if (cls != QLatin1String(b.klasse) || gemacht.contains(cls))
                continue;
            gemacht.insert(cls);
            if (d->width() > kSpalte || b.hoehe > 0)
                d->resize(std::min(d->width(), kSpalte), b.hoehe > 0 ? b.hoehe : d->height());
            d->show();
            QTest::qWaitForWindowExposed(d);
            if (cls == QLatin1String("TFormWeboEinfueg")) {
                // Wider than a page even at its least: the fields, and beside
                // them the picture and its buttons.
                auto *bild = d->findChild<QWidget *>(QStringLiteral("Bild"));
                auto *aktuell = d->findChild<QWidget *>(QStringLiteral("CBWeboAktiv"));
                auto *letzter = d->findChild<QWidget *>(QStringLiteral("SBMusikLoeschen"));
                const int rechts = bild->mapTo(d, QPoint(0, 0)).x() - 6;
                sichere(d, QString::fromLatin1(b.datei),
                        QRect(0, 0, rechts, aktuell->mapTo(d, QPoint(0, aktuell->height())).y() + 6));
                sichere(d, QStringLiteral("starter-bild.png"),
                        QRect(rechts, 0, d->width() - rechts, letzter->mapTo(d, QPoint(0, letzter->height())).y() + 8));
            } else {
                sichere(d, QString::fromLatin1(b.datei));
            }
        }
        if (!gemacht.contains(cls))
            std::fprintf(stderr, "nicht fotografiert: %s %s\n", qPrintable(cls),
                         qPrintable(RecordingSeams::describe(d)));
        d->hide();
        return int(mrCancel);
    };
    for (const char *aktion : {"StarterAendern", "Uebungen", "MWertungsbogenUeberpruefen", "Adressen",
                               "MDisziplinVorschlagen", "Drucken"})
        w.findChild<QAction *>(QString::fromLatin1(aktion))->trigger();
    Seams::install(nullptr);
    for (const Bild &b : bilder)
        if (!gemacht.contains(QString::fromLatin1(b.klasse))) {
            std::fprintf(stderr, "%s kam nicht\n", b.datei);
            g_ok = false;
        }
    return g_ok ? 0 : 1;
}
