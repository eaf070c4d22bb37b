// The score-sheet editor on a real embedded database: save scenarios of the
// three modes, the rule-period guard with the transfer, picture and music.
#include "varnotest.h"

#include <sys/stat.h>

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnloeschabfrage.h"
#include "platform/dbbind.h"
#include "platform/lookupcombo.h"
#include "platform/medienbackend.h"
#include "platform/seams.h"
#include "scoresheets/vnueberleiten.h"
#include "scoresheets/vnweboeinfueg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSqlQuery>

// A Qt Test class that drives a real TFormWeboEinfueg through its widgets against a fresh database
// for each test. Every modal dialog the editor opens goes through the seams hook, so no test ever
// blocks on a dialog.
class TestWeboEinfueg : public QObject
{
    Q_OBJECT

    TDMVarnoIB *dm = nullptr;
    // Installed in initTestCase. onModal answers the editor's modal dialogs, fileAnswers is set
    // before a run to the paths the file choosers will return, and callsOf reads back recorded
    // calls.
    RecordingSeams seams;
    // Cleared at the start of each run, so each assertion sees only the dialogs of that one run.
    QStringList messages;       // "caption|text" of every message shown
    // Reset to mrYes in init. Tests set it to mrNo to decline the delete or transfer question that
    // follows.
    int questionAnswer = mrYes; // answer of every question
    // Reset to mrOk in init. Tests set it to mrCancel to abandon a transfer after it was offered.
    int transferAnswer = mrOk;  // answer of the transfer dialog
    // Holds the sheet ids handed to the transfer dialog. Transfers are not added to messages, so
    // the two lists are checked apart.
    QStringList transferred;    // Starter of every transfer dialog shown

    // The connection belongs to dm and is only usable after VerbindeVarno has run in init.
    QSqlDatabase db() { return dm->IBDBVarno(); }

    QString key(const QString &sql, const QVariantList &params = {})
    {
        // Trims surrounding blanks so fetched ids and names compare directly with the strings the
        // tests hold.
        return VarnoTest::scalar(db(), sql, params).toString().trimmed();
    }

    // Picks the exercise of the given number whose validity period contains the date. If several
    // rule periods use the same number, the sheet's year decides which row is linked.
    QString uebung(const QString &nr, const QString &validOn)
    {
        return key(QStringLiteral("select uebung_id from uebung where nr=? and gueltigvon<=? and gueltigbis>=?"),
                   {nr, DbBind::date(validOn), DbBind::date(validOn)});
    }

    // Creates a sheet straight in SQL, bypassing the editor. It always has sex 'männlich', aktuell
    // '1', aufgestellt '12,30', an empty best score and team 'Altes Team', so tests can see what a
    // save changes. The id is then looked up by name, which assumes no other sheet has that name.
    QString sheet(const QString &name, const QString &jahr, const QString &diszi, const QStringList &exercises)
    {
        VarnoTest::exec(db(), QStringLiteral("insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, aufgestellt, bestl, mannschaft) "
                                             "values (?, (select diszi_id from disziplin where text=?), "
                                             "(select geschlecht_id from geschlecht where auspraegung='männlich'), '1', ?, '12,30', '', 'Altes Team')"),
                        {name, diszi, DbBind::date(jahr)});
        const QString id = key(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name});
        // Positions go 2, 4, 6 and so on. The copy test expects 1001a@2 and 1002a@4 on the copy,
        // which shows that copying keeps these positions rather than renumbering them.
        int pos = 0;
        for (const QString &nr : exercises) {
            pos += 2; // gaps occur
            // An empty number passes an empty exercise key. This gives the row without a catalogue
            // entry that familyChange relies on.
            VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
                            {DbBind::key(id), DbBind::key(nr.isEmpty() ? QString() : uebung(nr, jahr)), pos});
        }
        return id;
    }

    // Selects the row whose column holds the text, then emits closeUp by hand. This stands in for
    // the user closing the popup after a mouse choice.
    void choose(LookupCombo *c, VarnoListe *list, const QString &column, const QString &text)
    {
        c->setCurrentIndex(list->finde(column, text));
        emit c->closeUp();
    }

    // Opens the editor, lets fill edit it, clicks OK; returns the modal result.
    int run(const QString &mode, const QString &webo, const std::function<void(TFormWeboEinfueg &)> &fill,
            QString *saved = nullptr)
    {
        // Both lists are reset here, not in init, because one test function often calls run
        // several times.
        messages.clear();
        transferred.clear();
        // The form lives on the stack and is gone when run returns, so GespeicherterWebo is copied
        // out before that.
        TFormWeboEinfueg f;
        // Three modes are used: "Einfügen" creates a sheet, "Ändern" edits the sheet in Webo, and
        // "Kopieren" copies it. For "Einfügen", Webo stays empty.
        f.Speichern = mode;
        f.Webo = webo;
        // This value is not what gets stored in every mode. A copy ends up with 12,30, while a new
        // sheet stores 0,00 (see saveScenarios and the copy test).
        f.Aufgestellt = QStringLiteral("12,30");
        // New sheets start with the active box checked, so newSheetStoresWhatWasTyped expects
        // aktuell '1'.
        if (mode == QStringLiteral("Einfügen"))
            f.CBWeboAktiv->setChecked(true);
        // Shown before fill runs, so visibility checks and key clicks inside the callbacks reach
        // live widgets.
        f.show();
        fill(f);
        // An accepted save closes the dialog. A refused one leaves it open, with the reason
        // already recorded in messages.
        QTest::mouseClick(f.BitBtnOK, Qt::LeftButton);
        if (saved)
            *saved = f.GespeicherterWebo;
        // A dialog that is still visible means OK was refused. mrNone marks that case, because
        // result() is only meaningful once the dialog has closed.
        return f.isVisible() ? int(mrNone) : f.result();
    }

    // Sets both required boxes through choose, so the editor reacts exactly as it does to a mouse
    // selection.
    void lists(TFormWeboEinfueg &f, const QString &diszi = QStringLiteral("1er Kunstradfahren Männer"))
    {
        choose(f.DBLookupComboBoxDiszi, f.IBQDisziplin, QStringLiteral("TEXT"), diszi);
        choose(f.DBLookupComboBoxGeschlecht, f.IBQGeschlecht, QStringLiteral("AUSPRAEGUNG"), QStringLiteral("männlich"));
    }

    QVariant column(const QString &webo, const QString &col)
    {
        // The column name is pasted into the SQL text. Only literal names from this test class are
        // passed in.
        return VarnoTest::scalar(db(), QStringLiteral("select %1 from wertungsbogen where webo_id=?").arg(col), {DbBind::key(webo)});
    }

    // An 8 by 6 blue image saved as JPEG, so the editor can decode it as a real picture. The
    // stored and exported bytes are compared to it byte for byte.
    static QByteArray jpeg()
    {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG");
        return bytes;
    }

