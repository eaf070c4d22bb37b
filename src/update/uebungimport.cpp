/*
 * Imports an update's catalogue files into table uebung. Each public import fills an Art
 * (statement, code page, abort line) and a per-line lambda, then calls importiere. importiere
 * reads the file, opens one FbTransaktion, prepares the statement once and feeds every line
 * through the lambda, and the first refused line rolls everything back. Per-line log lines are
 * collected and written with a closing line only after a successful commit; a failed import writes
 * its own lines through abbrechen instead.
 */
#include "uebungimport.h"

#include "platform/dberror.h"
#include "updatedateien.h"
#include "updateglobals.h"
#include "updatelog.h"

#include "platform/dbbind.h"
#include "platform/fbanweisung.h"
#include "platform/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace VarnoUpdate {

// FbAnweisung binds the placeholders by position, 0 to 8, in the order they are listed here.
const QString SqlUebungEinfueg = QStringLiteral(
    "insert into uebung(nr,deutsch, englisch,punkte,uebziffer,pkt,gueltigvon,gueltigbis,franzoesisch)\n"
    "values(:nr,:deutsch,:englisch,:punkte,:uebziffer,:pkt,:gueltigvon,:gueltigbis,:franzoesisch);");
// These are bound as text 0, nr 1 and gueltigvon 2, because an exercise is named by its number and
// start date.
const QString SqlTexteEnglisch =
    QStringLiteral("update uebung set englisch=:Englisch where nr=:nr and gueltigvon=:gueltigvon;");
const QString SqlTexteTschechisch =
    QStringLiteral("update uebung set tschechisch=:Tschechisch where nr=:nr and gueltigvon=:gueltigvon;");

namespace {
// Czech numbers are taken as they stand, but the database ignores trailing
// blanks when it compares texts: a number written with them is matched exactly.
const QString SqlTexteTschechischGenau = QStringLiteral(
    "update uebung set tschechisch=:Tschechisch where nr=:nr and gueltigvon=:gueltigvon and char_length(nr)=:laenge;");
}

