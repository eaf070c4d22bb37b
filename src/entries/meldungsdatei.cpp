#include "meldungsdatei.h"

#include "platform/dberror.h"
#include "platform/dbbind.h"

#include "starteruebernahme.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// "yyyy-mm-dd" of the file; ok = false when it is no date.
QDate dateiDatum(const QString &s, bool *ok)
{
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    *ok = d.isValid();
    return d;
}

QString keinDatum(const QString &s)
{
    return QStringLiteral("'%1' ist kein gültiges Datum").arg(s);
}

bool lesen(QXmlStreamReader &r, XmlKnoten *k)
{
    k->name = r.name().toString();
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            k->kinder.append(XmlKnoten());
            if (!lesen(r, &k->kinder.last()))
                return false;
            break;
        }
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Characters:
            k->text += r.text();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            r.raiseError(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
            return false;
        default:
            break;
        }
    }
    return false;
}

} // namespace

const XmlKnoten *XmlKnoten::kind(const QString &n) const
{
    for (const XmlKnoten &k : kinder)
        if (k.name == n)
            return &k;
    return nullptr;
}

QString XmlKnoten::wert(const QString &pfad) const
{
    const XmlKnoten *k = this;
    for (const QString &teil : pfad.split(QLatin1Char('/'))) {
        k = k->kind(teil);
        if (!k)
            return {};
    }
    return k->text;
}

bool LeseXmlBaum(const QString &datei, XmlKnoten *wurzel, QString *fehler)
{
    *wurzel = XmlKnoten();
    const QString zuGross = MeldedateiZuGross(datei);
    if (!zuGross.isEmpty()) {
        if (fehler)
            *fehler = zuGross;
        return false;
    }
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = f.errorString();
        return false;
    }
    QXmlStreamReader r(&f);
    bool wurzelGelesen = false;
    while (!r.atEnd() && !r.hasError()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD) {
            r.raiseError(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt"));
        } else if (t == QXmlStreamReader::StartElement) {
            if (!lesen(r, wurzel) && !r.hasError())
                r.raiseError(QStringLiteral("Unerwartetes Dateiende"));
            wurzelGelesen = true;
        }
    }
    if (!r.hasError() && !wurzelGelesen)
        r.raiseError(QStringLiteral("Kein Wurzelelement"));
    if (r.hasError()) {
        if (fehler)
            *fehler = QStringLiteral("Zeile %1: %2").arg(r.lineNumber()).arg(r.errorString());
        *wurzel = XmlKnoten();
        return false;
    }
    return true;
}

QString MeldedateiZuGross(const QString &datei)
{
    const QFileInfo fi(datei);
    if (fi.size() <= MeldedateiHoechstgroesse)
        return {};
    return QStringLiteral("Die Meldedatei ist mit %1 MB zu groß (höchstens %2 MB) und wird NICHT eingelesen !!!")
        .arg(fi.size() / (1000 * 1000))
        .arg(MeldedateiHoechstgroesse / (1000 * 1000));
}

