#include "uebungsliste.h"

#include "platform/dberror.h"
#include "platform/dbbind.h"

#include <QStringList>
#include <cmath>

namespace Uebungsliste {

namespace {
int findePosition(const QList<int> &positionen, int position, int ab = 0)
{
    for (int i = ab; i < positionen.size(); ++i)
        if (positionen.at(i) == position)
            return i;
    return -1;
}

const char *const kTextSpalten[] = {"Deutsch", "Englisch", "Franzoesisch", "Ungarisch", "Tschechisch", "Slovakisch"};
}

Plan einfuegen(const QList<int> &positionen, int sel)
{
    Plan p;
    p.ausfuehren = true;
    if (positionen.isEmpty()) {
        p.neuePosition = 1;
        p.auswahl = 1;
        return p;
    }
    if (sel < 0 || sel >= positionen.size())
        sel = int(positionen.size()) - 1;
    const int neu = positionen.at(sel) + 1;
    p.neuePosition = neu;
    p.auswahl = neu;
    const int ab = findePosition(positionen, neu);
    if (ab >= 0) {
        int next = neu + 1;
        for (int i = ab; i < positionen.size(); ++i)
            p.aenderungen.append({i, next++});
    }
    return p;
}

Plan loeschen(const QList<int> &positionen, int sel)
{
    Plan p;
    if (sel < 0 || sel >= positionen.size())
        return p;
    p.ausfuehren = true;
    const int pos = positionen.at(sel);
    QList<int> rest = positionen;
    rest.removeAt(sel);
    const int ab = findePosition(rest, pos + 1);
    if (ab >= 0) {
        int next = pos;
        for (int i = ab; i < rest.size(); ++i)
            p.aenderungen.append({i < sel ? i : i + 1, next++});
    }
    p.auswahl = pos;
    p.hatErsatz = true;
    p.ersatzAuswahl = pos - 1;
    return p;
}

Plan hoch(const QList<int> &positionen, int sel)
{
    Plan p;
    if (sel <= 0 || sel >= positionen.size())
        return p;
    const int r = positionen.at(sel);
    if (r <= 1)
        return p;
    p.ausfuehren = true;
    p.aenderungen = {{sel - 1, positionen.at(sel - 1) + 1}, {sel, r - 1}};
    p.auswahl = r - 1;
    return p;
}

Plan runter(const QList<int> &positionen, int sel)
{
    Plan p;
    if (sel < 0 || sel + 1 >= positionen.size())
        return p;
    const int r = positionen.at(sel);
    if (r >= positionen.size())
        return p;
    p.ausfuehren = true;
    p.aenderungen = {{sel + 1, positionen.at(sel + 1) - 1}, {sel, r + 1}};
    p.auswahl = r + 1;
    return p;
}

Plan neuNummerieren(const QList<int> &positionen)
{
    Plan p;
    p.ausfuehren = true;
    for (int i = 0; i < positionen.size(); ++i)
        p.aenderungen.append({i, i + 1});
    return p;
}

bool hoechstzahlErreicht(int anzahl, int uebzahl) { return anzahl >= uebzahl; }

int pruefsumme(const QList<QPair<int, QString>> &uebungen)
{
    QString text;
    for (const auto &u : uebungen)
        text += QString::number(u.first) + u.second.trimmed();
    // FNV-1a over the UTF-8 bytes, kept positive for the integer column.
    quint32 h = 2166136261u;
    for (const char c : text.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return int(h & 0x7fffffffu);
}

int spracheIndex(const QString &sprache)
{
    bool ok = false;
    const int i = sprache.trimmed().toInt(&ok);
    return ok && i >= 0 && i <= 5 ? i : 0;
}

QString textSpalte(int sprache)
{
    if (sprache < 0 || sprache > 5)
        sprache = 0;
    return QString::fromLatin1(kTextSpalten[sprache]);
}

QString sortierSpalte(const QString &spalte)
{
    QStringList erlaubt{QStringLiteral("Nr"), QStringLiteral("Punkte"), QStringLiteral("Uebung_Id")};
    for (const char *t : kTextSpalten)
        erlaubt << QString::fromLatin1(t);
    for (const QString &e : erlaubt)
        if (e.compare(spalte.trimmed(), Qt::CaseInsensitive) == 0)
            return e;
    return QStringLiteral("Nr");
}

QString katalogSql(int sprache, const QString &sortierung)
{
    // Only the text of the language shown: the other five are long and unused.
    return QStringLiteral(
               "select Uebung.Nr,Uebung.%3,Uebung.Punkte,Uebung.Uebung_Id\n"
               "from Disziplin join Uebung on Disziplin.UebZiffer=Uebung.UebZiffer\n"
               "where uebung.gueltigvon<=? and (uebung.gueltigbis>=? or uebung.gueltigbis is NULL)\n"
               "and Disziplin.Diszi_Id=?\n"
               "and uebung.%1 like ?\n"
               "order by Uebung.%2")
        .arg(textSpalte(sprache).toLower(), sortierSpalte(sortierung), textSpalte(sprache));
}

QString punkteText(double punkte) { return DbBind::formatPoints(punkte + 0.0); }

double punkteSumme(double summe, double punkte)
{
    const double s = std::round((summe + punkte) * 100.0) / 100.0;
    return s == 0.0 ? 0.0 : s; // no "-0,00"
}

double punkteWert(const QString &text)
{
    double v = 0;
    return DbBind::parsePoints(text, &v) ? v : 0.0;
}
}

#include "core/varnodatmodib.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Uebungsliste {

QString grund(const QSqlError &e)
{
    return QStringLiteral("Grund: ") + DbError::text(e);
}

Status gesperrt(QSqlDatabase db, const QString &webo,
                const std::function<Status(const QList<Zeile> &, QString *)> &arbeit, QString *fehler)
{
    for (int versuch = 0; versuch < 10; ++versuch) {
        if (!db.transaction()) {
            *fehler = grund(db.lastError());
            return Status::Fehler;
        }
        QSqlQuery sperre(db);
        sperre.prepare(QStringLiteral("update wertungsbogen set webo_id=webo_id where webo_id=?"));
        sperre.addBindValue(DbBind::key(webo));
        if (!sperre.exec()) {
            const QSqlError e = sperre.lastError();
            db.rollback();
            if (DbError::kindOf(e) == DbError::Kind::LockConflict)
                continue; // the other client has committed: read its state anew
            *fehler = grund(e);
            return Status::Fehler;
        }
        if (sperre.numRowsAffected() < 1) {
            db.rollback();
            return Status::Fehlt;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select webo_uebung.webo_uebung_id, webo_uebung.reihenfolge, uebung.nr, uebung.punkte "
                                 "from webo_uebung left join uebung on webo_uebung.uebung_id=uebung.uebung_id "
                                 "where webo_uebung.webo_id=? order by webo_uebung.reihenfolge, webo_uebung.webo_uebung_id"));
        q.addBindValue(DbBind::key(webo));
        if (!q.exec()) {
            *fehler = grund(q.lastError());
            db.rollback();
            return Status::Fehler;
        }
        QList<Zeile> zeilen;
        while (q.next())
            zeilen.append({DbBind::keyText(q.value(0)), q.value(1).toInt(), q.value(2).toString(),
                           q.value(3).isNull() ? QString() : q.value(3).toString()});
        if (q.lastError().isValid()) { // a fetch that broke off: the list is not whole
            *fehler = grund(q.lastError());
            db.rollback();
            return Status::Fehler;
        }
        q.finish();
        const Status s = arbeit(zeilen, fehler);
        if (s != Status::Ok) {
            db.rollback();
            return s;
        }
        if (!db.commit()) {
            *fehler = grund(db.lastError());
            db.rollback();
            return Status::Fehler;
        }
        return Status::Ok;
    }
    *fehler = QStringLiteral("Grund: Der Wertungsbogen wird gerade von einem anderen Benutzer bearbeitet.");
    return Status::Fehler;
}

