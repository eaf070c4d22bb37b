// Several processes of this machine work on one local database at once, as
// they would through a local server: the main program, the update program, a
// backup, and this test with a connection of its own. The programs are the
// built executables, started for real; they share the test's lock folder.
#include "varnotest.h"

#include "app/varno.h"
#include "app/varnoapp.h"
#include "core/varnodatmodib.h"
#include "core/vnsicherung.h"
#include "core/vnupdate.h"
#include "platform/dbconnect.h"
#include "platform/fbservice.h"
#include "platform/fileversion.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "update/varnoupdatedatmod.h"
#include "update/vuupdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>

#include <memory>

namespace {
// Starts the programs for real (and records the call).
class StartendeSeams : public RecordingSeams
{
public:
    QProcessEnvironment env;
    std::unique_ptr<QProcess> gestartet;

    bool startProcess(const QString &program, const QStringList &arguments, const QString &workingDirectory) override
    {
        RecordingSeams::startProcess(program, arguments, workingDirectory);
        gestartet = std::make_unique<QProcess>();
        gestartet->setProcessEnvironment(env);
        gestartet->setWorkingDirectory(workingDirectory);
        gestartet->start(program, arguments);
        return gestartet->waitForStarted(60000);
    }
};
}

class TstGemeinsameDatenbank : public QObject
{
    Q_OBJECT

    StartendeSeams seams;
    QString ordner;
    QString runtime;
    QSqlDatabase pruef; // the test's own connection, open while the programs run

    QProcessEnvironment umgebung() const
    {
        // FIREBIRD (the engine's configuration of the build) and FIREBIRD_LOCK
        // (this test's lock folder) come with the test's own environment.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VARNO_NUR_LOOPBACK"), QStringLiteral("1"));
        return env;
    }

    // A fresh program folder with database and programs; the test connects to it.
    void neuerOrdner()
    {
        if (pruef.isOpen())
            pruef.close();
        ordner = VarnoTest::makeProgramFolder(true, true);
        pruef = VarnoTest::openEmbedded(ordner + QStringLiteral("varno.gdb"), QStringLiteral("pruef"));
        QVERIFY(pruef.isOpen());
        VarnoTest::exec(pruef, QStringLiteral("update softwareversion set version='', datum=null, zeit='' "
                                              "where application='varno'"));
    }

    static void starte(QProcess &p, const QString &programm, const QProcessEnvironment &env, const QString &wo)
    {
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(wo);
        p.start(programm, {});
        QVERIFY2(p.waitForStarted(60000), qPrintable(programm));
    }

