#include "updatelauf.h"

#include "platform/dberror.h"
#include "sqldialekt.h"
#include "uebungimport.h"
#include "updatedateien.h"
#include "updateglobals.h"
#include "updatelog.h"
#include "varnoupdatedatmod.h"

#include "platform/fileversion.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "report/reportfile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace VarnoUpdate {

namespace {
const QString kMeldung = QStringLiteral("Varno-Update Meldung");

QString programmDatei() { return g_Ordner + QStringLiteral("varno5"); }

// Three whole numbers a.b.c, or false.
bool dreiZahlen(const QString &v, int out[3])
{
    const QStringList teile = v.trimmed().split(QLatin1Char('.'));
    if (teile.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[i] = teile.at(i).trimmed().toInt(&ok);
        if (!ok || out[i] < 0)
            return false;
    }
    return true;
}

// Inside the folder (both cleaned, absolute).
bool liegtIn(const QString &pfad, const QString &ordner)
{
    const QString o = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath()) + QLatin1Char('/');
    const QString p = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    return p.startsWith(o);
}

bool prozessLebt(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return false;
    // A child not yet reaped is gone for our purpose.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    const qsizetype klammer = s.lastIndexOf(')');
    return !(klammer >= 0 && klammer + 2 < s.size() && s.at(klammer + 2) == 'Z');
}

bool warteAufEnde(pid_t pid, int ms)
{
    QElapsedTimer t;
    t.start();
    while (prozessLebt(pid)) {
        if (t.elapsed() >= ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}
}

QList<int> LeseDateiversion(const QString &Datei)
{
    const QString v = FileVersion::read(Datei);
    if (v.isEmpty())
        return {};
    QList<int> zahlen;
    for (const QString &t : v.split(QLatin1Char('.')))
        zahlen << (t.toInt() & 0xffff);
    return zahlen;
}

qint64 HoleVersionsnummer(const QString &Datei)
{
    const QList<int> v = LeseDateiversion(Datei);
    if (v.size() != 4)
        return 0;
    return qint64(v[0]) * 1000000 + qint64(v[1]) * 10000 + qint64(v[2]) * 100 + v[3];
}

QString HoleVersionstext(const QString &Datei)
{
    return FileVersion::read(Datei);
}

bool VersionAusreichend(const QString &Vorhanden, const QString &Benoetigt)
{
    int v[3], b[3];
    if (!dreiZahlen(Vorhanden, v) || !dreiZahlen(Benoetigt, b))
        return false;
    for (int i = 0; i < 3; ++i)
        if (v[i] != b[i])
            return v[i] > b[i];
    return true;
}

QString FindeDatei(const QString &ordner, const QString &name)
{
    QDir dir(ordner);
    if (!name.isEmpty() && !dir.exists(name)) {
        const QStringList eintraege = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &e : eintraege)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return ordner + e;
    }
    return ordner + name;
}