bool positionenSchreiben(QSqlDatabase db, const QList<Zeile> &zeilen, const QList<Aenderung> &aenderungen,
                         QString *fehler)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update WEBO_UEBUNG set REIHENFOLGE = ? where WEBO_UEBUNG_ID = ?"));
    for (const auto &a : aenderungen) {
        q.addBindValue(a.position);
        q.addBindValue(DbBind::key(zeilen.at(a.zeile).id));
        if (!q.exec()) {
            *fehler = grund(q.lastError());
            return false;
        }
    }
    return true;
}

double summe(const QList<Zeile> &zeilen)
{
    double s = 0;
    for (const Zeile &z : zeilen)
        if (!z.punkte.trimmed().isEmpty())
            s = punkteSumme(s, punkteWert(z.punkte));
    return s;
}

bool aufgestelltSchreiben(QSqlDatabase db, const QString &webo, const QList<Zeile> &zeilen, bool mitPruefsumme,
                          QString *fehler)
{
    QSqlQuery q(db);
    if (mitPruefsumme) {
        QList<QPair<int, QString>> liste;
        for (const Zeile &z : zeilen)
            liste.append({z.position, z.nr});
        q.prepare(QStringLiteral("update wertungsbogen set AUFGESTELLT = ?, PRUEFSUMME = ? where WEBO_ID = ?"));
        q.addBindValue(punkteText(summe(zeilen)));
        q.addBindValue(pruefsumme(liste));
    } else {
        q.prepare(QStringLiteral("update wertungsbogen set AUFGESTELLT = ? where WEBO_ID = ?"));
        q.addBindValue(punkteText(summe(zeilen)));
    }
    q.addBindValue(DbBind::key(webo));
    if (!q.exec()) {
        *fehler = grund(q.lastError());
        return false;
    }
    return true;
}

int index(const QList<Zeile> &zeilen, const QString &id)
{
    for (int i = 0; i < zeilen.size(); ++i)
        if (!id.isEmpty() && zeilen.at(i).id == id)
            return i;
    return -1;
}

QList<int> positionen(const QList<Zeile> &zeilen)
{
    QList<int> out;
    for (const Zeile &z : zeilen)
        out << z.position;
    return out;
}

Status einfuegen(QSqlDatabase db, const QString &webo, const QString &uebungId, const QString &hinter, int uebzahl,
                 int *neuePosition, QString *fehler)
{
    return gesperrt(db, webo, [&](const QList<Zeile> &zeilen, QString *f) {
        if (hoechstzahlErreicht(int(zeilen.size()), uebzahl))
            return Status::Voll;
        const Plan plan = einfuegen(positionen(zeilen), index(zeilen, hinter));
        if (!positionenSchreiben(db, zeilen, plan.aenderungen, f))
            return Status::Fehler;
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("insert into webo_uebung(webo_id,uebung_id,reihenfolge) values(?,?,?);"));
        ins.addBindValue(DbBind::key(webo));
        ins.addBindValue(DbBind::key(uebungId));
        ins.addBindValue(plan.neuePosition);
        if (!ins.exec()) {
            *f = grund(ins.lastError());
            return Status::Fehler;
        }
        *neuePosition = plan.neuePosition;
        return Status::Ok;
    }, fehler);
}
}
