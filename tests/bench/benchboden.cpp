/*
 * Records the SQL statements a benchmark's program sends through the Firebird client library, with
 * their bound values and fetched row counts, by defining client functions of the same names that
 * note each call and forward it to the real library found through dlopen and dlsym. All of them
 * share one Spur, guarded by its mutex, which maps statement handles to their prepared text and
 * last execution and blob handles to the bytes written, so a blob parameter is traced as those
 * bytes. spurAn and spurAus bracket a trace, and wiedergabe replays the result through Qt's SQL
 * layer in one timed transaction. The remaining functions are helpers for connections, file
 * copies, data sizes, hard failure and the printed figures.
 */
#include "benchboden.h"

#include "platform/settingsstore.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <ibase.h>
#include <memory>
#include <vector>

namespace {
// The whole trace state, shared by every thread; every read and write of a field takes the mutex
// first.
struct Spur
{
    QMutex mutex;
    // Gates execution, fetch and blob recording; prepare and free ignore it, so statements
    // prepared before spurAn are still known when they run during the trace.
    bool an = false;
    // Executions in the order they succeeded; fetches raise the row count of the entry that letzte
    // points to.
    QList<Boden::Anweisung> anweisungen;
    QHash<isc_stmt_handle, QString> texte;       // prepared text of a statement handle
    QHash<isc_stmt_handle, qsizetype> letzte;    // its last execution in anweisungen
    // Blob handle to the caller's id variable given at creation; the id is only read at close, so
    // that variable must live until the blob is closed.
    QHash<isc_blob_handle, ISC_QUAD *> neueBlobs;
    // Bytes passed to isc_put_segment so far, per blob created while tracing.
    QHash<isc_blob_handle, QByteArray> blobInhalt;
    QHash<quint64, QByteArray> blobs;            // written blobs by their id
};

// Built on first use, with thread-safe initialisation by the language rules; every intercepted
// call and every Boden function works on this one instance.
Spur &spur()
{
    static Spur s;
    return s;
}

// The client library's own function of that name.
template<typename F>
F echt(const char *name)
{
    // Resolved once per function type F: RTLD_NOLOAD returns the library if it is already mapped
    // and only otherwise loads it.
    static void *lib = [] {
        void *h = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
        return h ? h : dlopen("libfbclient.so.2", RTLD_NOW);
    }();
    // Looking the name up in the library's handle gets the library's own definition, not the
    // same-named one in this executable.
    void *f = lib ? dlsym(lib, name) : nullptr;
    // With no library or no such symbol the process ends at once with code 1; _Exit runs no atexit
    // handlers or destructors.
    if (!f) {
        std::fprintf(stderr, "client library call %s not found\n", name);
        std::_Exit(1);
    }
    return reinterpret_cast<F>(f);
}

// Packs the two halves into one hash key; the casts through quint32 stop sign extension, so a high
// part of -1 fills only the upper 32 bits.
quint64 quadSchluessel(const ISC_QUAD &q)
{
    return (quint64(quint32(q.gds_quad_high)) << 32) | quint32(q.gds_quad_low);
}

QDate datum(ISC_DATE d)
{
    // ISC_DATE counts days from the epoch written here, so 0 is that day and negative values lie
    // before it.
    return QDate(1858, 11, 17).addDays(d);
}

QTime zeit(ISC_TIME t)
{
    // ISC_TIME counts ten-thousandths of a second since midnight; dividing by 10 gives
    // milliseconds and drops the last digit, so 36000000 becomes 01:00.
    return QTime(0, 0).addMSecs(int(t / 10));
}

// Applies a non-positive Firebird scale by dividing by ten -scale times: 12345 with scale -2 gives
// 123.45; a scale of 0 or above leaves the value as it is.
double skaliert(qint64 v, short scale)
{
    double d = double(v);
    for (int i = 0; i < -scale; ++i)
        d /= 10.0;
    return d;
}

// The values bound to an execution, as the driver gets them back when bound.
QVariantList werte(const XSQLDA *da, Spur &s)
{
    // A null descriptor (an execution without parameters) gives an empty list; otherwise one value
    // per sqlvar, in parameter order.
    QVariantList out;
    if (!da)
        return out;
    for (int i = 0; i < da->sqld; ++i) {
        const XSQLVAR &v = da->sqlvar[i];
        // The low bit of sqltype only marks a nullable column, so it is masked off before the
        // switch.
        const int typ = v.sqltype & ~1;
        // A value counts as null only when the column is nullable and its indicator is -1; nulls
        // come back as a null QString variant.
        if ((v.sqltype & 1) && v.sqlind && *v.sqlind == -1) {
            out << QVariant(QMetaType(QMetaType::QString));
            continue;
        }
        const char *d = v.sqldata;
        switch (typ) {
        case SQL_TEXT:
            // Fixed-length text takes all sqllen bytes, any padding included.
            out << QString::fromUtf8(d, v.sqllen);
            break;
        case SQL_VARYING: {
            // A varying value starts with a two-byte length followed by that many bytes; memcpy
            // reads it without assuming sqldata is aligned.
            short n;
            std::memcpy(&n, d, sizeof n);
            out << QString::fromUtf8(d + sizeof n, n);
            break;
        }
        case SQL_SHORT: {
            short n;
            std::memcpy(&n, d, sizeof n);
            // A scaled integer becomes a double, an unscaled one stays an int.
            out << (v.sqlscale ? QVariant(skaliert(n, v.sqlscale)) : QVariant(int(n)));
            break;
        }
        case SQL_LONG: {
            ISC_LONG n;
            std::memcpy(&n, d, sizeof n);
            out << (v.sqlscale ? QVariant(skaliert(n, v.sqlscale)) : QVariant(int(n)));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 n;
            std::memcpy(&n, d, sizeof n);
            out << (v.sqlscale ? QVariant(skaliert(n, v.sqlscale)) : QVariant(qlonglong(n)));
            break;
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, d, sizeof f);
            out << double(f);
            break;
        }
        case SQL_DOUBLE: {
            double f;
            std::memcpy(&f, d, sizeof f);
            out << f;
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE n;
            std::memcpy(&n, d, sizeof n);
            out << datum(n);
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME n;
            std::memcpy(&n, d, sizeof n);
            out << zeit(n);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP n;
            std::memcpy(&n, d, sizeof n);
            out << QDateTime(datum(n.timestamp_date), zeit(n.timestamp_time));
            break;
        }
        case SQL_BOOLEAN:
            // Any nonzero first byte reads as true.
            out << bool(*d);
            break;
        case SQL_BLOB: {
            ISC_QUAD q;
            std::memcpy(&q, d, sizeof q);
            // A blob parameter is replaced by the bytes written to that blob id during the trace;
            // an id that was not written gives an empty byte array.
            out << s.blobs.value(quadSchluessel(q));
            break;
        }
        default:
            // Types not handled above are bound as a null string.
            out << QVariant(QMetaType(QMetaType::QString));
            break;
        }
    }
    return out;
}