bool DateinameZulaessig(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

bool KopiereDatei(const QString &quelle, const QString &ziel)
{
    const QFileInfo qi(quelle);
    if (!qi.isFile())
        return false;
    const QString tmp = ziel + QStringLiteral(".varnoupdate-neu");
    QFile::remove(tmp);
    if (!QFile::copy(quelle, tmp))
        return false;
    QFile t(tmp);
    t.setPermissions(t.permissions() | QFileDevice::WriteOwner);
    // Windows kept the time of a copied file; the backups rely on it.
    if (!t.open(QIODevice::ReadWrite) || !t.setFileTime(qi.lastModified(), QFileDevice::FileModificationTime)) {
        t.remove();
        return false;
    }
    t.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(ziel).toStdString(), ec);
    if (ec) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

QString SicherungsName(const QString &Datei, int k)
{
    // The extension is what follows the last point; a name without one is
    // numbered at its end (varno5 -> varno5_1).
    const qsizetype punkt = Datei.lastIndexOf(QLatin1Char('.'));
    const QString basis = punkt > 0 ? Datei.left(punkt) : Datei;
    const QString endung = punkt > 0 ? Datei.mid(punkt) : QString();
    return g_Ordner + QStringLiteral("backup/") + basis + QLatin1Char('_') + QString::number(k) + endung;
}

QString SichereDatei(const QString &Ordner, const QString &Datei)
{
    const QString original = Ordner + Datei;
    int k = 1;
    while (QFileInfo::exists(SicherungsName(Datei, k)))
        ++k;
    if (k > 1 && QFileInfo(original).lastModified() == QFileInfo(SicherungsName(Datei, k - 1)).lastModified())
        return {};
    QDir().mkpath(g_Ordner + QStringLiteral("backup"));
    const QString ziel = SicherungsName(Datei, k);
    return KopiereDatei(original, ziel) ? ziel : QString();
}

bool BeendeProzess(const QString &Name, int wartezeitMs)
{
    const QFileInfo fi(Name);
    const QString ziel = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    const QString deleted = QStringLiteral(" (deleted)");
    const uid_t ich = ::getuid();
    const QStringList eintraege = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : eintraege) {
        bool zahl = false;
        const pid_t pid = pid_t(e.toInt(&zahl));
        if (!zahl || pid <= 1 || pid == ::getpid())
            continue;
        struct stat st;
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + e).constData(), &st) != 0 || st.st_uid != ich)
            continue;
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/") + e + QStringLiteral("/exe"));
        if (exe.endsWith(deleted))
            exe.chop(deleted.size());
        if (exe.isEmpty() || exe != ziel)
            continue;
        if (::kill(pid, SIGTERM) != 0)
            continue;
        if (!warteAufEnde(pid, wartezeitMs)) {
            ::kill(pid, SIGKILL);
            if (!warteAufEnde(pid, 2000))
                continue;
        }
        return true;
    }
    return false;
}

QString ClientBibliothek()
{
    return QStringLiteral("libfbclient.so.2");
}

bool KopiereClientBibliothek(const QString &zielOrdner)
{
    if (g_FirebirdOrdner.isEmpty())
        return true;
    return KopiereDatei(g_FirebirdOrdner + ClientBibliothek(), zielOrdner + ClientBibliothek());
}

QString JournalDatei()
{
    return UpdateOrdner() + QStringLiteral("varnoupdate.journal");
}

namespace {
// Can a new file be made in the folder? Tried for real: rights, a read-only
// or immutable folder, or a file in its place all show here.
bool beschreibbar(const QString &ordner, QString *warum)
{
    if (!QFileInfo(ordner).isDir()) {
        *warum = QStringLiteral("ist kein Ordner");
        return false;
    }
    QTemporaryFile probe(ordner + QStringLiteral(".varno-probe-XXXXXX"));
    if (!probe.open()) {
        *warum = probe.errorString();
        return false;
    }
    return true;
}

QString megabyte(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" MB");
}

// The first three parts of a version text.
QString kurz(const QString &version)
{
    return version.section(QLatin1Char('.'), 0, 2);
}
}

