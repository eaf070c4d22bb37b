#include "vnadressenliste.h"

#include "personendaten.h"
#include "platform/dbbind.h"

TPersonListe::TPersonListe(QObject *parent)
    : QAbstractTableModel(parent)
{
}

const QStringList &TPersonListe::Felder()
{
    static const QStringList felder{
        QStringLiteral("NAME"),        QStringLiteral("VORNAME"),       QStringLiteral("GEBDAT"),
        QStringLiteral("STRASSE"),     QStringLiteral("LKZ"),           QStringLiteral("PLZ"),
        QStringLiteral("VEREINSNAME"), QStringLiteral("ORT"),           QStringLiteral("TELEFON"),
        QStringLiteral("FAX"),         QStringLiteral("MOBIL"),         QStringLiteral("EMAIL"),
        QStringLiteral("SPLIZENZ"),    QStringLiteral("ISTWETTBEWERB"), QStringLiteral("ISTSPORTLER"),
        QStringLiteral("PERSON_ID"),   QStringLiteral("ART"),           QStringLiteral("GESCHLECHT"),
        QStringLiteral("VOLLNAME"),    QStringLiteral("VOLLNAME2"),     QStringLiteral("ISTVERANSTALTER"),
        QStringLiteral("NATION")};
    return felder;
}

int TPersonListe::spalte(const QString &feld)
{
    return Felder().indexOf(feld.toUpper());
}

bool TPersonListe::Oeffnen(QSqlDatabase db, const QString &nachName, QString *fehler)
{
    m_db = db;
    m_nachName = nachName;
    return Neu(fehler);
}

bool TPersonListe::Neu(QString *fehler)
{
    beginResetModel();
    m_zeilen.clear();
    m_geloescht.clear();
    m_bearbeiteteZeile = -1;
    m_puffer.clear();
    DbErgebnis<DbZeilen> r = Personendaten::Personen(m_db, m_nachName);
    if (r) {
        const int n = Felder().size();
        QVector<int> spalten(n);
        bool inFolge = r.wert().spalten.size() == n;
        for (int i = 0; i < n; ++i) {
            spalten[i] = r.wert().spalte(Felder().at(i));
            inFolge = inFolge && spalten[i] == i;
        }
        QVector<QVariantList> &zeilen = r.wert().werte;
        m_zeilen.reserve(zeilen.size());
        for (QVariantList &werte : zeilen) {
            Zeile z;
            if (inFolge) {
                // The select's columns are the list's: the row is taken over as it is.
                z.werte = std::move(werte);
            } else {
                z.werte.resize(n);
                for (int i = 0; i < n; ++i)
                    z.werte[i] = spalten[i] >= 0 ? werte.value(spalten[i]) : QVariant();
            }
            m_zeilen.append(std::move(z));
        }
    } else if (fehler) {
        *fehler = r.fehler().text();
    }
    const bool ok = r.ok();
    endResetModel();
    return ok;
}

int TPersonListe::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_zeilen.size());
}

int TPersonListe::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TPersonListe::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // NAME and VORNAME are the select's first two columns.
    const int row = index.row();
    if (row < 0 || row >= m_zeilen.size())
        return {};
    const QVariant v = row == m_bearbeiteteZeile ? m_puffer.value(index.column() == 0 ? 0 : 1)
                                                 : m_zeilen[row].werte.value(index.column() == 0 ? 0 : 1);
    return v.isNull() ? QString() : v.toString();
}

QVariant TPersonListe::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("Name") : QStringLiteral("Vorame");
}

QVariant TPersonListe::wert(int row, const QString &feld) const
{
    const int c = spalte(feld);
    if (c < 0 || row < 0 || row >= m_zeilen.size())
        return {};
    if (row == m_bearbeiteteZeile)
        return m_puffer.value(c);
    return m_zeilen[row].werte.value(c);
}

QString TPersonListe::text(int row, const QString &feld) const
{
    const QVariant v = wert(row, feld);
    if (feld.compare(QStringLiteral("GEBDAT"), Qt::CaseInsensitive) == 0)
        return DbBind::dateText(v);
    return v.isNull() ? QString() : v.toString();
}

