// The main window's score-sheet actions on a real embedded database: new,
// change, copy and delete a sheet, its athletes, the rule check, the print
// walk, the current/all filter, and the refusals on an empty list.
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "printing/vndrucken.h"
#include "scoresheets/vndisziplinvorschlagen.h"
#include "scoresheets/vnsportlereinfueg.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnuebungen.h"
#include "scoresheets/vnweboeinfueg.h"
#include "scoresheets/vnwertungen.h"
#include "hauptfenstertest.h"
#include "varnotest.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

// Each test fills the embedded database through the SQL helpers, starts the main window with
// starte, and scripts every modal dialog through antworten, keyed by class name; questions are
// answered from frageAntwort. It then checks the list, the enabled actions and the collected
// meldungen and dialoge.
class TstBefehle : public HauptfensterTest
{
    Q_OBJECT

    QString wert(const QString &sql, const QVariantList &params = {})
    {
        // Runs one scalar query and returns its value as trimmed text, so counts and keys compare
        // as plain strings.
        return VarnoTest::scalar(db(), sql, params).toString().trimmed();
    }

    QString disziplin(const QString &text)
    {
        return wert(QStringLiteral("select diszi_id from disziplin where text=?"), {text});
    }

    QString geschlecht(const QString &auspraegung)
    {
        return wert(QStringLiteral("select geschlecht_id from geschlecht where auspraegung=?"), {auspraegung});
    }

    // A score sheet; an empty discipline text stores -1, an empty gender NULL.
    QString bogen(const QString &name, const QString &diszi = QString(), const QString &gender = QString(),
                  const QString &aktuell = QStringLiteral("1"), const QString &jahr = QStringLiteral("01.01.2025"))
    {
        // Every sheet is stored with aufgestellt '12,30' and geprueft '9'; the copy and print
        // tests compare against these two values.
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft) "
                                       "values (?, ?, ?, ?, ?, '12,30', '9')"),
                        {name, diszi.isEmpty() ? QVariant(-1) : QVariant(disziplin(diszi).toInt()),
                         DbBind::key(gender.isEmpty() ? QString() : geschlecht(gender)), aktuell, DbBind::date(jahr)});
        // Returns the highest key under this name, so for a repeated name the newest sheet is
        // returned.
        return wert(QStringLiteral("select max(webo_id) from wertungsbogen where weboname=?"), {name});
    }

    QString person(const QString &name, const QString &gebdat)
    {
        // Inserts a person marked as an athlete, with a fixed first name, and returns the highest
        // key under that name, which is the newest one for a repeated name.
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, gebdat, istsportler) values (?, 'Vorname', ?, '1')"),
                        {name, DbBind::date(gebdat)});
        return wert(QStringLiteral("select max(person_id) from person where name=?"), {name});
    }

    void zuordnen(const QString &webo, const QString &pers, bool stamm)
    {
        // stamm true stores 'ja' (regular athlete), false stores 'nein'.
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, ?)"),
                        {DbBind::key(webo), DbBind::key(pers), stamm ? QStringLiteral("ja") : QStringLiteral("nein")});
    }

    void uebungen(const QString &webo, const QStringList &nummern)
    {
        // uebungenEinfuegen returns the exercise numbers it could not insert; a non-empty result
        // fails the test with that text.
        const QString fehlt = VarnoTest::uebungenEinfuegen(db(), webo, nummern);
        QVERIFY2(fehlt.isEmpty(), qPrintable(fehlt));
    }

    // The passing singles sheet of the sample catalogue; a wrong follow-up
    // exercise makes it fail check 5.
    QString einer(const QString &name, bool korrekt, const QString &aktuell = QStringLiteral("1"))
    {
        // Sheet for the U11 singles discipline with one male regular athlete born 03.05.2015 and
        // ten exercises; the sixth is 1021a when korrekt is true and 1022a otherwise.
        const QString b = bogen(name, QStringLiteral("1er Kunstradfahren Schüler U11"), QStringLiteral("männlich"), aktuell);
        zuordnen(b, person(name + QStringLiteral("-Fahrer"), QStringLiteral("03.05.2015")), true);
        uebungen(b, {QStringLiteral("1001a"), QStringLiteral("1002a"), QStringLiteral("1003a"), QStringLiteral("1004a"),
                     QStringLiteral("1020a"), korrekt ? QStringLiteral("1021a") : QStringLiteral("1022a"),
                     QStringLiteral("1005a"), QStringLiteral("1006a"), QStringLiteral("1007a"), QStringLiteral("1030a")});
        return b;
    }

    void verband()
    {
        // Sets the association to the smallest lv key; the print tests need it, and
        // druckenOhneVerband shows the message when it is left unset.
        VarnoTest::exec(db(), QStringLiteral("update allgemein set verband=(select min(lv_id) from lv)"));
    }

    // Puts the list on the sheet of this name.
    void waehle(const QString &name)
    {
        // Fails when the name is not listed. The grid's current index is set in the WEBONAME
        // column, and the window's row must follow it.
        const int z = w->IBQWeboAuswahl->finde(QStringLiteral("WEBONAME"), name);
        QVERIFY2(z >= 0, qPrintable(name));
        w->DBGridWebo->setCurrentIndex(w->IBQWeboAuswahl->index(z, w->IBQWeboAuswahl->spalte(QStringLiteral("WEBONAME"))));
        QCOMPARE(w->WeboZeile(), z);
    }

    QString aktuellerName() const { return w->WeboWert(QStringLiteral("WEBONAME")).toString(); }
    QString aktuellerSchluessel() const { return DbBind::keyText(w->WeboWert(QStringLiteral("WEBO_ID"))); }

    QStringList namen() const
    {
        // Names in the list's row order, which the tests expect sorted by name.
        QStringList l;
        for (int z = 0; z < w->IBQWeboAuswahl->rowCount(); ++z)
            l << w->IBQWeboAuswahl->wert(z, QStringLiteral("WEBONAME")).toString();
        return l;
    }

    static void waehleListe(LookupCombo *c, VarnoListe *l, const QString &spalte, const QString &text)
    {
        // Selects the row whose column matches, then emits closeUp, the signal of a finished
        // drop-down choice.
        c->setCurrentIndex(l->finde(spalte, text));
        emit c->closeUp();
    }