    // Attachments to the database, of every process.
    int anhaenge()
    {
        return VarnoTest::scalar(pruef, QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0"))
            .toInt();
    }

    // The main program has its window up with the database open: the activation
    // made its folders after the version gate. A failure to open is logged first.
    void warteAufHauptfenster(QProcess &varno)
    {
        const QString log = ordner + QStringLiteral("varno.log");
        QTRY_VERIFY_WITH_TIMEOUT(QDir(ordner + QStringLiteral("vnmel")).exists() || QFile::exists(log)
                                     || varno.state() != QProcess::Running,
                                 120000);
        QFile f(log);
        const QString geloggt = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        QVERIFY2(varno.state() == QProcess::Running && geloggt.isEmpty(),
                 qPrintable(geloggt + QString::fromLocal8Bit(varno.readAllStandardError())));
        QVERIFY(QDir(ordner + QStringLiteral("vnmel")).exists());
    }

    // What the main program stamped into the database at its start, read here.
    QString stempel()
    {
        return VarnoTest::scalar(pruef, QStringLiteral("select version from softwareversion where application='varno'"))
            .toString()
            .trimmed();
    }

    static void beende(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(-1);
            QFAIL("did not end on SIGTERM");
        }
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

private slots:
    void initTestCase()
    {
        runtime = VarnoTest::scratchDir() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The single-instance lock of this test and its programs lies here.
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        seams.env = umgebung();
        Seams::install(&seams);
    }

    void init()
    {
        seams.calls.clear();
        seams.onModal = nullptr;
        seams.fileAnswers.clear();
        seams.gestartet.reset();
        neuerOrdner();
    }

    void cleanupTestCase()
    {
        if (seams.gestartet)
            beende(*seams.gestartet);
        Seams::install(nullptr);
        pruef.close();
    }

    // varno5 (stamps its version, reads its lists) and varnoupdate (reads the
    // database version) attached at once; this test's connection, a third,
    // reads what varno5 wrote and writes while both are attached.
    void hauptprogrammUndUpdateZugleich()
    {
        QProcess varno, update;
        starte(varno, ordner + QStringLiteral("varno5"), umgebung(), ordner);
        warteAufHauptfenster(varno);
        if (QTest::currentTestFailed())
            return;
        // varno5 wrote its stamp; this process reads it.
        QCOMPARE(stempel(), FileVersion::read(ordner + QStringLiteral("varno5")));
        const int mitVarno = anhaenge();
        QVERIFY(mitVarno >= 2);

        // The update program reads the database version at its activation.
        QDir().mkpath(ordner + QStringLiteral("update"));
        starte(update, ordner + QStringLiteral("varnoupdate"), umgebung(), ordner + QStringLiteral("update"));
        QTRY_VERIFY_WITH_TIMEOUT(anhaenge() > mitVarno || update.state() != QProcess::Running, 120000);
        QVERIFY2(update.state() == QProcess::Running, update.readAllStandardError().constData());
        QCOMPARE(varno.state(), QProcess::Running);

        // A write beside both programs.
        VarnoTest::exec(pruef, QStringLiteral("insert into varnoeinstellungen (name, einstellung) values (?, ?)"),
                        {QStringLiteral("Gemeinsam"), QStringLiteral("ja")});

        beende(update);
        beende(varno);
        QCOMPARE(anhaenge(), 1);
    }

    // "Zurück zu Varno" and Esc start varno5 while the update program still
    // holds its connection; the main program opens the database and shows its window.
    void zurueckZuVarno_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Zurück zu Varno") << false;
        QTest::newRow("Esc") << true;
    }
    void zurueckZuVarno()
    {
        QFETCH(bool, esc);
        VarnoUpdate::TFormVarnoUpdate w;
        QVERIFY(w.FormCreate());
        VarnoUpdate::TDMVarnoUpdate dm;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(dm.IBDBVarno().isOpen());
        QVERIFY(seams.callsOf(QStringLiteral("modal")).isEmpty());

        if (esc)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.BitBtnOK->click();
        QCOMPARE(seams.callsOf(QStringLiteral("process")).size(), 1);
        QVERIFY(seams.gestartet);
        QVERIFY(dm.IBDBVarno().isOpen()); // not let go before the start
        warteAufHauptfenster(*seams.gestartet);
        if (QTest::currentTestFailed())
            return;

        // The update program's connection sees the main program's stamp and
        // writes beside it.
        QSqlQuery q(dm.IBDBVarno());
        QVERIFY(q.exec(QStringLiteral("select version from softwareversion where application='varno'")) && q.next());
        QCOMPARE(q.value(0).toString().trimmed(), FileVersion::read(ordner + QStringLiteral("varno5")));
        QVERIFY(q.exec(QStringLiteral("update softwareversion set zeit='00:00' where application='varnoupdate'")));
        QCOMPARE(seams.gestartet->state(), QProcess::Running);
        beende(*seams.gestartet);
    }

    // The main program's update hand-over starts varnoupdate before it lets go
    // of its own connection; the update program connects without an error.
    void uebergabeAnsUpdate()
    {
        QDir().mkpath(ordner + QStringLiteral("update"));
        QVERIFY(QFile::copy(QStringLiteral(VARNO_BUILD_DIR "/varnoupdate"), ordner + QStringLiteral("update/varnoupdate")));
        g_Ordner = ordner;
        g_Datenbank = ordner + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        TDMVarnoIB dm;
        QVERIFY(dm.VerbindeVarno());
        const int vorher = anhaenge();

        StarteVarnoUpdate();
        QVERIFY(seams.endRequested());
        QVERIFY(seams.gestartet);
        QProcess &update = *seams.gestartet;
        QCOMPARE(QDir(update.workingDirectory()).canonicalPath(), QDir(ordner + QStringLiteral("update")).canonicalPath());
        QTRY_VERIFY_WITH_TIMEOUT(anhaenge() > vorher || update.state() != QProcess::Running, 120000);
        QVERIFY2(update.state() == QProcess::Running, update.readAllStandardError().constData());
        QVERIFY(dm.IBDBVarno().isOpen());
        // The main program still works on the database.
        QSqlQuery q(dm.IBDBVarno());
        QVERIFY(q.exec(QStringLiteral("update optionen set sprache='0'")));
        dm.TrenneAlles();
        beende(update);
    }

