/*
 * Runs SQL through the Firebird client API on the attachment a QIBASE connection already holds, in
 * a transaction begun here rather than by the driver. FbTransaktion copies the driver's database
 * handle, starts its own transaction, and rolls it back at once if another transaction is open on
 * that connection. FbAnweisung reaches that transaction's handles through friendship. Its prepare
 * rewrites placeholders and builds input and output descriptor areas over buffers it owns;
 * bindValue fills a list of values; exec converts each value into its parameter's buffer and runs
 * the statement; next and value read rows from the output buffers. Every failure passes through
 * the transaction's scheitert, which also marks the transaction unusable when DbError says so.
 */
#include "fbanweisung.h"

#include "dberror.h"
#include "transaction.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QStringEncoder>
#include <QVector>
#include <cmath>
#include <cstring>
#include <ctime>
#include <ibase.h>

namespace {

// Given to each isc_dsql_prepare in vorbereiten, so a statement text that works through the driver
// is parsed the same way here.
constexpr unsigned short kDialekt = SQL_DIALECT_V6; // as the Qt driver prepares
// Compared with a text parameter's sqlsubtype in exec; only for that subtype is a too-long value's
// cut moved back to the start of a character.
constexpr short kUtf8 = 4;

// The German reason of a failed call (the engine's English goes to the log);
// read only when a call failed.
QString meldung(const ISC_STATUS *status)
{
    return DbError::text(status);
}

bool fehlgeschlagen(const ISC_STATUS *status) { return status[0] == 1 && status[1] > 0; }

XSQLDA *neuesDa(int n)
{
    // calloc zeroes the area, so every sqlvar pointer starts null. A count of 0 or less still gets
    // room for one column, because a describe call needs sqln of at least 1 to report the real
    // count in sqld.
    auto *da = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n > 0 ? n : 1)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n > 0 ? n : 1);
    return da;
}

struct DaFrei
{
    // Frees with free to match the calloc in neuesDa.
    void operator()(XSQLDA *da) const { std::free(da); }
};
using DaZeiger = std::unique_ptr<XSQLDA, DaFrei>;

// The low bit of sqltype only says the value may be NULL; masking it off gives the base type, e.g.
// SQL_VARYING | 1 becomes SQL_VARYING.
int typ(const XSQLVAR &v) { return v.sqltype & ~1; }

} // namespace

// --- transaction ---

struct FbTransaktion::Griffe
{
    // A copy of the driver's handle; nothing here detaches it.
    isc_db_handle db = 0;
    // Zero means no transaction. active tests it, and every path that ends the transaction sets it
    // back to zero.
    isc_tr_handle tr = 0;
};

FbTransaktion::FbTransaktion(QSqlDatabase db)
    : d(std::make_unique<Griffe>())
{
    // The driver hands out its isc_db_handle, a plain unsigned number.
    const QVariant h = db.isOpen() && db.driverName() == QLatin1String("QIBASE") ? db.driver()->handle() : QVariant();
    // The handle's bytes are read only when the variant's size matches isc_db_handle's; otherwise
    // the object stays inactive and m_fehler gives the reason.
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle))) {
        m_fehler = QStringLiteral("Die Datenbank ist nicht bereit.");
        return;
    }
    d->db = *static_cast<const isc_db_handle *>(h.constData());
    ISC_STATUS_ARRAY st;
    const QByteArray tpb = LockWait::tpb();
    // On failure scheitert may also mark the attachment unusable, and the handle is cleared so
    // active() reports false.
    if (isc_start_transaction(st, &d->tr, 1, &d->db, short(tpb.size()), tpb.constData())) {
        m_fehler = scheitert(st);
        d->tr = 0;
        return;
    }
    // A job never begins inside a transaction the driver holds open on this
    // connection: the driver refuses a second one, and ours could wait for
    // that one's locks. Asked in our own transaction, which costs no other.
    FbAnweisung andere(*this);
    if (andere.prepare(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id = current_connection "
                                      "and mon$transaction_id <> current_transaction"))
        && andere.exec() && andere.next() && andere.value(0).toInt() > 0) {
        // The cursor is closed before the rollback. If the count query itself fails, the
        // transaction stays active and that failure is visible only in andere.
        andere.finish();
        rollback();
        m_fehler = QStringLiteral("Auf der Verbindung läuft noch eine andere Transaktion.");
    }
}

