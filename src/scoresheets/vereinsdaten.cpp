/*
 * Reads and writes the one club row of table allgemein, and opens the lookup lists for its dialog.
 * LeseAllgemein fills an AllgemeinZeile from the first row it reads, holding the federation and
 * person keys as text and the logo as bytes. SchreibeAllgemein binds every field back in one
 * update inside a transaction and finds the row by the club name it was read with. Errors from
 * either leave through the optional fehler text via fehlerVon. The Vereinsdaten functions hand
 * fixed statements to OeffneListe, or return the music start statement for the caller to run.
 */
#include "vereinsdaten.h"

#include "core/datenliste.h"
#include "platform/dbbind.h"
#include "platform/transaction.h"

namespace {
const char *const AllgemeinSql =
    "select verein,verband,wettbewerb,tagort,veranstalter,person_id,           logo from allgemein;";
// Every column is set in one statement, so the whole row is replaced by the dialog's values; the
// WHERE clause finds the row through OLD_VEREIN.
const char *const AllgemeinModifySql =
    "update allgemein set   LOGO = :LOGO,   PERSON_ID = :PERSON_ID,   TAGORT = :TAGORT,   VERANSTALTER = :VERANSTALTER,   "
    "VERBAND = :VERBAND,   VEREIN = :VEREIN,   WETTBEWERB = :WETTBEWERB where   VEREIN = :OLD_VEREIN";
const char *const LVSql = "select * from lv;";
const char *const MusikStartSql = "select * from musikzeichen order by musikstart;";
const char *const MeldeAdressenSql =
    "select vollname, person_id from person where istwettbewerb=1 order by name,vorname;";

// A NULL text column travels back as NULL, not as an empty text.
QVariant textWert(const QVariant &v)
{
    // Any other value is bound as its text form, so a non-text value held in a QVariant field is
    // written as text.
    return v.isNull() ? DbBind::nullOf(QMetaType::QString) : QVariant(v.toString());
}

// Copies the error text when a target is given and always returns false, so a caller can fail with
// a single return fehlerVon(...).
bool fehlerVon(const DbFehler &f, QString *fehler)
{
    if (fehler)
        *fehler = f.text();
    return false;
}
}

// The row is reset first, so on an error or an empty table the caller sees vorhanden false and
// empty fields.
bool LeseAllgemein(QSqlDatabase db, AllgemeinZeile *zeile, QString *fehler)
{
    *zeile = AllgemeinZeile();
    const DbErgebnis<DbZeilen> r = Db::lies(db, QString::fromUtf8(AllgemeinSql));
    if (!r)
        return fehlerVon(r.fehler(), fehler);
    const DbZeilen &z = r.wert();
    // An empty table is no error: the result is true and vorhanden stays false.
    if (z.isEmpty())
        return true;
    zeile->vorhanden = true;
    zeile->verein = z.wert(0, QStringLiteral("VEREIN"));
    // Keys are held as text; the header's rule that empty means none meets DbBind::key again when
    // the row is written.
    zeile->verband = DbBind::keyText(z.wert(0, QStringLiteral("VERBAND")));
    zeile->personId = DbBind::keyText(z.wert(0, QStringLiteral("PERSON_ID")));
    zeile->wettbewerb = z.wert(0, QStringLiteral("WETTBEWERB"));
    zeile->tagort = z.wert(0, QStringLiteral("TAGORT"));
    zeile->veranstalter = z.wert(0, QStringLiteral("VERANSTALTER"));
    const QVariant logo = z.wert(0, QStringLiteral("LOGO"));
    // A NULL logo stays an invalid QVariant, so hatLogo is false; otherwise the bytes are kept as
    // they were read.
    zeile->logo = logo.isNull() ? QVariant() : QVariant(logo.toByteArray());
    return true;
}

bool SchreibeAllgemein(QSqlDatabase db, const AllgemeinZeile &zeile, QString *fehler)
{
    // Every early return below comes before commit, so nothing of a failed or refused update is
    // committed.
    TransactionGuard tr(db);
    if (!tr.active())
        return fehlerVon(DbFehler::ausVerbindung(db), fehler);
    // With no picture, LOGO is bound as a NULL typed as bytes rather than as an untyped QVariant.
    const DbErgebnis<int> r = Db::schreib(
        db, QString::fromUtf8(AllgemeinModifySql),
        QVariantMap{{QStringLiteral("LOGO"), zeile.hatLogo() ? QVariant(zeile.logo.toByteArray())
                                                             : DbBind::nullOf(QMetaType::QByteArray)},
                    {QStringLiteral("PERSON_ID"), DbBind::key(zeile.personId)},
                    {QStringLiteral("TAGORT"), textWert(zeile.tagort)},
                    {QStringLiteral("VERANSTALTER"), textWert(zeile.veranstalter)},
                    {QStringLiteral("VERBAND"), DbBind::key(zeile.verband)},
                    {QStringLiteral("VEREIN"), textWert(zeile.verein)},
                    {QStringLiteral("WETTBEWERB"), textWert(zeile.wettbewerb)},
                    {QStringLiteral("OLD_VEREIN"), textWert(zeile.verein)}});
    if (!r)
        return fehlerVon(r.fehler(), fehler);
    // The row is found by the club name it had when read: another user
    // changed or removed it meanwhile.
    if (r.wert() < 1) {
        if (fehler)
            *fehler = QStringLiteral("Die Vereinsdaten wurden inzwischen von einem anderen Benutzer geändert.");
        return false;
    }
    // A failed commit reports the connection's error text, the same way a failed start does.
    if (!tr.commit())
        return fehlerVon(DbFehler::ausVerbindung(db), fehler);
    return true;
}

namespace Vereinsdaten {
DbFehler OeffneVerbaende(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, QString::fromUtf8(LVSql));
}

DbFehler OeffneMeldeAdressen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, QString::fromUtf8(MeldeAdressenSql));
}

// Returns the statement itself, not its rows; the caller runs it to fill the lookup list.
QString MusikStartListe()
{
    return QString::fromUtf8(MusikStartSql);
}
}