namespace {

// Dates of the import files are "dd.mm.yyyy"; an empty or malformed date is refused.
bool leseDatum(const QString &feld, const QString &name, QDate *d, QString *fehler)
{
    *d = DbBind::parseDate(feld);
    // For example, a blank field reports "<name> fehlt", while any other unreadable field is
    // quoted as it was given.
    if (d->isValid())
        return true;
    *fehler = feld.trimmed().isEmpty() ? name + QStringLiteral(" fehlt")
                                       : name + QStringLiteral(" \"") + feld + QStringLiteral("\" ungültig");
    return false;
}

// Texts are bound as empty texts, never as NULL.
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString datenbankFehler(const FbAnweisung &q)
{
    return QStringLiteral("Datenbank: ") + q.fehler().simplified();
}

// What differs between the three imports.
struct Art
{
    QString sql;
    const char *codepage;
    QString abbruch; // closing line of a rolled-back import
};

// Runs one import: `zeile` binds and executes one line and returns the log
// line for it (empty with fehler set when the line is refused).
ImportErgebnis importiere(QSqlDatabase db, const QString &datei, const Art &art, const ImportSchritt &schritt,
                          const ImportAbschluss &abschluss,
                          const std::function<bool(FbTransaktion &, FbAnweisung &, const QString &, QString *log,
                                                   QString *fehler, ImportErgebnis *)> &zeile,
                          QStringList *log)
{
    ImportErgebnis erg;
    const QString name = QFileInfo(datei).fileName();
    // Reports a stop and clears the counts, since nothing written survives the rollback. It logs
    // the line number and text when nr is above 0, else just the reason, and then art.abbruch.
    auto abbrechen = [&](int nr, const QString &grund, const QString &text) {
        erg.ok = false;
        erg.fehlerZeile = nr;
        erg.fehler = grund;
        erg.geschrieben = 0;
        erg.nichtGefunden = 0;
        QStringList l;
        if (nr > 0)
            l << QStringLiteral("Zeile ") + QString::number(nr) + QStringLiteral(" von ") + name
                     + QStringLiteral(" NICHT importiert (") + grund + QStringLiteral("): ") + text;
        else
            l << name + QStringLiteral(" NICHT importiert (") + grund + QStringLiteral(")");
        l << art.abbruch;
        SchreibeUpdateLog(l);
        return erg;
    };

    QStringList zeilen;
    if (!LeseZeilen(datei, &zeilen, art.codepage))
        return abbrechen(0, QStringLiteral("Datei nicht lesbar"), {});
    // The line count is set as soon as the file is read, even if the import fails later.
    erg.zeilen = int(zeilen.size());

    FbTransaktion tr(db);
    // Whether the connection is still of use, for every way out below.
    const auto aus = [&](ImportErgebnis e) {
        e.unbrauchbar = tr.unbrauchbar();
        e.art = tr.unbrauchbarArt();
        return e;
    };
    if (!tr.active())
        return aus(abbrechen(0, QStringLiteral("Datenbank: ") + tr.fehler().simplified(), {}));
    // One prepared statement serves every line of the file in this one transaction.
    FbAnweisung q(tr);
    if (!q.prepare(art.sql))
        return aus(abbrechen(0, datenbankFehler(q), {}));

    for (int i = 0; i < zeilen.size(); ++i) {
        // schritt runs before each line, so it is also called for the line that fails.
        if (schritt)
            schritt();
        QString zeilenLog, fehler;
        // Line numbers in the log count from 1, so the third line, i = 2, is reported as Zeile 3.
        if (!zeile(tr, q, zeilen.at(i), &zeilenLog, &fehler, &erg)) {
            // The rollback comes before the report, so no line of this file stays in the
            // catalogue.
            tr.rollback();
            return aus(abbrechen(i + 1, fehler, zeilen.at(i)));
        }
        log->append(zeilenLog);
    }
    // abschluss runs in the same transaction after the last line, so its work and the import
    // commit or roll back together.
    if (abschluss) {
        QString fehler;
        if (!abschluss(tr, &fehler)) {
            tr.rollback();
            return aus(abbrechen(0, fehler, {}));
        }
    }
    if (!tr.commit()) {
        // A failed commit still goes through abbrechen for the log and the zeroed counts, which it
        // sets in erg by reference. unbekannt then marks that the outcome is not known.
        abbrechen(0, QStringLiteral("Datenbank: ") + tr.fehler().simplified(), {});
        erg.unbekannt = true;
        return aus(erg);
    }
    return erg;
}

ImportErgebnis importiereTexte(QSqlDatabase db, const QString &datei, const ImportSchritt &schritt,
                              const ImportAbschluss &abschluss, bool tschechisch)
{
    const QString sprache = tschechisch ? QStringLiteral("Tschechisch") : QStringLiteral("Englisch");
    // English text lines are trimmed and read as windows-1252, while Czech ones are kept as they
    // stand and read as windows-1250.
    const Art art{tschechisch ? SqlTexteTschechisch : SqlTexteEnglisch,
                  tschechisch ? "windows-1250" : "windows-1252",
                  QStringLiteral("Import Übungstexte ") + sprache
                      + QStringLiteral(" abgebrochen - kein Übungstext geändert")};
    QStringList log;
    // This statement is prepared when a number with trailing blanks first needs it, then reused
    // for every later such line in the same transaction.
    std::unique_ptr<FbAnweisung> exakt;
    ImportErgebnis erg = importiere(
        db, datei, art, schritt, abschluss,
        [&](FbTransaktion &tr, FbAnweisung &q, const QString &z, QString *zeilenLog, QString *fehler,
            ImportErgebnis *e) {
            UebungstextZeile u;
            if (!LeseUebungstextZeile(z, !tschechisch, &u, fehler))
                return false;
            // For example, nr "12 " goes to the exact statement with laenge 3, so an exercise
            // numbered "12" is not matched. English numbers are trimmed and never take this path.
            const bool genau = u.nr.size() > 0 && u.nr.back().isSpace();
            if (genau && !exakt) {
                exakt = std::make_unique<FbAnweisung>(tr);
                if (!exakt->prepare(SqlTexteTschechischGenau)) {
                    *fehler = datenbankFehler(*exakt);
                    return false;
                }
            }
            FbAnweisung &stmt = genau ? *exakt : q;
            stmt.bindValue(0, text(u.text));
            stmt.bindValue(1, u.nr);
            stmt.bindValue(2, DbBind::date(u.gueltigvon));
            if (genau)
                stmt.bindValue(3, int(u.nr.size()));
            if (!stmt.exec()) {
                *fehler = datenbankFehler(stmt);
                return false;
            }
            // The log shows field 1 untrimmed, as the file has it.
            const QString feld1 = Lesefeld(1, z);
            // A line that matches no exercise is no error: it is counted in nichtGefunden and
            // logged, and the import goes on.
            if (stmt.numRowsAffected() > 0) {
                ++e->geschrieben;
                *zeilenLog = QStringLiteral("Übungstext ") + feld1 + QLatin1Char(' ') + sprache
                             + QStringLiteral(" eingefügt");
            } else {
                ++e->nichtGefunden;
                *zeilenLog = QStringLiteral("Übungstext ") + feld1 + QLatin1Char(' ') + sprache
                             + QStringLiteral(" NICHT gefunden");
            }
            return true;
        },
        &log);
    // Only a committed import writes its line logs, because a failed one has already logged
    // through abbrechen.
    if (erg.ok) {
        log << (tschechisch ? QStringLiteral("Übungstexte Tschechisch erfolgreich importiert")
                            : QStringLiteral("Übungstexte Englisch importiert"));
        SchreibeUpdateLog(log);
    }
    return erg;
}
}

