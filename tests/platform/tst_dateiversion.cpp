// The version marker of a program file, found wherever it lies in the file,
// also across the pieces the reader takes in turn.
#include "platform/fileversion.h"
#include "varnotest.h"

#include <QFile>

namespace {
QByteArray marke(const QByteArray &version)
{
    QByteArray m("@(#)VARNO");
    m += "-FILEVERSION:" + version + ";";
    return m;
}

QString schreibe(const QString &name, const QByteArray &inhalt)
{
    const QString pfad = VarnoTest::scratchDir() + QLatin1Char('/') + name;
    QFile f(pfad);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(inhalt);
    return pfad;
}
}

class TstDateiversion : public QObject
{
    Q_OBJECT
private slots:
    void lesen_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("version");
        const qsizetype mib = 1 << 20;
        QTest::newRow("am Anfang") << marke("1.2.3.4") + QByteArray(100, '\0') << "1.2.3.4";
        QTest::newRow("am Ende der Datei") << QByteArray(100, 'x') + marke("5.6.7.8") << "5.6.7.8";
        QTest::newRow("über die erste Grenze") << QByteArray(mib - 10, '\0') + marke("10.20.30.40") + QByteArray(10, 'z')
                                               << "10.20.30.40";
        QTest::newRow("Version über die Grenze") << QByteArray(mib - 23, '\0') + marke("2.0.0.1") + QByteArray(mib, 'z')
                                                 << "2.0.0.1";
        QTest::newRow("nach drei Stücken") << QByteArray(3 * mib + 5, 'a') + marke("3.3.3.3") << "3.3.3.3";
        QTest::newRow("erst kaputte, dann echte Marke")
            << QByteArray(mib - 30, '\0') + marke("x.y") + QByteArray(mib, '\0') + marke("4.0.1.2") << "4.0.1.2";
        QTest::newRow("ohne Marke") << QByteArray(2 * mib + 7, 'q') << "";
        QTest::newRow("leer") << QByteArray() << "";
        QTest::newRow("abgeschnittene Marke") << QByteArray(mib, '\0') + marke("1.2.3.4").chopped(3) << "";
    }
    void lesen()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, version);
        // A file of its own per row: two rows of one size written within one
        // clock tick look unchanged to the cache.
        static int n = 0;
        const QString pfad = schreibe(QStringLiteral("prog%1").arg(++n), inhalt);
        QCOMPARE(FileVersion::read(pfad), version);
        QCOMPARE(FileVersion::readCached(pfad), version);
    }

    void einmalGelesen()
    {
        const QString pfad = schreibe(QStringLiteral("cache"), marke("1.0.0.1"));
        QCOMPARE(FileVersion::readCached(pfad), QStringLiteral("1.0.0.1"));
        // A file that changed (here in size) is read again.
        schreibe(QStringLiteral("cache"), QByteArray(5, ' ') + marke("1.0.0.22"));
        QCOMPARE(FileVersion::readCached(pfad), QStringLiteral("1.0.0.22"));
        QCOMPARE(FileVersion::readCached(VarnoTest::scratchDir() + QStringLiteral("/fehlt")), QString());
    }
};

VARNO_TEST_MAIN(TstDateiversion)
#include "tst_dateiversion.moc"
