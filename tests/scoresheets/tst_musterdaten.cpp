// The sample catalogue and rule tables of a new installation: for every sample
// discipline a user can build a sheet that passes the rule check, through the
// score-sheet editor and the exercises dialog as the user would.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/seams.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnuebungen.h"
#include "scoresheets/vnweboeinfueg.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace Regelpruefung;

class TestMusterdaten : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    RecordingSeams seams;
    QStringList meldungen;
    QList<bool> pruefungen; // verdicts of the check dialogs the exercises dialog showed

    // Reads the connection through the global DMVarnoIB rather than through dm, so rows inserted
    // here land in the same database the forms under test query.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    QVariant scalar(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p); }

    // Chooses the row whose column spalte holds text, by the index that VarnoListe::finde returns
    // for that row. It then emits closeUp, as a user closing the drop-down would, so whatever the
    // form ties to that signal runs as it does after a real choice.
    static void waehle(LookupCombo *c, VarnoListe *l, const QString &spalte, const QString &text)
    {
        c->setCurrentIndex(l->finde(spalte, text));
        emit c->closeUp();
    }

    // A new sheet through the editor, as "Starter Einfügen" does.
    QString neuerBogen(const QString &name, const QString &diszi)
    {
        // The sex is taken from the discipline's own row, so the two combo boxes always agree with
        // each other; if no discipline has this text, the string is empty.
        const QString geschlecht =
            scalar(QStringLiteral("select g.auspraegung from disziplin d join geschlecht g on g.geschlecht_id=d.geschlecht "
                                  "where d.text=?"),
                   {diszi})
                .toString();
        // Speichern and the window title are set as the "Starter Einfügen" action sets them,
        // before show, so the form opens as it does for that action.
        TFormWeboEinfueg f;
        f.Speichern = QStringLiteral("Einfügen");
        f.setWindowTitle(QStringLiteral("Starter Einfügen"));
        f.CBWeboAktiv->setChecked(true);
        f.show();
        f.EWeboName->setText(name);
        // The year 1 January 2025 matches JahrWebo and the PC date that the direct check below is
        // given.
        f.DTPJahr->setDate(QDate(2025, 1, 1));
        waehle(f.DBLookupComboBoxDiszi, f.IBQDisziplin, QStringLiteral("TEXT"), diszi);
        waehle(f.DBLookupComboBoxGeschlecht, f.IBQGeschlecht, QStringLiteral("AUSPRAEGUNG"), geschlecht);
        f.BitBtnOK->click();
        // A form that is still visible after OK has refused to save. Its error dialog was caught
        // by onModal into meldungen, and the caller reports the empty key together with those
        // messages.
        if (f.isVisible())
            return {};
        // The key is found by name, and each name is unique in the run because the caller numbers
        // them "Beispiel 1", "Beispiel 2" and so on.
        return scalar(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString();
    }

    // One person per listed birth year, each born on 15 June of that year and linked to the sheet
    // with stamm 'ja'. A year listed twice, such as 2012 for U15, still gives two people, because
    // the first names count up S1, S2 and so on.
    void sportler(const QString &webo, const QStringList &jahrgaenge)
    {
        int i = 0;
        for (const QString &j : jahrgaenge) {
            const QString vorname = QStringLiteral("S%1").arg(++i);
            VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, gebdat) values (?, ?, ?)"),
                            {QStringLiteral("Bogen ") + webo, vorname, DbBind::date(QStringLiteral("15.06.") + j)});
            // The subselect finds the person just inserted by surname plus first name; the sheet
            // key in the surname and the counter in the first name keep that pair unique.
            VarnoTest::exec(db(),
                            QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, (select "
                                           "person_id from person where name=? and vorname=?), 'ja')"),
                            {DbBind::key(webo), QStringLiteral("Bogen ") + webo, vorname});
        }
    }