FbTransaktion::~FbTransaktion()
{
    // After a commit the handle is zero, so this does nothing.
    rollback();
}

bool FbTransaktion::active() const
{
    return d->tr != 0;
}

bool FbTransaktion::commit()
{
    if (!d->tr)
        return false;
    ISC_STATUS_ARRAY st;
    if (isc_commit_transaction(st, &d->tr)) {
        m_fehler = scheitert(st);
        // A failed commit is followed at once by a rollback, so a false return always leaves
        // active() false. If that rollback also fails, its reason replaces m_fehler.
        rollback();
        return false;
    }
    d->tr = 0;
    return true;
}

void FbTransaktion::rollback()
{
    if (!d->tr)
        return;
    ISC_STATUS_ARRAY st;
    if (isc_rollback_transaction(st, &d->tr))
        m_fehler = scheitert(st);
    // The handle is cleared even when the rollback call fails, so a rollback is never tried a
    // second time.
    d->tr = 0;
}

QString FbTransaktion::scheitert(const intptr_t *status)
{
    // Only the first invalidating failure sets m_art; later ones leave it as it is.
    if (!m_unbrauchbar && DbError::invalidates(status)) {
        m_unbrauchbar = true;
        m_art = DbError::kindOf(status);
    }
    return meldung(status);
}

// --- statement ---

struct FbAnweisung::Daten
{
    // Zero means nothing is allocated; freigeben drops the statement and resets this.
    isc_stmt_handle stmt = 0;
    // Read from isc_dsql_sql_info after prepare; exec uses it to choose between execute2 for a
    // procedure with output and a cursor for a select.
    int art = 0; // isc_info_sql_stmt_*
    DaZeiger ein;
    DaZeiger aus;
    // exec restores each slot from this copy before every run, because the previous run rewrote
    // sqltype, sqllen and sqldata.
    QVector<XSQLVAR> beschrieben;       // the parameters as the engine described them
    QVector<QByteArray> einPuffer;      // data of each parameter
    QVector<short> einNull;
    // The engine writes each fetched row straight into these buffers, so value always reads the
    // current row.
    QVector<QByteArray> ausPuffer;
    QVector<short> ausNull;
    // A name keeps its colon, e.g. ":Kunde"; bindValue compares from the second character on.
    QStringList namen;                  // name of each parameter, empty for "?"
    // One value per parameter the engine described; values stay bound across runs until the next
    // prepare.
    QVector<QVariant> werte;
    int naechster = 0;                  // addBindValue's position
    bool cursorOffen = false;
    bool zeileWartet = false;           // the one row of RETURNING
    // Stateless, so each appendToBuffer call encodes without regard to earlier text.
    QStringEncoder utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    ISC_STATUS_ARRAY st;

    void freigeben()
    {
        if (stmt) {
            // DSQL_drop releases the handle itself; the DSQL_close in finish only ends the cursor.
            isc_dsql_free_statement(st, &stmt, DSQL_drop);
            stmt = 0;
        }
    }
};

FbAnweisung::FbAnweisung(FbTransaktion &tr)
    : d(std::make_unique<Daten>())
    , m_tr(tr)
{
}

FbAnweisung::~FbAnweisung()
{
    finish();
    d->freigeben();
}

namespace {

// "?" and ":name" outside of quotes and comments become "?".
QString platzhalter(const QString &sql, QStringList *namen)
{
    QString aus;
    aus.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A quoted run is copied unchanged up to the next equal quote. A doubled quote, as in
        // 'it''s', ends one run and opens the next, so both halves still pass unchanged. An
        // unclosed quote copies the rest of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && sql.at(j) != c)
                ++j;
            aus += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment ends at the next newline, which is copied with it, or at the end of
            // the text.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n - 1;
            aus += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            aus += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('?')) {
            // An empty name keeps namen's positions in line with the engine's parameter order.
            namen->append(QString());
            aus += c;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') || sql.at(j) == QLatin1Char('$')))
                ++j;
            namen->append(sql.mid(i, j - i));
            aus += QLatin1Char('?');
            // j - 1, because the loop's ++i moves on to j.
            i = j - 1;
        } else {
            aus += c;
        }
    }
    return aus;
}

} // namespace

