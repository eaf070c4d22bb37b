// "Drucker Einrichten": the printer chosen there is the one the next print
// jobs of the session go to. Printers come from a CUPS daemon of this test,
// on a socket of its own, with queues that print to /dev/null.
#include "app/varno.h"
#include "report/reportengine.h"
#include "hauptfenstertest.h"
#include "varnotest.h"

#include <QAction>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

// Starts a CUPS daemon of its own with two queues, then chooses a printer through the
// "DruckerEinstellen" action and checks which printer the report engine's next job is given;
// ReportEngine::sessionPrinter() holds that choice and is cleared before and after each test.
class TstDruckerwahl : public HauptfensterTest
{
    Q_OBJECT

    QTemporaryDir cups;
    // Started in the foreground by initTestCase, so it stays this process's child until
    // cleanupTestCase ends it.
    QProcess cupsd;

    // The printer the report engine's next print job is given.
    QString druckerDesDrucks()
    {
        // The job's PDF lands here and is removed on return, so no page reaches a CUPS queue.
        QTemporaryDir ausgabe;
        QString name;
        // The name is read before the output is switched to PDF, so it is the printer the engine
        // picked; the hook captures locals by reference and must not outlive this call.
        ReportEngine::printerSetup() = [&](QPrinter &p) {
            name = p.printerName();
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(ausgabe.filePath(QStringLiteral("druck.pdf")));
        };
        ReportEngine r;
        r.print(w.get());
        // Cleared at once, or the next print would call a hook whose captured locals are gone.
        ReportEngine::printerSetup() = nullptr;
        return name;
    }

    void waehle(const QString &drucker, int ergebnis)
    {
        // Captured by copy because the answer is stored and runs later; a dialog that is not a
        // QPrintDialog is cancelled without setting anything.
        antworten[QStringLiteral("QPrintDialog")] = [=](QDialog *d) {
            auto *dlg = qobject_cast<QPrintDialog *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->printer()->setPrinterName(drucker);
            return ergebnis;
        };
        // The stored answer stands in for the user: it names the printer, then returns Accepted or
        // Rejected.
        w->findChild<QAction *>(QStringLiteral("DruckerEinstellen"))->trigger();
    }

private slots:
    void initTestCase()
    {
        eigenerLaufzeitordner();
        // Looked up on PATH and then in /usr/sbin, where distributions usually install these
        // tools.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
        QVERIFY2(!daemon.isEmpty() && !lpadmin.isEmpty(), "cupsd/lpadmin fehlen (Pakete cups-daemon, cups-client)");
        QVERIFY(cups.isValid());
        const QString d = cups.path();
        for (const char *sub : {"etc", "spool", "cache", "run", "tmp", "log"})
            QVERIFY(QDir(d).mkpath(QString::fromLatin1(sub)));
        // Owner and others get read, write and execute; the group gets nothing.
        QFile::setPermissions(d + QStringLiteral("/tmp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                               | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                               | QFileDevice::WriteOther | QFileDevice::ExeOther);
        const QString sock = d + QStringLiteral("/cups.sock");
        const auto schreibe = [](const QString &datei, const QString &text) {
            QFile f(datei);
            return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
        };
        // The daemon listens only on the socket file, without authentication or browsing, so no
        // other printers show up.
        QVERIFY(schreibe(d + QStringLiteral("/etc/cupsd.conf"),
                         QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                             .arg(sock)));
        QVERIFY(schreibe(d + QStringLiteral("/etc/cups-files.conf"),
                         QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/run\n"
                                        "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                        "PageLog %1/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n")
                             .arg(d)));
        // Before anything asks the print system: the client library keeps the first server it used.
        qputenv("CUPS_SERVER", sock.toLocal8Bit());
        // -f keeps cupsd in the foreground; with -c and -s it reads only the two files written
        // above.
        cupsd.start(daemon, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/etc/cupsd.conf"),
                             QStringLiteral("-s"), d + QStringLiteral("/etc/cups-files.conf")});
        QVERIFY2(cupsd.waitForStarted(), qPrintable(cupsd.errorString()));
        for (const QString &name : {QStringLiteral("Vereinsdrucker"), QStringLiteral("Anderer")}) {
            bool angelegt = false;
            // The daemon may not accept requests on its socket yet, so lpadmin is retried: up to
            // 50 tries with 100 ms pauses between failures.
            for (int i = 0; i < 50 && !angelegt; ++i) {
                QProcess p;
                p.start(lpadmin, {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                  QStringLiteral("file:///dev/null")});
                QVERIFY(p.waitForFinished(20000));
                angelegt = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
                if (!angelegt)
                    QThread::msleep(100);
            }
            QVERIFY2(angelegt, qPrintable(name));
        }
        // Qt asks the daemon named by CUPS_SERVER, so this shows that Qt sees the new queue.
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Vereinsdrucker")),
                 qPrintable(QPrinterInfo::availablePrinterNames().join(QLatin1Char(','))));
    }

