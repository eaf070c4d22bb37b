// Disciplines: the list with insert, change and delete, the edit dialog's
// checks, and the proposal for the athletes of a score sheet.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "scoresheets/vndisziplin.h"
#include "scoresheets/vndisziplinen.h"
#include "scoresheets/vndisziplinvorschlagen.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
struct Meldung
{
    QString caption;
    QString text;
};
}

// Each test and each data row starts from a fresh program that init sets up. Modal dialogs never
// block: they go to the seams, and fahre decides the answer for each one.
class TestDisziplin : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed in initTestCase. It records calls such as the "modal" entries that loeschen
    // inspects, and it routes every modal dialog to onModal.
    RecordingSeams seams;
    // Holds every TFormFehler shown during the current test, in order. init clears it, so counts
    // are per test and per data row.
    QList<Meldung> meldungen;
    // Reads the connection through the global DMVarnoIB, not through the dm field.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }

    // Messages and questions are answered here; the dialog under test by `weiter`.
    void fahre(const std::function<int(QDialog *)> &weiter, int antwortFrage = mrYes)
    {
        // The dispatch order matters. TFormFehler is recorded and dismissed, and
        // TFormLoeschAbfrage gets antwortFrage. Every other dialog goes to weiter, or is cancelled
        // when weiter is empty. The [&] lambdas that tests pass as weiter reference locals, so
        // they must only run while those locals are alive.
        seams.onModal = [this, weiter, antwortFrage](QDialog *d) -> int {
            // The check uses the class name from the meta-object, and the static_cast below
            // depends on this exact match.
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormFehler")) {
                meldungen.append({d->windowTitle(), static_cast<TFormFehler *>(d)->LFehler->text()});
                // The message is closed as if dismissed, so the code that raised it goes on to its
                // own next step.
                return mrCancel;
            }
            if (cls == QLatin1String("TFormLoeschAbfrage"))
                return antwortFrage;
            // An unexpected dialog is cancelled instead of hanging the test.
            return weiter ? weiter(d) : int(mrCancel);
        };
    }

    // Returns the geschlecht_id of the row with the given auspraegung, as a string, for use as a
    // key in later inserts.
    QString gender(const char *auspraegung)
    {
        return VarnoTest::scalar(db(), QStringLiteral("select geschlecht_id from geschlecht where auspraegung=?"),
                                 {QString::fromUtf8(auspraegung)})
            .toString();
    }
    // Fixes short name 'k', uebzahl 20, uebziffer '2' and fee '5,00'. namensregel relies on
    // uebzahl 20 to show that a refused change wrote nothing. The id is looked up by text, so the
    // text must be unique among disziplin rows.
    QString addDiszi(const QString &text, int anzahl, int alter, const QString &geschlecht)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into disziplin (text, text_kurz, sportlerzahl, uebzahl, uebziffer, "
                                       "lebensjahre, geschlecht, nenngeld) values (?, 'k', ?, 20, '2', ?, ?, '5,00')"),
                        {text, anzahl, alter, DbBind::key(geschlecht)});
        return VarnoTest::scalar(db(), QStringLiteral("select diszi_id from disziplin where text=?"), {text}).toString();
    }
    // The discipline defaults to "-1". An empty jahr or geschlecht still goes through DbBind. The
    // id is found by weboname, which must therefore be unique.
    QString addSheet(const QString &name, const QString &diszi = QStringLiteral("-1"), const QString &jahr = {},
                     const QString &geschlecht = {})
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht) "
                                       "values (?, '1', ?, ?, ?)"),
                        {name, DbBind::key(diszi), DbBind::date(jahr), DbBind::key(geschlecht)});
        return VarnoTest::scalar(db(), QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name})
            .toString();
    }
    // Inserts a person with vorname 'X' and links it to the sheet with stamm 'ja'. The person id
    // is fetched by name, so each name may be used only once per test.
    void addAthlete(const QString &webo, const QString &name, const QString &gebdat)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, gebdat) values (?, 'X', ?)"),
                        {name, DbBind::date(gebdat)});
        const QVariant id =
            VarnoTest::scalar(db(), QStringLiteral("select person_id from person where name=? and vorname='X'"), {name});
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, 'ja')"),
                        {DbBind::key(webo), id});
    }
    // Returns the first column of the first row as an int. Besides counts, namensregel uses it to
    // read a single uebzahl value.
    int count(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p).toInt(); }

    // Fills the four numbers that the OK button checks, plus the name. Fee, short name and gender
    // keep their current values.
    void fuelle(TFormDisziplin *f, const QString &name, const QString &uebzahl, const QString &ziffer,
                const QString &alter, const QString &anzahl)
    {
        f->EDisziplin->setText(name);
        f->EHoechstUebzahl->setText(uebzahl);
        f->EUebzif->setText(ziffer);
        f->EAlter->setText(alter);
        f->EAnzahl->setText(anzahl);
    }
    // The edit dialog as a list would open it for an insert.
    TFormDisziplin *neuerDialog(bool neu, const QString &name = {}, const QString &diszi = {})
    {
        // The caller owns the dialog; the tests hold it in a unique_ptr. Neu chooses insert or
        // change, and Diszi stays empty for an insert. The gender choice is opened before show.
        auto *f = new TFormDisziplin;
        f->OeffneGeschlecht();
        f->Neu = neu;
        f->Diszi = diszi;
        f->EDisziplin->setText(name);
        f->show(); // activation keeps the name shown as the old name
        return f;
    }