bool FbAnweisung::prepare(const QString &sql)
{
    return vorbereiten(sql, true);
}

bool FbAnweisung::prepareWieGegeben(const QString &sql)
{
    return vorbereiten(sql, false);
}

bool FbAnweisung::vorbereiten(const QString &sql, bool ersetzen)
{
    // The old cursor, statement and bindings all go first, so a new prepare starts with nothing
    // bound.
    finish();
    d->freigeben();
    m_sql = sql;
    m_fehler.clear();
    d->namen.clear();
    d->werte.clear();
    d->naechster = 0;
    if (!m_tr.active()) {
        // The transaction's own reason is preferred, e.g. the other open transaction the
        // constructor found.
        m_fehler = m_tr.fehler().isEmpty() ? QStringLiteral("Die Datenbank ist nicht bereit.") : m_tr.fehler();
        return false;
    }
    // Only prepare rewrites placeholders; prepareWieGegeben sends the text as given and leaves
    // namen empty.
    const QByteArray text = (ersetzen ? platzhalter(sql, &d->namen) : sql).toUtf8();
    if (isc_dsql_allocate_statement(d->st, &m_tr.d->db, &d->stmt)) {
        m_fehler = m_tr.scheitert(d->st);
        d->stmt = 0;
        return false;
    }
    // A one-column area is enough to learn the real column count in sqld; the area is rebuilt
    // below when there are more columns.
    d->aus.reset(neuesDa(1));
    if (isc_dsql_prepare(d->st, &m_tr.d->tr, &d->stmt, 0, text.constData(), kDialekt, d->aus.get())) {
        m_fehler = m_tr.scheitert(d->st);
        d->freigeben();
        return false;
    }
    // The kind of statement: a select opens a cursor, RETURNING gives one row.
    const char frage[] = {isc_info_sql_stmt_type};
    char antwort[16] = {};
    if (!isc_dsql_sql_info(d->st, &d->stmt, sizeof frage, frage, sizeof antwort, antwort)
        && antwort[0] == isc_info_sql_stmt_type) {
        // The reply is a tag, a two-byte little-endian length, then the value: bytes tag,4,0,…
        // give len 4, and the next four bytes give the value.
        const short len = short(isc_vax_integer(antwort + 1, 2));
        d->art = int(isc_vax_integer(antwort + 3, len));
    }
    // Output columns.
    if (d->aus->sqld > d->aus->sqln) {
        const int n = d->aus->sqld;
        d->aus.reset(neuesDa(n));
        isc_dsql_describe(d->st, &d->stmt, SQLDA_VERSION1, d->aus.get());
    }
    const int spalten = d->aus->sqld;
    d->ausPuffer.resize(spalten);
    d->ausNull.resize(spalten);
    for (int i = 0; i < spalten; ++i) {
        XSQLVAR &v = d->aus->sqlvar[i];
        // A VARYING buffer also holds the two-byte length before the text. Every buffer has at
        // least one byte, so data() always points at storage.
        const int laenge = typ(v) == SQL_VARYING ? v.sqllen + 2 : v.sqllen;
        d->ausPuffer[i] = QByteArray(qMax(laenge, 1), '\0');
        v.sqldata = d->ausPuffer[i].data();
        // For a nullable column the engine reports NULL by writing -1 to this indicator.
        v.sqlind = &d->ausNull[i];
    }
    // Parameters.
    d->ein.reset(neuesDa(1));
    isc_dsql_describe_bind(d->st, &d->stmt, SQLDA_VERSION1, d->ein.get());
    if (d->ein->sqld > d->ein->sqln) {
        const int n = d->ein->sqld;
        d->ein.reset(neuesDa(n));
        isc_dsql_describe_bind(d->st, &d->stmt, SQLDA_VERSION1, d->ein.get());
    }
    const int n = d->ein->sqld;
    d->beschrieben = QVector<XSQLVAR>(d->ein->sqlvar, d->ein->sqlvar + n);
    d->einPuffer.resize(n);
    d->einNull.resize(n);
    d->werte.resize(n);
    // Names are padded so bindValue can read every position, also after prepareWieGegeben.
    while (d->namen.size() < n)
        d->namen.append(QString());
    return true;
}