    void cleanupTestCase()
    {
        cupsd.terminate();
        // SIGTERM first; after 5 s without an exit the daemon is killed.
        if (!cupsd.waitForFinished(5000))
            cupsd.kill();
        cupsd.waitForFinished(5000);
    }

    void init()
    {
        nimmAuf(QDateTime(QDate(2025, 6, 4), QTime(9, 7, 33)));
        beantworteDialoge();
        QVERIFY(verbinde());
        QVERIFY(starte());
        // No test starts with a printer left over from an earlier one.
        ReportEngine::sessionPrinter().clear();
    }

    void cleanup()
    {
        ReportEngine::sessionPrinter().clear();
        raeumeAuf();
    }

    // Chosen and confirmed: the next jobs print there; a cancelled set-up
    // keeps the earlier choice.
    void gewaehlterDruckerGiltFuerDenDruck()
    {
        // The default printer before any choice; it must differ from the one chosen, or the check
        // below would prove nothing.
        const QString vorher = druckerDesDrucks();
        QVERIFY(vorher != QStringLiteral("Vereinsdrucker"));
        waehle(QStringLiteral("Vereinsdrucker"), QDialog::Accepted);
        // Only the print dialog was shown, with no further question or message.
        QCOMPARE(dialoge, QStringList{QStringLiteral("QPrintDialog")});
        QCOMPARE(druckerDesDrucks(), QStringLiteral("Vereinsdrucker"));
        // Asked twice to show the choice lasts beyond the first job.
        QCOMPARE(druckerDesDrucks(), QStringLiteral("Vereinsdrucker"));
        // Rejected: the dialog's printer was changed but not confirmed, so "Vereinsdrucker" must
        // stay.
        waehle(QStringLiteral("Anderer"), QDialog::Rejected);
        QCOMPARE(druckerDesDrucks(), QStringLiteral("Vereinsdrucker"));
        waehle(QStringLiteral("Anderer"), QDialog::Accepted);
        QCOMPARE(druckerDesDrucks(), QStringLiteral("Anderer"));
    }

    // The set-up opens on the printer chosen before.
    void einrichtungZeigtDieWahl()
    {
        waehle(QStringLiteral("Vereinsdrucker"), QDialog::Accepted);
        QString gezeigt;
        // Replaces the answer stored by waehle: it only records the printer the dialog opens on,
        // then cancels.
        antworten[QStringLiteral("QPrintDialog")] = [&](QDialog *d) {
            if (auto *dlg = qobject_cast<QPrintDialog *>(d))
                gezeigt = dlg->printer()->printerName();
            return int(QDialog::Rejected);
        };
        w->findChild<QAction *>(QStringLiteral("DruckerEinstellen"))->trigger();
        QCOMPARE(gezeigt, QStringLiteral("Vereinsdrucker"));
    }
};

VARNO_TEST_MAIN(TstDruckerwahl)
#include "tst_druckerwahl.moc"