bool PruefeVoraussetzungen(const QStringList &zeilen, QString *grund)
{
    QString warum;
    {
        QDir().mkpath(UpdateOrdner());
        QFile log(UpdateLogDatei());
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *grund = QStringLiteral("Das Update-Protokoll ") + UpdateLogDatei()
                     + QStringLiteral(" kann NICHT geschrieben werden (") + log.errorString() + QStringLiteral(").");
            return false;
        }
    }
    if (!beschreibbar(g_Ordner, &warum)) {
        *grund = QStringLiteral("Der Programmordner ") + g_Ordner + QStringLiteral(" ist NICHT beschreibbar (") + warum
                 + QStringLiteral(").");
        return false;
    }
    const QString sicherung = g_Ordner + QStringLiteral("backup/");
    QDir().mkpath(sicherung);
    if (!beschreibbar(sicherung, &warum)) {
        *grund = QStringLiteral("Der Sicherungsordner ") + sicherung + QStringLiteral(" ist NICHT beschreibbar (")
                 + warum + QStringLiteral(").");
        return false;
    }

    // Room for every file to copy and the backup of the file it replaces.
    qint64 bedarf = 0;
    bool reports = false;
    for (int i = 1; i < zeilen.size(); ++i) {
        QString schluessel = Lesefeld(1, zeilen.at(i));
        schluessel.remove(QLatin1Char(' '));
        if (schluessel != QLatin1String("datei"))
            continue;
        const QString datei = Lesefeld(2, zeilen.at(i));
        const QString ziel = Lesefeld(3, zeilen.at(i));
        if (!DateinameZulaessig(datei))
            continue;
        const QFileInfo quelle(FindeDatei(UpdateOrdner(), datei));
        if (quelle.isFile())
            bedarf += quelle.size();
        QString ordner;
        if (ziel == QLatin1String("varnoordner"))
            ordner = g_Ordner;
        else if (ziel == QLatin1String("reportordner"))
            ordner = g_Reportordner, reports = true;
        const QFileInfo alt(FindeDatei(ordner, datei));
        if (!ordner.isEmpty() && alt.isFile())
            bedarf += alt.size();
    }
    if (reports && QFileInfo(g_Reportordner).isDir() && !beschreibbar(g_Reportordner, &warum)) {
        *grund = QStringLiteral("Der Reportordner ") + g_Reportordner + QStringLiteral(" ist NICHT beschreibbar (")
                 + warum + QStringLiteral(").");
        return false;
    }
    const QFileInfo programm(g_Ordner + QStringLiteral("varno5"));
    if (programm.isFile())
        bedarf += programm.size(); // the copy varno5bak
    const qint64 reserve = qint64(16) << 20;
    const QStorageInfo platte(g_Ordner);
    if (platte.isValid() && platte.bytesAvailable() >= 0 && platte.bytesAvailable() < bedarf + reserve) {
        *grund = QStringLiteral("Nicht genug Platz auf dem Datenträger: benötigt ") + megabyte(bedarf + reserve)
                 + QStringLiteral(", frei ") + megabyte(platte.bytesAvailable()) + QStringLiteral(".");
        return false;
    }
    return true;
}

// --- the run ---

UpdateLauf::UpdateLauf(TDMVarnoUpdate *dm)
    : m_dm(dm)
{
}

void UpdateLauf::melde(const QString &caption, const QString &text, bool ok, bool oben)
{
    if (Melde)
        Melde(caption, text, ok, oben);
}

void UpdateLauf::schritt(int n)
{
    Schritte += n;
    if (Schritt)
        Schritt(n);
}

QString UpdateLauf::datenbankversion()
{
    bool ok = false;
    QString fehler;
    const QString v = m_dm->Datenbankversion(&ok, &fehler);
    if (!ok)
        SchreibeUpdateLog(QStringLiteral("Datenbankversion NICHT lesbar: ") + fehler.simplified());
    return v;
}