void FbAnweisung::bindValue(const QString &name, const QVariant &wert)
{
    // Names are compared without the colon; the length first, as most differ in it.
    const QStringView n = name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1) : QStringView(name);
    for (int i = 0; i < d->werte.size(); ++i) {
        const QString &p = d->namen.at(i);
        if (p.size() == n.size() + 1 && QStringView(p).mid(1).compare(n, Qt::CaseInsensitive) == 0)
            d->werte[i] = wert;
    }
}

void FbAnweisung::bindValue(int pos, const QVariant &wert)
{
    // Positions outside the parameters are ignored.
    if (pos >= 0 && pos < d->werte.size())
        d->werte[pos] = wert;
}

void FbAnweisung::addBindValue(const QVariant &wert)
{
    // prepare and each exec reset the counter, so after a run addBindValue starts again at
    // position 0.
    bindValue(d->naechster++, wert);
}

namespace {

void alsTm(const QDate &datum, const QTime &zeit, std::tm *t)
{
    // Fields not set, such as tm_isdst, stay zero.
    std::memset(t, 0, sizeof *t);
    t->tm_year = datum.year() - 1900;
    t->tm_mon = datum.month() - 1;
    t->tm_mday = datum.day();
    t->tm_hour = zeit.hour();
    t->tm_min = zeit.minute();
    t->tm_sec = zeit.second();
}

ISC_TIME iscZeit(const QTime &zeit)
{
    std::tm t;
    // The date only fills the struct. ISC_TIME counts ten-thousandths of a second, so milliseconds
    // are added times ten: 250 ms adds 2500.
    alsTm(QDate(2000, 1, 1), zeit, &t);
    ISC_TIME z;
    isc_encode_sql_time(&t, &z);
    return z + ISC_TIME(zeit.msec()) * 10;
}

QTime qZeit(ISC_TIME z)
{
    std::tm t;
    isc_decode_sql_time(&z, &t);
    // z % 10000 is the fraction in ten-thousandths, and dividing by ten gives milliseconds,
    // dropping the last digit: 2507 gives 250 ms.
    return QTime(t.tm_hour, t.tm_min, t.tm_sec, int((z % 10000) / 10));
}

template<class T>
QByteArray roh(const T &wert)
{
    // The value's bytes in host order, as sqldata carries them.
    return QByteArray(reinterpret_cast<const char *>(&wert), sizeof wert);
}

} // namespace