private slots:
    void initTestCase() { eigenerLaufzeitordner(); }

    void init()
    {
        nimmAuf(QDateTime(QDate(2025, 6, 4), QTime(9, 7, 33)));
        beantworteDialoge();
        QVERIFY(verbinde());
    }

    void cleanup() { raeumeAuf(); }

    // --- new, change, copy, delete ---

    void neuerStarter()
    {
        bogen(QStringLiteral("Anna"));
        bogen(QStringLiteral("Carla"));
        QVERIFY(starte());
        // The scripted dialog cancels unless it was opened for insertion (mode "Einfügen", no key,
        // active box checked, insert title), so a wrong setup shows up as Bruno missing from the
        // list.
        antworten[QStringLiteral("TFormWeboEinfueg")] = [](QDialog *d) {
            auto *f = static_cast<TFormWeboEinfueg *>(d);
            if (f->Speichern != QStringLiteral("Einfügen") || !f->Webo.isEmpty() || !f->CBWeboAktiv->isChecked()
                || f->windowTitle() != QStringLiteral("Starter Einfügen")) {
                return int(mrCancel);
            }
            // Shown first, so the scripted input and the OK click act on a visible dialog; the
            // result returned is what the OK click left in it.
            f->show();
            f->EWeboName->setText(QStringLiteral("Bruno"));
            waehleListe(f->DBLookupComboBoxDiszi, f->IBQDisziplin, QStringLiteral("TEXT"),
                        QStringLiteral("1er Kunstradfahren Männer"));
            waehleListe(f->DBLookupComboBoxGeschlecht, f->IBQGeschlecht, QStringLiteral("AUSPRAEGUNG"), QStringLiteral("männlich"));
            QTest::mouseClick(f->BitBtnOK, Qt::LeftButton);
            return f->result();
        };
        w->WeboEinfueg->trigger();
        QCOMPARE(dialoge, QStringList{QStringLiteral("TFormWeboEinfueg")});
        // Bruno sorts between Anna and Carla, becomes the current row, and is stored as current
        // ("1").
        QCOMPARE(namen(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bruno"), QStringLiteral("Carla")}));
        QCOMPARE(aktuellerName(), QStringLiteral("Bruno"));
        QCOMPARE(wert(QStringLiteral("select aktuell from wertungsbogen where weboname='Bruno'")), QStringLiteral("1"));
        QVERIFY(w->StarterAendern->isEnabled());
        QVERIFY(w->StatusPanel[1]->text().contains(QStringLiteral("Starter:  Bruno")));
    }

    void neuerStarterInLeereListe()
    {
        QVERIFY(starte());
        QVERIFY(!w->StarterAendern->isEnabled());
        // The scripted dialog inserts the row itself and answers OK. The window must then select
        // "Erster" and enable the sheet actions that were off for the empty list.
        antworten[QStringLiteral("TFormWeboEinfueg")] = [this](QDialog *d) {
            auto *f = static_cast<TFormWeboEinfueg *>(d);
            f->EWeboName->setText(QStringLiteral("Erster"));
            bogen(QStringLiteral("Erster"));
            return int(mrOk);
        };
        w->StarterEinfuegen->trigger();
        QCOMPARE(aktuellerName(), QStringLiteral("Erster"));
        for (QAction *a : {w->StarterAendern, w->StarterKopieren, w->StarterLoeschen, w->Uebungen, w->Drucken})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }

    void doppelteNamenFindenDenErsten()
    {
        bogen(QStringLiteral("Anna"));
        const QString erster = bogen(QStringLiteral("Doppelt"));
        bogen(QStringLiteral("Zeno"));
        QVERIFY(starte());
        waehle(QStringLiteral("Zeno"));
        antworten[QStringLiteral("TFormWeboEinfueg")] = [this](QDialog *d) {
            // A second sheet of the same name, as a takeover from an entry file leaves it.
            static_cast<TFormWeboEinfueg *>(d)->EWeboName->setText(QStringLiteral("Doppelt"));
            bogen(QStringLiteral("Doppelt"));
            return int(mrOk);
        };
        // Calls the handler directly. With two sheets named Doppelt, the window selects the first
        // match by name, which is row 1 after Anna.
        w->WeboEinfuegClick();
        QCOMPARE(namen().count(QStringLiteral("Doppelt")), 2);
        QCOMPARE(w->WeboZeile(), w->IBQWeboAuswahl->finde(QStringLiteral("WEBONAME"), QStringLiteral("Doppelt")));
        QCOMPARE(w->WeboZeile(), 1);
        QCOMPARE(aktuellerName(), QStringLiteral("Doppelt"));
        Q_UNUSED(erster);
    }

    void starterAendern_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Abbrechen") << false;
    }
    // Opened through the SBStarter button on Berta, the dialog gets mode "Ändern", Berta's key and
    // the change title. OK renames her to Zora, who sorts after Carla, so the row moves from 1 to
    // 2 while the key stays the same; Cancel leaves her at row 1.
    void starterAendern()
    {
        QFETCH(bool, ok);
        bogen(QStringLiteral("Anna"));
        const QString berta = bogen(QStringLiteral("Berta"));
        bogen(QStringLiteral("Carla"));
        QVERIFY(starte());
        waehle(QStringLiteral("Berta"));
        QString gesehen;
        antworten[QStringLiteral("TFormWeboEinfueg")] = [&](QDialog *d) {
            auto *f = static_cast<TFormWeboEinfueg *>(d);
            gesehen = f->Speichern + QLatin1Char('|') + f->Webo + QLatin1Char('|') + f->windowTitle();
            if (!ok)
                return int(mrCancel);
            f->show();
            f->EWeboName->setText(QStringLiteral("Zora"));
            QTest::mouseClick(f->BitBtnOK, Qt::LeftButton);
            return f->result();
        };
        w->SBStarter->click();
        QCOMPARE(gesehen, QStringLiteral("Ändern|") + berta + QStringLiteral("|Starter Ändern"));
        QCOMPARE(aktuellerSchluessel(), berta);
        QCOMPARE(aktuellerName(), ok ? QStringLiteral("Zora") : QStringLiteral("Berta"));
        QCOMPARE(w->WeboZeile(), ok ? 2 : 1);
        // The athlete list stays bound to Berta's key in both cases.
        QCOMPARE(DMVarnoIB->SportlerVorhandenWebo, berta);
    }

    // The copy dialog receives mode "Kopieren", the source key and the source's aufgestellt value
    // 12,30 from bogen. The copy, named Aaron, sorts first and becomes current.
    void starterKopieren()
    {
        bogen(QStringLiteral("Anna"));
        const QString berta = bogen(QStringLiteral("Berta"), QStringLiteral("1er Kunstradfahren Männer"), QStringLiteral("männlich"));
        zuordnen(berta, person(QStringLiteral("Muster"), QStringLiteral("01.01.1990")), true);
        QVERIFY(starte());
        waehle(QStringLiteral("Berta"));
        QString gesehen;
        antworten[QStringLiteral("TFormWeboEinfueg")] = [&](QDialog *d) {
            auto *f = static_cast<TFormWeboEinfueg *>(d);
            gesehen = f->Speichern + QLatin1Char('|') + f->Webo + QLatin1Char('|') + f->Aufgestellt + QLatin1Char('|') + f->windowTitle();
            f->show();
            f->EWeboName->setText(QStringLiteral("Aaron"));
            QTest::mouseClick(f->BitBtnOK, Qt::LeftButton);
            return f->result();
        };
        w->WeboKopieren->trigger();
        QCOMPARE(gesehen, QStringLiteral("Kopieren|") + berta + QStringLiteral("|12,30|Starter Kopieren"));
        QCOMPARE(namen(), (QStringList{QStringLiteral("Aaron"), QStringLiteral("Anna"), QStringLiteral("Berta")}));
        QCOMPARE(aktuellerName(), QStringLiteral("Aaron"));
        // The athletes shown are those of the copy.
        QCOMPARE(DMVarnoIB->SportlerVorhandenWebo, aktuellerSchluessel());
        // The copy lists one athlete, as Berta has one.
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->rowCount(), 1);
    }

    void starterLoeschen_data()
    {
        QTest::addColumn<QStringList>("vorher");
        QTest::addColumn<QString>("loeschen");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QStringList>("nachher");
        // Rows: deleting a middle sheet, the last sheet and the only sheet with Yes, and answering
        // No; nachher is the list expected afterwards.
        QTest::newRow("mittlerer") << QStringList{"Anna", "Berta", "Carla"} << "Berta" << int(mrYes)
                                   << QStringList{"Anna", "Carla"};
        QTest::newRow("letzter in der Liste") << QStringList{"Anna", "Berta"} << "Berta" << int(mrYes) << QStringList{"Anna"};
        QTest::newRow("einziger") << QStringList{"Anna"} << "Anna" << int(mrYes) << QStringList{};
        QTest::newRow("Nein") << QStringList{"Anna", "Berta"} << "Berta" << int(mrNo) << QStringList{"Anna", "Berta"};
    }
    void starterLoeschen()
    {
        QFETCH(QStringList, vorher);
        QFETCH(QString, loeschen);
        QFETCH(int, antwort);
        QFETCH(QStringList, nachher);
        QString weg;
        // Each sheet gets one athlete and one exercise, so the link counts below show whether a
        // deletion took the sheet's links with it.
        for (const QString &n : vorher) {
            const QString b = bogen(n, QStringLiteral("1er Kunstradfahren Männer"), QStringLiteral("männlich"));
            zuordnen(b, person(n + QStringLiteral("-P"), QStringLiteral("01.01.1990")), true);
            uebungen(b, {QStringLiteral("1001a")});
            if (n == loeschen)
                weg = b;
        }
        QVERIFY(starte());
        waehle(loeschen);
        // frageAntwort answers the confirmation, which must be asked exactly once with the caption
        // "Starter Löschen".
        frageAntwort = antwort;
        w->WeboLoeschen->trigger();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Starter Löschen")});
        QCOMPARE(namen(), nachher);
        // Yes must leave 0 link rows of each kind for the removed key; No keeps the 1 of each that
        // was inserted.
        const int rest = antwort == mrYes ? 0 : 1;
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_person where webo_id=?"), {DbBind::key(weg)}).toInt(), rest);
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {DbBind::key(weg)}).toInt(), rest);
        if (antwort != mrYes) {
            QCOMPARE(aktuellerName(), loeschen);
            return;
        }
        // With nothing left, every sheet and athlete command is disabled and only the two insert
        // commands stay on.
        if (nachher.isEmpty()) {
            QCOMPARE(w->WeboZeile(), -1);
            QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->rowCount(), 0);
            for (QAction *a : {w->StarterAendern, w->StarterKopieren, w->StarterLoeschen, w->WeboAendern, w->WeboKopieren,
                               w->WeboLoeschen, w->Uebungen, w->MWertungsbogenUeberpruefen, w->Drucken,
                               w->MDisziplinVorschlagen, w->PMSportlerEinfueg, w->SportlerAendern, w->PMSportlerLoeschen})
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
            QVERIFY(!w->SBStarter->isEnabled());
            QVERIFY(w->StarterEinfuegen->isEnabled());
            QVERIFY(w->WeboEinfueg->isEnabled());
        } else {
            // After a deletion the list goes back to row 0, also when the deleted sheet was at the
            // end, and the athlete list shows that sheet's person, e.g. "Anna-P".
            QCOMPARE(w->WeboZeile(), 0);
            QCOMPARE(aktuellerName(), nachher.first());
            QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->wert(0, QStringLiteral("NAME")).toString(), nachher.first() + QStringLiteral("-P"));
        }
    }

    // --- athletes ---

    void disziplinVorschlagen_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<int>("stamm");
        QTest::addColumn<int>("ersatz");
        QTest::addColumn<QString>("meldung");
        // Allowed totals are 1, 2, 4 and 6, counting regular and substitute athletes together: row
        // "3" has 2 + 1 = 3 and gets the message, while "1 Ersatz" has 0 + 1 = 1 and passes. A
        // missing gender is reported before the count is checked.
        const QString zahl = QStringLiteral("Disziplin Vorschlagen - Meldung|Die Sportlerzahl muss 1,2,4 oder 6 sein!");
        QTest::newRow("kein Geschlecht") << "" << 1 << 0 << "Disziplin Vorschlagen - Meldung|Kein Geschlecht zugeordnet!";
        QTest::newRow("0") << "männlich" << 0 << 0 << zahl;
        QTest::newRow("1") << "männlich" << 1 << 0 << "";
        QTest::newRow("1 Ersatz") << "männlich" << 0 << 1 << "";
        QTest::newRow("2") << "offen" << 1 << 1 << "";
        QTest::newRow("3") << "offen" << 2 << 1 << zahl;
        QTest::newRow("4") << "offen" << 3 << 1 << "";
        QTest::newRow("5") << "offen" << 4 << 1 << zahl;
        QTest::newRow("6") << "offen" << 5 << 1 << "";
        QTest::newRow("7") << "offen" << 6 << 1 << zahl;
    }
    void disziplinVorschlagen()
    {
        QFETCH(QString, gender);
        QFETCH(int, stamm);
        QFETCH(int, ersatz);
        QFETCH(QString, meldung);
        // The empty discipline stores -1, and an empty gender stores NULL.
        const QString b = bogen(QStringLiteral("Team"), QString(), gender, QStringLiteral("1"), QStringLiteral("01.01.2025"));
        // The first stamm persons are regular athletes; the rest are substitutes.
        for (int i = 0; i < stamm + ersatz; ++i)
            zuordnen(b, person(QStringLiteral("P%1").arg(i), QStringLiteral("01.01.1990")), i < stamm);
        QVERIFY(starte());
        QString gesehen;
        antworten[QStringLiteral("TFormDisziplinVorschlagen")] = [&](QDialog *d) {
            auto *f = static_cast<TFormDisziplinVorschlagen *>(d);
            gesehen = f->Starter + QLatin1Char('|') + f->Jahr + QLatin1Char('|') + f->Startername + QLatin1Char('|') + f->Geschlecht;
            // Stands in for the dialog by writing the men's singles discipline to the sheet
            // through the data module.
            DMVarnoIB->DisziUpdate(disziplin(QStringLiteral("1er Kunstradfahren Männer")), f->Starter);
            return int(mrOk);
        };
        w->MDisziplinVorschlagen->trigger();
        if (!meldung.isEmpty()) {
            QCOMPARE(meldungen, QStringList{meldung});
            QCOMPARE(dialoge, QStringList{QStringLiteral("TFormFehler")});
            return;
        }
        QCOMPARE(meldungen, QStringList{});
        // The dialog is given the sheet's key, its year text, its name and its gender key; every
        // refusal instead comes with one TFormFehler dialog.
        QCOMPARE(gesehen, b + QStringLiteral("|01.01.2025|Team|") + geschlecht(gender));
        // The list shows the discipline the dialog wrote.
        QCOMPARE(aktuellerSchluessel(), b);
        QCOMPARE(DbBind::keyText(w->WeboWert(QStringLiteral("DISZI_ID"))), disziplin(QStringLiteral("1er Kunstradfahren Männer")));
        QVERIFY(w->StatusPanel[1]->text().contains(QStringLiteral("Disziplin:  1er Kunstradfahren Männer")));
    }

    void sportlerEinfuegen_data()
    {
        QTest::addColumn<QString>("diszi");
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<QString>("meldung");
        // anzahl is unused in the message row; a discipline whose sportlerzahl is NULL reaches the
        // dialog as 0.
        QTest::newRow("ohne Disziplin") << "" << -1 << "Sportler-Meldung|Es muss eine Disziplin angegeben sein!!!";
        QTest::newRow("4er") << "4er Kunstradfahren Offene Klasse" << 4 << "";
        QTest::newRow("1er") << "1er Kunstradfahren Männer" << 1 << "";
        QTest::newRow("SportlerZahl leer") << "Leere Zahl" << 0 << "";
    }
    void sportlerEinfuegen()
    {
        QFETCH(QString, diszi);
        QFETCH(int, anzahl);
        QFETCH(QString, meldung);
        // Discipline with a NULL athlete count, for the "SportlerZahl leer" row.
        VarnoTest::exec(db(), QStringLiteral("insert into disziplin (text, sportlerzahl) values ('Leere Zahl', NULL)"));
        const QString b = bogen(QStringLiteral("Team"), diszi);
        const QString p = person(QStringLiteral("Neu"), QStringLiteral("01.01.1990"));
        QVERIFY(starte());
        // No athlete is assigned yet, so delete starts disabled.
        QVERIFY(!w->PMSportlerLoeschen->isEnabled());
        QString gesehen;
        antworten[QStringLiteral("TFormSportlerEinfueg")] = [&](QDialog *d) {
            auto *f = static_cast<TFormSportlerEinfueg *>(d);
            gesehen = f->Art + QLatin1Char('|') + f->Starter + QLatin1Char('|') + QString::number(f->SportAnzahlEinfueg)
                      + QLatin1Char('|') + f->windowTitle();
            // What the dialog does on "Zuordnen": the shared athlete list changes.
            zuordnen(f->Starter, p, true);
            DMVarnoIB->OeffneSportlerVorhanden(f->Starter);
            return int(mrCancel);
        };
        w->PMSportlerEinfueg->trigger();
        if (!meldung.isEmpty()) {
            QCOMPARE(meldungen, QStringList{meldung});
            QVERIFY(gesehen.isEmpty());
            return;
        }
        // Mode "Hinzu", the sheet key, the count from the discipline, and a title ending with the
        // sheet name.
        QCOMPARE(gesehen, QStringLiteral("Hinzu|%1|%2|Sportler Einfügen   ---   Team").arg(b).arg(anzahl));
        QVERIFY(w->PMSportlerLoeschen->isEnabled());
    }

    void sportlerAendern_data()
    {
        QTest::addColumn<QString>("stamm");
        QTest::addColumn<int>("index");
        QTest::newRow("Stamm") << "ja" << 0;
        QTest::newRow("Ersatz") << "nein" << 1;
    }
    void sportlerAendern()
    {
        QFETCH(QString, stamm);
        QFETCH(int, index);
        const QString b = bogen(QStringLiteral("Team"), QStringLiteral("2er Kunstradfahren Offene Klasse"));
        zuordnen(b, person(QStringLiteral("Adam"), QStringLiteral("01.01.1990")), true);
        const QString zweiter = person(QStringLiteral("Bert"), QStringLiteral("01.01.1990"));
        zuordnen(b, zweiter, stamm == QLatin1String("ja"));
        QVERIFY(starte());
        QVERIFY(w->SportlerAendern->isEnabled());
        // Row 1 of the athlete list is Bert. A double click opens the change dialog with his key,
        // count 2, and StammIndex 0 when he is regular or 1 when he is a substitute.
        w->DBGridSportler->setCurrentIndex(DMVarnoIB->IBQSportlerVorhanden->index(1, 1));
        QString gesehen;
        antworten[QStringLiteral("TFormSportlerEinfueg")] = [&](QDialog *d) {
            auto *f = static_cast<TFormSportlerEinfueg *>(d);
            gesehen = QStringList{f->Art, f->Starter, f->Sportler, QString::number(f->SportAnzahlEinfueg),
                                  QString::number(f->StammIndex()), f->windowTitle()}.join(QLatin1Char('|'));
            return int(mrCancel);
        };
        emit w->DBGridSportler->doubleClicked(w->DBGridSportler->currentIndex());
        QCOMPARE(gesehen, QStringList({QStringLiteral("Ändern"), b, zweiter, QStringLiteral("2"), QString::number(index),
                                       QStringLiteral("Sportler Ändern   ---   Team")}).join(QLatin1Char('|')));
    }

    void sportlerLoeschen()
    {
        const QString b = bogen(QStringLiteral("Team"), QStringLiteral("2er Kunstradfahren Offene Klasse"));
        const QString adam = person(QStringLiteral("Adam"), QStringLiteral("01.01.1990"));
        const QString bert = person(QStringLiteral("Bert"), QStringLiteral("01.01.1990"));
        zuordnen(b, adam, true);
        zuordnen(b, bert, false);
        QVERIFY(starte());
        w->DBGridSportler->setCurrentIndex(DMVarnoIB->IBQSportlerVorhanden->index(1, 1));
        // The first delete is refused with No, so both links stay. With Yes, the selected row 1
        // (Bert) loses his link but keeps his person row, and Adam is still listed, so delete
        // stays enabled.
        frageAntwort = mrNo;
        w->PMSportlerLoeschen->trigger();
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_person where webo_id=?"), {DbBind::key(b)}).toInt(), 2);

        frageAntwort = mrYes;
        w->PMSportlerLoeschen->trigger();
        QCOMPARE(meldungen, (QStringList{QStringLiteral("Sportler Löschen"), QStringLiteral("Sportler Löschen")}));
        QCOMPARE(wert(QStringLiteral("select person_id from webo_person where webo_id=?"), {DbBind::key(b)}), adam);
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->rowCount(), 1);
        QVERIFY(w->PMSportlerLoeschen->isEnabled());
        // The person stays in the address book.
        QCOMPARE(wert(QStringLiteral("select count(*) from person where person_id=?"), {DbBind::key(bert)}).toInt(), 1);

        // frageAntwort is still Yes, so this removes Adam; with the list empty, delete and change
        // are disabled.
        w->PMSportlerLoeschen->trigger();
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->rowCount(), 0);
        QVERIFY(!w->PMSportlerLoeschen->isEnabled());
        QVERIFY(!w->SportlerAendern->isEnabled());
    }

    void adressenLiestSportlerNeu()
    {
        const QString b = bogen(QStringLiteral("Team"), QStringLiteral("1er Kunstradfahren Männer"));
        const QString p = person(QStringLiteral("Alt"), QStringLiteral("01.01.1990"));
        zuordnen(b, p, true);
        QVERIFY(starte());
        antworten[QStringLiteral("TFormAdressen")] = [&](QDialog *) {
            VarnoTest::exec(db(), QStringLiteral("update person set name='Neu' where person_id=?"), {DbBind::key(p)});
            return int(mrOk);
        };
        w->Adressen->trigger();
        QCOMPARE(dialoge, QStringList{QStringLiteral("TFormAdressen")});
        QCOMPARE(DMVarnoIB->IBQSportlerVorhanden->wert(0, QStringLiteral("NAME")).toString(), QStringLiteral("Neu"));
    }

    // --- exercises and rule check ---

    void uebungenOeffnen_data()
    {
        // The regular athlete's birth date decides: 2015 fits the U11 class, while 2013 fails the
        // age check and the exercises never open. The substitute is born in 2015 in both rows.
        QTest::addColumn<QString>("gebdat");
        QTest::addColumn<bool>("offen");
        QTest::newRow("Alter passt") << "03.05.2015" << true;
        QTest::newRow("zu alt") << "03.05.2013" << false;
    }
    void uebungenOeffnen()
    {
        QFETCH(QString, gebdat);
        QFETCH(bool, offen);
        const QString b = bogen(QStringLiteral("Kind"), QStringLiteral("1er Kunstradfahren Schüler U11"), QStringLiteral("männlich"));
        zuordnen(b, person(QStringLiteral("Kind"), gebdat), true);
        zuordnen(b, person(QStringLiteral("Ersatz"), QStringLiteral("03.05.2015")), false);
        bogen(QStringLiteral("Anderer"));
        QVERIFY(starte());
        waehle(QStringLiteral("Kind"));
        QString gesehen;
        antworten[QStringLiteral("TFormUebungen")] = [&](QDialog *d) {
            auto *f = static_cast<TFormUebungen *>(d);
            gesehen = f->Wertungsbogen + QLatin1Char('|') + QString::number(f->AnzahlSportler);
            VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set aufgestellt='3,40' where webo_id=?"), {DbBind::key(b)});
            return int(mrOk);
        };
        // A double click on the sheet grid opens the exercises for the current sheet, after the
        // age check.
        emit w->DBGridWebo->doubleClicked(w->DBGridWebo->currentIndex());
        if (!offen) {
            QCOMPARE(meldungen, QStringList{QStringLiteral(
                                    "Wertungsbogen Überprüfen - Meldung|Altersklasse oder Alter eines Sportlers NICHT korrekt!!!")});
            QVERIFY(gesehen.isEmpty());
            return;
        }
        // Only regular athletes count for the exercises.
        QCOMPARE(gesehen, b + QStringLiteral("|1"));
        QCOMPARE(aktuellerSchluessel(), b);
        // The value 3,40 written during the dialog is shown afterwards, so the window rereads the
        // sheet.
        QCOMPARE(w->DBTAufgestellt->text(), QStringLiteral("3,40"));
    }

    void uebungenOhneDisziplin()
    {
        bogen(QStringLiteral("Ohne"));
        QVERIFY(starte());
        // A sheet without a discipline (key -1) stops the exercises button with a message, which
        // is the only dialog shown.
        w->SBUebungen->click();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Übung-Meldung|Es ist noch keine Disziplin zugeordnet!!!")});
        QCOMPARE(dialoge, QStringList{QStringLiteral("TFormFehler")});
    }

    void regelpruefung()
    {
        const QString b = einer(QStringLiteral("Einer"), true);
        QVERIFY(starte());
        QString gesehen;
        bool ok = false;
        antworten[QStringLiteral("TFormUeberpruefen")] = [&](QDialog *d) {
            auto *f = static_cast<TFormUeberpruefen *>(d);
            gesehen = QStringList{f->Wertungsbogen_Id, f->Diszi_Id, f->JahrWebo, QString::number(f->ZahlSportler),
                                  QStringLiteral("%1-%2-%3").arg(f->JahrPC).arg(f->MonatPC).arg(f->TagPC), f->WertungsbogenName}
                          .join(QLatin1Char('|'));
            ok = f->WeboOK;
            return int(mrOk);
        };
        w->MWertungsbogenUeberpruefen->trigger();
        // Expected: sheet key, discipline key, year text, one athlete, the date parts 2025-1-1
        // matching the sheet date 01.01.2025, and an empty name; the correct sheet reports WeboOK.
        QCOMPARE(gesehen, QStringList({b, disziplin(QStringLiteral("1er Kunstradfahren Schüler U11")),
                                       QStringLiteral("01.01.2025"), QStringLiteral("1"), QStringLiteral("2025-1-1"), QString()})
                              .join(QLatin1Char('|')));
        QVERIFY(ok);
    }

    // --- print walk ---

    void druckenPrueftAlleInNamensfolge()
    {
        verband();
        einer(QStringLiteral("A-gut"), true);
        einer(QStringLiteral("C-falsch"), false);
        einer(QStringLiteral("B-falsch"), false);
        bogen(QStringLiteral("D-ohne Disziplin"));
        QVERIFY(starte());
        waehle(QStringLiteral("A-gut"));
        QString geprueft;
        antworten[QStringLiteral("TFormUeberpruefen")] = [&](QDialog *d) {
            auto *f = static_cast<TFormUeberpruefen *>(d);
            geprueft = f->WertungsbogenName + QLatin1Char('|') + f->windowTitle() + QLatin1Char('|') + f->STUebergangOK->text();
            return int(mrOk);
        };
        // The walk checks the listed sheets in name order and stops at the first one that fails:
        // A-gut passes and B-falsch fails before C-falsch is reached, so the only dialog is the
        // check for B with the follow-up error 1022a. The wait cursor is gone afterwards.
        w->SBDrucken->click();
        QCOMPARE(dialoge, QStringList{QStringLiteral("TFormUeberpruefen")});
        QCOMPARE(geprueft, QStringLiteral("B-falsch|Wertungsbogen Überprüfen - B-falsch|Falsche Folgeübung 1022a"));
        // Nothing is reset when the walk stops.
        QCOMPARE(wert(QStringLiteral("select count(*) from wertungsbogen where geprueft='9'")).toInt(), 4);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void druckenOeffnetDruckdialog_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("dialogs");
        // A failing sheet that is not current is checked only with "alle Starter".
        QTest::newRow("aktuelle Starter") << 0 << QStringList{"TFormDrucken"};
        QTest::newRow("alle Starter") << 1 << QStringList{"TFormUeberpruefen"};
    }
    void druckenOeffnetDruckdialog()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, dialogs);
        verband();
        einer(QStringLiteral("A-gut"), true);
        const QString b = einer(QStringLiteral("B-gut"), true);
        // C-alt is the non-current sheet that fails check 5. With filter 0 the walk passes it by
        // and the print dialog opens; with filter 1 the walk stops there.
        einer(QStringLiteral("C-alt"), false, QStringLiteral("0"));
        bogen(QStringLiteral("D-ohne"));
        QVERIFY(starte());
        w->RGStarter->setItemIndex(filter);
        waehle(QStringLiteral("B-gut"));
        QString gesehen;
        bool sanduhr = true;
        antworten[QStringLiteral("TFormDrucken")] = [&](QDialog *d) {
            auto *f = static_cast<TFormDrucken *>(d);
            gesehen = f->Wertungsbogen + QLatin1Char('|') + QString::number(f->IBQWeboDruck->rowCount());
            sanduhr = QApplication::overrideCursor() != nullptr;
            return int(mrCancel);
        };
        w->Drucken->trigger();
        QCOMPARE(dialoge, dialogs);
        if (filter == 1)
            return;
        // The print dialog gets the current key and 2 rows from the three listed sheets A-gut,
        // B-gut and D-ohne, and the wait cursor is already off when it opens.
        QCOMPARE(gesehen, b + QStringLiteral("|2"));
        QVERIFY(!sanduhr);
        // Every sheet of the database, listed or not, is unmarked again.
        QCOMPARE(wert(QStringLiteral("select count(*) from wertungsbogen where geprueft<>'0' or geprueft is null")).toInt(), 0);
        // The selection is back on B-gut after the walk.
        QCOMPARE(aktuellerSchluessel(), b);
    }

    void druckenOhneVerband()
    {
        einer(QStringLiteral("A-gut"), true);
        QVERIFY(starte());
        // Without an association, printing stops with a message before any check, and the sheet
        // keeps geprueft '9'.
        w->DruckenClick();
        QCOMPARE(meldungen, QStringList{QStringLiteral("Varno-Meldung|Verband ist in Stammdaten/Vereinsdaten nicht korrekt!!!")});
        QCOMPARE(dialoge, QStringList{QStringLiteral("TFormFehler")});
        QCOMPARE(wert(QStringLiteral("select geprueft from wertungsbogen")), QStringLiteral("9"));
    }

    void druckenLeereDruckliste()
    {
        verband();
        bogen(QStringLiteral("Ohne Disziplin"));
        QVERIFY(starte());
        // A sheet without a discipline does not stop the walk: no check dialog appears, and the
        // print dialog opens.
        w->DruckenClick();
        QCOMPARE(dialoge, QStringList{QStringLiteral("TFormDrucken")});
    }

    // --- filter ---

    void alleOderAktuelleStarter()
    {
        // Alt is stored as not current. Button 1 shows all sheets with Aktuell "0" and selects row
        // 0; button 0 goes back to current sheets only, with Aktuell "1".
        bogen(QStringLiteral("Alt"), QString(), QString(), QStringLiteral("0"));
        bogen(QStringLiteral("Neu"));
        QVERIFY(starte());
        QCOMPARE(namen(), QStringList{QStringLiteral("Neu")});
        w->RGStarter->button(1)->click();
        QCOMPARE(DMVarnoIB->Aktuell, QStringLiteral("0"));
        QCOMPARE(namen(), (QStringList{QStringLiteral("Alt"), QStringLiteral("Neu")}));
        QCOMPARE(w->WeboZeile(), 0);
        w->RGStarter->button(0)->click();
        QCOMPARE(DMVarnoIB->Aktuell, QStringLiteral("1"));
        QCOMPARE(namen(), QStringList{QStringLiteral("Neu")});

        // A filter that leaves nothing disables the sheet commands.
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set aktuell='0'"));
        // Clicking 1 and then 0 runs the current-only filter again on the changed data.
        w->RGStarter->button(1)->click();
        w->RGStarter->button(0)->click();
        QCOMPARE(namen(), QStringList{});
        QVERIFY(!w->StarterAendern->isEnabled());
        QVERIFY(!w->Drucken->isEnabled());
    }

    // --- empty list ---

    void leereListe_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("erwartet");
        // Each row names a handler called on the empty list and the messages it must produce. Most
        // produce none, some report the missing discipline or gender, and Wertungen opens its
        // dialog with an empty sheet key.
        const QStringList keine;
        QTest::newRow("Ändern") << "WeboAendernClick" << keine;
        QTest::newRow("Kopieren") << "WeboKopierenClick" << keine;
        QTest::newRow("Löschen") << "WeboLoeschenClick" << keine;
        QTest::newRow("Übungen") << "UebungenClick" << QStringList{"Übung-Meldung|Es ist noch keine Disziplin zugeordnet!!!"};
        QTest::newRow("Überprüfen") << "MWertungsbogenUeberpruefenClick" << keine;
        QTest::newRow("Drucken") << "DruckenClick" << keine;
        QTest::newRow("Vorschlagen") << "PMDisziplinVorschlagenClick"
                                     << QStringList{"Disziplin Vorschlagen - Meldung|Kein Geschlecht zugeordnet!"};
        QTest::newRow("Sportler Einfügen") << "PMSportlerEinfuegClick"
                                           << QStringList{"Sportler-Meldung|Es muss eine Disziplin angegeben sein!!!"};
        QTest::newRow("Sportler Ändern") << "SportlerAendernClick" << keine;
        QTest::newRow("Sportler Löschen") << "PMSportlerLoeschenClick" << keine;
        QTest::newRow("Wertungen") << "WertungenClick" << QStringList{"TFormWertungen|"};
    }
    void leereListe()
    {
        QFETCH(QString, handler);
        QFETCH(QStringList, erwartet);
        verband();
        QVERIFY(starte());
        QCOMPARE(w->WeboZeile(), -1);
        // Records the scores dialog in meldungen together with its sheet key, so its row can list
        // it as an expected message.
        antworten[QStringLiteral("TFormWertungen")] = [this](QDialog *d) {
            meldungen << QStringLiteral("TFormWertungen|") + static_cast<TFormWertungen *>(d)->Wertungsbogen;
            return int(mrOk);
        };
        // invokeMethod finds the handler by name and returns false for a name the meta-object does
        // not know.
        QVERIFY(QMetaObject::invokeMethod(w.get(), handler.toLatin1().constData()));
        QCOMPARE(meldungen, erwartet);
        // Each expected message came with exactly one dialog, and no handler created a sheet.
        QCOMPARE(dialoge.size(), erwartet.size());
        QCOMPARE(wert(QStringLiteral("select count(*) from wertungsbogen")).toInt(), 0);
    }

    void beendenSchliesst()
    {
        QVERIFY(starte());
        w->show();
        QVERIFY(w->isVisible());
        // SBBeenden hides the main window that was shown.
        w->SBBeenden->click();
        QVERIFY(!w->isVisible());
    }
};

VARNO_TEST_MAIN(TstBefehle)
#include "tst_befehle.moc"