void TPersonListe::setzeWert(int row, const QString &feld, const QVariant &value)
{
    const int c = spalte(feld);
    if (c < 0 || row < 0 || row >= m_zeilen.size())
        return;
    if (m_bearbeiteteZeile != row) {
        // A row in edit mode is posted before another one is edited.
        Post();
        m_bearbeiteteZeile = row;
        m_puffer = m_zeilen[row].werte;
    }
    m_puffer[c] = value;
    if (c <= 1)
        emit dataChanged(index(row, 0), index(row, 1));
}

bool TPersonListe::gleich(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

void TPersonListe::Post()
{
    if (m_bearbeiteteZeile < 0)
        return;
    Zeile &z = m_zeilen[m_bearbeiteteZeile];
    bool geaendert = false;
    for (int i = 0; i < m_puffer.size(); ++i)
        if (!gleich(m_puffer[i], z.werte[i]))
            geaendert = true;
    if (geaendert) {
        z.werte = m_puffer;
        z.mark = Geaendert;
    }
    m_bearbeiteteZeile = -1;
    m_puffer.clear();
}

void TPersonListe::Cancel()
{
    const int row = m_bearbeiteteZeile;
    m_bearbeiteteZeile = -1;
    m_puffer.clear();
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, 1));
}

void TPersonListe::Loesche(int row)
{
    if (row < 0 || row >= m_zeilen.size())
        return;
    if (row == m_bearbeiteteZeile)
        Cancel();
    else
        Post();
    beginRemoveRows(QModelIndex(), row, row);
    Zeile z = m_zeilen.takeAt(row);
    endRemoveRows();
    z.mark = Geloescht;
    m_geloescht.append(z);
}

TPersonListe::Markierung TPersonListe::markierung(int row) const
{
    return row >= 0 && row < m_zeilen.size() ? m_zeilen[row].mark : Unveraendert;
}

bool TPersonListe::UpdatesPending() const
{
    if (!m_geloescht.isEmpty())
        return true;
    for (const Zeile &z : m_zeilen)
        if (z.mark != Unveraendert)
            return true;
    return false;
}

QVariant TPersonListe::parameter(const QString &feld, const QVariant &value)
{
    if (feld == QLatin1String("GEBDAT")) {
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            return DbBind::date(value.toDate());
        return DbBind::date(DbBind::dateText(value));
    }
    if (feld == QLatin1String("GESCHLECHT") || feld == QLatin1String("NATION") || feld == QLatin1String("PERSON_ID"))
        return DbBind::key(DbBind::keyText(value));
    if (value.isNull())
        return DbBind::nullOf(QMetaType::QString);
    return value.toString();
}

bool TPersonListe::ApplyUpdates(QString *fehler)
{
    Post();
    if (!UpdatesPending())
        return true;
    const int keySpalte = spalte(QStringLiteral("PERSON_ID"));
    QVector<Personendaten::Aenderung> geaendert;
    for (const Zeile &z : std::as_const(m_zeilen)) {
        if (z.mark != Geaendert)
            continue;
        Personendaten::Aenderung a;
        for (const QString &f : Personendaten::AenderungsFelder())
            a.werte.insert(f, parameter(f, z.werte[spalte(f)]));
        a.schluessel = parameter(QStringLiteral("PERSON_ID"), z.werte[keySpalte]);
        geaendert.append(a);
    }
    QVector<QVariant> geloescht;
    for (const Zeile &z : std::as_const(m_geloescht))
        geloescht.append(parameter(QStringLiteral("PERSON_ID"), z.werte[keySpalte]));
    if (const DbFehler f = Personendaten::Schreibe(m_db, geaendert, geloescht); f.vorhanden()) {
        if (fehler)
            *fehler = f.text();
        return false;
    }
    for (Zeile &z : m_zeilen)
        z.mark = Unveraendert;
    m_geloescht.clear();
    return true;
}

int TPersonListe::finde(const QString &feld, const QString &text) const
{
    for (int r = 0; r < m_zeilen.size(); ++r)
        if (this->text(r, feld) == text)
            return r;
    return -1;
}

int TPersonListe::finde(const QString &feld1, const QString &text1, const QString &feld2, const QString &text2) const
{
    for (int r = 0; r < m_zeilen.size(); ++r)
        if (text(r, feld1) == text1 && text(r, feld2) == text2)
            return r;
    return -1;
}