// Appends one execution only while tracing and only for a handle whose text is known, then points
// letzte at it so later fetches on the handle count their rows to it.
void merke(isc_stmt_handle h, const XSQLDA *in, int zeilen)
{
    Spur &s = spur();
    QMutexLocker lock(&s.mutex);
    if (!s.an || !s.texte.contains(h))
        return;
    s.anweisungen.append({s.texte.value(h), werte(in, s), zeilen});
    s.letzte.insert(h, s.anweisungen.size() - 1);
}

// The library calls its own exported functions too (execute runs execute2):
// only the outermost call of a thread is noted.
thread_local int t_tiefe = 0;

// Counts nesting per thread for the lifetime of one intercepted call; aussen is true only in the
// outermost one, so when execute runs execute2 inside the library only execute records.
struct Tiefe
{
    Tiefe() { ++t_tiefe; }
    ~Tiefe() { --t_tiefe; }
    bool aussen() const { return t_tiefe == 1; }
};

// Checked before merke, which takes the lock again and rechecks an, so a trace ended in between
// notes nothing.
bool aktiv()
{
    Spur &s = spur();
    QMutexLocker lock(&s.mutex);
    return s.an;
}
}

// The client calls the trace listens to; each hands on to the library.
extern "C" {
// Stores the text of every successful outermost prepare, even with the trace off, so a statement
// prepared earlier can be traced when it runs later.
ISC_STATUS isc_dsql_prepare(ISC_STATUS *st, isc_tr_handle *tr, isc_stmt_handle *h, unsigned short len,
                            const ISC_SCHAR *text, unsigned short dialect, XSQLDA *da)
{
    static auto f = echt<decltype(&isc_dsql_prepare)>("isc_dsql_prepare");
    const Tiefe tiefe;
    const ISC_STATUS r = f(st, tr, h, len, text, dialect, da);
    if (r == 0 && h && text && tiefe.aussen()) {
        Spur &s = spur();
        QMutexLocker lock(&s.mutex);
        // A length of 0 means the text is NUL-terminated.
        s.texte.insert(*h, QString::fromUtf8(text, len ? int(len) : int(std::strlen(text))));
        // A re-prepared handle has no last execution until it runs again, so its fetches are not
        // counted to the old statement.
        s.letzte.remove(*h);
    }
    return r;
}

ISC_STATUS isc_dsql_execute(ISC_STATUS *st, isc_tr_handle *tr, isc_stmt_handle *h, unsigned short dialect,
                            const XSQLDA *in)
{
    static auto f = echt<decltype(&isc_dsql_execute)>("isc_dsql_execute");
    const Tiefe tiefe;
    const ISC_STATUS r = f(st, tr, h, dialect, in);
    // Starts with zero rows; each successful fetch on the handle adds one.
    if (r == 0 && h && tiefe.aussen() && aktiv())
        merke(*h, in, 0);
    return r;
}

ISC_STATUS isc_dsql_execute2(ISC_STATUS *st, isc_tr_handle *tr, isc_stmt_handle *h, unsigned short dialect,
                             const XSQLDA *in, const XSQLDA *out)
{
    static auto f = echt<decltype(&isc_dsql_execute2)>("isc_dsql_execute2");
    const Tiefe tiefe;
    const ISC_STATUS r = f(st, tr, h, dialect, in, out);
    if (r == 0 && h && tiefe.aussen() && aktiv())
        merke(*h, in, out && out->sqld > 0 ? 1 : 0);
    return r;
}

ISC_STATUS isc_dsql_fetch(ISC_STATUS *st, isc_stmt_handle *h, unsigned short version, const XSQLDA *da)
{
    static auto f = echt<decltype(&isc_dsql_fetch)>("isc_dsql_fetch");
    const Tiefe tiefe;
    const ISC_STATUS r = f(st, h, version, da);
    // A fetch returns 0 only when it delivered a row (end of cursor is 100), so only real rows are
    // counted.
    if (r == 0 && h && tiefe.aussen() && aktiv()) {
        Spur &s = spur();
        QMutexLocker lock(&s.mutex);
        const auto it = s.letzte.constFind(*h);
        if (it != s.letzte.constEnd())
            ++s.anweisungen[*it].zeilen;
    }
    return r;
}

ISC_STATUS isc_dsql_free_statement(ISC_STATUS *st, isc_stmt_handle *h, unsigned short option)
{
    static auto f = echt<decltype(&isc_dsql_free_statement)>("isc_dsql_free_statement");
    const Tiefe tiefe;
    // Only DSQL_drop forgets the handle, and it does so before forwarding, whatever the trace
    // state; a mere close keeps the text so the statement is still traced when it runs again.
    if (h && option == DSQL_drop) {
        Spur &s = spur();
        QMutexLocker lock(&s.mutex);
        s.texte.remove(*h);
        s.letzte.remove(*h);
    }
    return f(st, h, option);
}

ISC_STATUS isc_create_blob2(ISC_STATUS *st, isc_db_handle *db, isc_tr_handle *tr, isc_blob_handle *b, ISC_QUAD *id,
                            short len, const ISC_SCHAR *bpb)
{
    static auto f = echt<decltype(&isc_create_blob2)>("isc_create_blob2");
    const Tiefe tiefe;
    const ISC_STATUS r = f(st, db, tr, b, id, len, bpb);
    // Remembers the id pointer and starts an empty buffer for each blob created while tracing.
    if (r == 0 && b && id && tiefe.aussen() && aktiv()) {
        Spur &s = spur();
        QMutexLocker lock(&s.mutex);
        s.neueBlobs.insert(*b, id);
        s.blobInhalt.insert(*b, QByteArray());
    }
    return r;
}

ISC_STATUS isc_put_segment(ISC_STATUS *st, isc_blob_handle *b, unsigned short len, const ISC_SCHAR *buf)
{
    static auto f = echt<decltype(&isc_put_segment)>("isc_put_segment");
    const Tiefe tiefe;
    // Appends only for blobs created while tracing; other handles have no buffer and are just
    // forwarded.
    if (b && tiefe.aussen() && aktiv()) {
        Spur &s = spur();
        QMutexLocker lock(&s.mutex);
        const auto it = s.blobInhalt.find(*b);
        if (it != s.blobInhalt.end())
            it->append(buf, len);
    }
    return f(st, b, len, buf);
}

ISC_STATUS isc_close_blob(ISC_STATUS *st, isc_blob_handle *b)
{
    static auto f = echt<decltype(&isc_close_blob)>("isc_close_blob");
    const Tiefe tiefe;
    // take removes the handle from both maps; a blob not created while tracing returns nullptr and
    // records nothing, and the id is read here, after creation filled it.
    if (b) {
        Spur &s = spur();
        QMutexLocker lock(&s.mutex);
        if (ISC_QUAD *id = s.neueBlobs.take(*b))
            s.blobs.insert(quadSchluessel(*id), s.blobInhalt.take(*b));
    }
    return f(st, b);
}
}