bool GeheMeldungDurch(const XmlKnoten &root, MeldungsZiel &ziel, QString *fehler)
{
    if (root.name != QLatin1String("Kunstradmeldung"))
        return true;
    bool ok = false;
    int n = 1;
    for (const XmlKnoten &starter : root.kinder) {
        if (starter.name != QLatin1String("Starter"))
            continue;
        for (const XmlKnoten &teil : starter.kinder) {
            if (teil.name == QLatin1String("Kopf")) {
                MeldungsKopf k;
                k.DatumDatei = teil.wert(QStringLiteral("Bestleistung/DatumBestleistung"));
                if (!k.DatumDatei.isEmpty()) {
                    k.Datum = dateiDatum(k.DatumDatei, &ok);
                    if (!ok) {
                        *fehler = keinDatum(k.DatumDatei);
                        return false;
                    }
                }
                k.Startername = teil.wert(QStringLiteral("Startername"));
                k.Disziplin = teil.wert(QStringLiteral("Disziplin"));
                k.Punkte = teil.wert(QStringLiteral("Bestleistung/PunkteBestleistung"));
                k.Ort = teil.wert(QStringLiteral("Bestleistung/OrtBestleistung"));
                k.Aufgestellt = teil.wert(QStringLiteral("Aufgestellt"));
                k.Istsportgemeinschaft = teil.wert(QStringLiteral("Istsportgemeinschaft"));
                k.Geschlecht = teil.wert(QStringLiteral("GeschlechtStarter"));
                k.Email = teil.wert(QStringLiteral("Emailwertungsbericht"));
                k.VereinStarter = teil.wert(QStringLiteral("VereinStarter"));
                if (!ziel.Kopf(n, k, fehler))
                    return false;
            } else if (teil.name == QLatin1String("Sportler")) {
                MeldungsSportler a;
                a.GebdatDatei = teil.wert(QStringLiteral("Gebdat"));
                a.Gebdat = dateiDatum(a.GebdatDatei, &ok);
                if (!ok) {
                    *fehler = keinDatum(a.GebdatDatei);
                    return false;
                }
                a.Nachname = teil.wert(QStringLiteral("Nachname"));
                a.Vorname = teil.wert(QStringLiteral("Vorname"));
                a.UCIId = teil.wert(QStringLiteral("UCIId"));
                a.Strasse = teil.wert(QStringLiteral("Strasse"));
                a.Ort = teil.wert(QStringLiteral("Ort"));
                a.Telefon = teil.wert(QStringLiteral("Telefon"));
                a.Fax = teil.wert(QStringLiteral("Fax"));
                a.Email = teil.wert(QStringLiteral("Email"));
                a.LKZ = teil.wert(QStringLiteral("LKZ"));
                a.PLZ = teil.wert(QStringLiteral("PLZ"));
                a.Nation = teil.wert(QStringLiteral("Nation"));
                a.Geschlecht = teil.wert(QStringLiteral("Geschlecht"));
                if (!ziel.Sportler(n, a, fehler))
                    return false;
            } else if (teil.name == QLatin1String("Uebungen")) {
                for (const XmlKnoten &uebung : teil.kinder) {
                    if (uebung.name != QLatin1String("Uebung"))
                        continue;
                    MeldungsUebung u;
                    const QString rf = uebung.wert(QStringLiteral("Reihenfolge"));
                    u.Reihenfolge = rf.trimmed().toInt(&ok);
                    if (!ok) {
                        *fehler = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(rf);
                        return false;
                    }
                    u.Nr = uebung.wert(QStringLiteral("Nr"));
                    u.Deutsch = uebung.wert(QStringLiteral("Deutsch"));
                    u.Punkte = uebung.wert(QStringLiteral("Punkte"));
                    if (!ziel.Uebung(n, u, fehler))
                        return false;
                }
            }
        }
        ++n;
    }
    return true;
}

QString SpaltenPasser::operator()(int n, const char *spalte, const QString &feld, const QString &wert)
{
    const int b = m_breite.value(QString::fromLatin1(spalte), -1);
    if (b < 0 || wert.size() <= b)
        return wert;
    if (!feld.isEmpty() && !m_erster.contains(n))
        m_erster.insert(n, {feld, {b, wert}});
    return wert.left(b);
}

QMap<int, QString> SpaltenPasser::Ueberlang() const
{
    QMap<int, QString> out;
    for (auto it = m_erster.cbegin(); it != m_erster.cend(); ++it)
        if (m_namen.contains(it.key()))
            out.insert(it.key(), UeberlangText(m_namen.value(it.key()), it.value().first, it.value().second.first,
                                               it.value().second.second));
    return out;
}


namespace {
QVariant leerStattNull(const QString &s)
{
    return QVariant(s.isNull() ? QString(QLatin1String("")) : s);
}
}

void BindeAdresse(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsSportler &a)
{
    struct Feld
    {
        const char *param, *spalte, *name;
        const QString &wert;
    };
    const Feld felder[] = {{":Strasse", "STRASSE", "Strasse", a.Strasse}, {":Ort", "ORT", "Ort", a.Ort},
                           {":Telefon", "TELEFON", "Telefon", a.Telefon}, {":fax", "FAX", "Fax", a.Fax},
                           {":EMail", "EMAIL", "Email", a.Email},         {":LKZ", "LKZ", "LKZ", a.LKZ},
                           {":PLZ", "PLZ", "PLZ", a.PLZ},                 {":nation", "NATION", "Nation", a.Nation},
                           {":geschlecht", "GESCHLECHT", "Geschlecht", a.Geschlecht}};
    for (const Feld &f : felder)
        q.bindValue(QString::fromLatin1(f.param),
                    leerStattNull(passe(n, tabelle + QLatin1Char('.') + QLatin1String(f.spalte),
                                        QString::fromLatin1(f.name), f.wert)));
}

