// The firewall rule of the Firebird port, inside a network namespace made by
// the test (skipped where namespaces or nft are not permitted).
#include "varnotest.h"

#include "core/vnfehler.h"
#include "core/vnfirewall.h"
#include "platform/firewall.h"
#include "platform/seams.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

class TestAdminFirewall : public QObject
{
    Q_OBJECT
    QProcess m_halter; // keeps the namespace alive
    // RecordingSeams is installed for the whole test case, so every modal dialog goes to its
    // onModal callback instead of blocking the run.
    RecordingSeams seams;
    // Holds one "window title|error label text" entry for each error form shown during a test
    // function; init() clears it.
    QStringList meldungen;
    // The command prefix for nft inside the test namespace: the first element is the program
    // (nsenter), the rest are its arguments, ending with the path of nft.
    QStringList m_nft;

    // Runs nft in the namespace with the given arguments and returns only its standard output; the
    // exit code is not checked, so a failing command shows up as missing text in the caller's
    // assertion.
    QString nft(const QStringList &args)
    {
        QProcess p;
        p.start(m_nft.first(), m_nft.mid(1) + args);
        p.waitForFinished(60000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        Seams::install(&seams);
        // Every dialog is answered with mrCancel so none waits for a user; only error forms are
        // recorded.
        seams.onModal = [this](QDialog *d) {
            // The class name is compared first, so the static_cast to TFormFehler only ever runs
            // on an actual TFormFehler.
            if (QString::fromLatin1(d->metaObject()->className()) == QLatin1String("TFormFehler"))
                meldungen << d->windowTitle() + QLatin1Char('|') + static_cast<TFormFehler *>(d)->LFehler->text();
            return int(mrCancel);
        };
        // Each tool is looked up on PATH and then in /usr/sbin and /sbin; if any one is missing,
        // the whole test case is skipped rather than failed.
        for (const char *tool : {"unshare", "nsenter", "nft"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()
                && QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
                QSKIP("unshare, nsenter or nft missing");
        // A user and network namespace of our own: nothing here touches the host's rules.
        m_halter.start(QStringLiteral("unshare"), {QStringLiteral("-rn"), QStringLiteral("sleep"), QStringLiteral("600")});
        if (!m_halter.waitForStarted(60000))
            QSKIP("unshare cannot start");
        // Ready once the holder runs in a network namespace other than ours; unshare
        // ends at once where namespaces are not permitted.
        const auto netz = [](const QString &pid) {
            // Two processes share a network namespace exactly when their /proc/<pid>/ns/net links
            // have the same target.
            return QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/net").arg(pid));
        };
        const QString eigenes = netz(QStringLiteral("self"));
        // Waits up to 120 s until either the holder has exited or it has moved into a namespace
        // other than the test's own.
        QTRY_VERIFY_WITH_TIMEOUT(m_halter.state() != QProcess::Running
                                     || netz(QString::number(m_halter.processId())) != eigenes,
                                 120000);
        // A holder that has already ended means unshare was refused.
        if (m_halter.state() != QProcess::Running)
            QSKIP("network namespaces are not permitted here");
        QString nftPath = QStandardPaths::findExecutable(QStringLiteral("nft"));
        if (nftPath.isEmpty())
            nftPath = QStandardPaths::findExecutable(QStringLiteral("nft"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        // nsenter -t <holder pid> -U -n joins the holder's user and network namespaces, and
        // --preserve-credentials keeps the caller's IDs, so nft sees only the namespace's empty
        // rule set.
        m_nft = {QStringLiteral("nsenter"), QStringLiteral("-t"), QString::number(m_halter.processId()),
                 QStringLiteral("-U"), QStringLiteral("-n"), QStringLiteral("--preserve-credentials"), nftPath};
        QProcess probe;
        probe.start(m_nft.first(), m_nft.mid(1) + QStringList{QStringLiteral("list"), QStringLiteral("ruleset")});
        // Listing the rule set is the cheapest nft call; if it times out or fails, every later
        // test would fail for the same reason.
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            QSKIP("nft is not permitted in a test namespace");
        // From here on Firewall runs its commands through this prefix, so opening and closing the
        // port never reaches the host.
        Firewall::setCommand(m_nft);
    }

    void cleanupTestCase()
    {
        // Firewall is detached before the holder is killed, so no later call aims at a namespace
        // that is gone.
        Firewall::setCommand({});
        if (m_halter.state() == QProcess::Running) {
            m_halter.kill();
            m_halter.waitForFinished(5000);
        }
        Seams::install(nullptr);
    }

    // Every function starts from an empty rule set of the namespace.
    void init()
    {
        meldungen.clear();
        // missingNftReported swaps the command, so it is set again here before every test
        // function.
        Firewall::setCommand(m_nft);
        QProcess p;
        p.start(m_nft.first(), m_nft.mid(1) + QStringList{QStringLiteral("flush"), QStringLiteral("ruleset")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
    }

    void openTwiceThenClose()
    {
        Firewall::Rule r;
        // Before any click, the lookup still succeeds on an empty rule set and reports no rule.
        QVERIFY(Firewall::rule(QStringLiteral("Riridavideruzo"), &r));
        QCOMPARE(r.count, 0);

        TFormWindowsFirewall f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Windows Firewall"));
        QCOMPARE(f.SBSetzen->text(), QStringLiteral("Windows Firewall Port 3050 öffnen"));
        // Opening twice must report success twice but leave a single rule, as the count of 1 below
        // shows.
        f.SBSetzen->click();
        f.SBSetzen->click();
        QCOMPARE(meldungen, QStringList(2, QStringLiteral("Windows-Firewall Meldung|Port 3050 ist in der Windows-Firewall geöffnet!")));
        QString err;
        QVERIFY2(Firewall::rule(QStringLiteral("Riridavideruzo"), &r, &err), qPrintable(err));
        QCOMPARE(r.count, 1);
        QVERIFY(r.enabled);
        const QString chain = nft({QStringLiteral("list"), QStringLiteral("chain"), QStringLiteral("inet"),
                                   QStringLiteral("varno"), QStringLiteral("input")});
        // The accept rule carries the rule name as its comment in table inet varno, chain input.
        QVERIFY2(chain.contains(QLatin1String("tcp dport 3050 accept comment \"Riridavideruzo\"")), qPrintable(chain));

        meldungen.clear();
        f.SBSperren->click();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Windows-Firewall Meldung|Port 3050 ist in der Windows-Firewall geschlossen!")});
        QVERIFY(Firewall::rule(QStringLiteral("Riridavideruzo"), &r));
        QCOMPARE(r.count, 1); // closed, not deleted
        QVERIFY(!r.enabled);
        const QString closed = nft({QStringLiteral("list"), QStringLiteral("chain"), QStringLiteral("inet"),
                                    QStringLiteral("varno"), QStringLiteral("input")});
        // Closing turns the same rule into a drop for every interface except loopback.
        QVERIFY2(closed.contains(QLatin1String("iifname != \"lo\" tcp dport 3050 drop comment \"Riridavideruzo\"")),
                 qPrintable(closed));
    }

    void otherRuleOfSamePortReplaced()
    {
        // A rule under another name for the same port must disappear when Riridavideruzo opens
        // that port.
        QVERIFY(Firewall::setPort(QStringLiteral("Alt"), 3050, true));
        QVERIFY(FirewallPortOeffnen(QStringLiteral("Riridavideruzo"), 3050));
        Firewall::Rule alt;
        QVERIFY(Firewall::rule(QStringLiteral("Alt"), &alt));
        QCOMPARE(alt.count, 0);
    }

    void unsafeNameRefused()
    {
        QVERIFY(FirewallPortOeffnen(QStringLiteral("Riridavideruzo"), 3050));
        QString err;
        // The name contains a quote and semicolons; it must be refused with an error text, and the
        // existing rule must still be there afterwards, so nothing was flushed.
        QVERIFY(!Firewall::setPort(QStringLiteral("x\" ; flush ruleset ; \""), 3050, true, &err));
        QVERIFY(!err.isEmpty());
        Firewall::Rule r;
        QVERIFY(Firewall::rule(QStringLiteral("Riridavideruzo"), &r));
        QCOMPARE(r.count, 1);
    }

    void missingNftReported()
    {
        meldungen.clear();
        // A path that does not exist makes the command fail to start; the real prefix is restored
        // right after the click, before any assertion can return early.
        Firewall::setCommand({QStringLiteral("/nicht/vorhanden/nft")});
        TFormWindowsFirewall f;
        f.SBSetzen->click();
        Firewall::setCommand(m_nft);
        QCOMPARE(meldungen.size(), 1);
        QVERIFY(meldungen[0].startsWith(QStringLiteral("Windows-Firewall Meldung|Die Firewall-Regel konnte NICHT gesetzt werden!!!")));
        // The failure text must not be followed by the success message.
        QVERIFY(!meldungen[0].contains(QLatin1String("geöffnet")));
    }
};

VARNO_TEST_MAIN(TestAdminFirewall)
#include "tst_adminfirewall.moc"
