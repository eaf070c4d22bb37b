// Makes the screenshots of the user guide from the real program, offscreen on
// a 1024 × 768 screen, with a small club of sample data:
//   cmake --build build --target varnohilfebilder
//   build/tests/varnohilfebilder docs/bilder
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/screenfit.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "scoresheets/vnweboeinfueg.h"
#include "varnotest.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>

#include <cstdio>
#include <memory>

namespace {
QString g_ziel;
bool g_ok = true;

void sichere(QWidget *w, const QString &name)
{
    QCoreApplication::processEvents();
    const QString datei = g_ziel + QLatin1Char('/') + name;
    if (!w->grab().save(datei, "PNG")) {
        std::fprintf(stderr, "%s kann nicht geschrieben werden\n", qPrintable(datei));
        g_ok = false;
        return;
    }
    std::printf("%s\n", qPrintable(datei));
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
    VarnoTest::offscreenBildschirm(1024, 768);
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
    sichere(&w, QStringLiteral("hauptfenster.png"));

    // Each dialog is shown for real, photographed and cancelled.
    seams.onModal = [](QDialog *d) {
        d->show();
        QTest::qWaitForWindowExposed(d);
        const QString cls = QString::fromLatin1(d->metaObject()->className());
        if (cls == QLatin1String("TFormUebungen"))
            sichere(d, QStringLiteral("uebungen.png"));
        else if (cls == QLatin1String("TFormWeboEinfueg"))
            sichere(d, QStringLiteral("starter.png"));
        d->hide();
        return int(mrCancel);
    };
    w.findChild<QAction *>(QStringLiteral("StarterAendern"))->trigger();
    w.findChild<QAction *>(QStringLiteral("Uebungen"))->trigger();
    Seams::install(nullptr);
    return g_ok ? 0 : 1;
}