namespace Boden {

// Clears executions, last indices and blob bytes but keeps the prepared texts, so statements
// prepared before the trace are still traced.
void spurAn()
{
    Spur &s = spur();
    QMutexLocker lock(&s.mutex);
    s.anweisungen.clear();
    s.letzte.clear();
    s.blobs.clear();
    s.an = true;
}

// Returns the executions and leaves the list empty; the prepared texts stay for a later trace.
QList<Anweisung> spurAus()
{
    Spur &s = spur();
    QMutexLocker lock(&s.mutex);
    s.an = false;
    s.letzte.clear();
    s.blobs.clear();
    return std::exchange(s.anweisungen, {});
}

// A case-insensitive prefix test after trimming: "  WITH x AS (...) select ..." counts as reading,
// "update ..." does not.
bool lesend(const QString &sql)
{
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("with"), Qt::CaseInsensitive);
}

namespace {
// Joins text and values with the 0x1f separator; a null value is written as 0x1e, so it differs
// from an empty string.
QString schluessel(const Anweisung &a)
{
    QString k = a.sql;
    for (const QVariant &v : a.werte)
        k += QLatin1Char('\x1f') + (v.isNull() ? QStringLiteral("\x1e") : v.toString());
    return k;
}
}

// Counts every execution and its rows; einmal collects the distinct text-and-value keys of the
// reading ones only.
QString zusammenfassung(const QList<Anweisung> &spur)
{
    QSet<QString> texte, einmal;
    qint64 zeilen = 0;
    int lesen = 0;
    for (const Anweisung &a : spur) {
        texte.insert(a.sql);
        zeilen += a.zeilen;
        if (lesend(a.sql)) {
            ++lesen;
            einmal.insert(schluessel(a));
        }
    }
    return QStringLiteral("%1 statements (%2 distinct texts, %3 reading of which %4 distinct with their values), "
                          "%5 rows fetched")
        .arg(spur.size()).arg(texte.size()).arg(lesen).arg(einmal.size()).arg(zeilen);
}

