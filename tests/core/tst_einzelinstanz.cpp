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

    // Started, and up with its window: it made the program folders, which are
    // removed before. A refused start ends without making them.
    void starteBisOben(QProcess &p)
    {
        const QString vnmel = ordner + QStringLiteral("vnmel");
        QVERIFY(QDir(vnmel).removeRecursively());
        starte(p);
        QTRY_VERIFY_WITH_TIMEOUT(QDir(vnmel).exists() || p.state() == QProcess::NotRunning, 120000);
        const QByteArray fehler = p.readAllStandardError();
        QVERIFY2(p.state() == QProcess::Running, fehler.constData());
        QVERIFY(!fehler.contains("bereits gestartet"));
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
        starteBisOben(erster);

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
        starteBisOben(dritter);
        dritter.kill();
        dritter.waitForFinished();

        // A lock of a killed process is taken over.
        QProcess vierter;
        starteBisOben(vierter);
        vierter.kill();
        vierter.waitForFinished();
        QProcess fuenfter;
        starteBisOben(fuenfter);
        beende(fuenfter);
    }
};

VARNO_TEST_MAIN(TstEinzelinstanz)
#include "tst_einzelinstanz.moc"
