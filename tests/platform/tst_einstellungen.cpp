// The settings table and its typed access, and the dialog base that every
// dialog of both programs shares.
#include "varnotest.h"

#include "platform/einstellungen.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/varnodialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QSet>
#include <QTimer>

namespace {
// Points the settings at a file of its own for one test function.
class EigeneDatei
{
public:
    explicit EigeneDatei(const QString &name)
        : m_alt(qgetenv("VARNO_REGISTRY"))
    {
        pfad = VarnoTest::scratchDir() + QLatin1Char('/') + name + QStringLiteral(".ini");
        QFile::remove(pfad);
        qputenv("VARNO_REGISTRY", pfad.toLocal8Bit());
    }
    ~EigeneDatei() { qputenv("VARNO_REGISTRY", m_alt); }
    // What the INI file holds under group/name, read without the program's store.
    QVariant roh(const QString &gruppe, const QString &name) const
    {
        return QSettings(pfad, QSettings::IniFormat).value(gruppe + QLatin1Char('/') + name);
    }
    QString pfad;

private:
    QByteArray m_alt;
};

class ProbeDialog : public VarnoDialog
{
public:
    explicit ProbeDialog(QWidget *owner = nullptr)
        : VarnoDialog(owner)
    {
        auto *zeile = Knoepfe::Zeile(this, {HilfeKnopf(hilfe)});
        setLayout(zeile);
    }
    void Hilfe() override { ++hilfen; }
    QPushButton *hilfe = nullptr;
    int aktivierungen = 0;
    int hilfen = 0;

protected:
    void FormActivate() override { ++aktivierungen; }
};
}

class TestEinstellungen : public QObject
{
    Q_OBJECT
private slots:
    // The installation's keys are those of the INI file the installations
    // already have; no key stands twice in the table.
    void tabelle()
    {
        QSet<QString> gesehen;
        QStringList gruppe5;
        for (const Einstellungen::Eintrag &e : Einstellungen::alle()) {
            const QString voll = e.gruppe + QLatin1Char('/') + e.name;
            QVERIFY2(!gesehen.contains(voll), qPrintable(voll));
            gesehen.insert(voll);
            if (e.gruppe == QLatin1String("5"))
                gruppe5 << e.name;
        }
        QCOMPARE(gruppe5, (QStringList{"Ordner", "Reports", "Datenbank", "DBModus", "IP-Adresse", "Stil",
                                       "DBSoftInstall", "Verein", "DBPasswort"}));
        for (const char *k : {"Endpunkte/EchoHost", "Endpunkte/SchemaBasis", "Endpunkte/RelayHost",
                              "Endpunkte/RelayBenutzer", "Endpunkte/RelayKennwort", "Endpunkte/RelayPort",
                              "Endpunkte/RelayTLS", "Endpunkte/VersionDatei", "Endpunkte/UpdateDatei",
                              "Endpunkte/CAFile", "Endpunkte/UpdateSchluessel", "Geheim/Schluessel",
                              "Firebird/DefaultInstance"})
            QVERIFY2(gesehen.contains(QString::fromLatin1(k)), k);
    }

    // A missing key reads as its default; a written one is in the INI file
    // under its group and name, and reads back.
    void lesenUndSchreiben()
    {
        EigeneDatei datei(QStringLiteral("lesen"));
        QCOMPARE(Einstellungen::DBPasswort.lesen(), QStringLiteral("m"));
        QCOMPARE(Einstellungen::EchoHost.lesen(), QStringLiteral("www.varno.de"));
        QCOMPARE(Einstellungen::RelayPort.lesen(), 25);
        QCOMPARE(Einstellungen::Verein.lesen(), QString());

        QVERIFY(Einstellungen::IPAdresse.schreiben(QStringLiteral("127.0.0.1")));
        QVERIFY(Einstellungen::Verein.schreiben(QStringLiteral("RSV Überlingen 1911")));
        QVERIFY(Einstellungen::RelayPort.schreiben(587));
        QCOMPARE(datei.roh(QStringLiteral("5"), QStringLiteral("IP-Adresse")).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(datei.roh(QStringLiteral("5"), QStringLiteral("Verein")).toString(),
                 QStringLiteral("RSV Überlingen 1911"));
        QCOMPARE(datei.roh(QStringLiteral("Endpunkte"), QStringLiteral("RelayPort")).toString(), QStringLiteral("587"));
        QCOMPARE(Einstellungen::IPAdresse.lesen(), QStringLiteral("127.0.0.1"));
        QCOMPARE(Einstellungen::Verein.lesen(), QStringLiteral("RSV Überlingen 1911"));
        QCOMPARE(Einstellungen::RelayPort.lesen(), 587);
        QCOMPARE(SettingsStore::value(QStringLiteral("IP-Adresse")), QStringLiteral("127.0.0.1"));
    }

    // Writing the value a key holds already leaves the file alone (each
    // write rewrites it and waits for the disk); a new value, and an empty
    // one for a key not yet there, are written.
    void gleicherWertNichtNeu()
    {
        EigeneDatei datei(QStringLiteral("gleich"));
        QVERIFY(Einstellungen::Ordner.schreiben(QStringLiteral("/opt/varno/")));
        const QDateTime alt(QDate(2020, 1, 1), QTime(12, 0));
        const auto geaendert = [&] {
            QFile f(datei.pfad);
            return f.open(QIODevice::ReadOnly) ? f.fileTime(QFileDevice::FileModificationTime) : QDateTime();
        };
        const auto zurueck = [&] {
            QFile f(datei.pfad);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(alt, QFileDevice::FileModificationTime));
        };
        zurueck();
        QVERIFY(Einstellungen::Ordner.schreiben(QStringLiteral("/opt/varno/")));
        QCOMPARE(geaendert(), alt);

        QVERIFY(Einstellungen::Ordner.schreiben(QStringLiteral("/opt/varno2/")));
        QVERIFY(geaendert() != alt);
        QCOMPARE(datei.roh(QStringLiteral("5"), QStringLiteral("Ordner")).toString(), QStringLiteral("/opt/varno2/"));

        zurueck();
        QVERIFY(!datei.roh(QStringLiteral("5"), QStringLiteral("Verein")).isValid());
        QVERIFY(Einstellungen::Verein.schreiben(QString()));
        QVERIFY(geaendert() != alt);
        QVERIFY(datei.roh(QStringLiteral("5"), QStringLiteral("Verein")).isValid());
    }