// The plan is built before the timer starts, so only preparing, executing, fetching and committing
// are timed.
double wiedergabe(QSqlDatabase db, const QList<Anweisung> &spur, bool einmal)
{
    pruefe(!spur.isEmpty(), QStringLiteral("the trace of the job is empty"));
    // The plan first, untimed: which executions run and the number of each text.
    QHash<QString, int> nummer;
    QList<std::pair<int, const Anweisung *>> plan;
    {
        QSet<QString> gelaufen;
        for (const Anweisung &a : spur) {
            if (einmal && lesend(a.sql)) {
                // The same question with the same answer size is asked once.
                const QString k = schluessel(a) + QLatin1Char('\x1d') + QString::number(a.zeilen);
                if (gelaufen.contains(k))
                    continue;
                gelaufen.insert(k);
            }
            const auto it = nummer.constFind(a.sql);
            // Texts are numbered in order of first appearance: A, B, A gives 0, 1, 0, which
            // indexes anfragen below.
            const int n = it != nummer.constEnd() ? *it : int(nummer.size());
            if (it == nummer.constEnd())
                nummer.insert(a.sql, n);
            plan.append({n, &a});
        }
    }
    // One query slot per distinct text, filled on first use inside the timed loop, so each prepare
    // is timed once.
    std::vector<std::unique_ptr<QSqlQuery>> anfragen(nummer.size());
    QElapsedTimer t;
    t.start();
    if (!db.transaction())
        scheitern(QStringLiteral("replay: no transaction: ") + db.lastError().text());
    for (const auto &[n, a] : plan) {
        std::unique_ptr<QSqlQuery> &q = anfragen[n];
        if (!q) {
            q = std::make_unique<QSqlQuery>(db);
            // Forward-only keeps the query from buffering rows it has already passed.
            q->setForwardOnly(true);
            if (!q->prepare(a->sql))
                scheitern(QStringLiteral("replay: prepare %1: %2").arg(a->sql.left(200), q->lastError().text()));
        }
        // Values are bound by position in the order werte read them from the descriptor.
        for (int i = 0; i < a->werte.size(); ++i)
            q->bindValue(i, a->werte.at(i));
        if (!q->exec())
            scheitern(QStringLiteral("replay: %1: %2").arg(a->sql.left(200), q->lastError().text()));
        // Reads exactly the rows the program fetched and touches every column; a result with fewer
        // rows stops the benchmark.
        if (a->zeilen > 0) {
            const int spalten = q->record().count();
            int z = 0;
            while (z < a->zeilen && q->next()) {
                for (int c = 0; c < spalten; ++c)
                    (void)q->value(c);
                ++z;
            }
            if (z != a->zeilen)
                scheitern(QStringLiteral("replay: %1 rows of %2 from %3").arg(z).arg(a->zeilen).arg(a->sql.left(200)));
        }
    }
    if (!db.commit())
        scheitern(QStringLiteral("replay: commit: ") + db.lastError().text());
    // The time ends after the commit and before the queries are destroyed, so their cleanup is not
    // counted.
    const double ms = t.nsecsElapsed() / 1e6;
    anfragen.clear();
    return ms;
}