UpdateLauf::Ergebnis UpdateLauf::Starte()
{
    Fehlerfrei = true;
    Komplett = true;
    Angehalten = false;
    m_wiederhergestellt = false;
    m_anhalteGrund.clear();
    Gesamt = 0;
    Schritte = 0;

    if (QSysInfo::currentCpuArchitecture() != QLatin1String("x86_64")) {
        melde(kMeldung, QStringLiteral("Bitte Beachten: Für das nächste Update sind die Systemvoraussetzungen NICHT erfüllt!!!"));
        SchreibeUpdateLog(g_Ordner + QStringLiteral("update/Keine 64bit-Version !!!"));
    }

    const QString neu = UpdateOrdner() + QStringLiteral("varnoneu.txt");
    QDir().mkpath(UpdateOrdner());
    if (!QFileInfo::exists(FindeDatei(UpdateOrdner(), QStringLiteral("varnoneu.txt")))) {
        QFile f(neu);
        f.open(QIODevice::WriteOnly);
    }
    if (Neuerungen && !Neuerungen())
        return Abgebrochen;

    if (Status)
        Status(false);
    QDir().mkpath(g_Ordner + QStringLiteral("backup"));

    const QString anweisungen = FindeDatei(UpdateOrdner(), QStringLiteral("varno.txt"));
    if (!QFileInfo(anweisungen).isFile()) {
        const QString t = g_Ordner + QStringLiteral("update/Varno.txt NICHT gefunden !!!");
        melde(kMeldung, t);
        SchreibeUpdateLog(t);
        return Abgebrochen;
    }

    const QString neuesProgramm = FindeDatei(UpdateOrdner(), QStringLiteral("varno5"));
    if (QFileInfo::exists(programmDatei()) && QFileInfo::exists(neuesProgramm)
        && HoleVersionsnummer(neuesProgramm) < HoleVersionsnummer(programmDatei())) {
        const QString t = QStringLiteral("Updatedateien sind älter als Varno !!!");
        melde(kMeldung, t);
        SchreibeUpdateLog(t);
        return Abgebrochen;
    }

    QStringList zeilen;
    if (!LeseZeilen(anweisungen, &zeilen)) {
        const QString t = g_Ordner + QStringLiteral("update/Varno.txt NICHT gefunden !!!");
        melde(kMeldung, t);
        SchreibeUpdateLog(t);
        return Abgebrochen;
    }
    // Nothing is touched when the run could not finish its work.
    {
        QString grund;
        if (!PruefeVoraussetzungen(zeilen, &grund)) {
            SchreibeUpdateLog(QStringLiteral("Update NICHT gestartet: ") + grund);
            melde(kMeldung, QStringLiteral("Update NICHT gestartet !!!\n") + grund
                                + QStringLiteral("\nVarno bleibt unverändert. Bitte beheben Sie die Ursache und "
                                                 "starten Sie das Update erneut."));
            return Abgebrochen;
        }
    }

    BeendeProzess(programmDatei());

    if (QFileInfo::exists(programmDatei()) && QFileInfo::exists(neuesProgramm)
        && HoleVersionsnummer(programmDatei()) < HoleVersionsnummer(neuesProgramm)
        && !KopiereDatei(programmDatei(), g_Ordner + QStringLiteral("varno5bak"))) {
        SchreibeUpdateLog(QStringLiteral("varno5bak konnte NICHT kopiert werden"));
        Fehlerfrei = false;
    }

    SchreibeUpdateLog(QString());
    SchreibeUpdateLog(QStringLiteral("Update gestartet !!!"));
    if (Status)
        Status(true);

    g_BenoetigteVersion = zeilen.isEmpty() ? QString() : Lesefeld(1, zeilen.first());
    if (g_BenoetigteVersion.isEmpty())
        g_BenoetigteVersion = QStringLiteral("99.99.99");

    const QString dbVersion = datenbankversion();
    if (!VersionAusreichend(dbVersion, g_BenoetigteVersion)) {
        melde(QStringLiteral("Versions - Meldung"),
              QStringLiteral("Ihre Version ist zu alt (") + HoleVersionstext(programmDatei())
                  + QStringLiteral(") für dieses Update, bitte wenden Sie sich an Jörn-Wilm Brakel !!!"));
        SchreibeUpdateLog(QStringLiteral("Datenbankversion ist: ") + dbVersion
                          + QStringLiteral("    ---   Voraussetzung für Update ist:") + g_BenoetigteVersion);
        return Abgebrochen;
    }

    // Counting pass: a catalogue line needs its count before anything runs.
    for (int i = 1; i < zeilen.size(); ++i) {
        const QString art = Lesefeld(1, zeilen.at(i)).toLower();
        if (art == QLatin1String("exe") || art == QLatin1String("sql") || art == QLatin1String("datei")) {
            ++Gesamt;
        } else if (art == QLatin1String("daten") || art == QLatin1String("englisch")
                   || art == QLatin1String("tschechisch")) {
            bool zahl = false;
            const int n = Lesefeld(4, zeilen.at(i)).trimmed().toInt(&zahl);
            if (!zahl || n < 0) {
                melde(QStringLiteral("Varno-Update Fehler"),
                      QStringLiteral("Datei varno.txt ist NICHT korrekt. Bitte wenden Sie sich an Jörn-Wilm Brakel!!!"),
                      true);
                SchreibeUpdateLog(QStringLiteral("Datei varno.txt ist NICHT korrekt (Zeile ")
                                  + QString::number(i + 1) + QStringLiteral(")"));
                return Abgebrochen;
            }
            Gesamt += n;
        }
    }
    if (FortschrittStart)
        FortschrittStart(Gesamt + 1);

    // A run that died part-way left its journal: the lines it completed are
    // not run again. File lines are: copying is repeatable, and the program
    // in place must be the new one once the database has been migrated.
    {
        QFile f(anweisungen);
        f.open(QIODevice::ReadOnly);
        m_journalKennung = QStringLiteral("varno.txt ")
                           + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    QSet<int> erledigt;
    {
        QFile j(JournalDatei());
        if (j.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> eintraege = j.readAll().split('\n');
            if (QString::fromLatin1(eintraege.value(0).trimmed()) == m_journalKennung) {
                for (qsizetype k = 1; k < eintraege.size(); ++k) {
                    bool zahl = false;
                    const int n = eintraege.at(k).trimmed().toInt(&zahl);
                    if (zahl)
                        erledigt.insert(n);
                }
            }
            j.close();
        }
        if (erledigt.isEmpty()) {
            QFile neu(JournalDatei());
            if (!neu.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || neu.write((m_journalKennung + QLatin1Char('\n')).toLatin1()) < 0 || !neu.flush()) {
                const QString t = QStringLiteral("Update NICHT gestartet: ") + JournalDatei()
                                  + QStringLiteral(" kann NICHT geschrieben werden (") + neu.errorString()
                                  + QStringLiteral(").");
                SchreibeUpdateLog(t);
                melde(kMeldung, t);
                return Abgebrochen;
            }
            ::fsync(neu.handle());
        } else {
            SchreibeUpdateLog(QStringLiteral("Update wird fortgesetzt: ") + QString::number(erledigt.size())
                              + QStringLiteral(" Zeilen sind bereits ausgeführt"));
        }
    }

    for (int i = 1; i < zeilen.size(); ++i) {
        QString schluessel = Lesefeld(1, zeilen.at(i));
        schluessel.remove(QLatin1Char(' '));
        if (erledigt.contains(i + 1) && schluessel != QLatin1String("datei"))
            continue;
        fuehreAus(zeilen.at(i));
        if (Angehalten) {
            // Nothing after a failed program copy may migrate the database.
            stelleProgrammWiederHer();
            if (Status)
                Status(false);
            if (FortschrittEnde)
                FortschrittEnde();
            SchreibeUpdateLog(QStringLiteral("Update ANGEHALTEN: ") + m_anhalteGrund);
            melde(kMeldung,
                  QStringLiteral("Update ANGEHALTEN !!!\n") + m_anhalteGrund
                      + QStringLiteral("\nDie folgenden Zeilen wurden NICHT ausgeführt, die Datenbank wurde dabei "
                                       "nicht verändert.")
                      + (m_wiederhergestellt ? QStringLiteral("\nDas bisherige Programm wurde wiederhergestellt.")
                                             : QString())
                      + QStringLiteral("\nBitte beheben Sie die Ursache (z. B. Schreibrechte im Programmordner) und "
                                       "starten Sie das Update erneut; es wird an dieser Stelle fortgesetzt."),
                  false, true);
            return Fehlerhaft;
        }
        QFile j(JournalDatei());
        if (j.open(QIODevice::WriteOnly | QIODevice::Append)) {
            j.write(QByteArray::number(i + 1) + '\n');
            j.flush();
            ::fsync(j.handle());
        }
    }

    dialekt();

    if (!KopiereClientBibliothek(g_Ordner)) {
        SchreibeUpdateLog(ClientBibliothek() + QStringLiteral(" konnte NICHT kopiert werden"));
        Fehlerfrei = false;
    }

    schritt();
    if (Status)
        Status(false);
    if (FortschrittEnde)
        FortschrittEnde();
    // The run is over: a next run interprets the file again from its start.
    QFile::remove(JournalDatei());

    if (!Fehlerfrei) {
        stelleProgrammWiederHer();
        melde(kMeldung,
              QStringLiteral("Update FEHLERHAFT durchgeführt !")
                  + (m_wiederhergestellt
                         ? QStringLiteral("\nDie Datenbank passt NICHT zum neuen Programm, das bisherige Programm "
                                          "wurde wiederhergestellt. Bitte starten Sie das Update erneut oder wenden "
                                          "Sie sich an Jörn-Wilm Brakel !!!")
                         : QString()),
              false, true);
        SchreibeUpdateLog(QStringLiteral("Update FEHLERHAFT durchgeführt !"));
        return Fehlerhaft;
    }
    if (!Komplett) {
        melde(kMeldung, QStringLiteral("Update ERFOLGREICH durchgeführt !"), true, true);
        SchreibeUpdateLog(QStringLiteral("Update ERFOLGREICH aber NICHT KOMPLETT durchgeführt !"));
        return NichtKomplett;
    }
    melde(kMeldung, QStringLiteral("Update ERFOLGREICH durchgeführt !!!"), true, true);
    SchreibeUpdateLog(QStringLiteral("Update ERFOLGREICH durchgeführt !!!"));
    return Erfolgreich;
}

bool UpdateLauf::stelleProgrammWiederHer()
{
    // The old program comes back only where it fits the database and the
    // new one does not: then the installation keeps working.
    const QString bak = g_Ordner + QStringLiteral("varno5bak");
    if (!QFileInfo(bak).isFile() || !QFileInfo(programmDatei()).isFile())
        return false;
    const QString db = datenbankversion();
    if (db.isEmpty() || kurz(HoleVersionstext(programmDatei())) == db || kurz(HoleVersionstext(bak)) != db)
        return false;
    if (!KopiereDatei(bak, programmDatei())) {
        SchreibeUpdateLog(QStringLiteral("Bisheriges Programm konnte NICHT wiederhergestellt werden"));
        return false;
    }
    SchreibeUpdateLog(QStringLiteral("Bisheriges Programm wiederhergestellt"));
    m_wiederhergestellt = true;
    return true;
}

void UpdateLauf::fuehreAus(const QString &zeile)
{
    const qsizetype ende = zeile.indexOf(QLatin1Char(';'));
    if (ende < 0)
        return;
    QString schluessel = zeile.left(ende);
    schluessel.remove(QLatin1Char(' '));
    if (schluessel == QLatin1String("exe"))
        exe(zeile);
    else if (schluessel == QLatin1String("datei"))
        datei(zeile);
    else if (schluessel == QLatin1String("sql"))
        sql(zeile);
    else if (schluessel == QLatin1String("daten") || schluessel == QLatin1String("englisch")
             || schluessel == QLatin1String("tschechisch"))
        importiere(schluessel, zeile);
}

void UpdateLauf::exe(const QString &zeile)
{
    const QString programm = Lesefeld(3, zeile);
    const QString parameter = Lesefeld(4, zeile);
    // Started from the update folder, the program must stay inside the program folder.
    QString pfad = QDir::isAbsolutePath(programm) ? QDir::cleanPath(programm)
                                                  : QDir::cleanPath(UpdateOrdner() + programm);
    if (DateinameZulaessig(programm))
        pfad = FindeDatei(UpdateOrdner(), programm);
    if (programm.trimmed().isEmpty() || !liegtIn(pfad, g_Ordner)) {
        SchreibeUpdateLog(programm + QStringLiteral(" NICHT gestartet - Pfad ist NICHT zulässig"));
        Fehlerfrei = false;
        return;
    }
    if (!Seams::get().startProcess(pfad, QProcess::splitCommand(parameter), QString())) {
        SchreibeUpdateLog(programm + QStringLiteral(" konnte NICHT gestartet werden"));
        Fehlerfrei = false;
    }
}

void UpdateLauf::datei(const QString &zeile)
{
    const QString datei = Lesefeld(2, zeile);
    const QString ziel = Lesefeld(3, zeile);
    schritt();

    if (!DateinameZulaessig(datei)) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT kopiert - Dateiname ist NICHT zulässig"));
        Fehlerfrei = false;
        return;
    }
    const QString quelle = FindeDatei(UpdateOrdner(), datei);
    if (!QFileInfo(quelle).isFile()) {
        SchreibeUpdateLog(g_Ordner + QStringLiteral("update/") + datei + QStringLiteral(" NICHT für Update vorhanden"));
        Fehlerfrei = false;
        return;
    }
    QString ordner;
    bool report = false;
    if (ziel == QLatin1String("varnoordner")) {
        ordner = g_Ordner;
    } else if (ziel == QLatin1String("reportordner")) {
        ordner = g_Reportordner;
        report = datei.endsWith(QLatin1String("fr3"));
    }
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT kopiert - Ordner ist NICHT vorhanden"));
        Fehlerfrei = false;
        return;
    }
    // An existing file keeps its spelling, so no second file differing in case appears.
    const QString zielPfad = FindeDatei(ordner, datei);
    const QString zielName = QFileInfo(zielPfad).fileName();
    if (QFileInfo(zielPfad).isFile()) {
        QFile::setPermissions(zielPfad, QFile::permissions(zielPfad) | QFileDevice::WriteOwner);
        SichereDatei(ordner, zielName);
    }
    if (!KopiereDatei(quelle, zielPfad)) {
        SchreibeUpdateLog(datei + QStringLiteral(" konnte NICHT kopiert werden"));
        Fehlerfrei = false;
        if (ordner == g_Ordner) {
            Angehalten = true;
            m_anhalteGrund = datei + QStringLiteral(" konnte NICHT in den Programmordner ") + g_Ordner
                             + QStringLiteral(" kopiert werden.");
        }
        return;
    }
    SchreibeUpdateLog(datei + QStringLiteral(" kopiert"));
    if (report)
        registriereReport(datei, zielPfad);
}

