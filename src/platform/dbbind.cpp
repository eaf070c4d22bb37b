/*
 * Converts between the program's text forms and typed database parameters: dates as "dd.MM.yyyy",
 * keys as whole numbers, and points with a decimal comma. Each binder turns blank input into a
 * typed NULL from nullOf and reports malformed input through the optional ok flag instead of
 * failing. The text readers go the other way and give empty text for NULL.
 */
#include "dbbind.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

QVariant DbBind::nullOf(QMetaType::Type type)
{
    // A QVariant built from a QMetaType is null but keeps that type, so the driver knows the
    // column type without a value.
    return QVariant(QMetaType(type));
}

QDate DbBind::parseDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // The QDate constructor gives an invalid date for impossible values, such as day 31 in a
    // 30-day month, and callers treat that as no date.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QVariant DbBind::date(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    if (text.trimmed().isEmpty())
        return nullOf(QMetaType::QDate);
    const QDate d = parseDate(text);
    if (!d.isValid()) {
        if (ok)
            *ok = false;
        return nullOf(QMetaType::QDate);
    }
    return d;
}

QVariant DbBind::date(const QDate &d)
{
    return d.isValid() ? QVariant(d) : nullOf(QMetaType::QDate);
}

QString DbBind::dateText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    // Other types are read as text: first as d.m.yyyy, then the first ten characters as an ISO
    // date, so a timestamp text loses its time. Anything else comes back trimmed and unchanged.
    default: {
        const QString s = value.toString().trimmed();
        const QDate d = parseDate(s);
        if (d.isValid())
            return d.toString(QStringLiteral("dd.MM.yyyy"));
        const QDate iso = QDate::fromString(s.left(10), Qt::ISODate);
        return iso.isValid() ? iso.toString(QStringLiteral("dd.MM.yyyy")) : s;
    }
    }
}

QVariant DbBind::key(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return nullOf(QMetaType::LongLong);
    bool good = false;
    const qlonglong v = t.toLongLong(&good);
    if (!good) {
        if (ok)
            *ok = false;
        return nullOf(QMetaType::LongLong);
    }
    return v;
}

QString DbBind::keyText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return value.toString().trimmed();
}

bool DbBind::parsePoints(const QString &text, double *value)
{
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d+)(?:,(\\d{1,2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const QString frac = m.captured(3);
    double v = m.captured(2).toDouble();
    if (!frac.isEmpty())
        v += frac.toDouble() / (frac.size() == 1 ? 10.0 : 100.0);
    // The sign is applied after the fraction is added, so "-0,5" gives -0.5 even though the whole
    // part is 0.
    if (!m.captured(1).isEmpty())
        v = -v;
    if (value)
        *value = v;
    return true;
}

QString DbBind::formatPoints(double value)
{
    // Round half away from zero at the second decimal, then print with a comma.
    const double r = std::round(value * 100.0) / 100.0;
    // 7.5 prints as "7.50" and then becomes "7,50".
    return QString::number(r, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString DbBind::normalisePoints(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    if (text.trimmed().isEmpty())
        return {};
    double v = 0;
    if (!parsePoints(text, &v)) {
        if (ok)
            *ok = false;
        return {};
    }
    return formatPoints(v);
}
