// A club's first start: the prompt for the club name and where the name goes,
// the maker's schema address the new installation's entry files name, the
// installed user guide behind the help buttons, Qt's dialogs in German.
#include "varnotest.h"

#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "core/vnupdate.h"
#include "platform/dbbind.h"
#include "platform/qttranslations.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "printing/vndrucken.h"
#include "scoresheets/vnadressen.h"
#include "scoresheets/vnvereinsdaten.h"
#include "update/vuupdate.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QScopeGuard>
#include <QPushButton>
#include <QToolButton>
#include <QXmlStreamReader>

namespace {
const QString kSchema = QStringLiteral(VARNO_SOURCE_DIR "/schemas/kunstradmeldung.xsd");
const QString kTeamSchema = QStringLiteral(VARNO_SOURCE_DIR "/schemas/teammeldung.xsd");
const QString kAnleitung = QStringLiteral(VARNO_SOURCE_DIR "/docs/varno-hilfe.html");
const QString kAnleitungPdf = QStringLiteral(VARNO_BUILD_DIR "/varno.pdf");

// Text for comparing the guide's sentences, made the same way from the source
// sentence and from pdftotext's output: ligatures and "…" as plain letters,
// page numbers out, and a hyphen with the blank after it dropped, because
// pdftotext joins some words broken at their hyphen and keeps others.
QString vergleichbar(QString s)
{
    s = s.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression seitenzahl(QStringLiteral("\\n\\d+\\s*\\f"));
    static const QRegularExpression trennung(QStringLiteral("-\\s*"));
    return s.replace(seitenzahl, QStringLiteral("\n")).remove(trennung).simplified();
}

// The text of a PDF as pdftotext reads it, made comparable; empty on failure.
QString pdfText(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(120000) || text.exitCode() != 0)
        return QString();
    return vergleichbar(QString::fromUtf8(text.readAllStandardOutput()));
}

QString elementText(const QString &datei, const QString &name)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<keine Datei>");
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == name)
            return x.readElementText();
    }
    return QStringLiteral("<fehlt>");
}

// The schema address the root of an entry file names.
QString schemaOrt(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<keine Datei>");
    QXmlStreamReader x(&f);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement)
            return x.attributes()
                .value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("noNamespaceSchemaLocation"))
                .toString();
    return QStringLiteral("<fehlt>");
}
}

class TestErsterStart : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    RecordingSeams seams;
    QString antwort;           // typed into the club-name prompt; empty: cancel
    QStringList prompts;       // "OK enabled before typing" per prompt shown
    QStringList meldungen;

    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    // The print dialog of a club with its responsible person and federation,
    // the competition filled in, no sheet marked, the club schema in place;
    // null when the schema cannot be put there.
    std::unique_ptr<TFormDrucken> druckdialog()
    {
        if (!QFile::copy(kSchema, g_Ordner + QStringLiteral("kunstradmeldung.xsd")))
            return nullptr;
        return VarnoTest::druckdialogEinesVereins(db());
    }