bool LeseUebungZeile(const QString &zeile, UebungZeile *u, QString *fehler)
{
    const QString feld1 = Lesefeld(1, zeile);
    u->nr = feld1.trimmed();
    if (u->nr.isEmpty()) {
        *fehler = QStringLiteral("Übungsnummer fehlt");
        return false;
    }
    // This takes the first character of field 1 before trimming, so a number with a leading blank
    // gives a blank uebziffer.
    u->uebziffer = feld1.left(1);
    u->deutsch = Lesefeld(2, zeile).trimmed();
    u->punkte = Lesefeld(3, zeile).trimmed();
    if (u->punkte.isEmpty()) {
        *fehler = QStringLiteral("Punkte fehlen");
        return false;
    }
    // The text stays in punkte as written, and its number goes to pkt.
    if (!DbBind::parsePoints(u->punkte, &u->pkt)) {
        *fehler = QStringLiteral("Punkte \"") + u->punkte + QStringLiteral("\" ungültig");
        return false;
    }
    // Gültig bis is read only when Gültig von was valid, so fehler names the first bad date.
    if (!leseDatum(Lesefeld(4, zeile), QStringLiteral("Gültig von"), &u->gueltigvon, fehler)
        || !leseDatum(Lesefeld(5, zeile), QStringLiteral("Gültig bis"), &u->gueltigbis, fehler))
        return false;
    u->englisch = Lesefeld(6, zeile).trimmed();
    u->franzoesisch = Lesefeld(7, zeile).trimmed();
    return true;
}

bool LeseUebungstextZeile(const QString &zeile, bool trimmen, UebungstextZeile *u, QString *fehler)
{
    // With trimmen false every field stays as written, but the emptiness check below still trims,
    // so a number made only of blanks is refused.
    auto feld = [&](int n) { return trimmen ? Lesefeld(n, zeile).trimmed() : Lesefeld(n, zeile); };
    u->nr = feld(1);
    if (u->nr.trimmed().isEmpty()) {
        *fehler = QStringLiteral("Übungsnummer fehlt");
        return false;
    }
    u->text = feld(2);
    // Field 3 is the start date that, together with the number, picks the exercise to update.
    return leseDatum(feld(3), QStringLiteral("Gültig von"), &u->gueltigvon, fehler);
}

ImportErgebnis ImportiereUebungen(QSqlDatabase db, const QString &datei, const ImportSchritt &schritt,
                                  const ImportAbschluss &abschluss)
{
    const Art art{SqlUebungEinfueg, "windows-1252",
                  QStringLiteral("Import Übungen abgebrochen - keine Übung eingefügt")};
    QStringList log;
    // This holds field 4 of the last inserted line, as written, for the closing log line.
    QString letzteVon;
    ImportErgebnis erg = importiere(
        db, datei, art, schritt, abschluss,
        [&](FbTransaktion &, FbAnweisung &q, const QString &z, QString *zeilenLog, QString *fehler, ImportErgebnis *e) {
            UebungZeile u;
            if (!LeseUebungZeile(z, &u, fehler))
                return false;
            q.bindValue(0, u.nr);
            q.bindValue(1, text(u.deutsch));
            q.bindValue(2, text(u.englisch));
            // punkte goes in as text and pkt as its number, both taken from field 3.
            q.bindValue(3, text(u.punkte));
            q.bindValue(4, text(u.uebziffer));
            q.bindValue(5, u.pkt);
            q.bindValue(6, DbBind::date(u.gueltigvon));
            q.bindValue(7, DbBind::date(u.gueltigbis));
            q.bindValue(8, text(u.franzoesisch));
            if (!q.exec()) {
                *fehler = datenbankFehler(q);
                return false;
            }
            ++e->geschrieben;
            letzteVon = Lesefeld(4, z);
            *zeilenLog = QStringLiteral("Übung ") + Lesefeld(1, z) + QStringLiteral(" eingefügt");
            return true;
        },
        &log);
    if (erg.ok) {
        // The update package may leave this scratch file behind, whatever the import was called.
        QFile::remove(UpdateOrdner() + QStringLiteral("datem.tmp"));
        log << QStringLiteral("Übungen gültig von ") + letzteVon + QStringLiteral(" erfolgreich importiert");
        SchreibeUpdateLog(log);
    }
    return erg;
}

ImportErgebnis ImportiereTexteEnglisch(QSqlDatabase db, const QString &datei, const ImportSchritt &schritt,
                                       const ImportAbschluss &abschluss)
{
    return importiereTexte(db, datei, schritt, abschluss, false);
}

ImportErgebnis ImportiereTexteTschechisch(QSqlDatabase db, const QString &datei, const ImportSchritt &schritt,
                                          const ImportAbschluss &abschluss)
{
    return importiereTexte(db, datei, schritt, abschluss, true);
}
}
