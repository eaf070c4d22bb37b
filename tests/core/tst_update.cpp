// The update of the main program against a real HTTPS server on loopback:
// version texts, both forms of the version file, the automatic check with its
// levels and minimum versions, the download, the signature and unpacking of
// the package, and the hand-over to the update program.
#include "varnotest.h"
#include "../peers/httpspeer.h"

#include "core/updatepaket.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vninternetupdate.h"
#include "core/vnloeschabfrage.h"
#include "core/vnupdate.h"
#include "platform/httpsclient.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>

#include <zip.h>

namespace {
using Glied = QPair<QString, QByteArray>;

// Creates any missing parent folders first, then truncates, so a shorter new content never keeps
// the tail of an older file. A failed open ends only this helper through QVERIFY; the failure
// still counts for the running test.
void schreibe(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Reads the whole file. A missing or unreadable file gives the marker "<fehlt>" instead of an
// empty array, so comparing it with expected content fails visibly.
QByteArray lies(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// A ZIP archive with the given members; a name ending in "/" is a folder,
// the update program gets its execute bits, "verweis" is a symbolic link.
void machZip(const QString &path, const QList<Glied> &glieder)
{
    // Any earlier archive is removed. ZIP_TRUNCATE below starts empty as well, and libzip writes
    // the file only on zip_close.
    QFile::remove(path);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(za);
    for (const Glied &g : glieder) {
        const QByteArray name = g.first.toUtf8();
        if (name.endsWith('/')) {
            QVERIFY(zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8) >= 0);
            continue;
        }
        // The buffer source is told not to free the bytes (last argument 0), so g.second must stay
        // alive until zip_close writes the archive. It does, because glieder outlives the whole
        // loop.
        zip_source_t *src = zip_source_buffer(za, g.second.constData(), zip_uint64_t(g.second.size()), 0);
        // ZIP_FL_OVERWRITE lets a later member with the same name replace an earlier one instead
        // of failing.
        const zip_int64_t i = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        QVERIFY2(i >= 0, name.constData());
        // The Unix mode of the member: 0100755 is a regular file with rwxr-xr-x, 0120777 a
        // symbolic link whose stored content is its target, and anything else a regular file with
        // rw-r--r--.
        const zip_uint32_t modus = name == "varnoupdate" ? 0100755u : name == "verweis" ? 0120777u : 0100644u;
        // The Unix mode goes into the upper 16 bits of the external attributes. There unpackers on
        // Unix find it, and that is how the update program later turns out executable.
        zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, modus << 16);
    }
    // zip_close is where the archive is actually written, so its result is the real check of the
    // whole build.
    QCOMPARE(zip_close(za), 0);
}

// The resident set's high-water mark (VmHWM) set back to the present size,
// so that a later read of it is the peak of what ran since.
bool spitzeZuruecksetzen()
{
    // Only Linux has this file. Elsewhere the open fails and the function returns false, which
    // groessen checks before measuring.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// A size line of /proc/self/status in kB, or -1.
qint64 statusKb(const char *feld)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Example: for feld "VmHWM" the line "VmHWM:   123456 kB" leaves "   123456 kB" after the
    // head. Trimmed, its first word "123456" converts to 123456.
    const QByteArray kopf = QByteArray(feld) + ':';
    for (const QByteArray &zeile : f.readAll().split('\n'))
        if (zeile.startsWith(kopf))
            return zeile.mid(kopf.size()).trimmed().split(' ').value(0).toLongLong();
    // A field that never appears gives -1, just like an unreadable file.
    return -1;
}

QString fixtures()
{
    // VARNO_SOURCE_DIR is joined to the literal at compile time. The trailing slash lets callers
    // append file names directly.
    return QStringLiteral(VARNO_SOURCE_DIR "/tests/core/fixtures/update/");
}

// The public key of the fixtures' signing key.
QString fixtureKey()
{
    // A minisign public key file holds a comment on its first line and the key on its second. The
    // open is unchecked, so an unreadable file gives an empty key.
    QFile pub(fixtures() + QStringLiteral("minisign.pub"));
    pub.open(QIODevice::ReadOnly);
    return QString::fromLatin1(pub.readAll().split('\n').value(1).trimmed());
}

// Signs with minisign; legacy signs the file itself instead of its hash.
void signiere(const QString &datei, const QString &schluessel, bool legacy = false)
{
    QProcess p;
    QStringList args{QStringLiteral("-S"), QStringLiteral("-s"), schluessel, QStringLiteral("-m"), datei,
                     QStringLiteral("-x"), datei + QStringLiteral(".minisig")};
    if (legacy)
        args << QStringLiteral("-l");
    p.start(QStringLiteral("minisign"), args);
    // The child's input is closed before waiting, so it never sits on an open standard input.
    p.closeWriteChannel();
    // Waits up to two minutes. A failed run ends this helper and shows minisign's error output.
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// Calls back for every event of the application (a dialog shown, ...).
class EreignisFilter : public QObject
{
public:
    // The callback sees each event sent to any object while the filter is installed on the
    // application.
    explicit EreignisFilter(std::function<void(QObject *, QEvent *)> f) : m_f(std::move(f)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        m_f(o, e);
        // Returning false lets every event go on to its target, so watching never changes what the
        // code under test does.
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_f;
};

// One captured dialog. The tests join its three texts with " | " to compare whole sequences of
// dialogs.
struct Meldung
{
    QString art;     // dialog class
    QString caption;
    QString text;
};
}

// Each test starts in init with a fresh program folder and database, with options aimed at the
// peer, and with a handler that records modal dialogs instead of running them; cleanup closes the
// data module again. The fields carry what that handler records, or what it should answer, between
// a test and its dialogs.
class TestUpdate : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    HttpsPeer peer;
    // Served folder, with a trailing slash. init removes its files before each test, so a test
    // only sees what it puts there.
    QString www;
    // Secret key made in initTestCase. It signs packages with a key other than the configured one.
    QString fremderSchluessel;
    // Data module created in init and deleted in cleanup.
    TDMVarnoIB *dm = nullptr;
    // Every dialog captured by the modal handler, in the order shown.
    QList<Meldung> meldungen;
    // Answer to the question "Wollen Sie ein Internet-Update durchführen?".
    int antwort = mrNo;
    // What happens with the internet update dialog when it is shown.
    std::function<void(TFormInternetUpdate *)> internetDialog;
    // The PruefeVersion flag of each internet update dialog shown, one entry per dialog, in order.
    QList<bool> pruefeVersionGezeigt;
    // Size of the peer's request list when the test began. anfragen() skips everything before it,
    // so requests of earlier tests don't count.
    int anfrageStart = 0;

    // Paths asked of the peer in this test.
    QStringList anfragen() const { return peer.requests().mid(anfrageStart); }

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    // Update folder inside the current program folder, with a trailing slash. It follows g_Ordner,
    // which init sets anew for each test.
    QString update() { return g_Ordner + QStringLiteral("update/"); }

    // Writes both addresses into every row of optionen. A null QString becomes SQL NULL, while an
    // empty non-null one would stay an empty text, so optionen(QString(), QString()) clears both
    // addresses.
    void optionen(const QString &version, const QString &paket)
    {
        VarnoTest::exec(db(), QStringLiteral("update optionen set versiondatei=?, updatedatei=?"),
                        {version.isNull() ? QVariant() : QVariant(version), paket.isNull() ? QVariant() : QVariant(paket)});
    }

    // Stored minimum versions in insertion order, by id. The order matters because the most recent
    // one is the one that counts.
    QStringList mindestversionen()
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec(QStringLiteral("select version from updateversion order by updateversion_id"));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    // Joins title and text of each captured dialog; with art given, only dialogs of that class
    // name count. Example: a TFormFehler titled "Update Meldung" with text "X" gives "Update
    // Meldung | X".
    QStringList texte(const QString &art = QString()) const
    {
        QStringList r;
        for (const Meldung &m : meldungen)
            if (art.isEmpty() || m.art == art)
                r << m.caption + QStringLiteral(" | ") + m.text;
        return r;
    }

    // The package of the tests on the peer: signed with the fixture key.
    void paketAufPeer(const QList<Glied> &glieder, const QString &name = QStringLiteral("varno.zip"))
    {
        // The archive and its .minisig both land in the served folder, so a download finds them
        // side by side.
        machZip(www + name, glieder);
        signiere(www + name, fixtures() + QStringLiteral("minisign.key"));
    }

    // A package the checks accept: the update program first, then the list file, a folder entry
    // and a file inside that folder. Cases that insert a member at index 1 or drop the first
    // member rely on this order.
    static QList<Glied> gutesPaket()
    {
        return {{QStringLiteral("varnoupdate"), QByteArray("#!/bin/sh\nexit 0\n")},
                {QStringLiteral("varno.txt"), QByteArray("5.0.1;sql;x.sql\r\n")},
                {QStringLiteral("reports/"), QByteArray()},
                {QStringLiteral("reports/meldebogen.fr3"), QByteArray("<report/>")}};
    }

    // Drives a shown internet dialog through Download until the download ended.
    static bool ladeHerunter(TFormInternetUpdate *d)
    {
        // The click on BitBtnOK starts the download. qWaitFor keeps the event loop running, which
        // the asynchronous client needs in order to move on, and it gives false after 120 s.
        QTest::mouseClick(d->BitBtnOK, Qt::LeftButton);
        return QTest::qWaitFor([d] { return !d->SslHttpCli->isRunning(); }, 120000);
    }

private slots:
    void initTestCase()
    {
        // The test CA must be trusted before any HTTPS request reaches the peer.
        HttpsPeer::trustTestCa();
        // Two generous time limits in milliseconds, 60 s and 120 s, for the client.
        HttpsClient::setTimeouts(60000, 120000);
        // From here on, the tests read modal dialogs, process starts and program ends from these
        // recording seams.
        Seams::install(&seams);
        www = VarnoTest::scratchDir() + QStringLiteral("/www/");
        QDir().mkpath(www);
        // The peer serves www for the whole run. init only empties the folder; the server keeps
        // running.
        QVERIFY(peer.start(www));
        // Packages of the tests are signed with the fixtures' key.
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("UpdateSchluessel"), fixtureKey());
        // A second key, not the maker's.
        const QString fremd = VarnoTest::scratchDir() + QStringLiteral("/fremd");
        QDir().mkpath(fremd);
        QProcess p;
        // -G makes a key pair and -W leaves it without a password. -f overwrites a pair left by an
        // earlier run, and -p and -s name the public and secret file.
        p.start(QStringLiteral("minisign"), {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-f"),
                                             QStringLiteral("-p"), fremd + QStringLiteral("/f.pub"),
                                             QStringLiteral("-s"), fremd + QStringLiteral("/f.key")});
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(120000) && p.exitCode() == 0);
        fremderSchluessel = fremd + QStringLiteral("/f.key");
    }

    void init()
    {
        // A fresh program folder for each test. The globals below point the code under test at it.
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        g_Programmversion = QStringLiteral("5.16.1.3");
        dm = new TDMVarnoIB;
        QString err;
        // On failure the test stops with the connection's error text.
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
        QDir().mkpath(update());
        // By default both addresses point at the peer; tests that need other addresses call
        // optionen again.
        optionen(peer.url(QStringLiteral("varno.ver")), peer.url(QStringLiteral("varno.zip")));
        // Only the files on the top level of www are removed; subfolders stay.
        for (const QString &f : QDir(www).entryList(QDir::Files))
            QFile::remove(www + f);
        // Clearing the recorded calls and noting the request count lets each test's checks see
        // only its own activity.
        seams.calls.clear();
        anfrageStart = peer.requests().size();
        meldungen.clear();
        pruefeVersionGezeigt.clear();
        antwort = mrNo;
        internetDialog = nullptr;
        // Runs every modal dialog without showing it modally. Error dialogs are recorded and
        // cancelled, message boxes recorded and confirmed, and the yes/no question recorded and
        // answered with antwort. Any other dialog is recorded with an empty text and cancelled.
        seams.onModal = [this](QDialog *d) {
            const QString art = QString::fromLatin1(d->metaObject()->className());
            if (auto *f = qobject_cast<TFormFehler *>(d)) {
                meldungen.append({art, f->windowTitle(), f->LFehler->text()});
                return int(mrCancel);
            }
            if (auto *m = qobject_cast<QMessageBox *>(d)) {
                meldungen.append({art, m->windowTitle(), m->text()});
                return int(mrOk);
            }
            if (auto *q = qobject_cast<TFormLoeschAbfrage *>(d)) {
                meldungen.append({art, q->windowTitle(), q->LLoeschAbfrage->text()});
                return antwort;
            }
            // An internet update dialog is noted only by its PruefeVersion flag. If the test set
            // internetDialog, the dialog is shown non-modally so that isVisible checks on its
            // widgets hold, then driven and hidden again. In every case it reports mrCancel.
            if (auto *i = qobject_cast<TFormInternetUpdate *>(d)) {
                pruefeVersionGezeigt << i->PruefeVersion;
                if (internetDialog) {
                    i->show();
                    internetDialog(i);
                    i->hide();
                }
                return int(mrCancel);
            }
            meldungen.append({art, d->windowTitle(), QString()});
            return int(mrCancel);
        };
    }

    void cleanup()
    {
        // A new data module comes with each init, so deleting it here keeps only one alive at a
        // time.
        delete dm;
        dm = nullptr;
    }

    // Versions are four whole numbers compared from the left; the fourth part
    // takes the rest of the text without its points.
    void versionen_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("programm");
        QTest::addColumn<int>("ergebnis");
        const int neuer = int(UpdatePaket::Vergleich::Neuer), nicht = int(UpdatePaket::Vergleich::NichtNeuer),
                  fehler = int(UpdatePaket::Vergleich::Fehlerhaft);
        QTest::newRow("gleich") << "5.16.1.3" << "5.16.1.3" << nicht;
        // Parts compare as numbers, not as text: 10 is above 9, and in the next but one row 5.9 is
        // below 5.10.
        QTest::newRow("Build als Zahl") << "5.16.1.10" << "5.16.1.9" << neuer;
        QTest::newRow("Build älter") << "5.16.1.2" << "5.16.1.3" << nicht;
        QTest::newRow("Release") << "5.16.2.0" << "5.16.1.99" << neuer;
        QTest::newRow("Minor als Zahl") << "5.9.9.9" << "5.10.0.0" << nicht;
        QTest::newRow("Major") << "6.0.0.0" << "5.99.99.99" << neuer;
        // Example: "5.16.1.3.7" has "3.7" as its fourth part, which becomes 37 without its point.
        // That is above 36, while the next row's 37 equals 37.
        QTest::newRow("fünf Teile: Build 37") << "5.16.1.3.7" << "5.16.1.36" << neuer;
        QTest::newRow("fünf Teile gleich") << "5.16.1.3.7" << "5.16.1.37" << nicht;
        // A letter, too few parts, an empty text or a trailing point make the text faulty, on
        // either side of the comparison.
        QTest::newRow("Buchstabe") << "5.16.a.3" << "5.16.1.3" << fehler;
        QTest::newRow("drei Teile") << "5.16.1" << "5.16.1.3" << fehler;
        QTest::newRow("leer") << "" << "5.16.1.3" << fehler;
        QTest::newRow("Punkt am Ende") << "5.16.1." << "5.16.1.3" << fehler;
        QTest::newRow("Programm fehlerhaft") << "5.16.1.3" << "x" << fehler;
    }
    void versionen()
    {
        QFETCH(QString, update);
        QFETCH(QString, programm);
        QFETCH(int, ergebnis);
        QCOMPARE(int(UpdatePaket::VergleicheVersion(update, programm)), ergebnis);
        // The dialog's check: only newer is true; a faulty text is said once.
        g_Programmversion = programm;
        TFormInternetUpdate d;
        QCOMPARE(d.UpdateOK(update), ergebnis == int(UpdatePaket::Vergleich::Neuer));
        // A faulty text shows exactly one error dialog; newer and not newer texts show nothing.
        QCOMPARE(texte(), ergebnis == int(UpdatePaket::Vergleich::Fehlerhaft)
                              ? QStringList{QStringLiteral("Update Meldung | Versionsdatei fehlerhaft!!!")}
                              : QStringList());
    }

    void dateiTeil()
    {
        // A slash, a backslash and a drive colon each end the path. A bare name comes back
        // unchanged.
        QCOMPARE(UpdatePaket::DateiTeil(QStringLiteral("https://www.varno.de/update/varno.ver")), QStringLiteral("varno.ver"));
        QCOMPARE(UpdatePaket::DateiTeil(QStringLiteral("C:\\update\\varno.zip")), QStringLiteral("varno.zip"));
        QCOMPARE(UpdatePaket::DateiTeil(QStringLiteral("x:varno.xml")), QStringLiteral("varno.xml"));
        QCOMPARE(UpdatePaket::DateiTeil(QStringLiteral("varno.zip")), QStringLiteral("varno.zip"));
    }

    // Both forms of the version file, fetched from the peer.
    void versionsdatei_data()
    {
        QTest::addColumn<QString>("pfad");       // file on the peer and in the address
        QTest::addColumn<QByteArray>("inhalt");  // empty: not on the peer
        QTest::addColumn<QByteArray>("lokal");   // an update/varno.ver already there
        QTest::addColumn<QStringList>("werte");
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QStringList>("gezeigt");
        const QString keine = QStringLiteral("Es liegt keine neuere Version von Varno vor!!!");
        const QString abruf = QStringLiteral("Keine Internetverbindung vorhanden oder fehlerhafte Updatedatei!!!");
        // The lines hold the new version, the level and the minimum version, in that order; CR LF
        // ends each line.
        QTest::newRow("Text, drei Zeilen") << "varno.ver" << QByteArray("5.16.1.4\r\n1\r\n5.16.1.2\r\n") << QByteArray()
                                           << QStringList{"5.16.1.4", "1", "5.16.1.2"} << QString() << QStringList();
        // LF alone also ends a line, and a missing third line gives an empty minimum version.
        QTest::newRow("Text, zwei Zeilen") << "varno.ver" << QByteArray("5.16.2.0\n0") << QByteArray()
                                           << QStringList{"5.16.2.0", "0", ""} << QString() << QStringList();
        // The same or an older version still fills all three values. The no-newer text is only
        // returned here, not shown.
        QTest::newRow("Text, gleiche Version") << "varno.ver" << QByteArray("5.16.1.3\r\n0\r\n\r\n") << QByteArray()
                                               << QStringList{"5.16.1.3", "0", ""} << keine << QStringList();
        QTest::newRow("Text, ältere Version") << "varno.ver" << QByteArray("5.15.9.9\r\n2\r\n") << QByteArray()
                                              << QStringList{"5.15.9.9", "2", ""} << keine << QStringList();
        // In XML the elements may come in any order; a missing VersionMin gives an empty value.
        QTest::newRow("XML") << "varno.xml"
                             << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Varno>\n  <VersionNeu>5.17.0.0</VersionNeu>\n"
                                           "  <PflichtUpdate>2</PflichtUpdate>\n  <VersionMin>5.16.0.0</VersionMin>\n</Varno>\n")
                             << QByteArray() << QStringList{"5.17.0.0", "2", "5.16.0.0"} << QString() << QStringList();
        QTest::newRow("XML ohne Mindestversion") << "varno.xml"
                                                 << QByteArray("<Varno><PflichtUpdate>0</PflichtUpdate><VersionNeu>5.16.1.4</VersionNeu></Varno>")
                                                 << QByteArray() << QStringList{"5.16.1.4", "0", ""} << QString() << QStringList();
        // A different root or broken XML leaves all three values empty and returns the
        // not-a-version-file text.
        QTest::newRow("XML, andere Wurzel") << "varno.xml"
                                            << QByteArray("<Update><VersionNeu>9.0.0.0</VersionNeu></Update>") << QByteArray()
                                            << QStringList{"", "", ""} << "XML-Datei ist keine Varno-Versiosndatei!!!"
                                            << QStringList();
        QTest::newRow("XML, kaputt") << "varno.xml" << QByteArray("<Varno><VersionNeu>9.0") << QByteArray()
                                     << QStringList{"", "", ""} << "XML-Datei ist keine Varno-Versiosndatei!!!"
                                     << QStringList();
        // Only ".xml" in lower case means XML: the rest is the text form from varno.ver.
        QTest::newRow("XML in Großbuchstaben") << "VARNO.XML" << QByteArray("<Varno><VersionNeu>9.0.0.0</VersionNeu></Varno>")
                                               << QByteArray("5.16.1.9\r\n1\r\n") << QStringList{"5.16.1.9", "1", ""}
                                               << QString() << QStringList();
        // Among these rows only the failed fetch both returns its text and shows it.
        QTest::newRow("404") << "fehlt.ver" << QByteArray() << QByteArray() << QStringList{"", "", ""} << abruf
                             << QStringList{"Update Meldung | " + abruf};
    }
    void versionsdatei()
    {
        QFETCH(QString, pfad);
        QFETCH(QByteArray, inhalt);
        QFETCH(QByteArray, lokal);
        QFETCH(QStringList, werte);
        QFETCH(QString, ergebnis);
        QFETCH(QStringList, gezeigt);
        // An empty inhalt means the peer has no such file, which is how the 404 row is made.
        if (!inhalt.isEmpty())
            schreibe(www + pfad, inhalt);
        if (!lokal.isEmpty())
            schreibe(update() + QStringLiteral("varno.ver"), lokal);
        optionen(peer.url(pfad), peer.url(QStringLiteral("varno.zip")));
        TFormInternetUpdate d;
        QString neu, typ, min;
        // HoleVersionsdatei returns an error text, or an empty one, and fills the three values
        // through its reference arguments.
        QCOMPARE(d.HoleVersionsdatei(neu, typ, min), ergebnis);
        QCOMPARE((QStringList{neu, typ, min}), werte);
        QCOMPARE(texte(), gezeigt);
        // The fetched file is kept in the update folder under the file part of its address.
        if (!inhalt.isEmpty())
            QCOMPARE(lies(update() + pfad), inhalt);
    }

    void keineAntwort()
    {
        // Port 1 on loopback, where no server of this test listens, so the request gets no answer.
        optionen(QStringLiteral("https://127.0.0.1:1/varno.ver"), QString());
        TFormInternetUpdate d;
        QString neu, typ, min;
        QVERIFY(!d.HoleVersionsdatei(neu, typ, min).isEmpty());
        // After a failed fetch the dialog reports the version file as missing.
        QVERIFY(d.VersionsdateiFehlt());
        QCOMPARE(texte(), QStringList{"Update Meldung | Keine Internetverbindung vorhanden oder fehlerhafte Updatedatei!!!"});
    }

    // The automatic check: level, minimum version, question and its answers.
    void pruefeUpdate_data()
    {
        QTest::addColumn<QByteArray>("datei");        // version file on the peer; empty: none there
        QTest::addColumn<QStringList>("vorher");      // minimum versions stored by earlier checks
        QTest::addColumn<int>("ja");                  // answer to the question
        QTest::addColumn<QStringList>("gezeigt");     // every dialog, in order
        QTest::addColumn<bool>("ende");
        QTest::addColumn<QStringList>("nachher");     // stored minimum versions
        // %1 takes the level text; each row fills it in.
        const QString frage = QStringLiteral("TFormLoeschAbfrage | %1 | Wollen Sie ein Internet-Update durchführen?");
        const QString muss = QStringLiteral("TFormFehler | Update Meldung | Update MUSS durchgeführt werden !!!");
        const QString pflicht = frage.arg(QStringLiteral("Pflicht-Update liegt vor!"));
        // The same version as the program: nothing is shown and nothing is stored.
        QTest::newRow("gleiche Version") << QByteArray("5.16.1.3\r\n0\r\n") << QStringList() << int(mrNo) << QStringList()
                                         << false << QStringList();
        QTest::newRow("Stufe 0") << QByteArray("5.16.1.4\r\n0\r\n") << QStringList() << int(mrNo)
                                 << QStringList{frage.arg("Empfohlenes Update liegt vor!")} << false << QStringList();
        QTest::newRow("Stufe leer") << QByteArray("5.16.1.4\r\n\r\n") << QStringList() << int(mrNo)
                                    << QStringList{frage.arg("Empfohlenes Update liegt vor!")} << false << QStringList();
        QTest::newRow("Stufe 1") << QByteArray("5.16.1.4\r\n1\r\n") << QStringList() << int(mrNo)
                                 << QStringList{frage.arg("Wichtiges Update liegt vor!")} << false << QStringList();
        // Level 2 refused: the mandatory question is followed by the must-update error, and the
        // program ends once.
        QTest::newRow("Stufe 2, nein") << QByteArray("5.16.1.4\r\n2\r\n") << QStringList() << int(mrNo)
                                       << QStringList{pflicht, muss} << true << QStringList();
        // Level 2 accepted: the internet dialog opens instead of the program ending.
        QTest::newRow("Stufe 2, ja") << QByteArray("5.16.1.4\r\n2\r\n") << QStringList() << int(mrYes)
                                     << QStringList{pflicht, "TFormInternetUpdate"} << false << QStringList();
        // Level 3 shows nothing and stores nothing, even with a minimum above the program's
        // 5.16.1.3.
        QTest::newRow("Stufe 3 mit Mindestversion") << QByteArray("5.16.1.4\r\n3\r\n5.16.1.4\r\n") << QStringList()
                                                    << int(mrNo) << QStringList() << false << QStringList();
        // An unknown level asks the question with an empty title.
        QTest::newRow("unbekannte Stufe") << QByteArray("5.16.1.4\r\n7\r\n") << QStringList() << int(mrNo)
                                          << QStringList{frage.arg(QString())} << false << QStringList();
        QTest::newRow("Mindestversion darüber") << QByteArray("5.16.1.5\r\n1\r\n5.16.1.4\r\n") << QStringList() << int(mrNo)
                                                << QStringList{pflicht, muss} << true << QStringList{"5.16.1.4"};
        // A minimum equal to the program's version is stored, but it forces nothing.
        QTest::newRow("Mindestversion erreicht") << QByteArray("5.16.1.5\r\n1\r\n5.16.1.3\r\n") << QStringList() << int(mrNo)
                                                 << QStringList{frage.arg("Wichtiges Update liegt vor!")} << false
                                                 << QStringList{"5.16.1.3"};
        QTest::newRow("frühere Mindestversion gilt") << QByteArray("5.16.1.5\r\n0\r\n") << QStringList{"5.16.1.4"} << int(mrNo)
                                                     << QStringList{pflicht, muss} << true << QStringList{"5.16.1.4"};
        // The most recent one counts, not the highest.
        QTest::newRow("neueste Mindestversion zählt") << QByteArray("5.16.1.5\r\n0\r\n5.16.1.2\r\n") << QStringList{"5.16.1.4"}
                                                      << int(mrNo) << QStringList{frage.arg("Empfohlenes Update liegt vor!")}
                                                      << false << QStringList{"5.16.1.4", "5.16.1.2"};
        // A minimum that is already stored is not stored a second time.
        QTest::newRow("bekannte Mindestversion einmal") << QByteArray("5.16.1.5\r\n0\r\n5.16.1.4\r\n") << QStringList{"5.16.1.4"}
                                                        << int(mrNo) << QStringList{pflicht, muss} << true
                                                        << QStringList{"5.16.1.4"};
        // An empty version line gives two error dialogs and no question.
        QTest::newRow("leere Versionszeile") << QByteArray("\r\n0\r\n") << QStringList() << int(mrNo)
                                             << QStringList{"TFormFehler | Update Meldung | Versionsdatei fehlerhaft!!!",
                                                            "TFormFehler | Update Meldung | Fehlerhafte Updatedatei, bitte wenden Sie sich an Jörn-Wilm Brakel !!!"}
                                             << false << QStringList();
        QTest::newRow("keine Versionsdatei") << QByteArray() << QStringList() << int(mrNo)
                                             << QStringList{"TFormFehler | Update Meldung | Keine Internetverbindung vorhanden oder fehlerhafte Updatedatei!!!"}
                                             << false << QStringList();
    }
    void pruefeUpdate()
    {
        QFETCH(QByteArray, datei);
        QFETCH(QStringList, vorher);
        QFETCH(int, ja);
        QFETCH(QStringList, gezeigt);
        QFETCH(bool, ende);
        QFETCH(QStringList, nachher);
        if (!datei.isEmpty())
            schreibe(www + QStringLiteral("varno.ver"), datei);
        // Minimum versions from earlier checks go in before the check, in row order.
        for (const QString &v : vorher)
            VarnoTest::exec(db(), QStringLiteral("insert into updateversion (version) values (?)"), {v});
        // The old local copy goes before the check.
        schreibe(update() + QStringLiteral("varno.ver"), QByteArray("9.9.9.9\r\n2\r\n"));
        antwort = ja;
        // The check gets the local copy's path. For the row without a file on the peer, the end of
        // this test checks that the stale copy is gone.
        PruefeUpdate(nullptr, update() + QStringLiteral("varno.ver"));

        // Messages come first, then one "TFormInternetUpdate" per internet dialog, so internet
        // dialogs are always compared at the end of the list.
        QStringList alle;
        for (const Meldung &m : meldungen)
            alle << m.art + QStringLiteral(" | ") + m.caption + QStringLiteral(" | ") + m.text;
        for (bool p : pruefeVersionGezeigt) {
            // The automatic check opens the dialog with PruefeVersion false, unlike the menu path
            // with true in downloadUndUebergabe.
            QVERIFY(!p);
            alle << QStringLiteral("TFormInternetUpdate");
        }
        QCOMPARE(alle, gezeigt);
        // The seams record the program's end instead of performing it.
        QCOMPARE(seams.callsOf(QStringLiteral("end")).size(), ende ? 1 : 0);
        QCOMPARE(mindestversionen(), nachher);
        if (datei.isEmpty())
            QVERIFY(!QFile::exists(update() + QStringLiteral("varno.ver")));
    }

    void pruefeUpdateOhneAdresse()
    {
        // Both addresses NULL: the check has to stop with its error before any request or any
        // internet dialog.
        optionen(QString(), QString());
        PruefeUpdate(nullptr, update() + QStringLiteral("varno.ver"));
        QCOMPARE(texte(), QStringList{"Update Meldung | Keine Datei in den Optionen eingegeben!!!"});
        QCOMPARE(anfragen(), QStringList());
        QVERIFY(pruefeVersionGezeigt.isEmpty());
    }

    // Menu: version file, download, signature, unpacking, hand-over.
    void downloadUndUebergabe()
    {
        schreibe(www + QStringLiteral("varno.ver"), "5.16.2.0\r\n0\r\n\r\n");
        paketAufPeer(gutesPaket());
        // A file and a subfolder left from an earlier update: the download must remove the file
        // and keep the folder.
        schreibe(update() + QStringLiteral("alt.txt"), "vom letzten Update");
        QDir().mkpath(update() + QStringLiteral("unterordner"));
        bool erfolgreich = false;
        internetDialog = [&](TFormInternetUpdate *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Internet-Update"));
            QCOMPARE(d->StDownload->text(), QStringLiteral("Drücken sie Download zum Start des Downloads"));
            QVERIFY(d->BitBtnOK->isVisible());
            QVERIFY(!d->BitBtnUpdate->isVisible());
            QVERIFY(!d->PBar->isVisible());
            QVERIFY(ladeHerunter(d));
            QCOMPARE(d->StDownload->text(), QStringLiteral("Download Erfolgreich"));
            QVERIFY(d->BitBtnUpdate->isVisible());
            QVERIFY(!d->BitBtnOK->isVisible());
            QVERIFY(d->BitBtnAbbrechen->isVisible());
            QVERIFY(!QFile::exists(update() + QStringLiteral("alt.txt")));
            QVERIFY(QFileInfo(update() + QStringLiteral("unterordner")).isDir());
            // The downloaded package matches the served one byte for byte.
            QCOMPARE(lies(update() + QStringLiteral("varno.zip")), lies(www + QStringLiteral("varno.zip")));
            // The Update button starts the hand-over, which the seams record here.
            QTest::mouseClick(d->BitBtnUpdate, Qt::LeftButton);
            erfolgreich = true;
        };
        // true: the version file is checked first.
        ZeigeInternetUpdate(nullptr, true);
        QVERIFY(erfolgreich);
        QCOMPARE(pruefeVersionGezeigt, QList<bool>{true});
        QCOMPARE(texte(), QStringList());
        // The requests come in order: version file, package, then the package's signature.
        QCOMPARE(anfragen(), (QStringList{"/varno.ver", "/varno.zip", "/varno.zip.minisig"}));

        const auto starts = seams.callsOf(QStringLiteral("process"));
        QCOMPARE(starts.size(), 1);
        // One start of the unpacked update program with the update folder as its only argument,
        // then one end of the program.
        QCOMPARE(starts.first().what, update() + QStringLiteral("varnoupdate"));
        QCOMPARE(starts.first().detail, QStringList{update()});
        QCOMPARE(seams.callsOf(QStringLiteral("end")).size(), 1);
        QCOMPARE(lies(update() + QStringLiteral("varno.txt")), QByteArray("5.0.1;sql;x.sql\r\n"));
        QCOMPARE(lies(update() + QStringLiteral("reports/meldebogen.fr3")), QByteArray("<report/>"));
        // The execute bits come from the mode machZip stored in the archive.
        QVERIFY(QFileInfo(update() + QStringLiteral("varnoupdate")).isExecutable());
        QVERIFY(QFile::exists(update() + QStringLiteral("varno.zip")));
    }

    // From the start-up gate: no version file, the download starts at once.
    void downloadOhneVersionspruefung()
    {
        paketAufPeer(gutesPaket());
        internetDialog = [&](TFormInternetUpdate *d) { QVERIFY(ladeHerunter(d)); };
        // false: no version check, so no version file is requested.
        ZeigeInternetUpdate(nullptr, false);
        QCOMPARE(anfragen(), (QStringList{"/varno.zip", "/varno.zip.minisig"}));
        // Update is never clicked here, so nothing is handed over.
        QVERIFY(seams.callsOf(QStringLiteral("process")).isEmpty());
    }

    void keineNeuereVersion()
    {
        // The same version as the program: a click on Download only reports this, and no download
        // starts.
        schreibe(www + QStringLiteral("varno.ver"), "5.16.1.3\r\n0\r\n");
        paketAufPeer(gutesPaket());
        schreibe(update() + QStringLiteral("alt.txt"), "x");
        internetDialog = [&](TFormInternetUpdate *d) {
            QTest::mouseClick(d->BitBtnOK, Qt::LeftButton);
            QVERIFY(!d->SslHttpCli->isRunning());
            // Files in the update folder are removed even though no download follows.
            QVERIFY(!QFile::exists(update() + QStringLiteral("alt.txt")));
            QVERIFY(d->BitBtnOK->isVisible());
        };
        ZeigeInternetUpdate(nullptr, true);
        QCOMPARE(texte(), QStringList{"Download   ---   Meldung | Es liegt keine neuere Version von Varno vor!!!"});
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().farbe, QStringLiteral("#000000")); // news, not an error
        // Only the version file is asked for.
        QCOMPARE(anfragen(), QStringList{"/varno.ver"});
    }

    // Answers of the package download other than 200.
    void downloadFehler_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QStringList>("gezeigt");
        // PEER/ stands for the peer's address and is replaced in downloadFehler. Only the 404 and
        // 500 rows show a message box.
        QTest::newRow("404") << "PEER/fehlt/varno.zip" << QStringList{"QMessageBox | Varno 5 | Die Datei zum download existiert nicht"};
        QTest::newRow("500") << "PEER/status/500" << QStringList{"QMessageBox | Varno 5 | HTTP-Fehler: 500"};
        QTest::newRow("keine Antwort") << "https://127.0.0.1:1/varno.zip" << QStringList();
        QTest::newRow("abgebrochen") << "PEER/truncated/varno.zip" << QStringList();
    }
    void downloadFehler()
    {
        QFETCH(QString, adresse);
        QFETCH(QStringList, gezeigt);
        paketAufPeer(gutesPaket());
        if (adresse.startsWith(QStringLiteral("PEER/")))
            adresse = peer.url(adresse.mid(5));
        optionen(peer.url(QStringLiteral("varno.ver")), adresse);
        internetDialog = [&](TFormInternetUpdate *d) {
            QVERIFY(ladeHerunter(d));
            // After any failed download the dialog is back in its starting state: bar hidden,
            // status text and Download shown, no Update button.
            QVERIFY(!d->PBar->isVisible());
            QVERIFY(d->StDownload->isVisible());
            QVERIFY(d->BitBtnOK->isVisible());
            QVERIFY(!d->BitBtnUpdate->isVisible());
            QCOMPARE(d->StDownload->text(), QStringLiteral("Drücken sie Download zum Start des Downloads"));
            // A broken answer leaves no package behind.
            QVERIFY(UpdatePaket::FindeDatei(update(), QStringLiteral("varno.zip")).isEmpty());
        };
        ZeigeInternetUpdate(nullptr, false);
        QStringList alle;
        for (const Meldung &m : meldungen)
            alle << m.art + QStringLiteral(" | ") + m.caption + QStringLiteral(" | ") + m.text;
        QCOMPARE(alle, gezeigt);
    }

    // The bar follows the bytes as they arrive.
    void fortschritt()
    {
        QList<Glied> g = gutesPaket();
        QByteArray gross;
        // About 40000 numbers of at most six digits, each followed by a space, a few hundred kB of
        // varied text added as one more member.
        for (int i = 0; i < 40000; ++i)
            gross += QByteArray::number(i * 7919 % 100003) + ' ';
        g << Glied{QStringLiteral("varno5"), gross};
        paketAufPeer(g);
        // No version address: only the package is fetched, from the peer's slow path.
        optionen(QString(), peer.url(QStringLiteral("slow/varno.zip")));
        int maximum = 0;
        bool gesehen = false;
        internetDialog = [&](TFormInternetUpdate *d) {
            // The dialog d is the connection's context. Each progress signal while the bar is
            // visible checks that the status text is hidden and notes the bar's maximum.
            connect(d->SslHttpCli, &HttpsDownload::progress, d, [&, d](qint64, qint64) {
                if (d->PBar->isVisible()) {
                    gesehen = true;
                    QVERIFY(!d->StDownload->isVisible());
                    maximum = d->PBar->maximum();
                }
            });
            QVERIFY(ladeHerunter(d));
            QCOMPARE(d->StDownload->text(), QStringLiteral("Download Erfolgreich"));
        };
        ZeigeInternetUpdate(nullptr, false);
        QVERIFY(gesehen);
        // The bar's maximum equals the package's size in bytes.
        QCOMPARE(qint64(maximum), QFileInfo(www + QStringLiteral("varno.zip")).size());
    }

    // The signature travels with the download; without it nothing is unpacked.
    void downloadOhneSignatur()
    {
        paketAufPeer(gutesPaket());
        // Only the signature is removed, so the package itself still downloads.
        QFile::remove(www + QStringLiteral("varno.zip.minisig"));
        internetDialog = [&](TFormInternetUpdate *d) {
            QVERIFY(ladeHerunter(d));
            QTest::mouseClick(d->BitBtnUpdate, Qt::LeftButton);
            // Refused: the Update button stays, and nothing is unpacked or started.
            QVERIFY(d->BitBtnUpdate->isVisible());
        };
        ZeigeInternetUpdate(nullptr, false);
        QCOMPARE(texte(), QStringList{"Update - Meldung | Die Update-Datei ist nicht signiert.\nDas Update wird NICHT ausgeführt !!!"});
        QVERIFY(seams.callsOf(QStringLiteral("process")).isEmpty());
        QVERIFY(seams.callsOf(QStringLiteral("end")).isEmpty());
        QVERIFY(!QFile::exists(update() + QStringLiteral("varnoupdate")));
    }

    // The package in the update folder: found, verified, unpacked.
    void varnoUpdateOK_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<bool>("ergebnis");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QStringList>("danach");   // files expected in the update folder afterwards
        QTest::addColumn<QStringList>("nie");      // files that must not exist
        // The three files a good package puts into the update folder.
        const QStringList entpackt{"varnoupdate", "varno.txt", "reports/meldebogen.fr3"};
        const QString abgewiesen = QStringLiteral("\nDas Update wird NICHT ausgeführt !!!");
        // Good: the package is unpacked and kept, files in subfolders stay, and loose old files
        // go.
        QTest::newRow("gut") << "gut" << true << QString() << (entpackt + QStringList{"varno.zip", "unter/bleibt.txt"})
                             << QStringList{"alt.txt"};
        // An upper-case package name is found, together with its signature under the lower-case
        // name.
        QTest::newRow("Großbuchstaben") << "gross" << true << QString() << (entpackt + QStringList{"VARNO.ZIP"})
                                        << QStringList{"alt.txt"};
        // A legacy signature over the whole file is accepted as well.
        QTest::newRow("alte Signatur") << "legacy" << true << QString() << entpackt << QStringList{"alt.txt"};
        // Unsigned: the package stays and nothing is unpacked, but alt.txt is removed all the
        // same.
        QTest::newRow("ohne Signatur") << "unsigniert" << false << "Die Update-Datei ist nicht signiert." + abgewiesen
                                       << QStringList{"varno.zip"} << (entpackt + QStringList{"alt.txt"});
        QTest::newRow("fremder Schlüssel") << "fremd" << false
                                           << "Die Update-Datei ist mit einem fremden Schlüssel signiert." + abgewiesen
                                           << QStringList{"varno.zip"} << entpackt;
        QTest::newRow("verändert") << "veraendert" << false << "Die Signatur der Update-Datei ist ungültig." + abgewiesen
                                   << QStringList{"varno.zip"} << entpackt;
        QTest::newRow("Kommentar verändert") << "kommentar" << false
                                             << "Die Signatur der Update-Datei ist ungültig." + abgewiesen
                                             << QStringList{"varno.zip"} << entpackt;
        // Cut to half before signing, so the signature matches and only the archive itself is
        // broken.
        QTest::newRow("abgeschnitten") << "abgeschnitten" << false << "Update-Datei ist defekt !!!"
                                       << QStringList{"varno.zip", "unter/bleibt.txt"} << (entpackt + QStringList{"alt.txt"});
        // In this and the next three rows a member that leaves the update folder refuses the whole
        // package: a parent step, an absolute name, a parent step inside a folder, or a symbolic
        // link. The message names the member.
        QTest::newRow("zip-slip") << "slip" << false
                                  << "Unzulässiger Pfad in der Update-Datei: ../boese.txt" + abgewiesen
                                  << QStringList{"varno.zip"} << QStringList{"varnoupdate", "varno.txt", "../boese.txt"};
        QTest::newRow("absoluter Pfad") << "absolut" << false
                                        << "Unzulässiger Pfad in der Update-Datei: ABSOLUT" + abgewiesen
                                        << QStringList{"varno.zip"} << QStringList{"varnoupdate"};
        QTest::newRow("tief hinaus") << "tief" << false
                                     << "Unzulässiger Pfad in der Update-Datei: reports/../../boese.txt" + abgewiesen
                                     << QStringList{"varno.zip"} << QStringList{"varnoupdate", "../boese.txt"};
        QTest::newRow("symbolischer Verweis") << "verweis" << false
                                              << "Unzulässiger Pfad in der Update-Datei: verweis" + abgewiesen
                                              << QStringList{"varno.zip"} << QStringList{"varnoupdate", "verweis"};
        // Without the update program the other members are still unpacked, but the result is
        // false.
        QTest::newRow("ohne Update-Programm") << "ohneprogramm" << false << "Varno-Update NICHT vorhanden !!!"
                                              << QStringList{"varno.txt"} << QStringList{"varnoupdate"};
        // No package: the message names the full expected path, for which the test puts the update
        // folder in place of UPDATE/.
        QTest::newRow("kein Paket") << "keins" << false << "UPDATE/varno.zip NICHT gefunden !!!"
                                    << QStringList{"alt.txt"} << QStringList();
    }
    void varnoUpdateOK()
    {
        QFETCH(QString, fall);
        QFETCH(bool, ergebnis);
        QFETCH(QString, meldung);
        QFETCH(QStringList, danach);
        QFETCH(QStringList, nie);
        meldung.replace(QStringLiteral("UPDATE/"), update());
        schreibe(update() + QStringLiteral("alt.txt"), "alt");
        schreibe(update() + QStringLiteral("unter/bleibt.txt"), "bleibt");
        // update() + "../boese.txt" names this file in the program folder. Removing it first keeps
        // an earlier run from deciding the nie check.
        QFile::remove(g_Ordner + QStringLiteral("boese.txt"));
        // An absolute name outside the program folder, in this test's own folder.
        const QString absolut = VarnoTest::scratchDir() + QStringLiteral("/varno-boese.txt");
        meldung.replace(QStringLiteral("ABSOLUT"), absolut);
        QFile::remove(absolut);
        const QString paket = update() + (fall == QLatin1String("gross") ? QStringLiteral("VARNO.ZIP") : QStringLiteral("varno.zip"));
        const QString schluessel = fixtures() + QStringLiteral("minisign.key");
        QList<Glied> g = gutesPaket();
        // Inserted at index 1, after the update program. Since the update program must not exist
        // afterwards either, nothing is written before the bad member is found.
        if (fall == QLatin1String("slip"))
            g.insert(1, {QStringLiteral("../boese.txt"), QByteArray("hinaus")});
        if (fall == QLatin1String("absolut"))
            g << Glied{absolut, QByteArray("hinaus")};
        if (fall == QLatin1String("tief"))
            g << Glied{QStringLiteral("reports/../../boese.txt"), QByteArray("hinaus")};
        // Drops the update program, the first member of gutesPaket.
        if (fall == QLatin1String("ohneprogramm"))
            g.removeFirst();
        // With machZip's link mode this member becomes a symbolic link whose target is the given
        // text.
        if (fall == QLatin1String("verweis"))
            g << Glied{QStringLiteral("verweis"), QByteArray("/etc/passwd")};
        if (fall != QLatin1String("keins")) {
            machZip(paket, g);
            // Halved after machZip but before signing.
            if (fall == QLatin1String("abgeschnitten")) {
                const QByteArray ganz = lies(paket);
                schreibe(paket, ganz.left(ganz.size() / 2));
            }
            if (fall == QLatin1String("fremd"))
                signiere(paket, fremderSchluessel);
            else if (fall != QLatin1String("unsigniert"))
                signiere(paket, schluessel, fall == QLatin1String("legacy"));
            // The signature was written as VARNO.ZIP.minisig. Renaming it shows that a lower-case
            // signature next to an upper-case package is accepted.
            if (fall == QLatin1String("gross"))
                QFile::rename(paket + QStringLiteral(".minisig"), update() + QStringLiteral("varno.zip.minisig"));
            if (fall == QLatin1String("veraendert")) {
                QByteArray b = lies(paket);
                // One bit is flipped at a third of the package, after signing.
                b[b.size() / 3] = char(b[b.size() / 3] ^ 0x01);
                schreibe(paket, b);
            }
            if (fall == QLatin1String("kommentar")) {
                QByteArray s = lies(paket + QStringLiteral(".minisig"));
                // The signature covers minisign's trusted comment, so changing that comment must
                // make the signature invalid.
                s.replace("trusted comment: ", "trusted comment: x");
                schreibe(paket + QStringLiteral(".minisig"), s);
            }
        }
        if (fall == QLatin1String("ohneprogramm")) {
            // An update program of an earlier package must not count.
            schreibe(update() + QStringLiteral("VarnoUpdate"), "alt");
        }

        QCOMPARE(VarnoUpdateOK(), ergebnis);
        // Each refusal shows exactly one message; success shows none.
        QCOMPARE(meldungen.size(), meldung.isEmpty() ? 0 : 1);
        if (!meldung.isEmpty())
            QCOMPARE(meldungen.first().text, meldung);
        for (const QString &d : danach)
            QVERIFY2(QFile::exists(update() + d), qPrintable(d));
        for (const QString &d : nie)
            QVERIFY2(!QFile::exists(update() + d), qPrintable(d));
        // The absolute member never appears at its absolute place.
        QVERIFY(!QFile::exists(absolut));
        const QByteArray log = lies(g_Ordner + QStringLiteral("varno.log"));
        // The log line about a missing package is written only in the no-package case.
        QCOMPARE(log.contains("Keine varno.zip vorhanden"), fall == QLatin1String("keins"));
    }

    void signaturschluesselAusEinstellungen()
    {
        // Another installation's key: the maker's package no longer passes.
        machZip(update() + QStringLiteral("varno.zip"), gutesPaket());
        signiere(update() + QStringLiteral("varno.zip"), fixtures() + QStringLiteral("minisign.key"));
        QFile pub(VarnoTest::scratchDir() + QStringLiteral("/fremd/f.pub"));
        QVERIFY(pub.open(QIODevice::ReadOnly));
        // The foreign public key is the second line of its .pub file.
        const QString fremd = QString::fromLatin1(pub.readAll().split('\n').value(1));
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("UpdateSchluessel"), fremd);
        // The package is signed with the fixtures' key, but the setting now names the foreign key.
        const bool ok = VarnoUpdateOK();
        QVERIFY(!ok);
        QVERIFY(!QFile::exists(update() + QStringLiteral("varnoupdate")));
        // Without the setting the maker's key counts, whose secret half is not in
        // the fixtures: a package signed with the fixtures' key is refused.
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("UpdateSchluessel"), QString());
        // The built-in key differs from the fixtures' key.
        QVERIFY(UpdatePaket::UpdateSchluessel() != fixtureKey());
        QVERIFY(!VarnoUpdateOK());
        // Restores the setting for the remaining tests, which sign with the fixtures' key.
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("UpdateSchluessel"), fixtureKey());
    }

    // The local update dialog.
    // A folder link placed in the update folder beforehand: the member that
    // would go through it takes its place instead, and nothing appears at the
    // link's target.
    void verweisImUpdateOrdner()
    {
        // draussen lies outside the update folder and must stay empty.
        const QString draussen = VarnoTest::scratchDir() + QStringLiteral("/draussen");
        QDir(draussen).removeRecursively();
        QVERIFY(QDir().mkpath(draussen));
        QDir(update() + QStringLiteral("reports")).removeRecursively();
        // Before unpacking, reports becomes a link to draussen.
        QVERIFY(QFile::link(draussen, update() + QStringLiteral("reports")));
        machZip(update() + QStringLiteral("varno.zip"), gutesPaket());
        signiere(update() + QStringLiteral("varno.zip"), fixtures() + QStringLiteral("minisign.key"));
        QVERIFY(VarnoUpdateOK());
        // Hidden entries count too: not even a hidden file may appear at the target.
        QVERIFY(QDir(draussen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        const QFileInfo reports(update() + QStringLiteral("reports"));
        QVERIFY(reports.isDir() && !reports.isSymLink());
        QCOMPARE(lies(update() + QStringLiteral("reports/meldebogen.fr3")), QByteArray("<report/>"));
        // No private unpacking folder is left behind.
        QVERIFY(QDir(update()).entryList({QStringLiteral(".entpacken-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }

    // Hostile sizes: a package far beyond the limit is refused before it is
    // read, a large one is hashed piece by piece, an archive that unpacks
    // beyond the limit is refused naming the reason. Memory stays flat
    // (peak resident size, loosely).
    void groessen_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<qint64>("mb");
        QTest::addColumn<QString>("meldung");
        const QString nein = QStringLiteral("\nDas Update wird NICHT ausgeführt !!!");
        // Limits in these rows: 1024 MB for any package, 64 MB for a package with a legacy
        // signature, and in the bomb case 64 MB unpacked.
        QTest::newRow("3 GB, alte Signatur") << "alt" << qint64(3072)
                                             << "Die Update-Datei ist zu groß (3072 MB, erlaubt sind höchstens 1024 MB)." + nein;
        QTest::newRow("3 GB, Prüfsummen-Signatur") << "hash" << qint64(3072)
                                                   << "Die Update-Datei ist zu groß (3072 MB, erlaubt sind höchstens 1024 MB)." + nein;
        QTest::newRow("600 MB gestreamt geprüft") << "hash" << qint64(600) << "Die Signatur der Update-Datei ist ungültig." + nein;
        QTest::newRow("600 MB, alte Signatur") << "alt" << qint64(600)
                                               << "Die Update-Datei ist für ihre Signatur zu groß (600 MB, erlaubt sind höchstens 64 MB)." + nein;
        QTest::newRow("Zip-Bombe") << "bombe" << qint64(96)
                                   << "Die Update-Datei entpackt 96 MB, erlaubt sind höchstens 64 MB." + nein;
    }
    void groessen()
    {
        QFETCH(QString, fall);
        QFETCH(qint64, mb);
        QFETCH(QString, meldung);
        const QString paket = update() + QStringLiteral("varno.zip");
        // The limits in force are saved here. The guard restores them and removes the package on
        // every way out of the test.
        const qint64 paketGrenze = UpdatePaket::GroesstesPaket(), entpacktGrenze = UpdatePaket::GroessteEntpackteMenge();
        const auto zurueck = qScopeGuard([&] {
            UpdatePaket::SetzeGrenzen(paketGrenze, entpacktGrenze);
            QFile::remove(paket);
        });
        if (fall == QLatin1String("bombe")) {
            // Only the unpacked limit is lowered, to 64 MB, that is 64 << 20 bytes; the package
            // limit stays.
            UpdatePaket::SetzeGrenzen(paketGrenze, qint64(64) << 20);
            // Zeros compress to almost nothing: a few hundred kB that unpack to mb MB.
            QProcess py;
            // Python's zipfile writes mb blocks of 1 MiB of zeros into one member. force_zip64 is
            // needed because the size is not known when the member is opened.
            py.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import zipfile,sys\n"
                                     "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                                     "z.writestr('varnoupdate','#!/bin/sh\\n')\n"
                                     "with z.open('null.bin','w',force_zip64=True) as f:\n"
                                     "    b=bytes(1<<20)\n"
                                     "    for i in range(int(sys.argv[2])): f.write(b)\n"
                                     "z.close()\n"),
                      paket, QString::number(mb)});
            QVERIFY(py.waitForFinished(120000) && py.exitCode() == 0);
            // 2 << 20 is 2 MiB; the shift binds tighter than <, so the archive has to stay under
            // it.
            QVERIFY(QFileInfo(paket).size() < 2 << 20);
            // Signed after writing, so only the unpacked size can refuse this package.
            signiere(paket, fixtures() + QStringLiteral("minisign.key"));
        } else {
            // The signature of a small file, the package a sparse file of mb MB.
            machZip(paket, gutesPaket());
            // Signed while still small, so after the growth below the signature no longer matches
            // the file.
            signiere(paket, fixtures() + QStringLiteral("minisign.key"), fall == QLatin1String("alt"));
            QFile f(paket);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Grows the file with zeros to mb MiB: for 600 that is 600 << 20 = 629145600 bytes.
            QVERIFY(f.resize(mb << 20));
        }
        // The peak of this step alone: a lifetime peak hides a step that
        // grows less than some earlier work did.
        QVERIFY(spitzeZuruecksetzen());
        // VmHWM in kB right after the reset.
        const qint64 vorher = statusKb("VmHWM");
        QVERIFY(vorher > 0);
        bool anzeige = false;
        // PDUpdate is the object name the filter waits for; a Show event on it means the progress
        // display came up.
        EreignisFilter filter([&](QObject *o, QEvent *e) {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("PDUpdate"))
                anzeige = true;
        });
        // The filter is installed only around the call under test.
        qApp->installEventFilter(&filter);
        QVERIFY(!VarnoUpdateOK());
        qApp->removeEventFilter(&filter);
        const qint64 spitze = statusKb("VmHWM");
        QCOMPARE(texte(), QStringList{QStringLiteral("Update - Meldung | ") + meldung});
        // During the check the peak may grow by less than 64 * 1024 kB, that is 64 MB.
        QVERIFY2(spitze - vorher < 64 * 1024, qPrintable(QStringLiteral("peak grew by %1 kB").arg(spitze - vorher)));
        QVERIFY(!QFile::exists(update() + QStringLiteral("varnoupdate")));
        QVERIFY(!QFile::exists(update() + QStringLiteral("null.bin")));
        // The checking of a large package shows its progress.
        if (fall == QLatin1String("bombe") || mb == 600)
            QVERIFY(anzeige);
    }

    void lokalesUpdate()
    {
        bool gesehen = false;
        // Drives the local dialog. It checks the texts, clicks Update without a package, which
        // must keep the dialog open and start nothing, then adds a signed package and clicks
        // again.
        auto treibe = [&](TFormUpdate *u) {
            u->show();
            gesehen = true;
            QCOMPARE(u->windowTitle(), QStringLiteral("Varno - Update"));
            QCOMPARE(u->StUpdate->text(), QStringLiteral("Wollen Sie Varno wirklich updaten ?"));
            QCOMPARE(u->StaticText1->text(), QStringLiteral("Befindet sich eine neue Varno.Zip im Varno/Update-Ordner ?"));
            QCOMPARE(u->BitBtnOK->text(), QStringLiteral("&Update"));
            QVERIFY(!u->TimerUpdate->isActive());
            // Without a package the dialog stays open.
            QTest::mouseClick(u->BitBtnOK, Qt::LeftButton);
            QVERIFY(u->isVisible());
            QVERIFY(seams.callsOf(QStringLiteral("process")).isEmpty());
            machZip(update() + QStringLiteral("varno.zip"), gutesPaket());
            signiere(update() + QStringLiteral("varno.zip"), fixtures() + QStringLiteral("minisign.key"));
            QTest::mouseClick(u->BitBtnOK, Qt::LeftButton);
        };
        // Replaces init's handler for this test: error dialogs are recorded, TFormUpdate is
        // driven, and others are cancelled. The driven dialog's own result becomes the modal
        // result.
        seams.onModal = [&](QDialog *d) {
            if (auto *f = qobject_cast<TFormFehler *>(d)) {
                meldungen.append({QStringLiteral("TFormFehler"), f->windowTitle(), f->LFehler->text()});
                return int(mrCancel);
            }
            auto *u = qobject_cast<TFormUpdate *>(d);
            if (!u)
                return int(mrCancel);
            treibe(u);
            return u->result();
        };
        ZeigeLokalesUpdate(nullptr);
        QVERIFY(gesehen);
        // The first click, without a package, gives exactly one error naming the full package
        // path.
        QCOMPARE(texte(), QStringList{"Varno-Update Meldung | " + update() + "varno.zip NICHT gefunden !!!"});
        const auto starts = seams.callsOf(QStringLiteral("process"));
        // The second click hands over once, to the unpacked update program with the update folder
        // as argument, and then ends the program.
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.first().what, update() + QStringLiteral("varnoupdate"));
        QCOMPARE(starts.first().detail, QStringList{update()});
        QCOMPARE(seams.callsOf(QStringLiteral("end")).size(), 1);
    }
};

VARNO_TEST_MAIN(TestUpdate)
#include "tst_update.moc"
