// A second varno5 of the same user is refused while the first runs; a lock
// left by an ended process does not block.
#include "varnotest.h"

#include <QDir>
#include <QProcess>

class TstEinzelinstanz : public QObject
{
    Q_OBJECT

    QString ordner;
    QProcessEnvironment env;

    void starte(QProcess &p)
    {
        p.setProcessEnvironment(env);
        p.setProgram(ordner + QStringLiteral("varno5"));
        p.start();
        QVERIFY(p.waitForStarted());
    }

    void beende(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        // Ending in order takes a while on a busy machine.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
    }

private slots:
    void initTestCase()
    {
        ordner = VarnoTest::makeProgramFolder();
        const QString rt = VarnoTest::scratchDir() + QStringLiteral("/runtime");
        QDir().mkpath(rt);
        QFile::setPermissions(rt, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), rt);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VARNO_NUR_LOOPBACK"), QStringLiteral("1"));
    }

    void zweiterStartWirdAbgewiesen()
    {
        QProcess erster;
        starte(erster);
        // The first has its window up once the program folders exist.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(ordner + QStringLiteral("vnmel")).exists(), 120000);
        QCOMPARE(erster.state(), QProcess::Running);

        QProcess zweiter;
        starte(zweiter);
        QVERIFY(zweiter.waitForFinished(120000));
        QCOMPARE(zweiter.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(zweiter.readAllStandardError()).contains(QStringLiteral("Varno ist bereits gestartet!!!")));
        QCOMPARE(erster.state(), QProcess::Running);

        // SIGTERM ends the first in order.
        beende(erster);
        QCOMPARE(erster.exitStatus(), QProcess::NormalExit);

        // Its lock is gone or stale: a new start runs.
        QProcess dritter;
        starte(dritter);
        QVERIFY(!dritter.waitForFinished(5000));
        QVERIFY(!QString::fromLocal8Bit(dritter.readAllStandardError()).contains(QStringLiteral("bereits gestartet")));
        dritter.kill();
        dritter.waitForFinished();

        // A lock of a killed process is taken over.
        QProcess vierter;
        starte(vierter);
        QVERIFY(!vierter.waitForFinished(3000));
        vierter.kill();
        vierter.waitForFinished();
        QProcess fuenfter;
        starte(fuenfter);
        QVERIFY(!fuenfter.waitForFinished(5000));
        QVERIFY(!QString::fromLocal8Bit(fuenfter.readAllStandardError()).contains(QStringLiteral("bereits gestartet")));
        beende(fuenfter);
    }
};

VARNO_TEST_MAIN(TstEinzelinstanz)
#include "tst_einzelinstanz.moc"