void BindeUebung(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsUebung &u)
{
    const auto spalte = [&tabelle](const char *s) { return tabelle + QLatin1Char('.') + QLatin1String(s); };
    q.bindValue(QStringLiteral(":WeboNr"), n);
    q.bindValue(QStringLiteral(":nr"), leerStattNull(passe(n, spalte("NR"), QStringLiteral("Übungsnummer"), u.Nr)));
    q.bindValue(QStringLiteral(":reihenfolge"), u.Reihenfolge);
    q.bindValue(QStringLiteral(":deutsch"),
                leerStattNull(passe(n, spalte("DEUTSCH"), QStringLiteral("Übungstext"), u.Deutsch)));
    q.bindValue(QStringLiteral(":pkt"),
                leerStattNull(passe(n, spalte("PKT"), QStringLiteral("Punkte"),
                                    QString(u.Punkte).replace(QLatin1Char('.'), QLatin1Char(',')))));
}

void BindeKopf(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsKopf &k)
{
    passe.Startername(n, k.Startername);
    const auto p = [&](const char *spalte, const QString &feld, const QString &wert) {
        return leerStattNull(passe(n, tabelle + QLatin1Char('.') + QLatin1String(spalte), feld, wert));
    };
    const auto komma = [](QString s) { return s.replace(QLatin1Char('.'), QLatin1Char(',')); };
    q.bindValue(QStringLiteral(":WeboNr"), n);
    q.bindValue(QStringLiteral(":Weboname"), p("WEBONAME", QStringLiteral("Startername"), k.Startername));
    q.bindValue(QStringLiteral(":Diszi"), p("DISZI", QStringLiteral("Disziplin"), k.Disziplin));
    q.bindValue(QStringLiteral(":Bestl"), p("BESTL", QStringLiteral("Bestleistung"), komma(k.Punkte)));
    q.bindValue(QStringLiteral(":Ort"), p("ORT", QStringLiteral("Ort der Bestleistung"), k.Ort));
    q.bindValue(QStringLiteral(":Aufgestellt"), p("AUFGESTELLT", QStringLiteral("Aufgestellt"), komma(k.Aufgestellt)));
    q.bindValue(QStringLiteral(":Meldename"), DbBind::nullOf(QMetaType::QString));
    q.bindValue(QStringLiteral(":Mail"), p("EMAIL", QStringLiteral("E-Mail"), k.Email));
    q.bindValue(QStringLiteral(":Geschlecht"), p("GESCHLECHT", QStringLiteral("Geschlecht"), k.Geschlecht));
}

void BindeNamen(FbAnweisung &q, SpaltenPasser &passe, int n, const QString &tabelle, const MeldungsSportler &a)
{
    const auto spalte = [&tabelle](const char *s) { return tabelle + QLatin1Char('.') + QLatin1String(s); };
    const QString name = passe(n, spalte("NAME"), QStringLiteral("Nachname"), a.Nachname);
    const QString vorname = passe(n, spalte("VORNAME"), QStringLiteral("Vorname"), a.Vorname);
    q.bindValue(QStringLiteral(":name"), leerStattNull(name));
    q.bindValue(QStringLiteral(":Vorname"), leerStattNull(vorname));
    q.bindValue(QStringLiteral(":SPLizenz"), leerStattNull(passe(n, spalte("SPLIZENZ"), QStringLiteral("UCI-Id"), a.UCIId)));
    q.bindValue(QStringLiteral(":Vollname"),
                leerStattNull(passe(n, spalte("VOLLNAME"), QString(), name + QStringLiteral(", ") + vorname)));
    q.bindValue(QStringLiteral(":Vollname2"),
                leerStattNull(passe(n, spalte("VOLLNAME2"), QString(), vorname + QLatin1Char(' ') + name)));
}

bool EinfuegeZiel::vorbereiten(const QString &sqlBogen, const QString &sqlPerson, const QString &sqlUebung,
                               QString *fehler)
{
    for (const auto &[q, sql] : {std::pair{&bogen, sqlBogen}, std::pair{&person, sqlPerson}, std::pair{&uebung, sqlUebung}})
        if (!q->prepare(sql)) {
            *fehler = q->fehler();
            return false;
        }
    return true;
}

bool EinfuegeZiel::Uebung(int n, const MeldungsUebung &u, QString *fehler)
{
    BindeUebung(uebung, m_passe, n, m_uebungTabelle, u);
    return ausfuehren(uebung, fehler);
}

bool EinfuegeZiel::ausfuehren(FbAnweisung &q, QString *fehler)
{
    if (q.exec())
        return true;
    if (fehler)
        *fehler = q.fehler();
    return false;
}
