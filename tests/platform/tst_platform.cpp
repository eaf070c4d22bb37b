// The platform base: binders, settings store, version marker, loopback guard
// and the modal seam on a real widget.
#include "varnotest.h"

#include "platform/dbbind.h"
#include "platform/endpoints.h"
#include "platform/fileversion.h"
#include "platform/lookupcombo.h"
#include "platform/megabyte.h"
#include "platform/memorytuning.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QAbstractItemView>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Page faults of building 40 MB of small rows again after the first 40 MB
// were freed, in a child process: with the program's memory settings, or
// with the C library's own (freed memory handed back at once).
long faultsOfSecondPass(bool programSettings)
{
    // The child sends its count to the parent through this pipe. A failed pipe, fork or read gives
    // -1.
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    // The allocator settings change only the child, so the test process keeps its own memory
    // behaviour.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
#if defined(__GLIBC__)
        if (programSettings) {
            MemoryTuning::install();
        } else {
            // The baseline: a 128 KiB mmap and trim threshold, so free memory at the top of the
            // heap beyond that is handed back to the system at once.
            mallopt(M_MMAP_THRESHOLD, 128 * 1024);
            mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        }
#endif
        // 10240 blocks of 4000 bytes make 40,960,000 bytes. The array is static, so the lambda
        // below can use it without capturing.
        constexpr int kBlocks = 10240;
        static char *blocks[kBlocks];
        const auto build = [] {
            for (char *&b : blocks) {
                b = static_cast<char *>(std::malloc(4000));
                std::memset(b, 1, 4000);
            }
        };
        build();
        // Freed from the last block back to the first, so the top of the heap becomes free and can
        // be trimmed.
        for (int i = kBlocks - 1; i >= 0; --i)
            std::free(blocks[i]);
        // Only the minor faults of the second build are counted.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        build();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const long faults = after.ru_minflt - before.ru_minflt;
        // The count is written as a raw long. _exit ends the child without running the exit
        // handlers it copied from the test process.
        if (write(fds[1], &faults, sizeof faults) != sizeof faults)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    long faults = -1;
    if (pid < 0 || read(fds[0], &faults, sizeof faults) != sizeof faults)
        faults = -1;
    close(fds[0]);
    // Reaps the child so that no zombie remains.
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return faults;
}
}

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    // Memory freed by one step of a long job is kept for the next one instead
    // of being faulted in page by page again.
    void freedMemoryIsKept()
    {
#if !defined(__GLIBC__)
        QSKIP("the memory settings are the C library's of Linux");
#endif
        const long without = faultsOfSecondPass(false);
        const long with = faultsOfSecondPass(true);
        // With the baseline, the second build faults again on most of its pages: about 10000 at a
        // 4 KiB page size, well over 5000. With the program's settings it must stay under 500.
        QVERIFY2(without > 5000, qPrintable(QStringLiteral("without: %1 faults").arg(without)));
        QVERIFY2(with >= 0 && with < 500, qPrintable(QStringLiteral("with: %1 faults").arg(with)));
    }

    void points_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<double>("value");
        // Point values use a decimal comma with up to two decimals and are normalised to exactly
        // two. An empty input is valid and stays empty, so parsePoints is tried only on non-empty
        // input.
        QTest::newRow("comma one decimal") << "7,5" << true << "7,50" << 7.5;
        QTest::newRow("comma two decimals") << "7,50" << true << "7,50" << 7.5;
        QTest::newRow("whole") << "500" << true << "500,00" << 500.0;
        QTest::newRow("blanks around") << " 12,25 " << true << "12,25" << 12.25;
        QTest::newRow("negative") << "-1" << true << "-1,00" << -1.0;
        QTest::newRow("point refused") << "7.5" << false << "" << 0.0;
        QTest::newRow("three decimals refused") << "7,505" << false << "" << 0.0;
        QTest::newRow("letters refused") << "7a" << false << "" << 0.0;
        QTest::newRow("comma alone refused") << "7," << false << "" << 0.0;
        QTest::newRow("thousands refused") << "1.000,00" << false << "" << 0.0;
        QTest::newRow("empty stays empty") << "" << true << "" << 0.0;
    }
    void points()
    {
        QFETCH(QString, input);
        QFETCH(bool, ok);
        QFETCH(QString, normalised);
        QFETCH(double, value);
        bool good = false;
        QCOMPARE(DbBind::normalisePoints(input, &good), normalised);
        QCOMPARE(good, ok);
        if (ok && !input.trimmed().isEmpty()) {
            double v = -99;
            QVERIFY(DbBind::parsePoints(input, &v));
            QCOMPARE(v, value);
        }
    }

    void pointsFormat()
    {
        QCOMPARE(DbBind::formatPoints(0), QStringLiteral("0,00"));
        QCOMPARE(DbBind::formatPoints(187.5), QStringLiteral("187,50"));
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet it must still format as "0,30".
        QCOMPARE(DbBind::formatPoints(0.1 + 0.2), QStringLiteral("0,30"));
    }

    // The room checks: the need rounded up, the free space down, so that a
    // shortage of less than a megabyte still shows two different figures.
    void megabyte_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("benoetigt");
        QTest::addColumn<QString>("frei");
        const qint64 mb = qint64(1) << 20;
        QTest::newRow("nothing") << qint64(0) << "0 MB" << "0 MB";
        QTest::newRow("one byte") << qint64(1) << "1 MB" << "0 MB";
        QTest::newRow("exactly 26 MB") << 26 * mb << "26 MB" << "26 MB";
        QTest::newRow("one byte short of 26 MB") << 26 * mb - 1 << "26 MB" << "25 MB";
        // 25.5 MB is shown as a need of 26 MB but only 25 MB free.
        QTest::newRow("25.5 MB") << 25 * mb + mb / 2 << "26 MB" << "25 MB";
        QTest::newRow("one byte over 26 MB") << 26 * mb + 1 << "27 MB" << "26 MB";
        QTest::newRow("beyond 4 GiB") << 5000 * mb + 3 << "5001 MB" << "5000 MB";
    }
    void megabyte()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, benoetigt);
        QFETCH(QString, frei);
        QCOMPARE(MegabyteBenoetigt(bytes), benoetigt);
        QCOMPARE(MegabyteFrei(bytes), frei);
        // Need one byte more than is free: never the same figure.
        QVERIFY(MegabyteBenoetigt(bytes + 1) != MegabyteFrei(bytes));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QDate>("date");
        // Dates are day.month.four-digit-year; leading zeros are optional. Impossible calendar
        // days are refused. Empty or blank input is valid and gives a null date.
        QTest::newRow("plain") << "05.03.2024" << true << false << QDate(2024, 3, 5);
        QTest::newRow("end of the open period") << "31.12.2099" << true << false << QDate(2099, 12, 31);
        QTest::newRow("short day and month") << "5.3.2024" << true << false << QDate(2024, 3, 5);
        QTest::newRow("leap day") << "29.02.2024" << true << false << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "29.02.2023" << false << true << QDate();
        QTest::newRow("31 February refused") << "31.02.2024" << false << true << QDate();
        QTest::newRow("ISO refused") << "2024-03-05" << false << true << QDate();
        QTest::newRow("two-digit year refused") << "05.03.24" << false << true << QDate();
        QTest::newRow("empty is NULL") << "" << true << true << QDate();
        QTest::newRow("blank is NULL") << "   " << true << true << QDate();
    }
    void dates()
    {
        QFETCH(QString, input);
        QFETCH(bool, ok);
        QFETCH(bool, isNull);
        QFETCH(QDate, date);
        bool good = false;
        const QVariant v = DbBind::date(input, &good);
        QCOMPARE(good, ok);
        QCOMPARE(v.isNull(), isNull);
        // Never a text: the driver would store it wrongly.
        QCOMPARE(v.metaType().id(), int(QMetaType::QDate));
        if (!isNull) {
            QCOMPARE(v.toDate(), date);
            QCOMPARE(DbBind::dateText(v), date.toString(QStringLiteral("dd.MM.yyyy")));
        }
    }

    void keys_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("number") << "17" << true << false;
        // "-1" is accepted as a key like any other number.
        QTest::newRow("no discipline") << "-1" << true << false;
        QTest::newRow("empty is NULL") << "" << true << true;
        QTest::newRow("letters refused") << "1x" << false << true;
    }
    void keys()
    {
        QFETCH(QString, input);
        QFETCH(bool, ok);
        QFETCH(bool, isNull);
        bool good = false;
        const QVariant v = DbBind::key(input, &good);
        QCOMPARE(good, ok);
        QCOMPARE(v.isNull(), isNull);
        if (!isNull)
            QCOMPARE(DbBind::keyText(v), input);
    }

    void settingsRoundTrip()
    {
        const QString file = SettingsStore::filePath();
        // The settings file must lie in the test's scratch folder, never in a real user's
        // settings.
        QVERIFY(file.startsWith(VarnoTest::scratchDir()));
        QVERIFY(SettingsStore::setValue(QStringLiteral("Ordner"), QStringLiteral("/x/ä ö/")));
        QCOMPARE(SettingsStore::value(QStringLiteral("Ordner")), QStringLiteral("/x/ä ö/"));
        QCOMPARE(SettingsStore::value(QStringLiteral("Fehlt"), QStringLiteral("d")), QStringLiteral("d"));
        // Expected to be "m" when this program has set no password.
        QCOMPARE(SettingsStore::dbPassword(), QStringLiteral("m"));
        QVERIFY(SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("EchoHost"),
                                             QStringLiteral("127.0.0.1")));
        QCOMPARE(Endpoints::echoHost(), QStringLiteral("127.0.0.1"));
        // Only the owner may read the file.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // The override names another file; the first keeps its values.
        const QByteArray old = qgetenv("VARNO_REGISTRY");
        // The override is honoured on the very next call: the other file has no Ordner value, and
        // the password written there does not reach the first file.
        qputenv("VARNO_REGISTRY", (VarnoTest::scratchDir() + QStringLiteral("/other.ini")).toLocal8Bit());
        QCOMPARE(SettingsStore::value(QStringLiteral("Ordner")), QString());
        QVERIFY(SettingsStore::setValue(QStringLiteral("DBPasswort"), QStringLiteral("q")));
        QCOMPARE(SettingsStore::dbPassword(), QStringLiteral("q"));
        // With the variable back, the first file's values come back too. The other file stays on
        // disk.
        qputenv("VARNO_REGISTRY", old);
        QCOMPARE(SettingsStore::value(QStringLiteral("Ordner")), QStringLiteral("/x/ä ö/"));
        QCOMPARE(SettingsStore::dbPassword(), QStringLiteral("m"));
        QVERIFY(QFile::exists(VarnoTest::scratchDir() + QStringLiteral("/other.ini")));
    }

    void versionMarker()
    {
        // The build directory and expected version strings come from macros set by the build.
        const QString exe = QStringLiteral(VARNO_BUILD_DIR "/varno5");
        QVERIFY(QFile::exists(exe));
        QCOMPARE(FileVersion::read(exe), QStringLiteral(VARNO_FILE_VERSION));
        QCOMPARE(FileVersion::readShort(exe), QStringLiteral(VARNO_DB_VERSION));
        QCOMPARE(FileVersion::read(QStringLiteral(VARNO_BUILD_DIR "/varnoupdate")), QStringLiteral(VARNO_FILE_VERSION));
        // This test program links the reader but carries no marker of its own.
        QCOMPARE(FileVersion::read(QCoreApplication::applicationFilePath()), QString());
        QCOMPARE(FileVersion::read(QStringLiteral("/nonexistent/varno5")), QString());
        QTemporaryFile plain;
        QVERIFY(plain.open());
        // Text that looks like the marker but does not satisfy the reader must give an empty
        // result.
        plain.write("no marker here @(#)VARNO-FILEVERSION:x.y;");
        plain.close();
        QCOMPARE(FileVersion::read(plain.fileName()), QString());
        QCOMPARE(FileVersion::shortOf(QStringLiteral("5.2.10.300")), QStringLiteral("5.2.10"));
    }

    void loopbackGuard_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");
        // Any 127.x address, ::1 and localhost count as loopback, including inside a URL, with a
        // port, or as bracketed v6. Private and public targets are refused.
        QTest::newRow("v4 loopback") << "127.0.0.1" << true;
        QTest::newRow("v4 loopback range") << "127.8.9.1" << true;
        QTest::newRow("v6 loopback") << "::1" << true;
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("url to loopback") << "https://127.0.0.1:8443/varno.ver" << true;
        QTest::newRow("host and port") << "127.0.0.1:3050" << true;
        QTest::newRow("bracketed v6") << "[::1]:25" << true;
        QTest::newRow("public name") << "www.varno.de" << false;
        QTest::newRow("private address") << "192.168.1.10" << false;
        QTest::newRow("url to public host") << "https://www.varno.de/update/varno.zip" << false;
    }
    void loopbackGuard()
    {
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        // The guard must be switched on in the test set-up, or the rows would prove nothing.
        QVERIFY(Endpoints::loopbackOnly());
        QCOMPARE(Endpoints::allowed(target), allowed);
    }

    void echoRefusedOutsideLoopback()
    {
        // A name off loopback gets the Refused status. A loopback echo must get a reply with a
        // measured time.
        const EchoResult r = IcmpEcho::echo(QStringLiteral("www.varno.de"), 200);
        QCOMPARE(r.status, EchoResult::Refused);
        const EchoResult local = IcmpEcho::echo(QStringLiteral("127.0.0.1"), 1000);
        QCOMPARE(local.status, EchoResult::Reply);
        QVERIFY(local.milliseconds >= 0);
    }


    // A lookup box answers with its key column and reports every close-up once,
    // also when its popup window is closed by a key sent to it directly.
    void lookupCombo()
    {
        // Column 0 holds the keys 10 to 12; column 1 holds the shown texts.
        QStandardItemModel model(3, 2);
        for (int r = 0; r < 3; ++r) {
            model.setItem(r, 0, new QStandardItem(QString::number(10 + r)));
            model.setItem(r, 1, new QStandardItem(QStringLiteral("Eintrag %1").arg(r)));
        }
        QWidget top;
        LookupCombo combo(&top);
        // Key column 0 and text column 1: setting key "11" shows "Eintrag 1".
        combo.setLookup(&model, 0, 1);
        top.show();
        QCOMPARE(combo.keyValue(), QString());
        QVERIFY(combo.setKeyValue(QStringLiteral("11")));
        QCOMPARE(combo.currentText(), QStringLiteral("Eintrag 1"));
        // An unknown key returns false and leaves no row selected.
        QVERIFY(!combo.setKeyValue(QStringLiteral("99")));
        QCOMPARE(combo.row(), -1);

        QSignalSpy down(&combo, &LookupCombo::dropDown);
        QSignalSpy up(&combo, &LookupCombo::closeUp);
        combo.showPopup();
        QVERIFY(combo.isDroppedDown());
        // The popup's window is hidden directly, not through hidePopup; this must still report one
        // close-up.
        combo.view()->window()->hide();
        QCOMPARE(down.size(), 1);
        QCOMPARE(up.size(), 1);
        QVERIFY(!combo.isDroppedDown());
        combo.showPopup();
        // The normal hidePopup adds exactly one more close-up, for 2 in all.
        combo.hidePopup();
        QCOMPARE(up.size(), 2);

        // Ctrl+E empties only a clearable box.
        combo.setKeyValue(QStringLiteral("12"));
        QTest::keyClick(&combo, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!combo.keyValue().isEmpty());
        combo.setClearable(true);
        QTest::keyClick(&combo, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(combo.keyValue(), QString());
    }

    // The GUI path: a real dialog shown through the modal seam, driven by a click.
    void modalSeamDrivesRealDialog()
    {
        RecordingSeams seams;
        Seams::install(&seams);
        // The seam finds the OK button by object name and clicks it, then returns the dialog's
        // result. If the button is missing it returns mrNone.
        seams.onModal = [](QDialog *d) {
            auto *ok = d->findChild<QPushButton *>(QStringLiteral("BitBtnOK"));
            if (!ok)
                return int(mrNone);
            QTest::mouseClick(ok, Qt::LeftButton);
            return d->result();
        };
        QDialog d;
        d.setWindowTitle(QStringLiteral("Test - Meldung"));
        auto *label = new QLabel(QStringLiteral("Überprüfung !!!"), &d);
        label->setObjectName(QStringLiteral("LFehler"));
        auto *ok = new QPushButton(QStringLiteral("OK"), &d);
        ok->setObjectName(QStringLiteral("BitBtnOK"));
        // The click ends the dialog with mrOk, which the seam then returns.
        QObject::connect(ok, &QPushButton::clicked, &d, [&d] { d.done(mrOk); });
        d.show();
        QCOMPARE(Seams::get().showModal(&d), int(mrOk));
        // Uninstalled before the recorded calls are read.
        Seams::install(nullptr);
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).size(), 1);
        // The recorded detail holds the window title first and then text that includes the label.
        QCOMPARE(seams.calls.first().detail.value(0), QStringLiteral("Test - Meldung"));
        QVERIFY(seams.calls.first().detail.value(1).contains(QStringLiteral("Überprüfung !!!")));
    }
};

VARNO_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