void UpdateLauf::registriereReport(const QString &datei, const QString &pfad)
{
    bool ok = false;
    const QString version = ReportFile::version(pfad, &ok);
    if (!ok) {
        SchreibeUpdateLog(datei + QStringLiteral(" Version NICHT lesbar - NICHT registriert"));
        Fehlerfrei = false;
        return;
    }
    QString fehler;
    if (!m_dm->VerbindeVarno(&fehler)) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT registriert: ") + fehler.simplified());
        Fehlerfrei = false;
        return;
    }
    QSqlDatabase db = m_dm->IBDBVarno();
    QSqlQuery q(db);
    bool gefunden = false;
    // The main program looks templates up by their lower-case name.
    const QString name = QFileInfo(pfad).fileName().toLower();
    bool gut = q.prepare(QStringLiteral("select NAME from reportversion where lower(NAME) = ?"));
    if (gut) {
        q.addBindValue(datei.toLower());
        gut = q.exec();
        gefunden = gut && q.next();
    }
    if (gut) {
        QSqlQuery w(db);
        if (gefunden) {
            gut = w.prepare(QStringLiteral("update reportversion set NUMMER = ? where lower(NAME) = ?"));
            w.addBindValue(version);
            w.addBindValue(datei.toLower());
        } else {
            gut = w.prepare(QStringLiteral("insert into reportversion (NAME, NUMMER) values (?, ?)"));
            w.addBindValue(name);
            w.addBindValue(version);
        }
        gut = gut && w.exec();
        if (!gut)
            fehler = DbError::text(w.lastError());
    } else {
        fehler = DbError::text(q.lastError());
    }
    if (!gut) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT registriert: ") + fehler.simplified());
        Fehlerfrei = false;
    }
}

