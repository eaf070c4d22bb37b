#pragma once
// What the tests of the data units share: a scratch main database with the
// test's rows, and one table row of a planted fault with its check.
#include "platform/dbanweisung.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class VarnoListe;

namespace VarnoTest {

// A new main database "<name>.gdb" in the scratch folder, opened under the
// connection name and filled; not open when it could not be made.
QSqlDatabase hauptdatenbank(const QString &name, const std::function<void(QSqlDatabase)> &befuellen);
// Closes the connection and forgets its name.
void schliesse(QSqlDatabase &db);

// The error of a unit's read.
template <typename T>
DbFehler fehlerVon(const DbErgebnis<T> &r)
{
    return r.fehler();
}

// One data row per named case, in the column "fall".
void faelleAlsZeilen(const QStringList &namen);

// A unit's call that opens a list, on a list of its own.
DbFehler liste(const std::function<DbFehler(VarnoListe *)> &oeffne);

// One planted fault: the DDL that plants it, the unit's call, and a value
// (one select) that must hold after the refusal.
struct Verweigerungsfall
{
    QStringList stoerung;
    std::function<DbFehler(QSqlDatabase)> aufruf;
    QString nachher = {};
    QString erwartet = {};
};

// The call succeeds on ohne (a database without the fault); with the fault
// planted on db it comes back as one German error with the engine's code
// (where mitCode), leaves no transaction open, and nachher still reads
// erwartet. Empty when all holds, else what did not.
QString pruefeFall(QSqlDatabase ohne, QSqlDatabase db, const Verweigerungsfall &f, bool mitCode = true);

}