bool FbAnweisung::exec()
{
    m_fehler.clear();
    d->naechster = 0;
    d->zeileWartet = false;
    if (!d->stmt) {
        m_fehler = QStringLiteral("Die Anweisung ist nicht vorbereitet.");
        return false;
    }
    if (!m_tr.active()) {
        m_fehler = QStringLiteral("Die Transaktion ist beendet.");
        return false;
    }
    // Only an open cursor is closed.
    finish();
    for (int i = 0; i < d->werte.size(); ++i) {
        const XSQLVAR &b = d->beschrieben.at(i);
        XSQLVAR &v = d->ein->sqlvar[i];
        v = b;
        const QVariant &w = d->werte.at(i);
        QByteArray &puffer = d->einPuffer[i];
        d->einNull[i] = 0;
        v.sqlind = &d->einNull[i];
        // Setting the low bit makes the engine honour sqlind.
        v.sqltype = short(typ(b) | 1);
        bool null = w.isNull() || !w.isValid();
        if (!null) {
            switch (typ(b)) {
            case SQL_TEXT:
            case SQL_VARYING: {
                // The length, then the UTF-8 bytes, written into the buffer the
                // parameter keeps from run to run.
                qsizetype laenge;
                // A QByteArray is sent as it is; anything else is sent as the UTF-8 of toString.
                // Three bytes per UTF-16 unit cover the longest encoding.
                if (w.typeId() == QMetaType::QByteArray) {
                    const QByteArray bytes = w.toByteArray();
                    laenge = bytes.size();
                    puffer.resize(2 + laenge);
                    std::memcpy(puffer.data() + 2, bytes.constData(), size_t(laenge));
                } else {
                    const QString text = w.toString();
                    puffer.resize(2 + 3 * text.size());
                    laenge = d->utf8.appendToBuffer(puffer.data() + 2, text) - (puffer.data() + 2);
                }
                // For the UTF-8 subtype the cut moves back while the byte at the cut is a
                // continuation byte. Example: "abé" is 61 62 C3 A9; with sqllen 3 the byte at the
                // cut is A9, so only "ab" is sent.
                if (laenge > b.sqllen) {
                    // As the driver does: cut to the parameter's length, here on a whole character.
                    qsizetype n = b.sqllen;
                    if (b.sqlsubtype == kUtf8)
                        while (n > 0 && (uchar(puffer.at(2 + n)) & 0xC0) == 0x80)
                            --n;
                    laenge = n;
                }
                puffer.resize(2 + laenge);
                const short kurz = short(laenge);
                std::memcpy(puffer.data(), &kurz, sizeof kurz);
                // Sent as VARYING whatever the described text type, with sqllen set to the real
                // length.
                v.sqltype = SQL_VARYING | 1;
                v.sqllen = kurz;
                break;
            }
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                qint64 zahl;
                // A negative scale scales the value up: for sqlscale -2, 12.34 times 100 rounds to
                // 1234.
                if (b.sqlscale < 0)
                    zahl = qint64(std::llround(w.toDouble() * std::pow(10.0, -b.sqlscale)));
                else
                    zahl = w.toLongLong();
                puffer.resize(sizeof zahl);
                std::memcpy(puffer.data(), &zahl, sizeof zahl);
                // Every integer type is sent as INT64 with the described scale, and the engine
                // converts it.
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = sizeof(qint64);
                break;
            }
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                // Every floating type is sent as a double with scale 0.
                puffer = roh(w.toDouble());
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = sizeof(double);
                v.sqlscale = 0;
                break;
            case SQL_TYPE_DATE: {
                const QDate datum = w.toDate();
                // An invalid date becomes NULL rather than a failure, as do an invalid timestamp
                // and time below.
                null = !datum.isValid();
                if (!null) {
                    std::tm t;
                    alsTm(datum, QTime(0, 0), &t);
                    ISC_DATE iscDatum;
                    isc_encode_sql_date(&t, &iscDatum);
                    puffer = roh(iscDatum);
                }
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime zeit = w.toDateTime();
                null = !zeit.isValid();
                if (!null) {
                    std::tm t;
                    // The date part is encoded at midnight; iscZeit supplies the time with
                    // milliseconds.
                    alsTm(zeit.date(), QTime(0, 0), &t);
                    ISC_TIMESTAMP ts;
                    isc_encode_sql_date(&t, &ts.timestamp_date);
                    ts.timestamp_time = iscZeit(zeit.time());
                    puffer = roh(ts);
                }
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime zeit = w.toTime();
                null = !zeit.isValid();
                if (!null)
                    puffer = roh(iscZeit(zeit));
                break;
            }
            case SQL_BOOLEAN:
                puffer = roh(FB_BOOLEAN(w.toBool() ? FB_TRUE : FB_FALSE));
                break;
            case SQL_BLOB: {
                // Each run writes a new blob, and the parameter carries that blob's id.
                const QByteArray daten = w.typeId() == QMetaType::QByteArray ? w.toByteArray() : w.toString().toUtf8();
                ISC_QUAD id{};
                isc_blob_handle blob = 0;
                if (isc_create_blob2(d->st, &m_tr.d->db, &m_tr.d->tr, &blob, &id, 0, nullptr)) {
                    m_fehler = m_tr.scheitert(d->st);
                    return false;
                }
                // Segments of at most 32768 bytes fit the unsigned short length: 70000 bytes go as
                // 32768, 32768 and 4464.
                for (qsizetype pos = 0; pos < daten.size(); pos += 32768) {
                    const auto stueck = static_cast<unsigned short>(qMin<qsizetype>(32768, daten.size() - pos));
                    if (isc_put_segment(d->st, &blob, stueck, daten.constData() + pos)) {
                        m_fehler = m_tr.scheitert(d->st);
                        isc_cancel_blob(d->st, &blob);
                        return false;
                    }
                }
                if (isc_close_blob(d->st, &blob)) {
                    m_fehler = m_tr.scheitert(d->st);
                    return false;
                }
                puffer = roh(id);
                break;
            }
            default:
                // An unknown type ends the run before anything is executed.
                m_fehler = QStringLiteral("Parameter %1: Datentyp %2 wird nicht unterstützt.").arg(i + 1).arg(typ(b));
                return false;
            }
        }
        if (null) {
            d->einNull[i] = -1;
            // For NULL the indicator is -1, and the buffer is given at least eight bytes so
            // sqldata never points at an empty array.
            if (puffer.size() < 8)
                puffer = QByteArray(8, '\0');
        }
        v.sqldata = puffer.data();
    }
    d->ein->sqld = short(d->werte.size());
    // With no parameters, no input area is passed.
    XSQLDA *ein = d->werte.isEmpty() ? nullptr : d->ein.get();
    ISC_STATUS fehler;
    // A procedure with output returns its single row within this call, and that row is kept for
    // next.
    if (d->art == isc_info_sql_stmt_exec_procedure && d->aus->sqld > 0) {
        fehler = isc_dsql_execute2(d->st, &m_tr.d->tr, &d->stmt, SQLDA_VERSION1, ein, d->aus.get());
        d->zeileWartet = !fehler;
    } else {
        fehler = isc_dsql_execute(d->st, &m_tr.d->tr, &d->stmt, SQLDA_VERSION1, ein);
        // A cursor is open only for select kinds that have columns; for any other statement next
        // returns false.
        d->cursorOffen = !fehler && d->aus->sqld > 0
                         && (d->art == isc_info_sql_stmt_select || d->art == isc_info_sql_stmt_select_for_upd);
    }
    if (fehler) {
        m_fehler = m_tr.scheitert(d->st);
        return false;
    }
    return true;
}