// Reuses a connection of that name if one exists, otherwise adds one with the QIBASE driver;
// credentials come from the settings store, and a failed open stops the benchmark.
QSqlDatabase verbinde(const QString &datei, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(datei);
    db.setUserName(SettingsStore::dbUser());
    db.setPassword(SettingsStore::dbPassword());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        scheitern(QStringLiteral("attach %1: %2").arg(datei, db.lastError().text()));
    return db;
}

// The inner scope destroys the local handle before removeDatabase, which Qt warns about while a
// handle to the connection still exists.
void trenne(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The target is removed first because QFile::copy does not overwrite an existing file.
void kopiere(const QString &von, const QString &nach)
{
    QFile::remove(nach);
    pruefe(QFile::copy(von, nach), QStringLiteral("copy %1 to %2").arg(von, nach));
}

double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

bool klein()
{
    // Read once per process: set and not "0" means the small run, so BENCH_KLEIN=0 gives full
    // sizes.
    static const bool k = !qEnvironmentVariableIsEmpty("BENCH_KLEIN") && qgetenv("BENCH_KLEIN") != "0";
    return k;
}

int groesse(int voll, int k)
{
    return klein() ? k : voll;
}

// Inserts a comma every three digits from the right: 1234567 gives "1,234,567", and 999 stays as
// it is.
QString zahl(int n)
{
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

void scheitern(const QString &was)
{
    // stdout is flushed first so figures already printed appear before the failure; _Exit then
    // skips destructors and atexit handlers.
    std::fflush(stdout);
    std::fprintf(stderr, "BENCHMARK FAILED: %s\n", qPrintable(was));
    std::fflush(stderr);
    std::_Exit(1);
}

void pruefe(bool ok, const QString &was)
{
    if (!ok)
        scheitern(was);
}

// An empty list gives 0.
double minimum(QList<double> v)
{
    return v.isEmpty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Sorts its own copy; an even count averages the middle two, so {3, 1, 2, 10} gives (2 + 3) / 2 =
// 2.5.
double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

void zeige(const QString &arbeit, const QString &ziel, const QList<double> &wir, const QList<double> &boden,
           const QString &bodenName, const QString &einheit)
{
    // Both lists must be non-empty and of equal length, because ratios pair round i of the program
    // with round i of the floor.
    pruefe(!wir.isEmpty() && wir.size() == boden.size(), QStringLiteral("%1: no rounds").arg(arbeit));
    QList<double> r;
    for (int i = 0; i < wir.size(); ++i) {
        // Every time must be positive, which also keeps the division from dividing by zero.
        pruefe(wir.at(i) > 0 && boden.at(i) > 0, QStringLiteral("%1: a round without time").arg(arbeit));
        // Per-round ratio: 12 ms against 4 ms gives 3.00; min and median below are of these
        // ratios, not ratios of the times' min and median.
        r << wir.at(i) / boden.at(i);
    }
    const QByteArray e = einheit.toUtf8();
    std::printf("%s: program min %.1f %s, median %.1f %s; %s min %.1f %s, median %.1f %s\n", qPrintable(arbeit),
                minimum(wir), e.constData(), median(wir), e.constData(), qPrintable(bodenName), minimum(boden),
                e.constData(), median(boden), e.constData());
    std::printf("%s: ratio min %.2f, median %.2f over %d rounds (target %s)\n", qPrintable(arbeit), minimum(r),
                median(r), int(r.size()), qPrintable(ziel));
    // The line tools read: the work, its target and the ratio min and median to two places.
    std::printf("ZEILE|%s|%s|%.2f|%.2f\n", qPrintable(arbeit), qPrintable(ziel), minimum(r), median(r));
    std::fflush(stdout);
}

// Same output as zeige for a single series, with the unit after each figure in the ZEILE line.
void zeigeAbsolut(const QString &arbeit, const QString &ziel, const QList<double> &werte, const QString &einheit)
{
    pruefe(!werte.isEmpty(), QStringLiteral("%1: no rounds").arg(arbeit));
    std::printf("%s: min %.2f %s, median %.2f %s over %d rounds (target %s)\n", qPrintable(arbeit), minimum(werte),
                qPrintable(einheit), median(werte), qPrintable(einheit), int(werte.size()), qPrintable(ziel));
    std::printf("ZEILE|%s|%s|%.2f %s|%.2f %s\n", qPrintable(arbeit), qPrintable(ziel), minimum(werte),
                qPrintable(einheit), median(werte), qPrintable(einheit));
    std::fflush(stdout);
}

}
