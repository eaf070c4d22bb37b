/*
 * Implements the address book's person list as a table model with a local cache. Neu reads the
 * selected persons into one flat vector of values, breite() values per row, and keeps a copy as
 * the read baseline. The view shows only the name and first-name columns. setzeWert copies one row
 * into an edit buffer; Post moves the buffer back into the cache and marks the row changed.
 * Loesche removes a row and remembers its key. ApplyUpdates sends the changed columns and the
 * deleted keys to Personendaten::Schreibe, then takes the cache as the new baseline.
 */
#include "vnadressenliste.h"

#include "personendaten.h"
#include "platform/dbbind.h"

#include <QHash>

TPersonListe::TPersonListe(QObject *parent)
    : QAbstractTableModel(parent)
{
}

const QStringList &TPersonListe::Felder()
{
    // The order here is the layout of each row in m_werte: column i of a row sits at anfang(row) +
    // i, and spalte returns -1 for a name not in this list.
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
    // The reset also drops the edit buffer, the marks and the remembered deletions, so changes not
    // yet written are lost on every read.
    beginResetModel();
    m_werte.clear();
    m_gelesen.clear();
    m_marken.clear();
    m_geloescht.clear();
    m_bearbeiteteZeile = -1;
    m_puffer.clear();
    DbErgebnis<DbZeilen> r = Personendaten::Personen(m_db, m_nachName);
    if (r) {
        const int n = breite();
        const DbZeilen &z = r.wert();
        QVector<int> spalten(n);
        // The values are moved over in one piece only when the result has exactly breite() columns
        // and each field sits at its own index. Otherwise each cell is copied by looking up its
        // column by name.
        bool inFolge = z.spalten.size() == n;
        for (int i = 0; i < n; ++i) {
            spalten[i] = z.spalte(Felder().at(i));
            inFolge = inFolge && spalten[i] == i;
        }
        const int zeilen = z.size();
        if (inFolge) {
            // The select's columns are the list's: the values are taken over as they are.
            m_werte = std::move(r.wert().zellen);
        } else {
            m_werte.reserve(qsizetype(zeilen) * n);
            for (int row = 0; row < zeilen; ++row)
                for (int i = 0; i < n; ++i)
                    m_werte.append(z.wert(row, spalten[i]));
        }
        // Each row read starts unmarked, and m_gelesen becomes the baseline that ApplyUpdates
        // compares against.
        m_marken.fill(Unveraendert, zeilen);
        m_gelesen = m_werte;
    } else if (fehler) {
        *fehler = r.fehler().text();
    }
    // On failure the list stays empty, but the reset is still ended so the view shows zero rows.
    const bool ok = r.ok();
    endResetModel();
    return ok;
}

int TPersonListe::rowCount(const QModelIndex &parent) const
{
    // Rows are counted from m_marken because m_werte holds breite() entries per row.
    return parent.isValid() ? 0 : int(m_marken.size());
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
    if (row < 0 || row >= m_marken.size())
        return {};
    const int c = index.column() == 0 ? 0 : 1;
    // While a row is being edited the view shows the buffer, so unposted name edits are already
    // visible.
    const QVariant v = row == m_bearbeiteteZeile ? m_puffer.value(c) : m_werte.at(anfang(row) + c);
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
    if (c < 0 || row < 0 || row >= m_marken.size())
        return {};
    if (row == m_bearbeiteteZeile)
        return m_puffer.value(c);
    return m_werte.at(anfang(row) + c);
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
    if (c < 0 || row < 0 || row >= m_marken.size())
        return;
    // Switching to another row posts the previous buffer first. The new buffer is a copy of the
    // row's slice of the cache.
    if (m_bearbeiteteZeile != row) {
        // A row in edit mode is posted before another one is edited.
        Post();
        m_bearbeiteteZeile = row;
        m_puffer = m_werte.mid(anfang(row), breite());
    }
    m_puffer[c] = value;
    // Only columns 0 and 1 are shown, so only a change to them needs a repaint.
    if (c <= 1)
        emit dataChanged(index(row, 0), index(row, 1));
}

bool TPersonListe::gleich(const QVariant &a, const QVariant &b)
{
    // A null value equals only another null, so null and a non-null value always count as changed.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

void TPersonListe::Post()
{
    if (m_bearbeiteteZeile < 0)
        return;
    const qsizetype a = anfang(m_bearbeiteteZeile);
    bool geaendert = false;
    // Every column is compared, so an edit that sets a value back to what it was leaves the row
    // unmarked. For example, NAME "Maier" → "Meier" → "Maier" posts as unchanged.
    for (int i = 0; i < m_puffer.size(); ++i)
        if (!gleich(m_puffer[i], m_werte.at(a + i)))
            geaendert = true;
    if (geaendert) {
        std::copy(m_puffer.cbegin(), m_puffer.cend(), m_werte.begin() + a);
        m_marken[m_bearbeiteteZeile] = Geaendert;
    }
    m_bearbeiteteZeile = -1;
    m_puffer.clear();
}

void TPersonListe::Cancel()
{
    // The view showed buffer values, so the row is repainted from the cache.
    const int row = m_bearbeiteteZeile;
    m_bearbeiteteZeile = -1;
    m_puffer.clear();
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, 1));
}