    // A backup while the main program is attached holds what it wrote; a
    // restore that would replace the file under it is refused.
    void sicherungWaehrendVarnoLaeuft()
    {
        QProcess varno;
        starte(varno, ordner + QStringLiteral("varno5"), umgebung(), ordner);
        warteAufHauptfenster(varno);
        if (QTest::currentTestFailed())
            return;
        const QString version = stempel();
        QVERIFY(!version.isEmpty());
        const QString zeit = VarnoTest::scalar(pruef, QStringLiteral("select zeit from softwareversion where application='varno'"))
                                 .toString()
                                 .trimmed();
        QCOMPARE(zeit.size(), 5);

        g_Ordner = ordner;
        g_Datenbank = ordner + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        QStringList meldungen;
        seams.onModal = [&meldungen](QDialog *d) {
            meldungen << RecordingSeams::describe(d);
            return int(mrOk);
        };
        const QString sicherung = VarnoTest::scratchDir() + QStringLiteral("/gemeinsam.gbk");
        QFile::remove(sicherung);
        seams.fileAnswers = {sicherung};
        Datensicherung(nullptr);
        QCOMPARE(meldungen, QStringList{"Datensicherung Meldung|Datensicherung erfolgreich durchgeführt!!!"});

        const QString zurueck = VarnoTest::scratchDir() + QStringLiteral("/gemeinsam-zurueck.gdb");
        QFile::remove(zurueck);
        const FbService::Result r = FbService::restore(QStringLiteral("service_mgr"), sicherung, zurueck);
        QVERIFY2(r.ok, qPrintable(r.error));
        {
            QSqlDatabase z = VarnoTest::openEmbedded(zurueck, QStringLiteral("zurueck"));
            QCOMPARE(VarnoTest::scalar(z, QStringLiteral("select version from softwareversion where application='varno'"))
                         .toString()
                         .trimmed(),
                     version);
            z.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zurueck"));

        // The main program is still attached: the restore leaves its file
        // alone, and the message says who holds it.
        VarnoTest::exec(pruef, QStringLiteral("update softwareversion set zeit='99:99' where application='varno'"));
        meldungen.clear();
        seams.fileAnswers = {sicherung};
        Datenruecksicherung(nullptr);
        QCOMPARE(meldungen, QStringList{QStringLiteral("Datenrücksicherung Meldung|Datenrücksicherung konnte NICHT durchgeführt "
                                                       "werden!!!\nDie Datenbank ist noch von einem anderen Programm "
                                                       "geöffnet: varno5 (Prozess %1).")
                                            .arg(varno.processId())});
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select zeit from softwareversion where application='varno'"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("99:99"));
        QFile log(ordner + QStringLiteral("varno.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("von einem anderen Programm geöffnet")));
        QVERIFY(!QFile::exists(g_Datenbank + QStringLiteral(".ruecksicherung.tmp")));
        QCOMPARE(varno.state(), QProcess::Running);
        beende(varno);

        // Alone, the restore goes through.
        QFile::remove(ordner + QStringLiteral("varno.log"));
        meldungen.clear();
        seams.fileAnswers = {sicherung};
        pruef.close();
        Datenruecksicherung(nullptr);
        QCOMPARE(meldungen, QStringList{"Datenrücksicherung Meldung|Datenrücksicherung wurde erfolgreich durchgeführt!!!"});
        QVERIFY(pruef.open());
        QCOMPARE(VarnoTest::scalar(pruef, QStringLiteral("select zeit from softwareversion where application='varno'"))
                     .toString()
                     .trimmed(),
                 zeit);
    }

    // A second start says that Varno runs before it asks for the club name.
    void einzelInstanzVorVereinsname()
    {
        SettingsStore::setValue(QStringLiteral("Verein"), QString());
        QProcess varno;
        starte(varno, ordner + QStringLiteral("varno5"), umgebung(), ordner);
        warteAufHauptfenster(varno);
        if (QTest::currentTestFailed())
            return;

        RecordingSeams zweiter;
        Seams::install(&zweiter);
        const bool weiter = VarnoApp::VorDemHauptfenster(true);
        Seams::install(&seams);
        QVERIFY(!weiter);
        const auto modal = zweiter.callsOf(QStringLiteral("modal"));
        QCOMPARE(modal.size(), 1);
        QCOMPARE(modal[0].what, QStringLiteral("TFormFehler"));
        QCOMPARE(modal[0].detail.value(1), QStringLiteral("Varno   ---   Meldung|Varno ist bereits gestartet!!!"));
        QVERIFY(zweiter.endRequested());
        QCOMPARE(zweiter.endCode(), 1);
        beende(varno);

        // The first has ended: the prompt comes.
        RecordingSeams dritter;
        Seams::install(&dritter);
        const bool jetzt = VarnoApp::VorDemHauptfenster(true);
        Seams::install(&seams);
        GibEinzelInstanzFrei();
        QVERIFY(jetzt);
        QCOMPARE(dritter.callsOf(QStringLiteral("modal")).size(), 1);
        QCOMPARE(dritter.callsOf(QStringLiteral("modal"))[0].what, QStringLiteral("TFormVereinsname"));
        QVERIFY(!dritter.endRequested());
    }

    // The installation brings the engine's configuration: the installed
    // programs find it themselves (no FIREBIRD set), the update program also
    // from the update folder, and share the database with each other and this test.
    void installiertGemeinsam()
    {
        const QString prefix = VarnoTest::scratchDir() + QStringLiteral("/installiert");
        QProcess install;
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(VARNO_BUILD_DIR),
                                                QStringLiteral("--prefix"), prefix});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        const QString conf = prefix + QStringLiteral("/firebird");
        QCOMPARE(DbConnect::engineConfigFolder(prefix), conf);
        QCOMPARE(DbConnect::engineConfigFolder(prefix + QStringLiteral("/update")), conf);
        QCOMPARE(DbConnect::engineConfigFolder(VarnoTest::scratchDir()), QString());
        QFile f(conf + QStringLiteral("/firebird.conf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("\nServerMode = SuperClassic\n"));
        QVERIFY(QFileInfo(conf + QStringLiteral("/intl")).isSymLink());
        QVERIFY(QFile::exists(conf + QStringLiteral("/intl/fbintl.conf")));

        // The installed update program as an update package leaves it.
        QDir().mkpath(prefix + QStringLiteral("/update"));
        QFile::remove(prefix + QStringLiteral("/update/varnoupdate"));
        QVERIFY(QFile::copy(prefix + QStringLiteral("/varnoupdate"), prefix + QStringLiteral("/update/varnoupdate")));

        QProcessEnvironment env = umgebung();
        env.remove(QStringLiteral("FIREBIRD"));
        // This time the update program is open first.
        QProcess varno, update;
        const int allein = anhaenge();
        starte(update, prefix + QStringLiteral("/update/varnoupdate"), env, prefix + QStringLiteral("/update"));
        QTRY_VERIFY_WITH_TIMEOUT(anhaenge() > allein || update.state() != QProcess::Running, 120000);
        QVERIFY2(update.state() == QProcess::Running, update.readAllStandardError().constData());
        starte(varno, prefix + QStringLiteral("/varno5"), env, prefix);
        warteAufHauptfenster(varno);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(update.state(), QProcess::Running);
        QCOMPARE(stempel(), FileVersion::read(ordner + QStringLiteral("varno5")));
        beende(update);
        beende(varno);
    }
};

VARNO_TEST_MAIN(TstGemeinsameDatenbank)
#include "tst_gemeinsamedatenbank.moc"