bool FbAnweisung::next()
{
    // The row execute2 filled is handed out exactly once.
    if (d->zeileWartet) {
        d->zeileWartet = false;
        return true;
    }
    if (!d->cursorOffen)
        return false;
    const ISC_STATUS r = isc_dsql_fetch(d->st, &d->stmt, SQLDA_VERSION1, d->aus.get());
    if (r == 0)
        return true;
    // 100 means no more rows. Any other code is recorded as a failure, and in both cases the
    // cursor is closed.
    if (r != 100)
        m_fehler = m_tr.scheitert(d->st);
    finish();
    return false;
}

QVariant FbAnweisung::value(int i) const
{
    // Out of range gives an invalid QVariant, unlike the typed null that a NULL value gives.
    if (!d->aus || i < 0 || i >= d->aus->sqld)
        return {};
    const XSQLVAR &v = d->aus->sqlvar[i];
    const char *p = v.sqldata;
    // Only a nullable column can be NULL, and then only when its indicator is -1.
    const bool null = (v.sqltype & 1) && *v.sqlind == -1;
    switch (typ(v)) {
    case SQL_TEXT: {
        if (null)
            return QVariant(QMetaType(QMetaType::QString));
        // Padded to the column's bytes, as the Qt driver reads it.
        return QString::fromUtf8(p, v.sqllen);
    }
    case SQL_VARYING: {
        if (null)
            return QVariant(QMetaType(QMetaType::QString));
        short n;
        std::memcpy(&n, p, sizeof n);
        // The two-byte length written by the engine, then that many bytes.
        return QString::fromUtf8(p + 2, n);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 zahl = 0;
        if (typ(v) == SQL_SHORT) {
            short s;
            std::memcpy(&s, p, sizeof s);
            zahl = s;
        } else if (typ(v) == SQL_LONG) {
            ISC_LONG l;
            std::memcpy(&l, p, sizeof l);
            zahl = l;
        } else {
            std::memcpy(&zahl, p, sizeof zahl);
        }
        // A scaled integer comes back as a double: 1235 at scale -2 gives 12.35.
        if (v.sqlscale < 0) {
            if (null)
                return QVariant(QMetaType(QMetaType::Double));
            return double(zahl) / std::pow(10.0, -v.sqlscale);
        }
        // An unscaled INT64 gives a long long; SHORT and LONG give an int.
        if (typ(v) == SQL_INT64) {
            if (null)
                return QVariant(QMetaType(QMetaType::LongLong));
            return zahl;
        }
        if (null)
            return QVariant(QMetaType(QMetaType::Int));
        return int(zahl);
    }
    case SQL_FLOAT: {
        if (null)
            return QVariant(QMetaType(QMetaType::Double));
        float f;
        std::memcpy(&f, p, sizeof f);
        return double(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        if (null)
            return QVariant(QMetaType(QMetaType::Double));
        double f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    case SQL_TYPE_DATE: {
        if (null)
            return QVariant(QMetaType(QMetaType::QDate));
        ISC_DATE datum;
        std::memcpy(&datum, p, sizeof datum);
        std::tm t;
        isc_decode_sql_date(&datum, &t);
        return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    }
    case SQL_TIMESTAMP: {
        if (null)
            return QVariant(QMetaType(QMetaType::QDateTime));
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        std::tm t;
        isc_decode_sql_date(&ts.timestamp_date, &t);
        return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), qZeit(ts.timestamp_time));
    }
    case SQL_TYPE_TIME: {
        if (null)
            return QVariant(QMetaType(QMetaType::QTime));
        ISC_TIME z;
        std::memcpy(&z, p, sizeof z);
        return qZeit(z);
    }
    case SQL_BOOLEAN:
        if (null)
            return QVariant(QMetaType(QMetaType::Bool));
        return *reinterpret_cast<const FB_BOOLEAN *>(p) != FB_FALSE;
    case SQL_BLOB: {
        if (null)
            return QVariant(QMetaType(QMetaType::QByteArray));
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The blob is read again at each call, from the current row's id.
        isc_blob_handle blob = 0;
        ISC_STATUS_ARRAY st;
        QByteArray daten;
        if (isc_open_blob2(st, &m_tr.d->db, &m_tr.d->tr, &blob, &id, 0, nullptr))
            return QVariant(QMetaType(QMetaType::QByteArray));
        char puffer[32768];
        for (;;) {
            unsigned short gelesen = 0;
            const ISC_STATUS r = isc_get_segment(st, &blob, &gelesen, sizeof puffer, puffer);
            // isc_segment means only part of a segment fitted, so both it and 0 append; any other
            // code, including end of blob, stops reading.
            if (r != 0 && r != isc_segment)
                break;
            daten.append(puffer, gelesen);
        }
        isc_close_blob(st, &blob);
        // Subtype 1 is text and is decoded as UTF-8; every other subtype is returned as bytes.
        if (v.sqlsubtype == 1)
            return QString::fromUtf8(daten);
        return daten;
    }
    default:
        return {};
    }
}