private slots:
    void initTestCase()
    {
        Seams::install(&seams);
        // Runs instead of a modal dialog's own loop. A check dialog is shown so that its checks
        // run, its verdict is recorded and it is accepted; every other dialog is answered with
        // Cancel.
        seams.onModal = [this](QDialog *d) -> int {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            if (cls == QLatin1String("TFormUeberpruefen")) {
                d->show(); // its activation runs the checks
                pruefungen << static_cast<TFormUeberpruefen *>(d)->WeboOK;
                d->hide();
                // Answering Ok lets the exercises dialog go on as if the user had confirmed the
                // check.
                return int(mrOk);
            }
            // Error dialogs are stored as "title|text", so a failing assertion can print exactly
            // what the user would have seen.
            if (cls == QLatin1String("TFormFehler"))
                meldungen << d->windowTitle() + QLatin1Char('|') + static_cast<TFormFehler *>(d)->LFehler->text();
            return int(mrCancel);
        };
        // The globals g_Ordner, g_Datenbank and g_DBModus are all set after the data module exists
        // and before VerbindeVarno connects; a failed connection aborts the whole test case with
        // its error text.
        dm = new TDMVarnoIB;
        g_Ordner = VarnoTest::makeProgramFolder(true, false);
        g_Datenbank = g_Ordner + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        QString err;
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
    }
    void cleanupTestCase()
    {
        // The module is deleted while the seams are still installed, and only then are the seams
        // removed.
        delete dm;
        Seams::install(nullptr);
    }

    // One sheet per sample discipline; a discipline without a recipe here is a
    // sample nobody has shown to be usable.
    void einBogenJeDisziplin()
    {
        // A recipe for one discipline. The number of birth years gives the number of athletes, and
        // the exercises are added in the order listed.
        struct Rezept
        {
            QStringList jahrgaenge;
            QStringList uebungen;
        };
        const QStringList einer = {"1001a", "1002a", "1003a", "1004a", "1020a", "1021a", "1005a", "1006a", "1007a", "1030a"};
        // Two cycles first, closed by 2030a; then five and more on one cycle with a
        // single exercise, closed by 2031a: two changes of the bike count.
        const QStringList paar = {"2001a", "2002a", "2004a", "2020a", "2021a", "2005a", "2030a",
                                  "2010a", "2011a", "2012a", "2014a", "2015a", "2031a"};
        // Keys must equal disziplin.text exactly. Every discipline in the database needs an entry
        // here, while an entry with no matching discipline is simply never used.
        const QHash<QString, Rezept> rezepte = {
            {QStringLiteral("1er Kunstradfahren Männer"), {{"1990"}, einer}},
            {QStringLiteral("1er Kunstradfahren Frauen"), {{"1992"}, einer}},
            {QStringLiteral("1er Kunstradfahren Junioren U19"), {{"2008"}, einer}},
            {QStringLiteral("1er Kunstradfahren Juniorinnen U19"), {{"2009"}, einer}},
            {QStringLiteral("1er Kunstradfahren Schüler U11"), {{"2015"}, einer}},
            {QStringLiteral("1er Kunstradfahren Schülerinnen U11"), {{"2016"}, einer}},
            {QStringLiteral("2er Kunstradfahren Offene Klasse"), {{"1995", "1998"}, paar}},
            {QStringLiteral("2er Kunstradfahren Frauen"), {{"1996", "2001"}, paar}},
            {QStringLiteral("2er Kunstradfahren Schüler U13"),
             {{"2013", "2014"}, {"2001a", "2002a", "2003a", "2020a", "2021a", "2004a", "2005a", "2030a", "2010a", "2011a",
                                 "2012a", "2031a"}}},
            {QStringLiteral("4er Kunstradfahren Offene Klasse"),
             {{"1990", "1991", "1992", "1993"}, {"4001a", "4002a", "4003a", "4004a", "4005a"}}},
            {QStringLiteral("4er Kunstradfahren Frauen"),
             {{"1994", "1995", "1996", "1997"}, {"4001a", "4002a", "4003a", "4004a", "4005a"}}},
            {QStringLiteral("4er Kunstradfahren Schülerinnen U15"),
             {{"2011", "2012", "2012", "2013"}, {"4001a", "4002a", "4003a", "4004a", "4005a"}}},
            {QStringLiteral("6er Kunstradfahren Offene Klasse"),
             {{"1990", "1991", "1992", "1993", "1994", "1995"}, {"6001a", "6002a", "6003a", "6004a"}}},
            {QStringLiteral("6er Kunstradfahren gemischt"),
             {{"1990", "1991", "1992", "1993", "1994", "1995"}, {"6001a", "6002a", "6003a", "6004a"}}},
        };

        QSqlQuery q(db());
        // All disciplines are read and the query finished before any form opens, so no cursor
        // stays open on the connection the forms share.
        QVERIFY(q.exec(QStringLiteral("select text, diszi_id from disziplin order by text")));
        QList<QPair<QString, QString>> disziplinen;
        while (q.next())
            disziplinen << qMakePair(q.value(0).toString(), q.value(1).toString());
        q.finish();
        QVERIFY(!disziplinen.isEmpty());

        int n = 0;
        for (const auto &[text, diszi] : disziplinen) {
            QVERIFY2(rezepte.contains(text), qPrintable(text + QStringLiteral(": kein Beispielbogen")));
            const Rezept &r = rezepte[text];
            // Both lists are cleared for each discipline, so messages or verdicts left from the
            // previous sheet never count against this one.
            meldungen.clear();
            pruefungen.clear();

            const QString webo = neuerBogen(QStringLiteral("Beispiel %1").arg(++n), text);
            QVERIFY2(!webo.isEmpty(), qPrintable(text + QLatin1Char(' ') + meldungen.join(QLatin1Char(';'))));
            sportler(webo, r.jahrgaenge);

            // The exercises one by one through the dialog, each behind the last.
            TFormUebungen f;
            // The sheet key and the athlete count are set before show, so the dialog opens already
            // bound to this sheet.
            f.Wertungsbogen = webo;
            f.AnzahlSportler = int(r.jahrgaenge.size());
            f.show();
            for (const QString &nr : r.uebungen) {
                // Returns -1 when the exercise number is not a row of the list of exercises still
                // available to add; the assertion then names the missing number.
                const int zeile = f.IBQUebungNichtVorhanden->finde(QStringLiteral("NR"), nr);
                QVERIFY2(zeile >= 0, qPrintable(text + QStringLiteral(": ") + nr + QStringLiteral(" fehlt im Katalog")));
                // Putting the current cell in the NR column of the exercise's row and then
                // triggering the add action imitates the user's selection followed by the menu
                // entry.
                f.DBGridUebungNichtVorhanden->setCurrentIndex(
                    f.IBQUebungNichtVorhanden->index(zeile, f.IBQUebungNichtVorhanden->spalte(QStringLiteral("NR"))));
                f.PMUebungHinzu->trigger();
            }
            // A count below the recipe length means some additions were silently dropped.
            QCOMPARE(f.IBQUebungVorhanden->rowCount(), int(r.uebungen.size()));
            QVERIFY2(meldungen.isEmpty(), qPrintable(text + QLatin1Char(' ') + meldungen.join(QLatin1Char(';'))));

            // OK runs the check and closes only when the sheet passes.
            f.BitBtnOK->click();
            // Exactly one check dialog must have appeared, and it must have passed the sheet.
            QCOMPARE(pruefungen, QList<bool>{true});
            QVERIFY2(!f.isVisible(), qPrintable(text));

            // And the check as the print path runs it, with every verdict.
            TFormUeberpruefen p;
            // The check is fed the same sheet, discipline and 1 January 2025 dates that the editor
            // used, with the athlete count read back from the database.
            p.Wertungsbogen_Id = webo;
            p.Diszi_Id = diszi;
            p.ZahlSportler = TFormUeberpruefen::ZaehleSportler(webo);
            p.TagPC = 1;
            p.MonatPC = 1;
            p.JahrPC = 2025;
            p.JahrWebo = QStringLiteral("01.01.2025");
            const bool ok = p.WeboChecken(diszi);
            QStringList rot;
            // Only red verdicts are collected; they become the failure message when WeboChecken
            // rejects the sheet.
            for (const Urteil &u : p.Ergebnis().urteile)
                if (u.farbe == Farbe::Red)
                    rot << u.text;
            QVERIFY2(ok, qPrintable(text + QStringLiteral(": ") + rot.join(QStringLiteral("; "))));
            // The count read from the database must equal the number of athletes inserted, for
            // example 4 for a 4er recipe.
            QCOMPARE(p.ZahlSportler, int(r.jahrgaenge.size()));
            // Every exercise on the sheet must have a German text beginning with "Beispiel", so a
            // recipe cannot pass by using exercises outside the sample catalogue.
            QVERIFY(scalar(QStringLiteral("select count(*) from uebung u join webo_uebung w on w.uebung_id=u.uebung_id "
                                          "where w.webo_id=? and u.deutsch not like 'Beispiel%'"),
                           {DbBind::key(webo)})
                        .toInt()
                    == 0);
        }
    }
};

VARNO_TEST_MAIN(TestMusterdaten)
#include "tst_musterdaten.moc"