void TPersonListe::Loesche(int row)
{
    if (row < 0 || row >= m_marken.size())
        return;
    // The edited row's buffer is dropped rather than written back. Any other row's buffer is
    // posted before the removal, because the removal shifts the row numbers behind it and the
    // buffer would then belong to the wrong row.
    if (row == m_bearbeiteteZeile)
        Cancel();
    else
        Post();
    beginRemoveRows(QModelIndex(), row, row);
    // The key is read before the row is removed. m_gelesen loses the same slice so it stays
    // aligned with m_werte.
    const QVariant schluessel = m_werte.at(anfang(row) + spalte(QStringLiteral("PERSON_ID")));
    m_werte.remove(anfang(row), breite());
    m_gelesen.remove(anfang(row), breite());
    m_marken.removeAt(row);
    endRemoveRows();
    m_geloescht.append(schluessel);
}

TPersonListe::Markierung TPersonListe::markierung(int row) const
{
    return row >= 0 && row < m_marken.size() ? m_marken[row] : Unveraendert;
}

bool TPersonListe::UpdatesPending() const
{
    if (!m_geloescht.isEmpty())
        return true;
    return m_marken.contains(Geaendert);
}

QVariant TPersonListe::parameter(const QString &feld, const QVariant &value)
{
    // A birth date is bound as a date: a QDate or QDateTime directly, any other value through its
    // text form.
    if (feld == QLatin1String("GEBDAT")) {
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            return DbBind::date(value.toDate());
        return DbBind::date(DbBind::dateText(value));
    }
    // Key columns are bound as keys. Other nulls are bound as a typed null string, and all
    // remaining values as text.
    if (feld == QLatin1String("GESCHLECHT") || feld == QLatin1String("NATION") || feld == QLatin1String("PERSON_ID"))
        return DbBind::key(DbBind::keyText(value));
    if (value.isNull())
        return DbBind::nullOf(QMetaType::QString);
    return value.toString();
}

bool TPersonListe::ApplyUpdates(QString *fehler, QStringList *fehlend)
{
    // Posting first includes a row that is still in the edit buffer.
    Post();
    if (!UpdatesPending())
        return true;
    const int keySpalte = spalte(QStringLiteral("PERSON_ID"));
    QVector<Personendaten::Aenderung> geaendert;
    QHash<QString, int> zeileVon;
    for (int row = 0; row < m_marken.size(); ++row) {
        if (m_marken.at(row) != Geaendert)
            continue;
        const qsizetype z = anfang(row);
        Personendaten::Aenderung a;
        // Only what the user changed: another user's change of the other columns stays.
        for (const QString &f : Personendaten::AenderungsFelder()) {
            const qsizetype i = z + spalte(f);
            if (!gleich(m_werte.at(i), m_gelesen.at(i)))
                a.werte.insert(f, parameter(f, m_werte.at(i)));
        }
        // zeileVon maps each key's text to its row, so keys that come back in weg can be turned
        // into names.
        a.schluessel = parameter(QStringLiteral("PERSON_ID"), m_werte.at(z + keySpalte));
        zeileVon.insert(DbBind::keyText(a.schluessel), row);
        geaendert.append(a);
    }
    QVector<QVariant> geloescht;
    for (const QVariant &schluessel : std::as_const(m_geloescht))
        geloescht.append(parameter(QStringLiteral("PERSON_ID"), schluessel));
    QVector<QVariant> weg;
    // On a write error, marks, deletions and baseline are left as they are, so the same call can
    // be tried again.
    if (const DbFehler f = Personendaten::Schreibe(m_db, geaendert, geloescht, &weg); f.vorhanden()) {
        if (fehler)
            *fehler = f.text();
        return false;
    }
    if (fehlend)
        for (const QVariant &k : std::as_const(weg)) {
            const int row = zeileVon.value(DbBind::keyText(k), -1);
            if (row >= 0)
                fehlend->append(text(row, QStringLiteral("NAME")) + QLatin1Char(' ') + text(row, QStringLiteral("VORNAME")));
        }
    // Marks and baseline are reset even when some rows were missing. For example, 3 changed rows
    // of which 1 was deleted elsewhere: the other 2 are written, fehlend gets "Name Vorname" of
    // the third, and the call returns false.
    m_marken.fill(Unveraendert);
    m_geloescht.clear();
    m_gelesen = m_werte;
    return weg.isEmpty();
}

int TPersonListe::finde(const QString &feld, const QString &text) const
{
    // This is a linear search through text(), so a birth date is matched in its formatted form and
    // an edited row by its buffer.
    for (int r = 0; r < m_marken.size(); ++r)
        if (this->text(r, feld) == text)
            return r;
    return -1;
}

int TPersonListe::finde(const QString &feld1, const QString &text1, const QString &feld2, const QString &text2) const
{
    for (int r = 0; r < m_marken.size(); ++r)
        if (text(r, feld1) == text1 && text(r, feld2) == text2)
            return r;
    return -1;
}
