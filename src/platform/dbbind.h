#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// Typed parameters for the database. Dates travel as "dd.mm.yyyy" texts in the
// program but are always bound as dates: the Qt Firebird driver stores a text
// parameter in a DATE column without complaint, but wrongly.
namespace DbBind {

// "dd.mm.yyyy" (also d.m.yyyy) -> QDate; an invalid or malformed text gives an invalid date.
QDate parseDate(const QString &text);
// Parameter for a date column: empty -> NULL; ok = false for a text that is no date.
QVariant date(const QString &text, bool *ok = nullptr);
QVariant date(const QDate &d);
// Text of a date column value ("dd.mm.yyyy", empty for NULL).
QString dateText(const QVariant &value);

// Parameter for a key: empty -> NULL; ok = false for a text that is no whole number.
QVariant key(const QString &text, bool *ok = nullptr);
// Text of a key column value (empty for NULL).
QString keyText(const QVariant &value);

// Points with a decimal comma: "7", "7,5", "7,50", optional leading minus.
// A point as decimal separator or any other character is refused.
bool parsePoints(const QString &text, double *value);
// Points as stored: two decimals with a decimal comma ("7,50").
QString formatPoints(double value);
// Normalises a points text ("7,5" -> "7,50"); empty stays empty; ok = false when refused.
QString normalisePoints(const QString &text, bool *ok = nullptr);

// NULL of the given type, for the driver.
QVariant nullOf(QMetaType::Type type);
}