void UpdateLauf::sql(const QString &zeile)
{
    const QString dbversion = Lesefeld(2, zeile);
    const qsizetype erstes = zeile.indexOf(QLatin1Char(';'));
    const qsizetype zweites = erstes < 0 ? -1 : zeile.indexOf(QLatin1Char(';'), erstes + 1);
    const QString anweisung = zweites < 0 ? QString() : zeile.mid(zweites + 1);
    schritt();

    const QString version = datenbankversion();
    if (dbversion != version) {
        SchreibeUpdateLog(anweisung + QStringLiteral(" nicht ausgeführt wegen Softwareversion: ") + version);
        Komplett = false;
        return;
    }
    // The statements come with the update and migrate the database: run as given.
    QSqlDatabase db = m_dm->IBDBVarno();
    bool gut = !anweisung.trimmed().isEmpty() && db.transaction();
    if (gut) {
        QSqlQuery q(db);
        gut = q.exec(anweisung);
        q.finish();
        gut = gut ? db.commit() : (db.rollback(), false);
    }
    if (gut)
        SchreibeUpdateLog(anweisung + QStringLiteral(" ausgeführt"));
    else {
        SchreibeUpdateLog(QStringLiteral("Exception Error:   ") + anweisung);
        Fehlerfrei = false;
    }
}