private slots:
    void initTestCase()
    {
        Seams::install(&seams);
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 7, 9));
        seams.onModal = [this](QDialog *d) -> int {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormVereinsname")) {
                auto *f = static_cast<TFormVereinsname *>(d);
                d->show();
                prompts << (f->BitBtnOK->isEnabled() ? QStringLiteral("OK an") : QStringLiteral("OK aus"));
                if (antwort.isEmpty()) {
                    f->BitBtnAbbrechen->click();
                } else {
                    f->EVereinsname->clear();
                    QTest::keyClicks(f->EVereinsname, antwort);
                    f->BitBtnOK->click();
                }
                return d->result();
            }
            if (cls == QLatin1String("TFormFehler"))
                meldungen << static_cast<TFormFehler *>(d)->LFehler->text();
            return int(mrCancel);
        };
        dm = new TDMVarnoIB;
    }
    void cleanupTestCase()
    {
        delete dm;
        Seams::install(nullptr);
    }
    void init()
    {
        VarnoTest::neuesProgramm();
        g_Reportordner = VarnoTest::reportsCopy();
        g_Uebungsversion = QStringLiteral("2008");
        SettingsStore::setValue(QStringLiteral("Verein"), QString());
        g_Company.clear();
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        seams.calls.clear();
        seams.fileAnswers.clear();
        prompts.clear();
        meldungen.clear();
        antwort.clear();
    }

    // Start-up asks while the name is empty, stores the typed name and does not
    // ask again; a cancelled prompt stores nothing and asks at the next start.
    void promptBeimStart()
    {
        antwort.clear();
        TFormVereinsname::BeimStart();
        QCOMPARE(prompts, QStringList{QStringLiteral("OK aus")});
        QCOMPARE(SettingsStore::value(QStringLiteral("Verein")), QString());
        QCOMPARE(g_Company, QString());

        antwort = QStringLiteral("  RV Kunstrad/Nord 1899  ");
        TFormVereinsname::BeimStart();
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(SettingsStore::value(QStringLiteral("Verein")), QStringLiteral("RV Kunstrad/Nord 1899"));
        QCOMPARE(g_Company, QStringLiteral("RV Kunstrad/Nord 1899"));

        g_Company.clear();
        TFormVereinsname::BeimStart();
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(g_Company, QStringLiteral("RV Kunstrad/Nord 1899"));
    }

    // The name of the prompt is the club of the entry file: its file name and
    // VereinMeldung.
    void nameInDerMeldedatei()
    {
        antwort = QStringLiteral("RV Kunstrad/Nord: Ä");
        TFormVereinsname::BeimStart();
        QCOMPARE(g_Company, antwort);

        const std::unique_ptr<TFormDrucken> f = druckdialog();
        QVERIFY(f);
        const QString ziel = g_Ordner + QStringLiteral("meldung.xml");
        seams.fileAnswers << ziel;
        f->BitBtnDiskette->click();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Kunstradmeldung erfolgreich erstellt !!!")});
        const auto saves = seams.callsOf(QStringLiteral("save"));
        QCOMPARE(saves.size(), 1);
        QVERIFY2(QFileInfo(saves[0].detail.value(0)).fileName().startsWith(QStringLiteral("RV Kunstrad_Nord_ Ä_Pokal")),
                 qPrintable(saves[0].detail.value(0)));
        QCOMPARE(f->DateinameVerein, QStringLiteral("RV Kunstrad_Nord_ Ä"));
        QCOMPARE(elementText(ziel, QStringLiteral("VereinMeldung")), QStringLiteral("RV Kunstrad/Nord: Ä"));
        f->reject();
    }

    // A new installation's club and team entry files name the schemas in the
    // maker's schema folder, each file right below it.
    void schemaAdresseDerMeldedateien()
    {
        g_Company = QStringLiteral("RV Brakel");
        QVERIFY(QFile::copy(kTeamSchema, g_Ordner + QStringLiteral("teammeldung.xsd")));
        const std::unique_ptr<TFormDrucken> f = druckdialog();
        QVERIFY(f);
        const QString verein = g_Ordner + QStringLiteral("verein.xml");
        const QString team = g_Ordner + QStringLiteral("team.xml");
        seams.fileAnswers << verein << team;
        f->BitBtnDiskette->click();
        f->BitBtnTeamMeldung->click();
        QCOMPARE(meldungen, (QStringList{QStringLiteral("Kunstradmeldung erfolgreich erstellt !!!"),
                                         QStringLiteral("Team-Meldung erfolgreich erstellt !!!")}));
        QCOMPARE(schemaOrt(verein), QStringLiteral("https://www.varno.de/schema/kunstradmeldung.xsd"));
        QCOMPARE(schemaOrt(team), QStringLiteral("https://www.varno.de/schema/teammeldung.xsd"));
        f->reject();
    }

    // The club data dialog changes the name beside "Verein:"; cancel keeps it.
    void vereinsdatenAendern()
    {
        SettingsStore::setValue(QStringLiteral("Verein"), QStringLiteral("RSV Alt"));
        g_Company = QStringLiteral("RSV Alt");
        TFormVereinsdaten f;
        f.show();
        QCOMPARE(f.StVerein->text(), QStringLiteral("RSV Alt"));
        antwort.clear();
        f.SBVereinAendern->click();
        QCOMPARE(prompts, QStringList{QStringLiteral("OK an")});
        QCOMPARE(f.StVerein->text(), QStringLiteral("RSV Alt"));
        QCOMPARE(SettingsStore::value(QStringLiteral("Verein")), QStringLiteral("RSV Alt"));

        antwort = QStringLiteral("RSV Neu 1921");
        f.SBVereinAendern->click();
        QCOMPARE(f.StVerein->text(), QStringLiteral("RSV Neu 1921"));
        QCOMPARE(SettingsStore::value(QStringLiteral("Verein")), QStringLiteral("RSV Neu 1921"));
        QCOMPARE(g_Company, QStringLiteral("RSV Neu 1921"));
    }

    // The installation brings varno.pdf and varnoneu.txt; the help button
    // opens the installed guide through the shell.
    void hilfeInstalliert()
    {
        const QString prefix = VarnoTest::scratchDir() + QStringLiteral("/installiert");
        // cmake writes its list of installed files into the build folder: put back as it was.
        const QString liste = QStringLiteral(VARNO_BUILD_DIR "/install_manifest.txt");
        QFile alt(liste);
        const bool warDa = alt.open(QIODevice::ReadOnly);
        const QByteArray altInhalt = warDa ? alt.readAll() : QByteArray();
        alt.close();
        const auto zurueck = qScopeGuard([&] {
            if (!warDa) {
                QFile::remove(liste);
                return;
            }
            QFile f(liste);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(altInhalt);
        });
        QProcess install;
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(VARNO_BUILD_DIR),
                                                QStringLiteral("--prefix"), prefix});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        g_Ordner = prefix + QLatin1Char('/');
        QVERIFY(QFile::exists(g_Ordner + QStringLiteral("varnoneu.txt")));
        const QString pdf = g_Ordner + QStringLiteral("varno.pdf");
        QFile datei(pdf);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QVERIFY(datei.read(5) == "%PDF-");
        datei.close();

        // What the guide covers.
        const QString inhalt = pdfText(pdf);
        QVERIFY(!inhalt.isEmpty());
        for (const char *thema : {"Erster Start", "Vereinsname", "Wertungsbögen", "Übungen", "Regelprüfung", "Drucken",
                                  "Personen und Sportler", "Adresse Einfügen", "Sportler Einfügen", "Musik Einfügen",
                                  "Bild Einfügen", "„Nr.:“", "Strg+A", "Doppelklick rechts", "Vereinsmeldung",
                                  "Teamname und Meldename stimmen NICHT überein!!!", "Bezirk darf NICHT leer sein!!!",
                                  "6er Kunstradfahren gemischt", "Team-Meldung", "Senden", "Meldungen einlesen",
                                  "Datensicherung", "Updates", "Ohne Internet", "Internet-Updates Überprüfen",
                                  // what a secretary asked for, and what the guide once stated wrongly
                                  "Disziplin Vorschlagen", "Sportler zu jung", "Sportler ohne Gebdat",
                                  "Trainings-Übungen Übernehmen", "Wertung Bearbeiten", "Zusätzliche Übungen",
                                  "Musik Start", "Drucker Einrichten",
                                  "„Mannschaft:“", "Wo Varno Dateien speichert", "„Dokumente“"})
            QVERIFY2(inhalt.contains(vergleichbar(QString::fromUtf8(thema))), thema);
        // The screenshots made it into the PDF, within the text column of
        // 166 mm and not shrunk: made at twice the screen's pixels, each
        // prints at no more than 192 pixels to the inch, so that the program's
        // 9 pt text prints at 9 pt.
        QProcess bilder;
        bilder.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(bilder.waitForFinished(30000));
        const QStringList zeilen = QString::fromUtf8(bilder.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(zeilen.size() - 2 >= 3, qPrintable(zeilen.join(QLatin1Char('\n'))));
        for (const QString &zeile : zeilen.mid(2)) {
            // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
            const QStringList f = zeile.simplified().split(QLatin1Char(' '));
            QVERIFY2(f.size() > 13, qPrintable(zeile));
            const double ppi = f[12].toDouble();
            QVERIFY2(ppi > 0 && ppi <= 193, qPrintable(QStringLiteral("kleiner als 9 pt: ") + zeile));
            QVERIFY2(f[3].toDouble() / ppi * 25.4 <= 166, qPrintable(QStringLiteral("breiter als die Textspalte: ") + zeile));
        }

        TFormVereinsdaten f;
        f.show();
        seams.calls.clear();
        f.BitBtnHilfe->click();
        const auto urls = seams.callsOf(QStringLiteral("url"));
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls[0].what, QUrl::fromLocalFile(pdf).toString());
        QVERIFY(meldungen.isEmpty());
    }

    // The facts the guide states, each as its whole sentence in the built
    // guide: a sentence that says the opposite ("nicht" dropped, another
    // folder, another order) is missing here.
    void anleitungSaetze()
    {
        const QString inhalt = pdfText(kAnleitungPdf);
        QVERIFY(!inhalt.isEmpty());
        static const char *const saetze[] = {
            "Dort wählen Sie „Lokal“ und die Datenbank-Datei („Datei:“) oder „Entfernt“ und den "
            "Datenbank-Server („IP-Adresse:“) und drücken OK; Varno meldet „Starten Sie bitte Varno neu!!!“ "
            "und beendet sich.",
            "Ohne eingerichteten PDF-Betrachter öffnen weder F1 noch die Schaltflächen „Hilfe“ noch die "
            "Reglements etwas.",
            "Die Meldung bedeutet: die Datei ist vorhanden, aber Ihr System kennt kein Programm, das sie "
            "öffnet.",
            "Ohne Landesverband ist kein Drucken möglich: Varno meldet dann „Verband ist in "
            "Stammdaten/Vereinsdaten nicht korrekt!!!“.",
            "Das Suchfeld ist das leere Eingabefeld ohne Beschriftung oben links, direkt über der "
            "Namensliste.",
            "Tippen Sie dort einen Teil des Nachnamens: die Liste zeigt sofort nur noch die Personen, deren "
            "Nachname ihn enthält (Groß- und Kleinschreibung zählt).",
            "Das Hauptfenster zeigt oben links die Liste der Starter, rechts daneben die Angaben des "
            "gewählten Starters und darunter, über die ganze Breite, die Sportler dieses Starters.",
            "Im Dialog „Starter Ändern“ (und „Starter Einfügen“) stehen rechts neben den Angaben des "
            "Starters sein Bild und die Schaltflächen für Bild und Musik.",
            "„Musik Einfügen“ übernimmt eine Datei (*.mp3, *.wav) in den Wertungsbogen, „Musik Abspielen“ "
            "spielt sie ab, „Musik Löschen“ entfernt sie; eine neue Musik fügen Sie erst ein, nachdem Sie "
            "die alte gelöscht haben.",
            "Ein Bogen hat höchstens ein Bild: ein neues fügen Sie erst ein, nachdem Sie das alte gelöscht "
            "haben.",
            "Die Felder „Datum:“ und „Ort:“ gehören zur Bestleistung: an welchem Tag (TT.MM.JJJJ) und wo sie "
            "gefahren wurde – nicht Datum und Ort eines Wettbewerbs, für den Sie melden.",
            "In die Meldedatei geht sie nicht ein.",
            "Das Alter ist das Jahr des Wertungsbogens („Jahr:“) minus das Geburtsjahr; Tag und Monat zählen "
            "nicht.",
            "Doppelklick rechts (oder Entf, „Übung Löschen“) entfernt die Übung ohne Rückfrage aus dem "
            "Bogen.",
            "Meldebogen und Wertungsübersicht druckt Varno immer auf Deutsch.",
            "„Sprache“ im Druckdialog bietet Deutsch, Englisch und Französisch.",
            "Ein Bogen eines anderen Jahres als des laufenden wird mit einem Hinweis trotzdem gemeldet.",
            "„Team-Meldung“ fragt zuerst nach dem Namen der Datei und prüft die markierten Bögen erst "
            "danach, anders als „Datei“ (Abschnitt 8), das vor dem Dateidialog prüft.",
            "Findet die Prüfung einen der Fehler oben, speichert Varno nichts, und eine Datei, die schon "
            "unter dem gewählten Namen lag, bleibt, wie sie war.",
            "Besteht die fertige Datei die Prüfung gegen das Schema nicht, meldet Varno „Team-Meldung wegen "
            "Fehler NICHT erstellt !!!“ und löscht sie.",
            "„Teammeldung Senden“ fragt nach keinem Dateinamen: es prüft die Bögen, legt die Team-Meldedatei "
            "in vnmel ab und öffnet erst dann den Mail-Dialog.",
            "Vor jeder Prüfung gegen das Schema lädt Varno das aktuelle Schema vom Hersteller, wenn die "
            "Internetverbindung aktiv ist.",
            "Gelingt das nicht, erscheint im Fenster „Update Meldung“ die Meldung „Keine Internetverbindung "
            "vorhanden oder fehlerhafte Updatedatei!!!“ – bei „Datei“ und „Senden“ ebenso wie bei "
            "„Team-Meldung“, „Teammeldung Senden“ (Abschnitt 9) und „Meldung Einlesen“ (Abschnitt 11).",
            "Hier bedeutet sie: das Schema konnte nicht vom Hersteller geholt werden, zum Beispiel weil "
            "dessen Seite nicht antwortet oder EchoHost auf einen Rechner im eigenen Netz zeigt (Abschnitt "
            "17); mit einem Update hat sie nichts zu tun.",
            "Nach dieser Meldung geht die Prüfung mit dem Schema weiter, das im Programmordner liegt (dem "
            "mitgelieferten oder dem zuletzt geladenen).",
            "Nur wenn dort keines liegt, meldet Varno danach „XSD-Datei ist NICHT vorhanden !!!“, und die "
            "Datei wird weder erstellt noch gesendet noch eingelesen.",
            "Ohne Internetverbindung liest diese Funktion nichts ein und meldet nichts.",
            "Meldet Varno beim Einlesen „Keine Internetverbindung vorhanden oder fehlerhafte "
            "Updatedatei!!!“, konnte es nur das Schema nicht laden: es prüft die Datei mit dem Schema im "
            "Programmordner und zeigt sie danach wie sonst zur Durchsicht (Abschnitt 8).",
            "Hat der gewählte Starter schon Trainings-Übungen, fragt Varno „Wollen Sie die Trainings-Übungen "
            "wirklich überschreiben?“; mit Ja ersetzt die Kopie sie.",
            "Der andere Starter bleibt unverändert.",
            "Abzüge je Übung lassen sich in dieser Version noch nicht eintragen: „Abwertungen Bearbeiten“ "
            "öffnet ein leeres Fenster.",
            "Jeder Dialog merkt sich seinen eigenen Ordner: eine Datensicherung landet also wieder dort, wo "
            "die letzte lag, auch wenn Sie zwischendurch eine Meldung aus einem anderen Ordner eingelesen "
            "haben.",
            "Danach meldet Varno „Datenrücksicherung wurde erfolgreich durchgeführt!!!“ oder "
            "„Datenrücksicherung konnte NICHT durchgeführt werden!!!“ – und beendet sich in beiden Fällen.",
            "Varno startet nicht von selbst neu: starten Sie Varno danach wieder; erst dann arbeitet es mit "
            "der zurückgesicherten Datenbank.",
            "Ist die Rücksicherung gescheitert, bleibt die bisherige Datenbank, wie sie war.",
            "Solange ein anderes Programm die Datenbank geöffnet hat (zum Beispiel das Update-Programm oder "
            "ein Datenbank-Werkzeug), ist keine Rücksicherung möglich.",
            "Es hat keinen Dateidialog: Varno nimmt immer die Datei varno.zip aus dem Ordner update im "
            "Programmordner (nach der Einrichtung mit run.sh also varno5/update in Ihrem persönlichen "
            "Ordner).",
            "Fehlt die Signatur oder passt sie nicht, meldet Varno den Grund und „Das Update wird NICHT "
            "ausgeführt !!!“: nur vom Hersteller signierte Pakete werden angenommen.",
            "Die Datenbank sichert es nicht – machen Sie vorher eine Datensicherung.",
            "Ohne Internet startet Varno ohne Meldung: die Statuszeile zeigt „Internetverbindung NICHT "
            "aktiv“, die automatische Update-Suche bleibt aus, und „Meldung Einlesen“ liest nichts ein.",
            "Dann nehmen Sie unter Extras › Optionen, Registerkarte „Varno-Einstellungen“, das Häkchen bei "
            "„Internet-Updates Überprüfen“ heraus – sonst meldet jeder Start „Keine Internetverbindung "
            "vorhanden oder fehlerhafte Updatedatei!!!“."};
        QStringList fehlen;
        for (const char *satz : saetze)
            if (!inhalt.contains(vergleichbar(QString::fromUtf8(satz))))
                fehlen << QString::fromUtf8(satz);
        QVERIFY2(fehlen.isEmpty(), qPrintable(fehlen.join(QLatin1Char('\n'))));
    }

    // In the built guide no picture lies on another picture or on text
    // (a picture floated beside text once ran over the picture below it).
    // Pictures outside a page are not drawn there.
    void anleitungBilderFrei()
    {
        const QString ordner = VarnoTest::scratchDir() + QStringLiteral("/anleitung");
        QVERIFY(QDir().mkpath(ordner));
        QProcess p;
        p.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-q"), kAnleitungPdf,
                                              ordner + QStringLiteral("/seiten")});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QFile xml(ordner + QStringLiteral("/seiten.xml"));
        QVERIFY(xml.open(QIODevice::ReadOnly));

        struct Kasten
        {
            QRect r;
            QString was;
        };
        QStringList ueberdeckt;
        int bilder = 0;
        int seite = 0;
        QRect blatt;
        QList<Kasten> bilderDerSeite, texteDerSeite;
        const auto pruefeSeite = [&] {
            for (qsizetype i = 0; i < bilderDerSeite.size(); ++i) {
                for (qsizetype j = i + 1; j < bilderDerSeite.size(); ++j)
                    if (bilderDerSeite[i].r.intersects(bilderDerSeite[j].r))
                        ueberdeckt << QStringLiteral("Seite %1: %2 auf %3")
                                          .arg(seite)
                                          .arg(bilderDerSeite[i].was, bilderDerSeite[j].was);
                for (const Kasten &t : std::as_const(texteDerSeite))
                    if (bilderDerSeite[i].r.intersects(t.r))
                        ueberdeckt << QStringLiteral("Seite %1: %2 auf „%3“")
                                          .arg(seite)
                                          .arg(bilderDerSeite[i].was, t.was);
            }
            bilderDerSeite.clear();
            texteDerSeite.clear();
        };
        QXmlStreamReader x(&xml);
        const auto zahl = [&x](const char *name) { return x.attributes().value(QLatin1String(name)).toInt(); };
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QRect r(zahl("left"), zahl("top"), zahl("width"), zahl("height"));
            if (x.name() == QLatin1String("page")) {
                pruefeSeite();
                seite = zahl("number");
                blatt = r;
            } else if (x.name() == QLatin1String("image")) {
                const QRect sichtbar = r.intersected(blatt);
                if (!sichtbar.isEmpty()) {
                    ++bilder;
                    bilderDerSeite.append({sichtbar, QFileInfo(x.attributes().value(QLatin1String("src")).toString()).fileName()});
                }
            } else if (x.name() == QLatin1String("text")) {
                texteDerSeite.append({r, x.readElementText(QXmlStreamReader::IncludeChildElements)});
            }
        }
        pruefeSeite();
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QVERIFY2(ueberdeckt.isEmpty(), qPrintable(ueberdeckt.join(QLatin1Char('\n'))));
        // Every picture of the source was seen, once.
        QFile quelle(kAnleitung);
        QVERIFY(quelle.open(QIODevice::ReadOnly));
        QCOMPARE(bilder, int(quelle.readAll().count("<img ")));
    }

    // What the guide says the program shows is what it shows: every menu path
    // it names is an item of the main or the update program's menu bar, and
    // the texts of the help opener, the local update and the address book's
    // search field stand in it as the program makes them.
    void anleitungWieDasProgramm()
    {
        QFile datei(kAnleitung);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(datei.readAll());
        const QString text = QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
        const auto steht = [&text](const QString &s) { return text.contains(s.simplified()); };

        // Help: a file no program opens, and a file that is missing.
        const QString pdf = QDir::cleanPath(g_Ordner + QStringLiteral("varno.pdf"));
        QFile leer(pdf);
        QVERIFY(leer.open(QIODevice::WriteOnly));
        leer.close();
        seams.urlAnswer = false;
        DMVarnoIB->Hilfe(pdf);
        seams.urlAnswer = true;
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(meldungen[0].startsWith(pdf), qPrintable(meldungen[0]));
        QVERIFY2(steht(meldungen[0].mid(pdf.size())), qPrintable(meldungen[0]));
        meldungen.clear();
        const QString fehlt = g_Ordner + QStringLiteral("ReglementKunstrad2026.pdf");
        DMVarnoIB->Hilfe(fehlt);
        QCOMPARE(meldungen.size(), 1);
        QVERIFY2(steht(meldungen[0].mid(fehlt.size())), qPrintable(meldungen[0]));

        // The local update takes the package from the update folder and asks for no file.
        meldungen.clear();
        seams.calls.clear();
        QVERIFY(!VarnoUpdateOK());
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0], g_Ordner + QStringLiteral("update/varno.zip NICHT gefunden !!!"));
        QVERIFY2(steht(meldungen[0].mid(g_Ordner.size() - 1)), qPrintable(meldungen[0]));
        QVERIFY(seams.callsOf(QStringLiteral("open")).isEmpty());
        QVERIFY(steht(QStringLiteral("Es hat keinen Dateidialog")));

        // The search field: no label of its own, its tooltip as the guide quotes it.
        TFormAdressen adressen;
        for (QLabel *l : adressen.findChildren<QLabel *>())
            QVERIFY2(l->buddy() != adressen.EAdresse, qPrintable(l->text()));
        QVERIFY(steht(QStringLiteral("„") + adressen.EAdresse->toolTip() + QStringLiteral("“")));

        // The main window reads the installation anew; the test's folders stay.
        const QStringList vorher{g_Ordner, g_Reportordner, g_Datenbank, g_DBModus, g_Company, g_IPAdresse};
        const auto zurueck = qScopeGuard([vorher] {
            g_Ordner = vorher[0];
            g_Reportordner = vorher[1];
            g_Datenbank = vorher[2];
            g_DBModus = vorher[3];
            g_Company = vorher[4];
            g_IPAdresse = vorher[5];
        });
        TFormVarno50 haupt;
        VarnoUpdate::TFormVarnoUpdate update;
        const auto gibtEs = [](QMenuBar *leiste, const QString &menue, const QString &punkt) {
            for (QAction *m : leiste->actions()) {
                if (!m->menu() || m->text().remove(QLatin1Char('&')) != menue)
                    continue;
                for (QAction *a : m->menu()->actions())
                    if (a->text().remove(QLatin1Char('&')) == punkt)
                        return true;
            }
            return false;
        };
        static const QRegularExpression pfad(QStringLiteral("<b>([^<›]+) › ([^<]+)</b>"));
        int pfade = 0;
        for (const QRegularExpressionMatch &m : pfad.globalMatch(html)) {
            const QString menue = m.captured(1).simplified();
            const QString punkt = m.captured(2).simplified();
            QVERIFY2(gibtEs(haupt.menuBar(), menue, punkt) || gibtEs(update.menuBar(), menue, punkt),
                     qPrintable(menue + QStringLiteral(" › ") + punkt));
            ++pfade;
        }
        QVERIFY2(pfade >= 25, qPrintable(QString::number(pfade)));

        // The main window as the guide's pictures show it: the athletes below
        // the starter list and the starter's fields, "Datum:" and "Ort:" of
        // the best score below "Disziplin:".
        for (QWidget *oben : std::initializer_list<QWidget *>{haupt.DBGridWebo, haupt.EMail, haupt.DBTAufgestellt})
            QVERIFY2(haupt.DBGridSportler->geometry().top() > oben->geometry().bottom(), qPrintable(oben->objectName()));
        QVERIFY(haupt.LBestl->y() < haupt.LDisziplin->y());
        QVERIFY(haupt.LDisziplin->y() < haupt.LBestlDatum->y());
        QVERIFY(haupt.LBestlDatum->y() < haupt.LBestlOrt->y());
    }

    // Qt's own file dialog speaks German once the translation is installed.
    void qtDialogeDeutsch()
    {
        QVERIFY(QtTranslations::installGerman());
        QFileDialog d(nullptr, QString(), VarnoTest::scratchDir());
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.show();
        auto *box = d.findChild<QDialogButtonBox *>();
        QVERIFY(box);
        QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        QVERIFY2(box->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')) == QStringLiteral("Öffnen"),
                 qPrintable(box->button(QDialogButtonBox::Open)->text()));
        auto *suchen = d.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(suchen);
        QVERIFY2(!suchen->text().contains(QStringLiteral("Look in")), qPrintable(suchen->text()));
        d.reject();
    }
};

VARNO_TEST_MAIN(TestErsterStart)
#include "tst_ersterstart.moc"
