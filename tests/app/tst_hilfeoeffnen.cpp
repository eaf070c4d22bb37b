// Opening help files, rule books and entry PDFs with the desktop's launcher
// (xdg-open): a real small script stands in for it on PATH. The program waits
// for the launcher's exit status without blocking and says, with the file's
// full path, when no program took the file.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "platform/seams.h"
#include "update/varnoupdatedatmod.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// The recording seams with the real shell open; counts the launchers that ended.
class EchterStarter : public RecordingSeams
{
public:
    int beendet = 0;
    void openUrl(const QUrl &url, std::function<void(bool)> done) override
    {
        calls.append({QStringLiteral("url"), url.toString(), {}, {}});
        Seams::openUrl(url, [this, done](bool ok) {
            if (done)
                done(ok);
            ++beendet;
        });
    }
};

const QString kKeinProgramm = QStringLiteral(" kann NICHT geöffnet werden: kein Programm zum Öffnen eingerichtet !!!");
}

class TestHilfeOeffnen : public QObject
{
    Q_OBJECT

    EchterStarter seams;
    QTemporaryDir dir;
    QByteArray pfadVorher;
    QString bin;
    std::unique_ptr<TDMVarnoIB> dm;
    std::unique_ptr<VarnoUpdate::TDMVarnoUpdate> dmUpdate;