void UpdateLauf::importiere(const QString &schluessel, const QString &zeile)
{
    const QString dbversion = Lesefeld(2, zeile);
    const QString datei = Lesefeld(3, zeile);
    const QString anzahl = Lesefeld(4, zeile);

    if (dbversion != datenbankversion()) {
        bool zahl = false;
        const int n = anzahl.trimmed().toInt(&zahl);
        if (zahl && n > 0)
            schritt(n);
        if (schluessel == QLatin1String("daten"))
            SchreibeUpdateLog(QStringLiteral("Falsche Datenbankversion für Import Übungen"));
        else if (schluessel == QLatin1String("englisch"))
            SchreibeUpdateLog(QStringLiteral("Falsche Datenbankversion für Import Übungstexte Englisch"));
        else
            SchreibeUpdateLog(QStringLiteral("Falsche Datenbankversion für Import Übungstexte Tschechisch"));
        Komplett = false;
        return;
    }
    if (!DateinameZulaessig(datei)) {
        SchreibeUpdateLog(datei + QStringLiteral(" NICHT importiert - Dateiname ist NICHT zulässig"));
        Fehlerfrei = false;
        return;
    }
    const QString pfad = FindeDatei(UpdateOrdner(), datei);
    if (!QFileInfo(pfad).isFile()) {
        SchreibeUpdateLog(g_Ordner + QStringLiteral("update/") + datei + QStringLiteral(" NICHT für Update vorhanden"));
        Fehlerfrei = false;
        return;
    }
    const auto s = [this] { schritt(); };
    QSqlDatabase db = m_dm->IBDBVarno();
    ImportErgebnis erg;
    if (schluessel == QLatin1String("daten"))
        erg = ImportiereUebungen(db, pfad, s);
    else if (schluessel == QLatin1String("englisch"))
        erg = ImportiereTexteEnglisch(db, pfad, s);
    else
        erg = ImportiereTexteTschechisch(db, pfad, s);
    if (!erg.ok)
        Fehlerfrei = false;
}

void UpdateLauf::dialekt()
{
    QString fehler;
    if (!m_dm->VerbindeVarno(&fehler)) {
        SchreibeUpdateLog(QStringLiteral("SQL-Dialekt NICHT geprüft: ") + fehler.simplified());
        Fehlerfrei = false;
        return;
    }
    if (DatenbankDialekt(m_dm->IBDBVarno()) != 1)
        return;
    m_dm->TrenneVarno();
    const QString server = g_DBModus.trimmed() == QLatin1String("0") ? QString() : g_IPAdresse;
    if (SetzeSqlDialekt(server, g_Datenbank, 3, &fehler))
        SchreibeUpdateLog(QStringLiteral("SQL-Dialekt auf 3 umgestellt"));
    else {
        SchreibeUpdateLog(QStringLiteral("SQL-Dialekt konnte NICHT umgestellt werden: ") + fehler.simplified());
        Fehlerfrei = false;
    }
    if (!m_dm->VerbindeVarno(&fehler)) {
        SchreibeUpdateLog(QStringLiteral("Datenbank NICHT erreichbar: ") + fehler.simplified());
        Fehlerfrei = false;
    }
}
}