QVariant FbAnweisung::value(const QString &spalte) const
{
    if (!d->aus)
        return {};
    for (int i = 0; i < d->aus->sqld; ++i) {
        const XSQLVAR &v = d->aus->sqlvar[i];
        // The first column whose alias matches wins.
        if (QLatin1String(v.aliasname, v.aliasname_length).compare(spalte, Qt::CaseInsensitive) == 0)
            return value(i);
    }
    return {};
}

int FbAnweisung::numRowsAffected() const
{
    if (!d->stmt)
        return -1;
    const char frage[] = {isc_info_sql_records};
    char antwort[64] = {};
    ISC_STATUS_ARRAY st;
    if (isc_dsql_sql_info(st, &d->stmt, sizeof frage, frage, sizeof antwort, antwort) || antwort[0] != isc_info_sql_records)
        return -1;
    int zeilen = 0;
    // The reply starts with a tag and a two-byte length, which are skipped; then each item is a
    // tag, a two-byte length and a value. Only insert, update and delete counts are summed: an
    // update of 5 rows gives 5.
    const char *p = antwort + 3;
    const char *ende = antwort + sizeof antwort;
    while (p < ende && *p != isc_info_end) {
        const char art = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const int n = int(isc_vax_integer(p, len));
        p += len;
        if (art == isc_info_req_insert_count || art == isc_info_req_update_count || art == isc_info_req_delete_count)
            zeilen += n;
    }
    return zeilen;
}

void FbAnweisung::finish()
{
    d->zeileWartet = false;
    if (!d->cursorOffen)
        return;
    d->cursorOffen = false;
    ISC_STATUS_ARRAY st;
    // DSQL_close keeps the prepared statement, so exec may run it again.
    isc_dsql_free_statement(st, &d->stmt, DSQL_close);
}