    // The launcher: logs its argument, waits for "weiter" when asked (at most
    // 30 s), then ends with the code given; xdg-open's own words on failure.
    void starter(int code, bool warten = false)
    {
        QFile::remove(dir.filePath(QStringLiteral("aufrufe")));
        QFile::remove(dir.filePath(QStringLiteral("weiter")));
        QFile f(bin + QStringLiteral("/xdg-open"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray s = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir.filePath(QStringLiteral("aufrufe")).toUtf8() + "'\n";
        if (warten)
            s += "i=0\nwhile [ ! -e '" + dir.filePath(QStringLiteral("weiter")).toUtf8()
                 + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n";
        if (code != 0)
            s += "echo \"xdg-open: no method available for opening '$1'\" >&2\n";
        s += "exit " + QByteArray::number(code) + "\n";
        f.write(s);
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("PATH", bin.toLocal8Bit() + ':' + pfadVorher);
    }
    QStringList aufrufe() const
    {
        QFile f(dir.filePath(QStringLiteral("aufrufe")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList meldungen() const
    {
        QStringList m;
        for (const RecordingSeams::Call &c : seams.callsOf(QStringLiteral("modal")))
            m << c.detail.value(1);
        return m;
    }
    QString datei(const QString &name)
    {
        const QString p = dir.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        pfadVorher = qgetenv("PATH");
        bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        Seams::install(&seams);
        dm = std::make_unique<TDMVarnoIB>();
        dmUpdate = std::make_unique<VarnoUpdate::TDMVarnoUpdate>();
    }
    void cleanupTestCase()
    {
        qputenv("PATH", pfadVorher);
        dmUpdate.reset();
        dm.reset();
        Seams::install(nullptr);
    }
    void init()
    {
        seams.calls.clear();
        seams.beendet = 0;
    }

    // Both programs' help: a launcher that hands the file on and ends with 0
    // says nothing; one that ends with an error, and a missing launcher, are
    // said with the file's full path. The launcher gets that full path too.
    void starterEndet_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<int>("code"); // -1: no xdg-open on PATH
        QTest::addColumn<QString>("meldung");
        const QString haupt = QStringLiteral("Hilfe   -   Meldung|");
        const QString upd = QStringLiteral("Update-Hilfe Meldung|");
        QTest::newRow("Varno, Betrachter übernimmt") << false << 0 << QString();
        QTest::newRow("Varno, kein Programm (3)") << false << 3 << haupt + QStringLiteral("%1") + kKeinProgramm;
        QTest::newRow("Varno, Starter scheitert (1)") << false << 1 << haupt + QStringLiteral("%1") + kKeinProgramm;
        QTest::newRow("Varno, kein xdg-open") << false << -1 << haupt + QStringLiteral("%1") + kKeinProgramm;
        QTest::newRow("Update, Betrachter übernimmt") << true << 0 << QString();
        QTest::newRow("Update, kein Programm (3)") << true << 3 << upd + QStringLiteral("%1") + kKeinProgramm;
        QTest::newRow("Update, kein xdg-open") << true << -1 << upd + QStringLiteral("%1") + kKeinProgramm;
    }
    void starterEndet()
    {
        QFETCH(bool, update);
        QFETCH(int, code);
        QFETCH(QString, meldung);
        const QString pdf = datei(QStringLiteral("varno hilfe.pdf"));
        if (code < 0) {
            qputenv("PATH", dir.filePath(QStringLiteral("leer")).toLocal8Bit());
        } else {
            starter(code);
        }
        if (update)
            dmUpdate->Hilfe(pdf, nullptr);
        else
            dm->Hilfe(pdf);
        QTRY_COMPARE(seams.beendet, 1);
        qputenv("PATH", pfadVorher);
        QCOMPARE(meldungen(), meldung.isEmpty() ? QStringList() : QStringList{meldung.arg(pdf)});
        if (code >= 0)
            QCOMPARE(aufrufe(), QStringList{pdf});
        // An error is red, black otherwise (the update program knows no red).
        if (!meldung.isEmpty() && !update)
            QCOMPARE(seams.callsOf(QStringLiteral("modal")).first().farbe, QStringLiteral("#ff0000"));
    }

    // The window goes on while the launcher runs: the answer comes when it ends.
    void wartetNicht()
    {
        const QString pdf = datei(QStringLiteral("ReglementKunstrad2026.pdf"));
        starter(3, true);
        dm->Hilfe(pdf);
        QVERIFY(meldungen().isEmpty());
        QCOMPARE(seams.beendet, 0);
        QTRY_COMPARE(aufrufe(), QStringList{pdf});
        QVERIFY(meldungen().isEmpty());
        QFile weiter(dir.filePath(QStringLiteral("weiter")));
        QVERIFY(weiter.open(QIODevice::WriteOnly));
        weiter.close();
        QTRY_COMPARE(seams.beendet, 1);
        QCOMPARE(meldungen(), QStringList{QStringLiteral("Hilfe   -   Meldung|") + pdf + kKeinProgramm});
    }

    // A name relative to the working folder is opened and named by its full path.
    void vollerPfad()
    {
        const QString pdf = datei(QStringLiteral("meldebogen.pdf"));
        const QString vorher = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        starter(3);
        dm->Hilfe(QStringLiteral("meldebogen.pdf"));
        QDir::setCurrent(vorher);
        QTRY_COMPARE(seams.beendet, 1);
        QCOMPARE(aufrufe(), QStringList{pdf});
        QCOMPARE(meldungen(), QStringList{QStringLiteral("Hilfe   -   Meldung|") + pdf + kKeinProgramm});
    }

    // A missing file keeps its message; no launcher runs.
    void dateiFehlt()
    {
        const QString pdf = dir.filePath(QStringLiteral("fehlt.pdf"));
        starter(0);
        dm->Hilfe(pdf);
        dmUpdate->Hilfe(pdf, nullptr);
        QCOMPARE(meldungen(), (QStringList{QStringLiteral("Hilfe   -   Meldung|") + pdf + QStringLiteral(" ist NICHT vorhanden !!!"),
                                           QStringLiteral("Update-Hilfe Meldung|") + pdf
                                               + QStringLiteral(" ist NICHT vorhanden !!!")}));
        QVERIFY(seams.callsOf(QStringLiteral("url")).isEmpty());
    }
};

VARNO_TEST_MAIN(TestHilfeOeffnen)
#include "tst_hilfeoeffnen.moc"