    // A fresh file holds none of the table's keys, and a number key's
    // default is a number.
    void vorgaben()
    {
        EigeneDatei datei(QStringLiteral("vorgaben"));
        for (const Einstellungen::Eintrag &e : Einstellungen::alle()) {
            QVERIFY(!datei.roh(e.gruppe, e.name).isValid());
            bool ok = true;
            if (e.art == Einstellungen::Art::Zahl)
                e.vorgabe.toInt(&ok);
            QVERIFY2(ok, qPrintable(e.name));
        }
        QCOMPARE(Einstellungen::Ordner.lesen(), QString());
        QCOMPARE(Einstellungen::UpdateSchluessel.lesen(), Einstellungen::UpdateSchluessel.vorgabe());
        QCOMPARE(Einstellungen::RelayTLS.lesen(), QStringLiteral("1"));
    }

    // Values the file may hold that are no value: an empty password or
    // signing key counts as not set, a port that is no number as its default.
    void keineWerte_data()
    {
        QTest::addColumn<QString>("gruppe");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("roh");
        QTest::addColumn<QString>("gelesen");
        QTest::newRow("leeres Passwort") << "5" << "DBPasswort" << "" << "m";
        QTest::newRow("Passwort") << "5" << "DBPasswort" << "geheim" << "geheim";
        QTest::newRow("leerer Schlüssel") << "Endpunkte" << "UpdateSchluessel" << ""
                                         << Einstellungen::UpdateSchluessel.vorgabe();
        QTest::newRow("Port ohne Zahl") << "Endpunkte" << "RelayPort" << "zwei" << "25";
        QTest::newRow("Port mit Blanks") << "Endpunkte" << "RelayPort" << " 465 " << "465";
        QTest::newRow("leerer Port") << "Endpunkte" << "RelayPort" << "" << "25";
        QTest::newRow("leerer Verein bleibt leer") << "5" << "Verein" << "" << "";
    }
    void keineWerte()
    {
        QFETCH(QString, gruppe);
        QFETCH(QString, name);
        QFETCH(QString, roh);
        QFETCH(QString, gelesen);
        EigeneDatei datei(QStringLiteral("keine"));
        QVERIFY(SettingsStore::setGroupValue(gruppe, name, roh));
        if (name == QLatin1String("RelayPort"))
            QCOMPARE(QString::number(Einstellungen::RelayPort.lesen()), gelesen);
        else if (name == QLatin1String("DBPasswort"))
            QCOMPARE(SettingsStore::dbPassword(), gelesen);
        else if (name == QLatin1String("UpdateSchluessel"))
            QCOMPARE(Einstellungen::UpdateSchluessel.lesen(), gelesen);
        else
            QCOMPARE(Einstellungen::Verein.lesen(), gelesen);
    }

    // The dialog base: shown through the modal seam, activated on the first
    // show only — neither a second show nor a modal dialog that closes above
    // it activates it again.
    void dialogAktiviertEinmal()
    {
        RecordingSeams seams;
        Seams::install(&seams);
        ProbeDialog d;
        seams.onModal = [&](QDialog *dlg) {
            dlg->show();
            QCoreApplication::processEvents();
            if (dlg == &d) {
                // A message above it, shown and closed.
                ProbeDialog oben(&d);
                oben.show();
                QCoreApplication::processEvents();
                oben.hide();
                QCoreApplication::processEvents();
                d.hide();
                d.show();
                QCoreApplication::processEvents();
                dlg->hide();
            }
            return int(mrOk);
        };
        QCOMPARE(d.Aktiviert(), false);
        QCOMPARE(d.ShowModal(), int(mrOk));
        QCOMPARE(d.aktivierungen, 1);
        QVERIFY(d.Aktiviert());
        QCOMPARE(d.ShowModal(), int(mrOk));
        QCOMPARE(d.aktivierungen, 1);
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).size(), 2);
        Seams::install(nullptr);
    }

    // A dialog that must be ready before it appears activates itself; the show
    // that follows does not run it again.
    void dialogVorDemZeigen()
    {
        ProbeDialog d;
        d.Aktiviere();
        d.show();
        QCoreApplication::processEvents();
        QCOMPARE(d.aktivierungen, 1);
    }

    // The help button is BitBtnHilfe ("&Hilfe") and runs the dialog's help.
    void hilfeKnopf()
    {
        ProbeDialog d;
        QCOMPARE(d.hilfe->objectName(), QStringLiteral("BitBtnHilfe"));
        QCOMPARE(d.hilfe->text(), QStringLiteral("&Hilfe"));
        d.hilfe->click();
        d.hilfe->click();
        QCOMPARE(d.hilfen, 2);
    }
};

VARNO_TEST_MAIN(TestEinstellungen)
#include "tst_einstellungen.moc"
