#include "uebungsliste.h"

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