private slots:
    // The seams are installed before the data module exists. The fixed clock makes the "current
    // year" fallback in vorschlag deterministic.
    void initTestCase()
    {
        Seams::install(&seams);
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
        dm = new TDMVarnoIB;
    }
    // The cached athlete query and its sheet key are cleared before the fresh program and
    // reconnect. This keeps one row's OeffneSportlerVorhanden from leaking into the next. Seam
    // calls, the modal handler and the messages are reset too.
    void init()
    {
        DMVarnoIB->IBQSportlerVorhanden->clear();
        DMVarnoIB->SportlerVorhandenWebo.clear();
        VarnoTest::neuesProgramm();
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        seams.calls.clear();
        seams.onModal = nullptr;
        meldungen.clear();
    }
    // The data module is deleted while the seams are still installed, and only then uninstalled.
    void cleanupTestCase()
    {
        delete dm;
        Seams::install(nullptr);
    }

    // Each missing number is named, in this order, and nothing is written.
    void pflichtfelder_data()
    {
        QTest::addColumn<QString>("uebzahl");
        QTest::addColumn<QString>("ziffer");
        QTest::addColumn<QString>("alter");
        QTest::addColumn<QString>("anzahl");
        QTest::addColumn<QString>("text");
        // The texts are compared verbatim. The last row shows the checks run in a fixed order and
        // stop at the first failure, so only one message appears.
        QTest::newRow("uebzahl") << "" << "2" << "14" << "2" << "Höchstübungszahl ist NICHT korrekt!!!";
        QTest::newRow("ziffer") << "20" << "" << "14" << "2" << "1. Übungsziffer ist NICHT korrekt!!!";
        QTest::newRow("alter") << "20" << "2" << "" << "2" << "Alter ist NICHT korrekt!!!";
        QTest::newRow("anzahl") << "20" << "2" << "14" << "" << "Sportlerzahl ist NICHT korrekt!!!";
        QTest::newRow("all empty, first wins") << "" << "" << "" << "" << "Höchstübungszahl ist NICHT korrekt!!!";
    }
    // The name is always filled, so each row differs only in the one empty number. The error
    // message is the only modal expected, hence fahre(nullptr).
    void pflichtfelder()
    {
        QFETCH(QString, uebzahl);
        QFETCH(QString, ziffer);
        QFETCH(QString, alter);
        QFETCH(QString, anzahl);
        QFETCH(QString, text);
        fahre(nullptr);
        // The count before OK proves that a refused OK inserts no row.
        const int vorher = count(QStringLiteral("select count(*) from disziplin"));
        std::unique_ptr<TFormDisziplin> f(neuerDialog(true));
        fuelle(f.get(), QStringLiteral("Neue Disziplin"), uebzahl, ziffer, alter, anzahl);
        // The dialog is shown, not exec'd. OK therefore returns here, and visibility and fields
        // can still be checked afterwards.
        f->BitBtnOK->click();
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen[0].caption, QStringLiteral("Disziplin-Daten - Fehler"));
        QCOMPARE(meldungen[0].text, text);
        QVERIFY(f->isVisible()); // stays open with the input
        QCOMPARE(f->EDisziplin->text(), QStringLiteral("Neue Disziplin"));
        QCOMPARE(count(QStringLiteral("select count(*) from disziplin")), vorher);
    }

    // Name, fee and short name are not required.
    void nameGebuehrKuerzelFrei()
    {
        fahre(nullptr);
        std::unique_ptr<TFormDisziplin> f(neuerDialog(true));
        fuelle(f.get(), QString(), QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("14"), QStringLiteral("2"));
        f->BitBtnOK->click();
        // value(0) yields an empty Meldung when nothing was shown, so the failure text is empty
        // unless a message appeared.
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.value(0).text));
        // With all four numbers present and the name empty, OK accepts with mrOk.
        QCOMPARE(f->result(), int(mrOk));
    }

    // The expected results show that names compare exactly. "alpha" and "Alpha " do not match
    // "Alpha". On a change, keeping the old name is not a conflict, but taking another existing
    // name is.
    void namensregel_data()
    {
        QTest::addColumn<bool>("neu");
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("vergeben");
        QTest::newRow("insert existing") << true << "" << "Alpha" << true;
        QTest::newRow("insert other case") << true << "" << "alpha" << false;
        QTest::newRow("insert trailing blank") << true << "" << "Alpha " << false;
        QTest::newRow("insert new") << true << "" << "Gamma" << false;
        QTest::newRow("change unchanged") << false << "Alpha" << "Alpha" << false;
        QTest::newRow("change to other") << false << "Alpha" << "Beta" << true;
        QTest::newRow("change to other case") << false << "Alpha" << "BETA" << false;
        QTest::newRow("change to new") << false << "Alpha" << "Gamma" << false;
    }
    // Through the real dialog and database: refused names show the message
    // and write nothing, also on a second OK.
    void namensregel()
    {
        QFETCH(bool, neu);
        QFETCH(QString, alt);
        QFETCH(QString, name);
        QFETCH(bool, vergeben);
        // The pure rule is checked first against the list {Alpha, Beta}. The same case is then run
        // through the dialog and the database.
        QCOMPARE(DisziplinRegeln::NameVergeben({QStringLiteral("Alpha"), QStringLiteral("Beta")}, name, neu, alt), vergeben);

        const QString g = gender("offen");
        const QString alpha = addDiszi(QStringLiteral("Alpha"), 2, 99, g);
        addDiszi(QStringLiteral("Beta"), 2, 99, g);
        fahre(nullptr);
        // For a change, the dialog opens with the old name shown and with Alpha's id, as the list
        // would open it.
        std::unique_ptr<TFormDisziplin> f(neuerDialog(neu, alt, neu ? QString() : alpha));
        fuelle(f.get(), name, QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("16"), QStringLiteral("2"));
        f->BitBtnOK->click();
        if (vergeben) {
            // A second OK must be refused the same way, so the refusal does not depend on having
            // been shown once.
            f->BitBtnOK->click();
            QCOMPARE(meldungen.size(), 2);
            for (const Meldung &m : meldungen) {
                QCOMPARE(m.caption, QStringLiteral("Disziplin-Meldung"));
                QCOMPARE(m.text, QStringLiteral("Diese Disziplin existiert bereits!!!"));
            }
            QVERIFY(f->isVisible());
            // Exactly one row carries the name, namely the existing one, so no duplicate was
            // inserted.
            QCOMPARE(count(QStringLiteral("select count(*) from disziplin where text=?"), {name}), 1);
            // Alpha still has the uebzahl 20 from addDiszi, not the 12 typed in, so a refused
            // change left the row untouched.
            QCOMPARE(count(QStringLiteral("select uebzahl from disziplin where diszi_id=?"), {alpha.toInt()}), 20);
            return;
        }
        QVERIFY(meldungen.isEmpty());
        QCOMPARE(f->result(), int(mrOk));
        // After an accepted insert, Diszi holds the new id. After a change it stays Alpha's id, as
        // the next lines check.
        QVERIFY(!f->Diszi.isEmpty());
        if (!neu)
            QCOMPARE(f->Diszi, alpha);
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select text, uebzahl, uebziffer, lebensjahre, sportlerzahl from disziplin where diszi_id=?"));
        q.addBindValue(f->Diszi.toInt());
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), name);
        QCOMPARE(q.value(1).toInt(), 12);
        QCOMPARE(q.value(2).toString(), QStringLiteral("3"));
        QCOMPARE(q.value(3).toInt(), 16);
        QCOMPARE(q.value(4).toInt(), 2);
    }

    // Insert through the list: the gender preset from the selected row, the
    // new row written with every value and selected afterwards.
    void einfuegenUeberListe()
    {
        TFormDisziplinen liste;
        liste.show();
        QVERIFY(liste.IBQDisziplin->rowCount() > 0);
        // Assumes that the shown list has row 0 selected, which is the row whose gender the insert
        // dialog is expected to preset.
        const QString gSelected = liste.IBQDisziplin->wert(0, QStringLiteral("GESCHLECHT")).toString();
        const QString weiblich = gender("weiblich");
        QString titel, vorbelegt;
        // Runs in place of the modal exec. It captures the title and gender preset before editing,
        // shows and fills the dialog, and returns the dialog's own result as the modal result.
        fahre([&](QDialog *d) {
            auto *f = qobject_cast<TFormDisziplin *>(d);
            titel = f->windowTitle();
            vorbelegt = f->GeschlechtKey();
            f->show();
            fuelle(f, QStringLiteral("3er Testklasse"), QStringLiteral("18"), QStringLiteral("3"), QStringLiteral("15"),
                   QStringLiteral("3"));
            f->ENenngeld->setText(QStringLiteral("7,50"));
            f->EKuerzel->setText(QStringLiteral("3er T"));
            // Switches to another gender than the preset, so the stored geschlecht proves the
            // dialog's choice is written.
            f->SetzeGeschlecht(weiblich);
            f->BitBtnOK->click();
            return f->result();
        });
        // The action runs synchronously: the insert dialog passes through seams.onModal and
        // returns before the checks below.
        liste.DisziplinEinfuegen->trigger();
        QCOMPARE(titel, QStringLiteral("Disziplin Einfügen"));
        QCOMPARE(vorbelegt, gSelected);
        QVERIFY(meldungen.isEmpty());
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select diszi_id, nenngeld, text_kurz, geschlecht from disziplin where text='3er Testklasse'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("7,50"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("3er T"));
        QCOMPARE(q.value(3).toString(), weiblich);
        // The list moves its selection to the newly inserted row.
        QCOMPARE(liste.AktuelleDiszi(), q.value(0).toString());
    }

    // Change through the list: the dialog shows the selected row and the
    // list returns to it.
    void aendernUeberListe()
    {
        const QString id = addDiszi(QStringLiteral("Zeta Klasse"), 4, 14, gender("weiblich"));
        TFormDisziplinen liste;
        liste.show();
        // Selects the new row by DISZI_ID. The change action edits the selected row.
        QVERIFY(liste.DBGridDisziplin->locate(liste.IBQDisziplin->spalte(QStringLiteral("DISZI_ID")), id));
        QStringList gesehen;
        fahre([&](QDialog *d) {
            auto *f = qobject_cast<TFormDisziplin *>(d);
            f->show();
            // The values are taken before the edit, so they show what the dialog loaded from the
            // selected row.
            gesehen << f->windowTitle() << f->EDisziplin->text() << f->EAnzahl->text() << f->EAlter->text()
                    << f->GeschlechtKey() << f->Diszi;
            f->EDisziplin->setText(QStringLiteral("Zeta Klasse neu"));
            f->BitBtnOK->click();
            return f->result();
        });
        liste.DisziplinAendern->trigger();
        QCOMPARE(gesehen, (QStringList{QStringLiteral("Disziplin Ändern"), QStringLiteral("Zeta Klasse"),
                                       QStringLiteral("4"), QStringLiteral("14"), gender("weiblich"), id}));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select text from disziplin where diszi_id=?"), {id.toInt()}).toString(),
                 QStringLiteral("Zeta Klasse neu"));
        // After the change, the list is back on the same id even though its text changed.
        QCOMPARE(liste.AktuelleDiszi(), id);
    }

    // A discipline whose gender row is missing is not listed.
    void ohneGeschlechtNichtGelistet()
    {
        // The test comment says no gender row exists for this key.
        addDiszi(QStringLiteral("Verwaist"), 1, 99, QStringLiteral("9999"));
        TFormDisziplinen liste;
        liste.show();
        QCOMPARE(liste.IBQDisziplin->finde(QStringLiteral("TEXT"), QStringLiteral("Verwaist")), -1);
        // Only the orphan is missing, so the list has exactly one row fewer than the table.
        QCOMPARE(liste.IBQDisziplin->rowCount(), count(QStringLiteral("select count(*) from disziplin")) - 1);
    }

    // The rows cover yes and no for an unused discipline and yes for a used one. A deletion
    // happens only for an unused one confirmed with yes.
    void loeschen_data()
    {
        QTest::addColumn<bool>("inBenutzung");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("geloescht");
        QTest::newRow("unused, yes") << false << int(mrYes) << true;
        QTest::newRow("unused, no") << false << int(mrNo) << false;
        QTest::newRow("in use, yes") << true << int(mrYes) << false;
    }
    void loeschen()
    {
        QFETCH(bool, inBenutzung);
        QFETCH(int, antwort);
        QFETCH(bool, geloescht);
        const QString g = gender("offen");
        // The neighbour must survive each case, which shows that a delete removes only the
        // selected row.
        addDiszi(QStringLiteral("Aaa Nachbar"), 2, 99, g);
        const QString id = addDiszi(QStringLiteral("Aab Ziel"), 2, 99, g);
        if (inBenutzung)
            addSheet(QStringLiteral("Nutzer"), id);
        const int vorher = count(QStringLiteral("select count(*) from disziplin"));

        TFormDisziplinen liste;
        liste.show();
        QVERIFY(liste.DBGridDisziplin->locate(liste.IBQDisziplin->spalte(QStringLiteral("DISZI_ID")), id));
        // The delete question is answered with this row's answer. The refusal message for a used
        // discipline is recorded in meldungen.
        fahre(nullptr, antwort);
        liste.DisziplinLoeschen->trigger();

        // The seam records each modal with its class name. detail[0] holds the name of the
        // discipline to delete, and detail[1] holds the text of the question.
        const auto fragen = seams.callsOf(QStringLiteral("modal"));
        QVERIFY(!fragen.isEmpty());
        QCOMPARE(fragen[0].what, QStringLiteral("TFormLoeschAbfrage"));
        QCOMPARE(fragen[0].detail[0], QStringLiteral("Aab Ziel"));
        QVERIFY(fragen[0].detail[1].contains(QStringLiteral("Wollen Sie die ausgewählte Disziplin wirklich löschen ?")));
        // The refusal message appears only when the user confirms for a used discipline. Answering
        // no, or deleting an unused one, shows nothing.
        if (inBenutzung && antwort == mrYes) {
            QCOMPARE(meldungen.size(), 1);
            QCOMPARE(meldungen[0].caption, QStringLiteral("Disziplin Löschen   ---   Meldung"));
            QCOMPARE(meldungen[0].text, QStringLiteral("Disziplin ist mindestens einem Starter zugeordnet!"));
        } else {
            QVERIFY(meldungen.isEmpty());
        }
        QCOMPARE(count(QStringLiteral("select count(*) from disziplin where diszi_id=?"), {id.toInt()}), geloescht ? 0 : 1);
        QCOMPARE(count(QStringLiteral("select count(*) from disziplin")), vorher - (geloescht ? 1 : 0));
        QCOMPARE(count(QStringLiteral("select count(*) from disziplin where text='Aaa Nachbar'")), 1);
        // The list reloads to match the table after the delete and after a refused delete alike.
        QCOMPARE(liste.IBQDisziplin->rowCount(), count(QStringLiteral("select count(*) from disziplin")));
    }

    // Ages of a pair (whole years, birth month and day play no part) against
    // the table of the youngest athlete's highest allowed class.
    void vorschlag_data()
    {
        // An age is the sheet year minus the birth year. In the first row, the ages are 11 and 14,
        // and the younger 11 maps through alteroben to 18. The proposals then run from the older
        // age's class up to the cap: P14, P16, P18. With a cap of 12, below the older age 14,
        // nothing is proposed.
        QTest::addColumn<QString>("jahr");
        QTest::addColumn<QStringList>("geburtsdaten");
        QTest::addColumn<int>("alterobenFuer");   // alteroben row for this age, -1 none
        QTest::addColumn<int>("alterobenWert");
        QTest::addColumn<QStringList>("erwartet");
        const QStringList alle{"P12", "P14", "P16", "P18", "P20", "P99"};
        QTest::newRow("11 and 14, alteroben 18") << "01.01.2024" << QStringList{"10.10.2013", "02.02.2010"} << 11 << 18
                                                 << QStringList{"P14", "P16", "P18"};
        QTest::newRow("11 and 14, no alteroben row") << "01.01.2024" << QStringList{"10.10.2013", "02.02.2010"} << -1 << 0
                                                     << QStringList{"P14", "P16", "P18", "P20", "P99"};
        QTest::newRow("11 and 14, alteroben 12") << "01.01.2024" << QStringList{"10.10.2013", "02.02.2010"} << 11 << 12
                                                 << QStringList{};
        // The births fall on the last and first day of the same year, giving ages 12 and 12. With
        // cap 16, the proposals are P12, P14 and P16.
        QTest::newRow("31.12. and 01.01. same age") << "15.06.2024" << QStringList{"31.12.2012", "01.01.2012"} << 12 << 16
                                                    << QStringList{"P12", "P14", "P16"};
        // Without a sheet year, the clock's year applies, giving ages 12 and 14. Cap 14 leaves
        // only P14.
        QTest::newRow("no sheet year: current year") << "" << QStringList{"10.10.2018", "02.02.2016"} << 12 << 14
                                                     << QStringList{"P14"};
        // A missing birth date empties the proposal, even with a cap of 99.
        QTest::newRow("athlete without birth date") << "01.01.2024" << QStringList{"10.10.2013", ""} << 11 << 99
                                                    << QStringList{};
        // alle.mid(5) is {"P99"}. With ages 34 and 29 and no cap row, only the class for 99 is
        // reached.
        QTest::newRow("adults") << "01.01.2024" << QStringList{"01.01.1990", "01.01.1995"} << -1 << 0 << alle.mid(5);
    }
    void vorschlag()
    {
        QFETCH(QString, jahr);
        QFETCH(QStringList, geburtsdaten);
        QFETCH(int, alterobenFuer);
        QFETCH(int, alterobenWert);
        QFETCH(QStringList, erwartet);

        // Only the one mapping of this row exists, or none when alterobenFuer is -1.
        VarnoTest::exec(db(), QStringLiteral("delete from alteroben"));
        if (alterobenFuer >= 0)
            VarnoTest::exec(db(), QStringLiteral("insert into alteroben (alterreal, altererlaubt) values (?, ?)"),
                            {alterobenFuer, alterobenWert});
        const QString offen = gender("offen");
        // These classes have a count of 2, matching the pair. W14, with the other gender, and V14,
        // with a count of 4, must never appear in any expected list.
        for (int a : {12, 14, 16, 18, 20, 99})
            addDiszi(QStringLiteral("P%1").arg(a), 2, a, offen);
        addDiszi(QStringLiteral("W14"), 2, 14, gender("weiblich")); // other gender
        addDiszi(QStringLiteral("V14"), 4, 14, offen);              // other count
        const QString webo = addSheet(QStringLiteral("Paar"), QStringLiteral("-1"), jahr, offen);
        for (int i = 0; i < geburtsdaten.size(); ++i)
            addAthlete(webo, QStringLiteral("Sportler%1").arg(i), geburtsdaten[i]);
        // Loads the sheet's athletes into the data module, which the proposal form reads on show.
        QVERIFY(DMVarnoIB->OeffneSportlerVorhanden(webo));

        // Starter, Jahr, Startername and Geschlecht must be set before show, which builds the
        // title and runs the proposal query.
        TFormDisziplinVorschlagen f;
        f.Starter = webo;
        f.Jahr = jahr;
        f.Startername = QStringLiteral("Paar");
        f.Geschlecht = offen;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Disziplin Vorschlagen   ---   Paar"));
        QStringList gesehen;
        // Only test disciplines are collected, so rows that the fresh program already holds do not
        // disturb the comparison.
        for (int r = 0; r < f.IBQDisziVorschlagen->rowCount(); ++r) {
            const QString t = f.IBQDisziVorschlagen->wert(r, QStringLiteral("TEXT")).toString();
            if (t.startsWith(QLatin1Char('P')) || t.startsWith(QLatin1Char('W')) || t.startsWith(QLatin1Char('V')))
                gesehen << t;
        }
        QCOMPARE(gesehen, erwartet);
    }

    // OK assigns the selected proposal; with nothing proposed the sheet keeps
    // its discipline.
    void vorschlagZuweisen()
    {
        // Born one year apart, the two athletes are 16 and 15 in the sheet year. The checks below
        // expect both P16 and P18 to be proposed.
        const QString offen = gender("offen");
        const QString p16 = addDiszi(QStringLiteral("P16"), 2, 16, offen);
        const QString p18 = addDiszi(QStringLiteral("P18"), 2, 18, offen);
        const QString webo = addSheet(QStringLiteral("Paar"), QStringLiteral("-1"), QStringLiteral("01.01.2024"), offen);
        addAthlete(webo, QStringLiteral("A"), QStringLiteral("01.05.2008"));
        addAthlete(webo, QStringLiteral("B"), QStringLiteral("01.05.2009"));
        QVERIFY(DMVarnoIB->OeffneSportlerVorhanden(webo));
        {
            TFormDisziplinVorschlagen f;
            f.Starter = webo;
            f.Jahr = QStringLiteral("01.01.2024");
            f.Geschlecht = offen;
            f.show();
            const int zeile = f.IBQDisziVorschlagen->finde(QStringLiteral("DISZI_ID"), p18);
            QVERIFY(zeile >= 0);
            QVERIFY(f.IBQDisziVorschlagen->finde(QStringLiteral("DISZI_ID"), p16) >= 0);
            // OK writes the id of the selected proposal into the sheet's diszi_id.
            f.DBGridDisziplinen->selectRow(zeile);
            f.BitBtnOK->click();
            QCOMPARE(f.result(), int(mrOk));
        }
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select diszi_id from wertungsbogen where webo_id=?"), {webo.toInt()})
                     .toString(),
                 p18);

        // A sheet of another gender finds nothing; OK leaves its discipline.
        const QString webo2 = addSheet(QStringLiteral("Paar2"), p16, QStringLiteral("01.01.2024"), gender("gemischt"));
        // The second sheet already has P16 and a different gender, so no proposal matches.
        addAthlete(webo2, QStringLiteral("C"), QStringLiteral("01.05.2008"));
        addAthlete(webo2, QStringLiteral("D"), QStringLiteral("01.05.2009"));
        QVERIFY(DMVarnoIB->OeffneSportlerVorhanden(webo2));
        TFormDisziplinVorschlagen g;
        g.Starter = webo2;
        g.Jahr = QStringLiteral("01.01.2024");
        g.Geschlecht = gender("gemischt");
        g.show();
        // With no proposals, OK closes with mrCancel and the existing diszi_id stays unchanged.
        QCOMPARE(g.IBQDisziVorschlagen->rowCount(), 0);
        g.BitBtnOK->click();
        QCOMPARE(g.result(), int(mrCancel));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select diszi_id from wertungsbogen where webo_id=?"), {webo2.toInt()})
                     .toString(),
                 p16);
    }
};

VARNO_TEST_MAIN(TestDisziplin)
#include "tst_disziplin.moc"