private slots:
    void initTestCase()
    {
        // Installed before any form exists, so the very first dialog is already intercepted.
        Seams::install(&seams);
        // Dispatches on the class name of the dialog being shown.
        seams.onModal = [this](QDialog *d) {
            const QString cls = QString::fromLatin1(d->metaObject()->className());
            // An error message is recorded as caption|text and answered mrCancel.
            if (cls == QLatin1String("TFormFehler")) {
                messages << d->windowTitle() + QLatin1Char('|') + static_cast<TFormFehler *>(d)->LFehler->text();
                return int(mrCancel);
            }
            // A question is recorded the same way and answered with questionAnswer.
            if (cls == QLatin1String("TFormLoeschAbfrage")) {
                messages << d->windowTitle() + QLatin1Char('|') + static_cast<TFormLoeschAbfrage *>(d)->LLoeschAbfrage->text();
                return questionAnswer;
            }
            // A transfer dialog only records its Starter, which is why the rule-period messages
            // hold just the question.
            if (cls == QLatin1String("TFormUeberleiten")) {
                transferred << static_cast<TFormUeberleiten *>(d)->Starter;
                return transferAnswer;
            }
            // Any other dialog is recorded by its class name and accepted. An unexpected dialog
            // therefore shows up in a message comparison instead of hanging the run.
            messages << cls;
            return int(mrOk);
        };
        // One data module serves the whole run. init connects it to a new database file before
        // each test.
        dm = new TDMVarnoIB;
        // Under the two conditions the musicWithout… tests rerun themselves in, no sound output is
        // started.
        if (VarnoTest::withoutMediaBackEnd() || VarnoTest::withoutAudioOutput())
            return;
        QString fehler;
        // Otherwise a working sound output is required, so that musicPlays can watch the playback
        // position advance.
        QVERIFY2(VarnoTest::startAudioOutput(&fehler), qPrintable(fehler));
        QVERIFY(!QMediaDevices::audioOutputs().isEmpty());
    }

    // Runs before every test function and every data row. It points the globals at a new program
    // folder, reconnects, seeds the sheet "Vorhanden" and restores both dialog answers.
    void init()
    {
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        QString err;
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
        // "Vorhanden" is the existing name that the duplicate-name and rename-onto-another cases
        // run into.
        sheet(QStringLiteral("Vorhanden"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        // Tests change these answers, so they are restored here to keep data rows independent.
        questionAnswer = mrYes;
        transferAnswer = mrOk;
    }

    void cleanupTestCase()
    {
        // The seams are removed after dm is deleted, so nothing calls into the hook once this
        // object is gone.
        delete dm;
        Seams::install(nullptr);
    }

    void saveScenarios_data()
    {
        // Each row gives a mode, the typed name, best score and date, whether to choose discipline
        // and sex, the single expected message (empty means the save must succeed) and the best
        // score expected in the database.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bestl");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<bool>("chooseLists");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedBestl");

        // The empty string marks a row whose save is accepted.
        const QString ok;
        const QString bestl = QStringLiteral("Starter - Meldung|Bestleistung hat keinen korrekten und plausiblen Wert!!!");
        const QString datum = QStringLiteral("Bestleistung - Meldung|Datum ist NICHT korrekt!!!");
        const QString doppelt = QStringLiteral("Varno - Meldung|Wertungsbogen ist bereits vorhanden!!!");
        const QString leer = QStringLiteral("Starter - Meldung|Startername darf nicht leer sein!!!");
        const QString kopieDoppelt = QStringLiteral("Starter - Meldung|Starter ist bereits vorhanden!!!");
        // Best scores use a decimal comma, must lie from 0 to 500 and are stored with two
        // decimals. For example, "7,5" becomes "7,50" and "500" becomes "500,00", while "500,01",
        // "-1" and "7.5" are refused.
        QTest::newRow("new, 7,5 becomes 7,50") << "Einfügen" << "Neu" << "7,5" << "" << true << ok << "7,50";
        QTest::newRow("new, decimal point refused") << "Einfügen" << "Neu" << "7.5" << "" << true << bestl << "";
        QTest::newRow("new, 500 passes") << "Einfügen" << "Neu" << "500" << "" << true << ok << "500,00";
        QTest::newRow("new, 500,01 refused") << "Einfügen" << "Neu" << "500,01" << "" << true << bestl << "";
        QTest::newRow("new, -1 refused") << "Einfügen" << "Neu" << "-1" << "" << true << bestl << "";
        // An empty best score passes and stays empty. 12.05.2024 is a valid date; 31.02.2024 is
        // refused for its day and 1.13.2024 for its month.
        QTest::newRow("new, empty best score passes") << "Einfügen" << "Neu" << "" << "12.05.2024" << true << ok << "";
        QTest::newRow("new, invalid date") << "Einfügen" << "Neu" << "" << "31.02.2024" << true << datum << "";
        // The duplicate check compares exactly, so "vorhanden" is accepted next to "Vorhanden".
        QTest::newRow("new, duplicate name") << "Einfügen" << "Vorhanden" << "" << "" << true << doppelt << "";
        QTest::newRow("new, name differs in case") << "Einfügen" << "vorhanden" << "" << "" << true << ok << "";
        // A name of only blanks counts as empty.
        QTest::newRow("new, blank name") << "Einfügen" << "   " << "" << "" << true << leer << "";
        // Without chooseLists, a new sheet has no discipline, and that is the only message.
        QTest::newRow("new, no discipline chosen") << "Einfügen" << "Neu" << "" << "" << false
                                                   << "Disziplin - Meldung|Es muss eine Disziplin ausgewählt werden!!!" << "";
        // Change rows choose no lists, so the sheet keeps the discipline it was given by sheet().
        QTest::newRow("change, 7,5 becomes 7,50") << "Ändern" << "Alt" << "7,5" << "" << false << ok << "7,50";
        QTest::newRow("change, -1 refused") << "Ändern" << "Alt" << "-1" << "" << false << bestl << "";
        QTest::newRow("change, rename onto another") << "Ändern" << "Vorhanden" << "" << "" << false << doppelt << "";
        QTest::newRow("change, invalid date") << "Ändern" << "Alt" << "" << "1.13.2024" << false << datum << "";
        // A copy must differ from its source's name and from every other name, and has its own
        // caption for that. Its best score is stored as typed, so "7.5" passes unchanged.
        QTest::newRow("copy, own name refused") << "Kopieren" << "Alt" << "" << "" << false << kopieDoppelt << "";
        QTest::newRow("copy, existing name refused") << "Kopieren" << "Vorhanden" << "" << "" << false << kopieDoppelt << "";
        QTest::newRow("copy, best score not tested") << "Kopieren" << "Kopie" << "7.5" << "" << false << ok << "7.5";
    }
    // Each row gets a fresh sheet "Alt" to change or copy. The row either expects one refusal with
    // nothing written, or a clean save whose columns are read back.
    void saveScenarios()
    {
        QFETCH(QString, mode);
        QFETCH(QString, name);
        QFETCH(QString, bestl);
        QFETCH(QString, datum);
        QFETCH(bool, chooseLists);
        QFETCH(QString, message);
        QFETCH(QString, storedBestl);
        const QString alt = sheet(QStringLiteral("Alt"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        // The count before the run shows that a refused insert or copy leaves no row behind.
        const int before = VarnoTest::scalar(db(), QStringLiteral("select count(*) from wertungsbogen")).toInt();
        QString saved;
        // New sheets get no Webo. Change and copy work on Alt.
        const int result = run(mode, mode == QStringLiteral("Einfügen") ? QString() : alt, [&](TFormWeboEinfueg &f) {
            f.EWeboName->setText(name);
            f.EBestl->setText(bestl);
            f.EDatum->setText(datum);
            if (chooseLists)
                lists(f);
        }, &saved);
        // On refusal the dialog stays open (mrNone), the row count is unchanged and Alt still has
        // its name.
        if (!message.isEmpty()) {
            QCOMPARE(messages, QStringList{message});
            QCOMPARE(result, int(mrNone));
            QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from wertungsbogen")).toInt(), before);
            QCOMPARE(column(alt, QStringLiteral("weboname")).toString(), QStringLiteral("Alt"));
            return;
        }
        QCOMPARE(messages, QStringList());
        QCOMPARE(result, int(mrOk));
        // The saved id is the row carrying the typed name. For a copy that is the new row; for a
        // change it is Alt itself.
        QCOMPARE(key(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}), saved);
        QCOMPARE(column(saved, QStringLiteral("bestl")).toString(), storedBestl);
        // The stored date must read back as the typed text, so an empty typed date comes back
        // empty.
        QCOMPARE(DbBind::dateText(column(saved, QStringLiteral("datum"))), datum);
        // Only inserting resets aufgestellt. The "12,30" preset by run does not reach a new sheet.
        if (mode == QStringLiteral("Einfügen"))
            QCOMPARE(column(saved, QStringLiteral("aufgestellt")).toString(), QStringLiteral("0,00"));
    }

    // Sets every field of a new sheet and reads each column back. The name with a quote and a
    // semicolon must be stored exactly as typed.
    void newSheetStoresWhatWasTyped()
    {
        QString saved;
        QCOMPARE(run(QStringLiteral("Einfügen"), QString(), [&](TFormWeboEinfueg &f) {
            f.EWeboName->setText(QStringLiteral("O'Neil; Team"));
            f.EMannschaft->setText(QStringLiteral("Mannschaft A"));
            f.DTPJahr->setDate(QDate(2026, 1, 1));
            lists(f, QStringLiteral("2er Kunstradfahren Offene Klasse"));
            f.ESportgemeinschaft->setText(QStringLiteral("Team Nord"));
            // Index 0 is stored as istsportgemeinschaft 'ja', as the assertion below expects.
            f.SetzeSportgemeinschaft(0);
            // Index 1 is stored as anmeldung 'Abmeldung'.
            f.SetzeAnmeldung(1);
        }, &saved), int(mrOk));
        QCOMPARE(column(saved, QStringLiteral("weboname")).toString(), QStringLiteral("O'Neil; Team"));
        // The team is kept, not dropped.
        QCOMPARE(column(saved, QStringLiteral("mannschaft")).toString(), QStringLiteral("Mannschaft A"));
        QCOMPARE(column(saved, QStringLiteral("jahr")).toDate(), QDate(2026, 1, 1));
        QCOMPARE(column(saved, QStringLiteral("aktuell")).toString(), QStringLiteral("1"));
        QCOMPARE(column(saved, QStringLiteral("sportgemeinschaft")).toString(), QStringLiteral("Team Nord"));
        QCOMPARE(column(saved, QStringLiteral("istsportgemeinschaft")).toString(), QStringLiteral("ja"));
        QCOMPARE(column(saved, QStringLiteral("anmeldung")).toString(), QStringLiteral("Abmeldung"));
        // With no music start chosen, the column is NULL rather than an empty key.
        QVERIFY(column(saved, QStringLiteral("musikzeichen_id")).isNull());
    }

    // The source gets two exercises at positions 2 and 4, a picture, music, a district, and two
    // athletes with different stamm flags. The copy must carry over the picture, music, exercises
    // and athletes, take the new team, drop the district and be active.
    void copyCarriesSheetPictureMusicExercisesAthletes()
    {
        const QString src = sheet(QStringLiteral("Quelle"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"),
                                  {QStringLiteral("1001a"), QStringLiteral("1002a")});
        const QByteArray bild = jpeg();
        // Arbitrary bytes; only byte-for-byte equality after copying is checked.
        const QByteArray musik("RIFF....WAVEfmt musik-bytes", 27);
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set bild=?, musik=?, bezirk='Nord' where webo_id=?"),
                        {bild, musik, DbBind::key(src)});
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('Eins', 'A')"));
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('Zwei', 'B')"));
        // Eins gets stamm 'ja' and Zwei gets 'nein', so the copy shows whether each athlete keeps
        // their own flag.
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) select ?, person_id, "
                                             "case when name='Eins' then 'ja' else 'nein' end from person where name in ('Eins','Zwei')"),
                        {DbBind::key(src)});
        QString copy;
        QCOMPARE(run(QStringLiteral("Kopieren"), src, [&](TFormWeboEinfueg &f) {
            // In copy mode the source's name is shown in EWeboAlt, and the picture is visible
            // because the source has one.
            QCOMPARE(f.EWeboAlt->text(), QStringLiteral("Quelle"));
            QVERIFY(f.EWeboAlt->isVisible());
            QVERIFY(f.Bild->isVisible());
            f.EWeboName->setText(QStringLiteral("Kopie"));
            f.EMannschaft->setText(QStringLiteral("Neues Team"));
        }, &copy), int(mrOk));
        // The copy is a new row with its own id.
        QVERIFY(copy != src);
        QCOMPARE(column(copy, QStringLiteral("aufgestellt")).toString(), QStringLiteral("12,30"));
        QCOMPARE(column(copy, QStringLiteral("bild")).toByteArray(), bild);
        QCOMPARE(column(copy, QStringLiteral("musik")).toByteArray(), musik);
        QCOMPARE(column(copy, QStringLiteral("mannschaft")).toString(), QStringLiteral("Neues Team"));
        QVERIFY(column(copy, QStringLiteral("bezirk")).isNull());
        QCOMPARE(column(copy, QStringLiteral("aktuell")).toString(), QStringLiteral("1"));
        QSqlQuery q(db());
        // Lists the copy's exercises as "nr@position" in position order. The expected 1001a@2 and
        // 1002a@4 mean the same exercises at the same positions, gaps included.
        q.prepare(QStringLiteral("select u.nr, w.reihenfolge from webo_uebung w join uebung u on u.uebung_id=w.uebung_id where w.webo_id=? order by w.reihenfolge"));
        q.addBindValue(DbBind::key(copy));
        QVERIFY(q.exec());
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('@') + q.value(1).toString();
        QCOMPARE(rows, (QStringList{QStringLiteral("1001a@2"), QStringLiteral("1002a@4")}));
        // list() joins the athlete rows into one comma-separated text. Splitting it gives the row
        // count, here 2.
        QCOMPARE(key(QStringLiteral("select list(p.name || ':' || w.stamm, ',') from webo_person w join person p on p.person_id=w.person_id where w.webo_id=?"),
                     {DbBind::key(copy)}).split(QLatin1Char(',')).size(), 2);
        // Exactly one 'nein' shows the flags were copied, not set to one value.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from webo_person where webo_id=? and stamm='nein'"), {DbBind::key(copy)}).toInt(), 1);
        // The source is untouched.
        QCOMPARE(column(src, QStringLiteral("mannschaft")).toString(), QStringLiteral("Altes Team"));
    }

    // Runs five edits in a row, all on sheets linked to exercise 1001a. First the year moves back
    // before the exercise's rules. Then, on a 2007 sheet moved to 2010, the transfer question is
    // declined, accepted and cancelled, accepted with the name cleared, and finally accepted
    // cleanly. Only the last edit saves.
    void rulePeriodGuard()
    {
        // An exercise of the current rules cannot move back before them.
        const QString neu = sheet(QStringLiteral("Neu"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {QStringLiteral("1001a")});
        // mrNone: the dialog stayed open and the year in the database is still 2025.
        QCOMPARE(run(QStringLiteral("Ändern"), neu, [](TFormWeboEinfueg &f) { f.DTPJahr->setDate(QDate(2005, 1, 1)); }), int(mrNone));
        QCOMPARE(messages, QStringList{QStringLiteral("Übungen - Meldung|NICHT möglich, Übungen aus neuerem Reglement vorhanden!")});
        QCOMPARE(column(neu, QStringLiteral("jahr")).toDate(), QDate(2025, 1, 1));

        // Past the end of the old rules the transfer is offered; no keeps everything.
        const QString alt = sheet(QStringLiteral("Altregel"), QStringLiteral("01.01.2007"), QStringLiteral("1er Kunstradfahren Männer"), {QStringLiteral("1001a")});
        // Declines the question, so no transfer dialog may appear.
        questionAnswer = mrNo;
        QCOMPARE(run(QStringLiteral("Ändern"), alt, [](TFormWeboEinfueg &f) { f.DTPJahr->setDate(QDate(2010, 1, 1)); }), int(mrNone));
        // The question is the only message. Saying no leaves the dialog open and the year at 2007.
        QCOMPARE(messages, QStringList{QStringLiteral("Übungen aus älterem Reglement vorhanden|Wollen Sie die Übungen überleiten?")});
        QVERIFY(transferred.isEmpty());
        QCOMPARE(column(alt, QStringLiteral("jahr")).toDate(), QDate(2007, 1, 1));

        // Yes, and a transfer that is cancelled: still nothing saved.
        questionAnswer = mrYes;
        transferAnswer = mrCancel;
        // The transfer dialog received the id of the sheet being changed. Cancelling it still
        // saves nothing.
        QCOMPARE(run(QStringLiteral("Ändern"), alt, [](TFormWeboEinfueg &f) { f.DTPJahr->setDate(QDate(2010, 1, 1)); }), int(mrNone));
        QCOMPARE(transferred, QStringList{alt});
        QCOMPARE(column(alt, QStringLiteral("jahr")).toDate(), QDate(2007, 1, 1));

        // Confirmed transfer, then a refusal: the dialog stays open.
        transferAnswer = mrOk;
        // Clearing the name shows that the normal checks still run after a confirmed transfer.
        QCOMPARE(run(QStringLiteral("Ändern"), alt, [](TFormWeboEinfueg &f) {
            f.DTPJahr->setDate(QDate(2010, 1, 1));
            f.EWeboName->clear();
        }), int(mrNone));
        // contains, not equality, because the transfer question comes first in messages.
        QVERIFY(messages.contains(QStringLiteral("Starter - Meldung|Startername darf nicht leer sein!!!")));

        // Confirmed transfer and a clean save.
        QCOMPARE(run(QStringLiteral("Ändern"), alt, [](TFormWeboEinfueg &f) { f.DTPJahr->setDate(QDate(2010, 1, 1)); }), int(mrOk));
        // transferred is cleared per run, so this checks that the last run opened exactly one
        // transfer, on alt.
        QCOMPARE(transferred, QStringList{alt});
        QCOMPARE(column(alt, QStringLiteral("jahr")).toDate(), QDate(2010, 1, 1));
    }

    // In copy mode the transfer works on the new copy, never on the source. A cancelled transfer
    // leaves neither the copy nor its exercise rows behind. A confirmed one transfers the saved
    // copy, while the source keeps its year and its exercise link.
    void copyTransfersTheCopyNotTheSource()
    {
        const QString src = sheet(QStringLiteral("Altregel"), QStringLiteral("01.01.2007"), QStringLiteral("1er Kunstradfahren Männer"), {QStringLiteral("1001a")});
        // The source's exercise link before any run, compared at the end to show the source was
        // not transferred.
        const QString before = key(QStringLiteral("select uebung_id from webo_uebung where webo_id=?"), {DbBind::key(src)});
        // The transfer is cancelled: no half copy is left behind.
        transferAnswer = mrCancel;
        QCOMPARE(run(QStringLiteral("Kopieren"), src, [](TFormWeboEinfueg &f) {
            f.EWeboName->setText(QStringLiteral("Kopie 2010"));
            f.DTPJahr->setDate(QDate(2010, 1, 1));
        }), int(mrNone));
        QCOMPARE(transferred.size(), 1);
        // The dialog was given an id other than the source's, so the copy row already existed when
        // the transfer began.
        QVERIFY(transferred.first() != src);
        // After the cancel, no sheet with the copy's name is left.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from wertungsbogen where weboname='Kopie 2010'")).toInt(), 0);
        // No exercise rows remain under the id the transfer dialog was given.
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {DbBind::key(transferred.first())}).toInt(), 0);

        transferAnswer = mrOk;
        QString copy;
        QCOMPARE(run(QStringLiteral("Kopieren"), src, [](TFormWeboEinfueg &f) {
            f.EWeboName->setText(QStringLiteral("Kopie 2010"));
            f.DTPJahr->setDate(QDate(2010, 1, 1));
        }, &copy), int(mrOk));
        // The one transfer of this run went to the id saved as the copy.
        QCOMPARE(transferred, QStringList{copy});
        // The source keeps its year and its exercises.
        QCOMPARE(column(src, QStringLiteral("jahr")).toDate(), QDate(2007, 1, 1));
        QCOMPARE(key(QStringLiteral("select uebung_id from webo_uebung where webo_id=?"), {DbBind::key(src)}), before);
    }

    void familyChange()
    {
        // An exercise row without catalogue entry: the rule check sees none, the count does.
        const QString id = sheet(QStringLiteral("Familie"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {QString()});
        // Any non-NULL value would do here; the test only checks that accepting the discipline
        // change sets it to NULL.
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set pruefsumme=7 where webo_id=?"), {DbBind::key(id)});
        const QString question = QStringLiteral("Disziplin Wechseln|Wenn Sie die Disziplin wechseln werden die Übungen im Wertungsbogen "
                                                "gelöscht. Wollen Sie wirklich fortfahren ?");
        // Renamed onto another sheet: refused before anything is deleted.
        QCOMPARE(run(QStringLiteral("Ändern"), id, [this](TFormWeboEinfueg &f) {
            choose(f.DBLookupComboBoxDiszi, f.IBQDisziplin, QStringLiteral("TEXT"), QStringLiteral("2er Kunstradfahren Offene Klasse"));
            f.EWeboName->setText(QStringLiteral("Vorhanden"));
        }), int(mrNone));
        // The question comes first, then the duplicate name is refused. The exercise row is still
        // there, so nothing is deleted until the name check has passed.
        QCOMPARE(messages, (QStringList{question, QStringLiteral("Varno - Meldung|Wertungsbogen ist bereits vorhanden!!!")}));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {DbBind::key(id)}).toInt(), 1);

        // Declined: nothing changes.
        questionAnswer = mrNo;
        // Declining the question leaves the dialog open and the exercise row in place.
        QCOMPARE(run(QStringLiteral("Ändern"), id, [this](TFormWeboEinfueg &f) {
            choose(f.DBLookupComboBoxDiszi, f.IBQDisziplin, QStringLiteral("TEXT"), QStringLiteral("2er Kunstradfahren Offene Klasse"));
        }), int(mrNone));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {DbBind::key(id)}).toInt(), 1);

        // Accepted: the exercises go, and the points and check sum with them.
        questionAnswer = mrYes;
        // Accepting the question deletes the exercise row, resets aufgestellt to 0,00, sets
        // pruefsumme to NULL and stores the new discipline.
        QCOMPARE(run(QStringLiteral("Ändern"), id, [this](TFormWeboEinfueg &f) {
            choose(f.DBLookupComboBoxDiszi, f.IBQDisziplin, QStringLiteral("TEXT"), QStringLiteral("2er Kunstradfahren Offene Klasse"));
        }), int(mrOk));
        QCOMPARE(VarnoTest::scalar(db(), QStringLiteral("select count(*) from webo_uebung where webo_id=?"), {DbBind::key(id)}).toInt(), 0);
        QCOMPARE(column(id, QStringLiteral("aufgestellt")).toString(), QStringLiteral("0,00"));
        QVERIFY(column(id, QStringLiteral("pruefsumme")).isNull());
        QCOMPARE(key(QStringLiteral("select d.text from wertungsbogen w join disziplin d on d.diszi_id=w.diszi_id where w.webo_id=?"), {DbBind::key(id)}),
                 QStringLiteral("2er Kunstradfahren Offene Klasse"));
    }

    // Stored values longer than their edit's typing limit (entry imports, older data).
    void overLongStoredValues_data()
    {
        // Each row gives a database column, the object name of the line edit that shows it, and
        // the length of the value to store.
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("length");
        QTest::newRow("WEBONAME") << "weboname" << "EWeboName" << 45;
        QTest::newRow("MELDENAME") << "meldename" << "EMeldename" << 60;
        QTest::newRow("ORT") << "ort" << "EOrt" << 60;
        QTest::newRow("MANNSCHAFT") << "mannschaft" << "EMannschaft" << 60;
        QTest::newRow("SPORTGEMEINSCHAFT") << "sportgemeinschaft" << "ESportgemeinschaft" << 100;
        QTest::newRow("VEREINSPORTGEMEINSCHAFT") << "vereinsportgemeinschaft" << "EVereinSportgemeinschaft" << 100;
    }
    void overLongStoredValues()
    {
        QFETCH(QString, spalte);
        QFETCH(QString, edit);
        QFETCH(int, length);
        // A new sheet named "Lang" per data row, since init gives each row a fresh database.
        const QString id = sheet(QStringLiteral("Lang"), QStringLiteral("01.01.2025"), QStringLiteral("2er Kunstradfahren Offene Klasse"), {});
        QString value;
        // Builds a value of repeating digits of the given length, so 45 gives "0123456789"
        // repeated, ending in "01234".
        for (int i = 0; value.size() < length; ++i)
            value += QString::number(i % 10);
        // For the name column, the first four digits are swapped for "Lang" while the length stays
        // the same.
        if (spalte == QLatin1String("weboname"))
            value = QStringLiteral("Lang") + value.mid(4);
        // Written straight in SQL, so the edit's typing limit never applies to it.
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set %1=? where webo_id=?").arg(spalte), {value, DbBind::key(id)});

        // Opened and confirmed: shown whole, stored unchanged.
        QCOMPARE(run(QStringLiteral("Ändern"), id, [&](TFormWeboEinfueg &f) {
            // findChild looks the edit up by object name. The whole stored value must be shown,
            // even past the limit.
            QCOMPARE(f.findChild<QLineEdit *>(edit)->text(), value);
        }), int(mrOk));
        QCOMPARE(messages, QStringList());
        QCOMPARE(column(id, spalte).toString(), value);

        // The user deletes one character: refused with a message naming the limit, nothing cut.
        QCOMPARE(run(QStringLiteral("Ändern"), id, [&](TFormWeboEinfueg &f) {
            // Moves to the end of the text, deletes one character, then tries to type three more.
            auto *e = f.findChild<QLineEdit *>(edit);
            e->setFocus();
            e->end(false);
            QTest::keyClick(e, Qt::Key_Backspace);
            // Typing cannot make it longer.
            QTest::keyClicks(e, QStringLiteral("xyz"));
            // The edit now holds the value minus its last character, and the three typed
            // characters were not accepted.
            QCOMPARE(e->text(), value.chopped(1));
        }), int(mrNone));
        // Saving is then refused with one message mentioning "höchstens", and the database keeps
        // the full stored value.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("höchstens")), qPrintable(messages.first()));
        QCOMPARE(column(id, spalte).toString(), value);
    }

    // The source has NULL for its music start and a sex key that matches no row. The copy must
    // store NULL for both. A later change that does not touch the boxes must leave the source's
    // stored keys as they were.
    void copyWithoutMusicStartStoresNull()
    {
        const QString src = sheet(QStringLiteral("OhneStart"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        // 9999 stands for a key without a matching row, as the comment inside the run says.
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set musikzeichen_id=NULL, geschlecht=9999 where webo_id=?"), {DbBind::key(src)});
        QString copy;
        QCOMPARE(run(QStringLiteral("Kopieren"), src, [&](TFormWeboEinfueg &f) {
            // NULL and a key without a row both show an empty box.
            QCOMPARE(f.DBLookupComboBoxMusikzeichen->currentText(), QString());
            QCOMPARE(f.DBLookupComboBoxGeschlecht->currentText(), QString());
            f.EWeboName->setText(QStringLiteral("Kopie ohne Start"));
        }, &copy), int(mrOk));
        // The empty boxes reach the copy as NULL, not as empty keys.
        QVERIFY(column(copy, QStringLiteral("musikzeichen_id")).isNull());
        QVERIFY(column(copy, QStringLiteral("geschlecht")).isNull());
        // A change that does not touch the boxes leaves the stored keys alone.
        QCOMPARE(run(QStringLiteral("Ändern"), src, [](TFormWeboEinfueg &f) { f.EOrt->setText(QStringLiteral("Neuort")); }), int(mrOk));
        QCOMPARE(column(src, QStringLiteral("geschlecht")).toInt(), 9999);
        QVERIFY(column(src, QStringLiteral("musikzeichen_id")).isNull());
    }

    // The chooser returns a name without an extension. The editor adds ".jpg" before it checks for
    // an existing file, so the overwrite question names x.jpg.
    void exportAddsExtensionBeforeAsking()
    {
        const QString id = sheet(QStringLiteral("Export"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        const QByteArray bild = jpeg();
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set bild=? where webo_id=?"), {bild, DbBind::key(id)});
        // The file the export is expected to write, created in advance so the overwrite question
        // appears.
        const QString ziel = g_Ordner + QStringLiteral("x.jpg");
        auto schreibe = [&](const QByteArray &b) {
            QFile f(ziel);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
        auto lies = [&] {
            QFile f(ziel);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Pre-existing contents, used to tell whether a declined or accepted overwrite touched the
        // file.
        schreibe("alt");
        // "x" typed, "x.jpg" exists: asked; no keeps it.
        questionAnswer = mrNo;
        // The chooser returns "x", with no extension.
        seams.fileAnswers = {g_Ordner + QStringLiteral("x")};
        run(QStringLiteral("Ändern"), id, [](TFormWeboEinfueg &f) { QTest::mouseClick(f.SpeedButtonExport, Qt::LeftButton); });
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QStringLiteral("Bild Exportieren|")));
        QVERIFY(messages.first().contains(QStringLiteral("x.jpg")));
        QCOMPARE(lies(), QByteArray("alt"));
        // Declining leaves x.jpg untouched and writes no file named plain "x".
        QVERIFY(!QFile::exists(g_Ordner + QStringLiteral("x")));
        // Yes replaces it.
        questionAnswer = mrYes;
        // Same choice, this time with the overwrite accepted.
        seams.fileAnswers = {g_Ordner + QStringLiteral("x")};
        run(QStringLiteral("Ändern"), id, [](TFormWeboEinfueg &f) { QTest::mouseClick(f.SpeedButtonExport, Qt::LeftButton); });
        QCOMPARE(lies(), bild);
        // A write that fails is reported.
        seams.fileAnswers = {g_Ordner + QStringLiteral("fehlt/y.jpg")};
        // The folder "fehlt" is never created, so writing there fails. run clears messages first,
        // so the only message is the failure.
        run(QStringLiteral("Ändern"), id, [](TFormWeboEinfueg &f) { QTest::mouseClick(f.SpeedButtonExport, Qt::LeftButton); });
        QCOMPARE(messages.size(), 1);
        // With the reason, in German.
        QCOMPARE(messages.first(), QStringLiteral("Bild Exportieren - Meldung|Das Bild konnte NICHT gespeichert werden!!!\n"
                                                  "%1fehlt/y.jpg: Der Ordner %1fehlt ist nicht vorhanden.")
                                       .arg(QDir::toNativeSeparators(g_Ordner)));
    }

    // A dot in the typed name is no extension; ".jpg" in any case is one.
    void exportNames_data()
    {
        // Each row comes from VarnoTest::namenMitPunkt and gives a typed name and the file name
        // the export must produce.
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("datei");
        for (const VarnoTest::NameMitPunkt &n : VarnoTest::namenMitPunkt(QStringLiteral("jpg")))
            QTest::newRow(n.fall) << n.getippt << n.datei;
    }
    // Exports into an empty folder and expects exactly one file, with the expected name and the
    // picture's bytes. Since the folder starts empty, no overwrite question is asked and no
    // message appears.
    void exportNames()
    {
        QFETCH(QString, getippt);
        QFETCH(QString, datei);
        const QString id = sheet(QStringLiteral("Export"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        const QByteArray bild = jpeg();
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set bild=? where webo_id=?"), {bild, DbBind::key(id)});
        const QString ablage = g_Ordner + QStringLiteral("export/");
        // A separate folder, so entryList sees only what this export wrote.
        QVERIFY(QDir().mkpath(ablage));
        seams.fileAnswers = {ablage + getippt};
        run(QStringLiteral("Ändern"), id, [](TFormWeboEinfueg &f) { QTest::mouseClick(f.SpeedButtonExport, Qt::LeftButton); });
        QCOMPARE(messages, QStringList());
        QCOMPARE(QDir(ablage).entryList(QDir::Files), QStringList{datei});
        QFile f(ablage + datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bild);
    }

    // A pair's sheet with two athletes. The discipline is changed by keyboard to one whose
    // SPORTLERZAHL is 1, and the save is refused just as a mouse choice would be.
    void disciplineByKeyboardRunsItsChecks()
    {
        // Two athletes on a single's sheet: a discipline for one is refused,
        // however the box was changed.
        const QString id = sheet(QStringLiteral("Tasten"), QStringLiteral("01.01.2025"), QStringLiteral("2er Kunstradfahren Offene Klasse"), {});
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('Eins', 'A')"));
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname) values ('Zwei', 'B')"));
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) select ?, person_id, 'ja' from person where name in ('Eins','Zwei')"),
                        {DbBind::key(id)});
        const QString vorher = column(id, QStringLiteral("diszi_id")).toString();
        QCOMPARE(run(QStringLiteral("Ändern"), id, [this](TFormWeboEinfueg &f) {
            // Arrow keys on the closed box until a single's discipline is chosen.
            auto *c = f.DBLookupComboBoxDiszi;
            c->setFocus();
            QTest::keyClick(c, Qt::Key_Home);
            // Bounded by the box's item count, so the loop ends even if no single's discipline
            // exists. The comparison after the loop then fails.
            for (int i = 0; i < c->count(); ++i) {
                if (f.IBQDisziplin->wert(c->currentIndex(), QStringLiteral("SPORTLERZAHL")).toInt() == 1)
                    break;
                QTest::keyClick(c, Qt::Key_Down);
            }
            QCOMPARE(f.IBQDisziplin->wert(c->currentIndex(), QStringLiteral("SPORTLERZAHL")).toInt(), 1);
            // A keyboard change also sets GeaendertDisziplin, so OK runs the athlete count check.
            QVERIFY(f.GeaendertDisziplin);
        }), int(mrNone));
        QCOMPARE(messages, QStringList{QStringLiteral("Disziplin Ändern   -   Meldung|Zu viele Sportler für diese Disziplin vorhanden")});
        // After the refusal the stored discipline is the one the sheet started with.
        QCOMPARE(column(id, QStringLiteral("diszi_id")).toString(), vorher);
    }

    // Runs the picture and music buttons on one sheet: export with no picture, insert both,
    // export, delete both, and finally insert music then cancel.
    void pictureAndMusic()
    {
        const QString id = sheet(QStringLiteral("Medien"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        const QByteArray bild = jpeg();
        const QString bildFile = g_Ordner + QStringLiteral("bild.jpg");
        QFile bf(bildFile);
        QVERIFY(bf.open(QIODevice::WriteOnly));
        bf.write(bild);
        bf.close();
        // A path far longer than the edit is wide: the title keeps it whole.
        QVERIFY(QDir().mkpath(g_Ordner + QString(70, QLatin1Char('m'))));
        const QString musikFile = g_Ordner + QString(70, QLatin1Char('m')) + QStringLiteral("/lied.mp3");
        QFile mf(musikFile);
        QVERIFY(mf.open(QIODevice::WriteOnly));
        // The explicit length keeps the embedded zero bytes that a plain C string would cut off.
        mf.write(QByteArray("ID3 some mp3 bytes \x00\x01\x02", 22));
        mf.close();

        // Export without a picture.
        QCOMPARE(run(QStringLiteral("Ändern"), id, [](TFormWeboEinfueg &f) {
            // With no picture, the picture is hidden, insert is enabled, and delete and play are
            // disabled.
            QVERIFY(!f.Bild->isVisible());
            QVERIFY(f.SBBildEinfuegen->isEnabled());
            QVERIFY(!f.SBBildLoeschen->isEnabled());
            QVERIFY(!f.SBMusik->isEnabled());
            // Exporting without a picture only shows a message; the dialog still closes with OK
            // afterwards.
            QTest::mouseClick(f.SpeedButtonExport, Qt::LeftButton);
        }), int(mrOk));
        QCOMPARE(messages, QStringList{QStringLiteral("Verein   ---   Meldung|Kein Bild vorhanden!!!")});

        // Insert both: identical bytes, the music title is the chosen path.
        seams.fileAnswers = {bildFile, musikFile};
        // The first chooser answer goes to the picture click and the second to the music click,
        // matching the order of the clicks.
        QCOMPARE(run(QStringLiteral("Ändern"), id, [](TFormWeboEinfueg &f) {
            QTest::mouseClick(f.SBBildEinfuegen, Qt::LeftButton);
            QTest::mouseClick(f.SBMusikEinfuegen, Qt::LeftButton);
            QVERIFY(f.Bild->isVisible());
            QVERIFY(f.SBMusikLoeschen->isEnabled());
            // Once music is present, insert is disabled and delete is enabled.
            QVERIFY(!f.SBMusikEinfuegen->isEnabled());
        }), int(mrOk));
        // Both files are stored byte for byte as they were read.
        QCOMPARE(column(id, QStringLiteral("bild")).toByteArray(), bild);
        QCOMPARE(column(id, QStringLiteral("musik")).toByteArray(), QByteArray("ID3 some mp3 bytes \x00\x01\x02", 22));
        QCOMPARE(column(id, QStringLiteral("musiktitel")).toString(), musikFile);
        // The music chooser offers MP3 and WAV.
        QVERIFY(seams.callsOf(QStringLiteral("open")).last().detail.value(1).contains(QStringLiteral("*.wav")));

        // Export writes the stored bytes unchanged.
        const QString export_ = g_Ordner + QStringLiteral("export.jpg");
        // The chooser answers with a new path, so no overwrite question comes up.
        seams.fileAnswers = {export_};
        run(QStringLiteral("Ändern"), id, [](TFormWeboEinfueg &f) { QTest::mouseClick(f.SpeedButtonExport, Qt::LeftButton); });
        QFile ef(export_);
        QVERIFY(ef.open(QIODevice::ReadOnly));
        QCOMPARE(ef.readAll(), bild);

        // Delete both: NULL.
        QCOMPARE(run(QStringLiteral("Ändern"), id, [](TFormWeboEinfueg &f) {
            // Opening a sheet that has music puts it into the scratch file named by Musikdatei.
            QVERIFY(QFile::exists(TFormWeboEinfueg::Musikdatei()));
            QTest::mouseClick(f.SBBildLoeschen, Qt::LeftButton);
            QTest::mouseClick(f.SBMusikLoeschen, Qt::LeftButton);
            // Deleting the music also clears the shown title.
            QVERIFY(f.EMusiktitel->text().isEmpty());
        }), int(mrOk));
        // After deletion, both columns are NULL rather than empty bytes.
        QVERIFY(column(id, QStringLiteral("bild")).isNull());
        QVERIFY(column(id, QStringLiteral("musik")).isNull());

        // Cancelling keeps the database as it was.
        seams.fileAnswers = {musikFile};
        {
            // Built by hand, because run would click OK; this run ends with Abbrechen instead.
            TFormWeboEinfueg f;
            f.Speichern = QStringLiteral("Ändern");
            f.Webo = id;
            f.show();
            // Music is inserted into the dialog, which is then cancelled. The database keeps NULL,
            // and the scratch file is still there afterwards.
            QTest::mouseClick(f.SBMusikEinfuegen, Qt::LeftButton);
            QTest::mouseClick(f.BitBtnAbbrechen, Qt::LeftButton);
            QCOMPARE(f.result(), int(mrCancel));
        }
        QVERIFY(column(id, QStringLiteral("musik")).isNull());
        QVERIFY(QFile::exists(TFormWeboEinfueg::Musikdatei()));
    }

    // A chosen music or picture file that cannot be read, or music that cannot
    // be copied in, is reported; the dialog and, after OK, the sheet keep what
    // they had (chmod does not stop root, so the files are a folder, a fifo, a
    // file that vanished, and a scratch file that cannot be written).
    void unreadableMusicOrPicture_data()
    {
        QTest::addColumn<QString>("art");   // "musik" or "bild"
        QTest::addColumn<QString>("quelle"); // "ordner", "fifo", "weg", "scratch"
        QTest::addColumn<QString>("text");   // expected message after the path
        QTest::newRow("music: a folder") << "musik" << "ordner" << " kann NICHT gelesen werden!!!\nDas ist ein Ordner, keine Datei.";
        QTest::newRow("music: a fifo") << "musik" << "fifo" << " kann NICHT gelesen werden!!!\nDas ist keine gewöhnliche Datei.";
        QTest::newRow("music: vanished") << "musik" << "weg" << " kann NICHT gelesen werden!!!\nDie Datei ist nicht vorhanden.";
        QTest::newRow("music: scratch not writable") << "musik" << "scratch" << " kann NICHT übernommen werden!!!";
        QTest::newRow("picture: a folder") << "bild" << "ordner" << " kann NICHT gelesen werden!!!\nDas ist ein Ordner, keine Datei.";
        QTest::newRow("picture: vanished") << "bild" << "weg" << " kann NICHT gelesen werden!!!\nDie Datei ist nicht vorhanden.";
    }
    // The sheet starts with the title 'Altes Lied' and no music or picture. After a failed insert
    // the form must show the same state, and OK must write nothing new.
    void unreadableMusicOrPicture()
    {
        QFETCH(QString, art);
        QFETCH(QString, quelle);
        QFETCH(QString, text);
        const QString id = sheet(QStringLiteral("Unlesbar"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set musiktitel='Altes Lied' where webo_id=?"), {DbBind::key(id)});
        // The file path ends in .jpg or .mp3, depending on whether the row inserts a picture or
        // music.
        QString datei = g_Ordner + QStringLiteral("quelle.") + (art == QLatin1String("bild") ? QStringLiteral("jpg") : QStringLiteral("mp3"));
        if (quelle == QLatin1String("ordner")) {
            // Creates a folder at the path where the chosen file should be.
            QVERIFY(QDir().mkpath(datei));
        } else if (quelle == QLatin1String("fifo")) {
            // mkfifo returns 0 on success. The editor is expected to refuse the fifo as not a
            // regular file.
            QCOMPARE(::mkfifo(QFile::encodeName(datei).constData(), 0600), 0);
        } else {
            // The "weg" and "scratch" cases start from a real, readable file.
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(art == QLatin1String("bild") ? jpeg() : QByteArray("ID3 lied"));
            f.close();
        }
        seams.fileAnswers = {datei};
        QCOMPARE(run(QStringLiteral("Ändern"), id, [&](TFormWeboEinfueg &f) {
            // The sheet has no music, so no scratch file exists yet.
            QVERIFY(!QFile::exists(TFormWeboEinfueg::Musikdatei()));
            if (quelle == QLatin1String("weg"))
                QVERIFY(QFile::remove(datei)); // gone between the choice and the read
            if (quelle == QLatin1String("scratch"))
                QVERIFY(QDir().mkpath(TFormWeboEinfueg::Musikdatei()));
            QTest::mouseClick(art == QLatin1String("bild") ? f.SBBildEinfuegen : f.SBMusikEinfuegen, Qt::LeftButton);
            QCOMPARE(messages.size(), 1);
            const QString caption = art == QLatin1String("bild") ? QStringLiteral("Bild   ---   Meldung") : QStringLiteral("Musik - Meldung");
            // The message starts with the caption, then the native path of the chosen file, then
            // the expected reason.
            QVERIFY2(messages.first().startsWith(caption + QLatin1Char('|') + QDir::toNativeSeparators(datei) + text),
                     qPrintable(messages.first()));
            // Neither change flag is set, so the later OK has nothing to write.
            QVERIFY(!f.GeaendertMusik);
            QVERIFY(!f.GeaendertBild);
            QCOMPARE(f.EMusiktitel->text(), QStringLiteral("Altes Lied"));
            QVERIFY(!f.Bild->isVisible());
            QVERIFY(f.SBMusikEinfuegen->isEnabled());
            QVERIFY(f.SBBildEinfuegen->isEnabled());
            // Removes the folder again so the save and later rows find the scratch path free.
            if (quelle == QLatin1String("scratch"))
                QVERIFY(QDir().rmdir(TFormWeboEinfueg::Musikdatei()));
        }), int(mrOk));
        // After OK, the title is still the old one and both data columns are still NULL.
        QCOMPARE(column(id, QStringLiteral("musiktitel")).toString(), QStringLiteral("Altes Lied"));
        QVERIFY(column(id, QStringLiteral("musik")).isNull());
        QVERIFY(column(id, QStringLiteral("bild")).isNull());
    }

    // An unreadable file never replaces music the sheet has: the stored bytes
    // stay after OK (the old copy-in deleted them first).
    void storedMusicStays()
    {
        // The sheet already has stored music and a title. A folder named like an mp3 is chosen,
        // and after the refusal the scratch file, the change flag, and after OK the stored bytes
        // and title must all be unchanged.
        const QString id = sheet(QStringLiteral("Mit Musik"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        const QByteArray alt("RIFF alte musik");
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set musik=?, musiktitel='alt.wav' where webo_id=?"),
                        {alt, DbBind::key(id)});
        const QString ordner = g_Ordner + QStringLiteral("kein-lied.mp3");
        QVERIFY(QDir().mkpath(ordner));
        seams.fileAnswers = {ordner};
        QCOMPARE(run(QStringLiteral("Ändern"), id, [&](TFormWeboEinfueg &f) {
            QVERIFY(QFile::exists(TFormWeboEinfueg::Musikdatei()));
            // The handler itself, whatever the button state says.
            f.SBMusikEinfuegen->setEnabled(true);
            QTest::mouseClick(f.SBMusikEinfuegen, Qt::LeftButton);
            QCOMPARE(messages.size(), 1);
            // The scratch file with the stored music is still there after the refused insert.
            QVERIFY(QFile::exists(TFormWeboEinfueg::Musikdatei()));
            QVERIFY(!f.GeaendertMusik);
        }), int(mrOk));
        QCOMPARE(column(id, QStringLiteral("musik")).toByteArray(), alt);
        QCOMPARE(column(id, QStringLiteral("musiktitel")).toString(), QStringLiteral("alt.wav"));
    }

    // Play sends the sheet's music to the sound output; the sheet stays as it was.
    void musicPlays()
    {
        // The test expects a duration of 4000, in milliseconds, for wavTone(4000).
        const QString id = sheet(QStringLiteral("Mit Klang"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        const QByteArray musik = VarnoTest::wavTone(4000);
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set musik=?, musiktitel='walzer.wav' where webo_id=?"),
                        {musik, DbBind::key(id)});
        QCOMPARE(run(QStringLiteral("Ändern"), id, [&](TFormWeboEinfueg &f) {
            QVERIFY(f.SBMusik->isEnabled());
            QTest::mouseClick(f.SBMusik, Qt::LeftButton);
            QCOMPARE(messages, QStringList());
            // The player is a child of the form and is looked up after play is clicked.
            auto *player = f.findChild<QMediaPlayer *>();
            QVERIFY(player);
            // The player's source is a local file whose bytes must equal the stored music.
            QFile gespielt(player->source().toLocalFile());
            QVERIFY2(gespielt.open(QIODevice::ReadOnly), qPrintable(player->source().toString()));
            QCOMPARE(gespielt.readAll(), musik);
            // Playing, and the sound output takes the samples: the position moves on.
            QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 120000);
            QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, 120000);
            QCOMPARE(player->error(), QMediaPlayer::NoError);
            QCOMPARE(player->duration(), 4000);
        }), int(mrOk));
        // Playing music does not change the stored bytes.
        QCOMPARE(column(id, QStringLiteral("musik")).toByteArray(), musik);
    }

    // Without a sound output play only says so.
    void musicWithoutSoundOutput()
    {
        // When a sound output is present, the test reruns itself by name under the no-output
        // condition, and it passes if that run passes. Only the rerun reaches the checks below.
        if (!VarnoTest::withoutAudioOutput()) {
            QVERIFY(VarnoTest::runWithoutAudioOutput("musicWithoutSoundOutput"));
            return;
        }
        // Precondition of the rerun: no sound output is listed.
        QVERIFY(QMediaDevices::audioOutputs().isEmpty());
        const QString id = sheet(QStringLiteral("Stumm"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set musik=?, musiktitel='walzer.wav' where webo_id=?"),
                        {VarnoTest::wavTone(500), DbBind::key(id)});
        QCOMPARE(run(QStringLiteral("Ändern"), id, [&](TFormWeboEinfueg &f) {
            QTest::mouseClick(f.SBMusik, Qt::LeftButton);
            // Play only shows the message and creates no player.
            QCOMPARE(messages, QStringList{QStringLiteral("Sound Abspielen - Meldung|Keine Soundkarte aktiv!")});
            QVERIFY(!f.findChild<QMediaPlayer *>());
        }), int(mrOk));
    }

    // Without any GStreamer plugin the editor opens, play only says why, and
    // the sheet is saved with its music as before.
    void musicWithoutMediaBackEnd()
    {
        // Same rerun pattern as the sound output test, this time without the media back end.
        if (!VarnoTest::withoutMediaBackEnd()) {
            QVERIFY(VarnoTest::runWithoutMediaBackEnd("musicWithoutMediaBackEnd"));
            return;
        }
        // Precondition of the rerun: the media back end reports that it is not ready.
        QVERIFY(!MedienBackend::Bereit());
        const QString id = sheet(QStringLiteral("Ohne Klang"), QStringLiteral("01.01.2025"), QStringLiteral("1er Kunstradfahren Männer"), {});
        // The explicit length keeps the embedded zero bytes; the content is only compared, never
        // played.
        const QByteArray musik("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set musik=?, musiktitel='walzer.wav' where webo_id=?"),
                        {musik, DbBind::key(id)});
        QCOMPARE(run(QStringLiteral("Ändern"), id, [&](TFormWeboEinfueg &f) {
            QVERIFY(f.SBMusik->isEnabled());
            // The title before the click, compared after it to show the failed play changed
            // nothing.
            const QString titel = f.EMusiktitel->text();
            QTest::mouseClick(f.SBMusik, Qt::LeftButton);
            QCOMPARE(messages, QStringList{QStringLiteral("Sound Abspielen - Meldung|Musik kann nicht abgespielt werden: "
                                                          "Die Wiedergabe-Bausteine (GStreamer) sind nicht "
                                                          "vollständig installiert!")});
            QVERIFY(f.isVisible());
            QCOMPARE(f.EMusiktitel->text(), titel);
            QVERIFY(f.SBMusik->isEnabled());
            QVERIFY(f.SBMusikLoeschen->isEnabled());
            QVERIFY(!f.SBMusikEinfuegen->isEnabled());
            QVERIFY(!f.findChild<QMediaPlayer *>());
            // The scratch file still holds the stored bytes, even though playing was refused.
            QFile scratch(TFormWeboEinfueg::Musikdatei());
            QVERIFY(scratch.open(QIODevice::ReadOnly));
            QCOMPARE(scratch.readAll(), musik);
        }), int(mrOk));
        // OK still saves the sheet with its music and title as they were.
        QCOMPARE(column(id, QStringLiteral("musik")).toByteArray(), musik);
        QCOMPARE(column(id, QStringLiteral("musiktitel")).toString(), QStringLiteral("walzer.wav"));
    }
};

VARNO_TEST_MAIN(TestWeboEinfueg)
#include "tst_weboeinfueg.moc"
