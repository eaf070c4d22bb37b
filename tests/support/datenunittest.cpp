/*
 * Builds the fixtures that the data-unit tests share. A scratch main database is copied from the
 * template and filled by the caller, and schliesse closes it again. One data row is added per case
 * name. pruefeFall runs a planted-fault case first against a clean database and then against a
 * faulted one, and reports in words whatever did not hold.
 */
#include "datenunittest.h"

#include "varnotest.h"

#include "core/varnodatmodib.h"

#include <QSqlError>
#include <QTest>

QSqlDatabase VarnoTest::hauptdatenbank(const QString &name, const std::function<void(QSqlDatabase)> &befuellen)
{
    const QString pfad = scratchDir() + QStringLiteral("/%1.gdb").arg(name);
    QString fehler;
    // When the file cannot be made, the warning carries the reason and a default QSqlDatabase
    // comes back, so isOpen() is false and befuellen is never called.
    if (!createMainDatabase(pfad, &fehler)) {
        qWarning("%s", qPrintable(fehler));
        return {};
    }
    QSqlDatabase db = openEmbedded(pfad, name);
    if (db.isOpen() && befuellen)
        befuellen(db);
    return db;
}

void VarnoTest::schliesse(QSqlDatabase &db)
{
    const QString name = db.connectionName();
    db.close();
    // The handle is dropped before removeDatabase, which otherwise warns that the connection is
    // still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

void VarnoTest::faelleAlsZeilen(const QStringList &namen)
{
    QTest::addColumn<QString>("fall");
    for (const QString &n : namen)
        QTest::newRow(qPrintable(n)) << n;
}

DbFehler VarnoTest::liste(const std::function<DbFehler(VarnoListe *)> &oeffne)
{
    VarnoListe l;
    return oeffne(&l);
}

QString VarnoTest::pruefeFall(QSqlDatabase ohne, QSqlDatabase db, const Verweigerungsfall &f, bool mitCode)
{
    if (!ohne.isOpen() || !db.isOpen())
        return QStringLiteral("a test database is not open");
    // The call must succeed before the fault is planted; a refusal at this point would not come
    // from the fault.
    if (const DbFehler gut = f.aufruf(ohne); gut.vorhanden())
        return QStringLiteral("refused without the fault: ") + gut.text();
    // Only db receives the DDL; ohne is never altered here.
    for (const QString &ddl : f.stoerung)
        exec(db, ddl);
    const DbFehler e = f.aufruf(db);
    if (const QString verweigert = pruefeVerweigerung(db, e, f.stoerung); !verweigert.isEmpty())
        return verweigert;
    if (mitCode && e.code().isEmpty())
        return QStringLiteral("an error without the engine's code: ") + e.text();
    if (!f.nachher.isEmpty()) {
        const QString ist = scalar(db, f.nachher).toString();
        if (ist != f.erwartet)
            return QStringLiteral("after the refusal \"%1\" reads \"%2\", not \"%3\"").arg(f.nachher, ist, f.erwartet);
    }
    return {};
}
