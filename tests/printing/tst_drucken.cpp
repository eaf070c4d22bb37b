// The print dialog offscreen: its list, the marks of the grid, the settings
// kept between openings, and the selection check as the actions run it.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "printing/meldungpruefung.h"
#include "printing/vndrucken.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QToolButton>
#include <QWheelEvent>

namespace {
// Title and label text of one error dialog, recorded by the modal hook set in init.
struct Meldung
{
    QString caption;
    QString text;
};
}

class TestDrucken : public QObject
{
    Q_OBJECT
    TDMVarnoIB *dm = nullptr;
    // Installed in initTestCase. It fixes the clock and answers every modal dialog through
    // onModal.
    RecordingSeams seams;
    QList<Meldung> meldungen;
    // Id of the discipline created in init; every sheet made by bogen belongs to it.
    QString diszi;
    // Lowest id of exercise "1001a", read from the base data in init.
    QString uebung;
    // Goes through the global DMVarnoIB, which the constructor of dm in initTestCase provides.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    QVariant scalar(const QString &sql, const QVariantList &p = {}) { return VarnoTest::scalar(db(), sql, p); }

    // Inserts a sheet for the year 2030 with one exercise and `sportler` regular athletes named
    // name+index, each with a licence, and returns its generated id as a string. Without
    // mitGeschlecht the gender is a null key. Sheet names must be unique, since the id is looked
    // up by name.
    QString bogen(const QString &name, const QString &aktuell = QStringLiteral("1"), bool mitGeschlecht = true,
                  int sportler = 1)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht, "
                                       "aufgestellt, geprueft) values (?, ?, ?, ?, ?, '10,00', '0')"),
                        {name, aktuell, DbBind::key(diszi), DbBind::date(QStringLiteral("01.01.2030")),
                         mitGeschlecht ? scalar(QStringLiteral("select min(geschlecht_id) from geschlecht"))
                                       : DbBind::key(QString())});
        // The id is generated by the database, so it is read back by the name just inserted.
        const QString webo = scalar(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name})
                                 .toString();
        VarnoTest::exec(db(), QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, 1)"),
                        {DbBind::key(webo), DbBind::key(uebung)});
        // sportler = 0 gives a sheet without athletes, as Dora in pruefeMeldungImDialog.
        for (int i = 0; i < sportler; ++i) {
            const QString n = name + QString::number(i);
            VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, splizenz) values (?, 'X', '10012345678')"),
                            {n});
            // The person is found by the generated name together with first name 'X'.
            VarnoTest::exec(db(),
                            QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values "
                                           "(?, (select person_id from person where name=? and vorname='X'), 'ja')"),
                            {DbBind::key(webo), n});
        }
        return webo;
    }
    QString webo(const QString &name)
    {
        return scalar(QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString();
    }
    QString einstellung(const QString &name)
    {
        return scalar(QStringLiteral("select einstellung from varnoeinstellungen where name=?"), {name}).toString();
    }
    QString geprueft(const QString &name)
    {
        return scalar(QStringLiteral("select geprueft from wertungsbogen where weboname=?"), {name}).toString();
    }

    // As the main window opens it: the list per Aktuell, the creator's sheet, shown.
    TFormDrucken *oeffne(const QString &wertungsbogen)
    {
        // A failed read is only logged and the form is still shown, so a test goes on to its
        // checks. The caller owns the form; the tests hold it in a unique_ptr.
        auto *f = new TFormDrucken;
        f->Wertungsbogen = wertungsbogen;
        if (!f->OeffneWeboDruck(DMVarnoIB->Aktuell))
            qWarning() << f->IBQWeboDruck->lastError().text();
        f->show();
        return f;
    }
    QStringList namen(TFormDrucken *f)
    {
        QStringList r;
        for (int i = 0; i < f->IBQWeboDruck->rowCount(); ++i)
            r << f->IBQWeboDruck->wert(i, QStringLiteral("WEBONAME")).toString();
        return r;
    }
    QStringList markiert(TFormDrucken *f)
    {
        QStringList r;
        for (int i : f->MarkierteZeilen())
            r << f->IBQWeboDruck->wert(i, QStringLiteral("WEBONAME")).toString();
        return r;
    }
    // The centre of the WEBONAME cell of a row. It hits the row only while the row is visible,
    // hence scrollToTop before clicking in vieleMarkierungen.
    QPoint mitte(TFormDrucken *f, int row)
    {
        const int c = f->IBQWeboDruck->spalte(QStringLiteral("WEBONAME"));
        return f->DBGridWeboDruck->visualRect(f->IBQWeboDruck->index(row, c)).center();
    }
    void klick(TFormDrucken *f, int row, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::mouseClick(f->DBGridWeboDruck->viewport(), Qt::LeftButton, mod, mitte(f, row));
    }
    void rad(TFormDrucken *f, int delta)
    {
        QWidget *vp = f->DBGridWeboDruck->viewport();
        const QPoint p = mitte(f, 0);
        QWheelEvent ev(p, vp->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &ev);
    }

private slots:
    void initTestCase()
    {
        // The seams go in before TDMVarnoIB is built and before any form opens. The fixed clock of
        // 15 June 2030 is the default print date checked in ersteOeffnung.
        Seams::install(&seams);
        seams.clock = QDateTime(QDate(2030, 6, 15), QTime(10, 0));
        dm = new TDMVarnoIB;
    }
    void init()
    {
        // Each test starts with a fresh program state; the globals below are set again each time.
        VarnoTest::neuesProgramm();
        g_Uebungsversion = QStringLiteral("2008");
        // The '/' and ':' in the company name come back as '_' in the file name, giving "RV A_B_C"
        // in ersteOeffnung.
        g_Company = QStringLiteral("RV A/B:C");
        DMVarnoIB->Aktuell = QStringLiteral("1");
        QString err;
        QVERIFY2(DMVarnoIB->VerbindeVarno(&err), qPrintable(err));
        seams.calls.clear();
        meldungen.clear();
        // Every modal dialog is answered with mrCancel. Only TFormFehler dialogs are recorded,
        // with their title and label.
        seams.onModal = [this](QDialog *d) -> int {
            if (QString::fromLatin1(d->metaObject()->className()) == QLatin1String("TFormFehler"))
                meldungen.append({d->windowTitle(), static_cast<TFormFehler *>(d)->LFehler->text()});
            return int(mrCancel);
        };
        // The discipline asks for one athlete. That is why Dora, with none, fails the check in
        // pruefeMeldungImDialog.
        VarnoTest::exec(db(), QStringLiteral("insert into disziplin (text, text_kurz, sportlerzahl, uebzahl, uebziffer, "
                                             "lebensjahre, geschlecht) values ('Test 1er', 'T1', 1, 10, '1', 99, "
                                             "(select min(geschlecht_id) from geschlecht))"));
        diszi = scalar(QStringLiteral("select diszi_id from disziplin where text='Test 1er'")).toString();
        uebung = scalar(QStringLiteral("select min(uebung_id) from uebung where nr='1001a'")).toString();
        // Exercise "1001a" must exist in the base data, or bogen would link sheets to an empty id.
        QVERIFY(!uebung.isEmpty());
    }
    void cleanupTestCase()
    {
        delete dm;
        Seams::install(nullptr);
    }

    // The list: current sheets, or all with Aktuell "0"; never a sheet without gender.
    void liste_data()
    {
        QTest::addColumn<QString>("aktuell");
        QTest::addColumn<QStringList>("erwartet");
        // Sheets are inserted as Carl, Bert, Anna, Dora, yet listed alphabetically. Bert appears
        // only with Aktuell "0", and Dora, having no gender, appears in neither row.
        QTest::newRow("aktuelle") << "1" << QStringList{"Anna", "Carl"};
        QTest::newRow("alle") << "0" << QStringList{"Anna", "Bert", "Carl"};
    }
    void liste()
    {
        QFETCH(QString, aktuell);
        QFETCH(QStringList, erwartet);
        bogen(QStringLiteral("Carl"));
        bogen(QStringLiteral("Bert"), QStringLiteral("0"));
        bogen(QStringLiteral("Anna"));
        bogen(QStringLiteral("Dora"), QStringLiteral("1"), false);
        DMVarnoIB->Aktuell = aktuell;
        // Carl is the creator's sheet, so it is the only mark when the form opens.
        std::unique_ptr<TFormDrucken> f(oeffne(webo(QStringLiteral("Carl"))));
        QCOMPARE(namen(f.get()), erwartet);
        QCOMPARE(markiert(f.get()), QStringList{"Carl"});
        // Only the name and the planned points are shown.
        int sichtbar = 0;
        for (int c = 0; c < f->IBQWeboDruck->columnCount(); ++c)
            sichtbar += f->DBGridWeboDruck->isColumnHidden(c) ? 0 : 1;
        // Every other column of the list is hidden in the grid.
        QCOMPARE(sichtbar, 2);
        QCOMPARE(f->IBQWeboDruck->headerData(f->IBQWeboDruck->spalte("WEBONAME"), Qt::Horizontal).toString(),
                 QStringLiteral("Starter"));
        f->reject();
    }

    // First opening on an empty settings table.
    void ersteOeffnung()
    {
        // Bert is the second row and the creator's sheet; it alone is marked on opening.
        bogen(QStringLiteral("Anna"));
        bogen(QStringLiteral("Bert"));
        std::unique_ptr<TFormDrucken> f(oeffne(webo(QStringLiteral("Bert"))));
        QCOMPARE(f->windowTitle(), QStringLiteral("Drucken"));
        QCOMPARE(f->DTPDrucken->date(), QDate(2030, 6, 15));
        QVERIFY(f->EWettbewerb->text().isEmpty());
        QVERIFY(f->ETagOrt->text().isEmpty());
        QVERIFY(f->EVeranstalter->text().isEmpty());
        QCOMPARE(f->RGMedium->itemIndex(), 0);
        QCOMPARE(f->RGSprache->itemIndex(), 0);
        QVERIFY(!f->EditExemplare->isEnabled());
        QVERIFY(!f->LabelExemplare->isEnabled());
        // The disabled copies field gets a grey base colour, not just the disabled state.
        QCOMPARE(f->EditExemplare->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(f->EditExemplare->text(), QStringLiteral("1"));
        QVERIFY(!f->CBMusik->isChecked());
        QVERIFY(!f->CBMusik->isEnabled());
        QCOMPARE(markiert(f.get()), QStringList{"Bert"});
        QCOMPARE(f->DateinameVerein, QStringLiteral("RV A_B_C"));
        // The format settings of the form use year-month-day dates and a point as decimal
        // separator, whatever the rest of the program uses.
        QCOMPARE(f->FS.ShortDateFormat, QStringLiteral("yyyy-mm-dd"));
        QCOMPARE(f->FS.DecimalSeparator, QLatin1Char('.'));
        // The datasets of the actions are open.
        QCOMPARE(f->IBQAllgemein->rowCount(), 1);
        // Both datasets hold one row on a fresh program, before any settings are written.
        QCOMPARE(f->IBQOptionen->rowCount(), 1);
        QVERIFY(!f->IBQAllgemein->lastError().isValid());
        QVERIFY(!f->IBQDisziplinMeldung->lastError().isValid());
        QVERIFY(!f->IBQMeldeAdresse->lastError().isValid());
        f->reject();
    }

    // Competition data, medium, language and music come back on the next opening,
    // also after the close box; the marks start again from the creator's sheet.
    void einstellungenZwischenOeffnungen()
    {
        bogen(QStringLiteral("Anna"));
        bogen(QStringLiteral("Bert"));
        {
            std::unique_ptr<TFormDrucken> f(oeffne(webo(QStringLiteral("Anna"))));
            f->EWettbewerb->setText(QStringLiteral("Deutschlandpokal"));
            f->ETagOrt->setText(QStringLiteral("Brakel"));
            f->EVeranstalter->setText(QStringLiteral("RV Brakel"));
            f->DTPDrucken->setDate(QDate(2030, 9, 20));
            // The second medium button enables the copies field straight away.
            QTest::mouseClick(f->RGMedium->findChildren<QAbstractButton *>().at(1), Qt::LeftButton);
            QVERIFY(f->EditExemplare->isEnabled());
            f->RGSprache->setItemIndex(2);
            // Marking Bert here is not kept: on the next opening the marks start again from the
            // creator's sheet.
            klick(f.get(), 1);
            // Closing with the close box saves the fields the same way; the checks below read the
            // settings table directly.
            f->close(); // the close box
        }
        QCOMPARE(einstellung("DruckenWettbewerb"), QStringLiteral("Deutschlandpokal"));
        QCOMPARE(einstellung("DruckenOrt"), QStringLiteral("Brakel"));
        QCOMPARE(einstellung("DruckenVeranstalter"), QStringLiteral("RV Brakel"));
        // The date is stored as dd.MM.yyyy text, and the medium and language as their indexes.
        QCOMPARE(einstellung("DruckenDatum"), QStringLiteral("20.09.2030"));
        QCOMPARE(einstellung("Drucken"), QStringLiteral("1"));
        QCOMPARE(einstellung("DruckenSprache"), QStringLiteral("2"));
        // Music was never switched on, so it is stored as "0".
        QCOMPARE(einstellung("MeldungmitMusik"), QStringLiteral("0"));

        std::unique_ptr<TFormDrucken> f(oeffne(webo(QStringLiteral("Anna"))));
        QCOMPARE(f->EWettbewerb->text(), QStringLiteral("Deutschlandpokal"));
        QCOMPARE(f->ETagOrt->text(), QStringLiteral("Brakel"));
        QCOMPARE(f->EVeranstalter->text(), QStringLiteral("RV Brakel"));
        QCOMPARE(f->DTPDrucken->date(), QDate(2030, 9, 20));
        QCOMPARE(f->RGMedium->itemIndex(), 1);
        QVERIFY(f->EditExemplare->isEnabled());
        QCOMPARE(f->RGSprache->itemIndex(), 2);
        QCOMPARE(markiert(f.get()), QStringList{"Anna"});
        // Cancel hides the dialog.
        f->BitBtnAbbruch->click();
        QVERIFY(!f->isVisible());
    }

    // Stored indexes out of range or not numbers.
    void gespeicherteWerte_data()
    {
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<QString>("musik");
        QTest::addColumn<int>("mediumIndex");
        QTest::addColumn<int>("spracheIndex");
        QTest::addColumn<bool>("exemplare");
        QTest::addColumn<bool>("musikAn");
        // Indexes above the last button are clamped to the last one, 2. Non-numbers and negatives
        // fall back to 0. Music counts as on for "1" and "ja", and as off for "0" and empty.
        QTest::newRow("sieben ist PDF") << "7" << "4" << "1" << 2 << 2 << false << true;
        QTest::newRow("keine Zahl") << "x" << "abc" << "0" << 0 << 0 << false << false;
        QTest::newRow("Drucker") << "1" << "1" << "ja" << 1 << 1 << true << true;
        QTest::newRow("negativ") << "-3" << "-1" << "" << 0 << 0 << false << false;
    }
    void gespeicherteWerte()
    {
        QFETCH(QString, medium);
        QFETCH(QString, sprache);
        QFETCH(QString, musik);
        QFETCH(int, mediumIndex);
        QFETCH(int, spracheIndex);
        QFETCH(bool, exemplare);
        QFETCH(bool, musikAn);
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("Drucken"), medium);
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenSprache"), sprache);
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("MeldungmitMusik"), musik);
        // A date that cannot be read falls back to the fixed clock's date, 15 June 2030, checked
        // in each row.
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenDatum"), QStringLiteral("kein Datum"));
        // No creator's sheet, so no row is marked from it.
        std::unique_ptr<TFormDrucken> f(oeffne(QString()));
        QCOMPARE(f->RGMedium->itemIndex(), mediumIndex);
        QCOMPARE(f->RGSprache->itemIndex(), spracheIndex);
        QCOMPARE(f->EditExemplare->isEnabled(), exemplare);
        QCOMPARE(f->CBMusik->isChecked(), musikAn);
        QCOMPARE(f->DTPDrucken->date(), QDate(2030, 6, 15));
        f->reject();
    }

    // The competition fields come from the settings table.
    void wettbewerbsfelder()
    {
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenWettbewerb"), QStringLiteral("Landesmeisterschaft"));
        // Umlauts must come back unchanged from the settings table.
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenOrt"), QStringLiteral("Öhringen"));
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenVeranstalter"), QStringLiteral("RSV Ö"));
        DMVarnoIB->SetzeVarnoEinstellungen(QStringLiteral("DruckenDatum"), QStringLiteral("03.05.2031"));
        std::unique_ptr<TFormDrucken> f(oeffne(QString()));
        QCOMPARE(f->EWettbewerb->text(), QStringLiteral("Landesmeisterschaft"));
        QCOMPARE(f->ETagOrt->text(), QStringLiteral("Öhringen"));
        QCOMPARE(f->EVeranstalter->text(), QStringLiteral("RSV Ö"));
        QCOMPARE(f->DTPDrucken->date(), QDate(2031, 5, 3));
        f->reject();
    }

    // A creator's sheet that is not listed: the last row is marked.
    void fehlenderStarter()
    {
        bogen(QStringLiteral("Anna"));
        bogen(QStringLiteral("Bert"));
        // Aaron has no gender, so he is not listed. The last row, Bert at index 1, is marked and
        // made current instead.
        const QString ohne = bogen(QStringLiteral("Aaron"), QStringLiteral("1"), false);
        std::unique_ptr<TFormDrucken> f(oeffne(ohne));
        QCOMPARE(markiert(f.get()), QStringList{"Bert"});
        QCOMPARE(f->AktuelleZeile(), 1);
        f->reject();
    }

    // Click, Ctrl+click, Shift+Down, Down, the wheel and the two mark buttons.
    void markierungen()
    {
        // Rows 0 to 4 hold A to E in name order; C is the creator's sheet.
        for (const char *n : {"A", "B", "C", "D", "E"})
            bogen(QString::fromLatin1(n));
        std::unique_ptr<TFormDrucken> f(oeffne(webo(QStringLiteral("C"))));
        QCOMPARE(markiert(f.get()), QStringList{"C"});

        // A plain click replaces all marks with its row.
        klick(f.get(), 1);
        QCOMPARE(markiert(f.get()), QStringList{"B"});
        klick(f.get(), 3, Qt::ControlModifier);
        QCOMPARE(markiert(f.get()), (QStringList{"B", "D"}));
        // A Ctrl+click on a marked row unmarks it.
        klick(f.get(), 1, Qt::ControlModifier);
        QCOMPARE(markiert(f.get()), QStringList{"D"});

        // The plain click makes D current and the only mark, so Shift+Down extends from D to E.
        klick(f.get(), 3);
        f->DBGridWeboDruck->setFocus();
        QTest::keyClick(f->DBGridWeboDruck, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(markiert(f.get()), (QStringList{"D", "E"}));
        // A plain Up moves back to D and keeps only the current row marked.
        QTest::keyClick(f->DBGridWeboDruck, Qt::Key_Up);
        QCOMPARE(markiert(f.get()), QStringList{"D"});
        QCOMPARE(f->AktuelleZeile(), 3);

        // Marking all keeps the current row at D.
        f->SBMarkieren->click();
        QCOMPARE(markiert(f.get()), (QStringList{"A", "B", "C", "D", "E"}));
        QCOMPARE(f->AktuelleZeile(), 3);

        // Three notches from the first row unmark the rows current at each notch.
        klick(f.get(), 0, Qt::ControlModifier); // current A, now unmarked
        // After marking all again, all five rows are marked and row 0 is current. The notches then
        // leave D and E marked with row 3 current.
        f->SBMarkieren->click();
        QCOMPARE(f->AktuelleZeile(), 0);
        rad(f.get(), -120);
        rad(f.get(), -120);
        rad(f.get(), -120);
        QCOMPARE(markiert(f.get()), (QStringList{"D", "E"}));
        QCOMPARE(f->AktuelleZeile(), 3);

        // Unmarking all leaves the current row where it was.
        f->SBDemarkieren->click();
        QVERIFY(markiert(f.get()).isEmpty());
        QCOMPARE(f->AktuelleZeile(), 3);
        f->reject();
    }

    // Thousands of marks on a long list: marked one by one, read back, shown
    // by the grid, changed by clicks, read again after the list is read anew.
    void vieleMarkierungen()
    {
        const int n = 6000;
        // One execute block inserts 6000 current sheets named by their zero-padded number, "00000"
        // to "05999". Name order equals insert order, so row r carries the name of r.
        VarnoTest::exec(db(), QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                             "insert into wertungsbogen (weboname, aktuell, diszi_id, jahr, geschlecht, "
                                             "aufgestellt, geprueft) values (lpad(:i, 5, '0'), '1', %2, date '2030-01-01', "
                                             "(select min(geschlecht_id) from geschlecht), '10,00', '0'); "
                                             "i = i + 1; end end")
                                  .arg(n)
                                  .arg(diszi));
        std::unique_ptr<TFormDrucken> f(oeffne(QString()));
        QCOMPARE(f->IBQWeboDruck->rowCount(), n);
        // Starts from no marks.
        f->SBDemarkieren->click();
        QVERIFY(f->MarkierteZeilen().isEmpty());

        // Every row but each third, in two passes and out of order, some twice.
        QList<int> soll;
        // Rows not divisible by 3: 4000 of the 6000, in ascending order.
        for (int r = 0; r < n; ++r)
            if (r % 3 != 0)
                soll << r;
        // The first pass sets every other row from the end; the second sets all in ascending
        // order, so half are set twice. MarkierteZeilen must still come back ascending and without
        // duplicates.
        for (int i = int(soll.size()) - 1; i >= 0; i -= 2)
            f->SetzeMarkierung(soll[i], true);
        for (int i = 0; i < soll.size(); ++i)
            f->SetzeMarkierung(soll[i], true);
        // Unmarking row 0, which is not marked, changes nothing; row n is past the last row and is
        // ignored.
        f->SetzeMarkierung(0, false);
        f->SetzeMarkierung(n, true); // no such row
        QCOMPARE(f->MarkierteZeilen(), soll);
        for (int r = 0; r < n; ++r)
            QCOMPARE(f->IstMarkiert(r), r % 3 != 0);

        // The grid shows the same rows.
        QCoreApplication::processEvents();
        QItemSelectionModel *sm = f->DBGridWeboDruck->selectionModel();
        // Samples the edges and the middle of the list.
        for (int r : {0, 1, 2, 3, 4, 2999, 3000, 3001, n - 2, n - 1})
            QCOMPARE(sm->isRowSelected(r, QModelIndex()), r % 3 != 0);
        // Marked rows come in pairs 3k+1, 3k+2 split by each unmarked 3k, so the selection holds
        // 6000 / 3 = 2000 ranges.
        QCOMPARE(sm->selection().size(), qsizetype(n / 3));

        // A Ctrl+click adds a row to the marks, another takes one away.
        f->DBGridWeboDruck->scrollToTop();
        klick(f.get(), 0, Qt::ControlModifier);
        klick(f.get(), 1, Qt::ControlModifier);
        // Row 0 is added and row 1, previously marked, is taken away; soll becomes 0, 2, 4, 5, 7,
        // ….
        soll.removeOne(1);
        soll.prepend(0);
        QCOMPARE(f->MarkierteZeilen(), soll);

        // Marks made in code and not yet shown meet a click on the grid.
        f->SetzeMarkierung(3, true);
        klick(f.get(), 4, Qt::ControlModifier);
        // Row 4 was marked (4 % 3 = 1) and is taken away by the click. Row 3, marked only in code,
        // must survive the click, so soll becomes 0, 2, 3, 5, ….
        soll.removeOne(4);
        soll.insert(2, 3);
        QCOMPARE(f->MarkierteZeilen(), soll);
        QCOMPARE(markiert(f.get()).size(), soll.size());
        // Row 0 is named "00000" and comes first.
        QCOMPARE(markiert(f.get()).first(), QStringLiteral("00000"));

        f->SBMarkieren->click();
        // Marking all covers all 6000 rows, both in the list of marks and in the grid.
        QCOMPARE(f->MarkierteZeilen().size(), n);
        QCoreApplication::processEvents();
        QCOMPARE(sm->selectedRows().size(), qsizetype(n));

        // A plain click leaves only its row.
        klick(f.get(), 2);
        QCOMPARE(f->MarkierteZeilen(), QList<int>{2});
        QCoreApplication::processEvents();
        QCOMPARE(sm->selectedRows().size(), qsizetype(1));
        f->reject();
    }

    // The head checks report and focus the first empty field.
    void pruefeKopf()
    {
        bogen(QStringLiteral("Anna"));
        std::unique_ptr<TFormDrucken> f(oeffne(webo(QStringLiteral("Anna"))));
        // With no responsible person in allgemein, the head check fails on that before any other
        // field.
        QVERIFY(!f->PruefeMeldung(true));
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.last().caption, QStringLiteral("Drucken - Meldung"));
        QCOMPARE(meldungen.last().text, QStringLiteral("Verantwortlicher ist NICHT angegeben!!!"));
        f->reject();

        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, email) values ('Chef', 'Carla', 'c@x.de')"));
        // Makes Carla the responsible person, so the second opening passes that check.
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=(select person_id from person where name='Chef')"));
        f.reset(oeffne(webo(QStringLiteral("Anna"))));
        f->EWettbewerb->setText(QStringLiteral("W"));
        f->ETagOrt->setText(QString());
        f->EVeranstalter->setText(QString());
        // With the place and organiser empty, the focus goes to ETagOrt, the first of the empty
        // fields. Nothing is written: Anna stays "0".
        QVERIFY(!f->PruefeMeldung(true));
        QCOMPARE(meldungen.last().text,
                 QStringLiteral("Wettbewerb, Datum, Ort oder Veranstalter enthalten keine Daten !!!"));
        QCOMPARE(f->focusWidget(), f->ETagOrt);
        QCOMPARE(geprueft(QStringLiteral("Anna")), QStringLiteral("0"));
        f->reject();
    }

    // A passing check marks "9"/"0", keeps the grid's marks and current row and
    // prepares the entry form; a fault on a later sheet writes nothing.
    void pruefeMeldungImDialog()
    {
        VarnoTest::exec(db(), QStringLiteral("insert into person (name, vorname, email) values ('Chef', 'Carla', 'c@x.de')"));
        VarnoTest::exec(db(), QStringLiteral("update allgemein set person_id=(select person_id from person where name='Chef')"));
        bogen(QStringLiteral("Anna"));
        bogen(QStringLiteral("Bert"));
        bogen(QStringLiteral("Carl"));
        // The discipline asks for one athlete, so Dora fails the check.
        bogen(QStringLiteral("Dora"), QStringLiteral("1"), true, 0); // no athlete
        // Alt is not current, so with Aktuell "1" the list holds Anna, Bert, Carl and Dora as rows
        // 0 to 3.
        bogen(QStringLiteral("Alt"), QStringLiteral("0"));            // not listed
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set geprueft='9' where weboname='Alt'"));
        std::unique_ptr<TFormDrucken> f(oeffne(webo(QStringLiteral("Anna"))));
        f->EWettbewerb->setText(QStringLiteral("Pokal"));
        // A single space passes the head check for the place.
        f->ETagOrt->setText(QStringLiteral(" "));
        f->EVeranstalter->setText(QStringLiteral("RV"));
        f->DTPDrucken->setDate(QDate(2030, 9, 1));

        klick(f.get(), 2, Qt::ControlModifier); // Anna, Carl
        klick(f.get(), 1);                       // current row Bert only... then mark again
        klick(f.get(), 0, Qt::ControlModifier);
        klick(f.get(), 2, Qt::ControlModifier);
        klick(f.get(), 1, Qt::ControlModifier); // unmark Bert, current Bert
        QCOMPARE(markiert(f.get()), (QStringList{"Anna", "Carl"}));
        QCOMPARE(f->AktuelleZeile(), 1);

        // Marked sheets get "9" and listed unmarked ones "0", while the marks and the current row
        // stay as they were.
        QVERIFY(f->PruefeMeldung(true));
        QVERIFY(meldungen.isEmpty());
        QCOMPARE(geprueft(QStringLiteral("Anna")), QStringLiteral("9"));
        QCOMPARE(geprueft(QStringLiteral("Bert")), QStringLiteral("0"));
        QCOMPARE(geprueft(QStringLiteral("Carl")), QStringLiteral("9"));
        QCOMPARE(geprueft(QStringLiteral("Dora")), QStringLiteral("0"));
        QCOMPARE(geprueft(QStringLiteral("Alt")), QStringLiteral("9")); // not in the list: untouched
        QCOMPARE(markiert(f.get()), (QStringList{"Anna", "Carl"}));
        QCOMPARE(f->AktuelleZeile(), 1);
        QVERIFY(f->DBGridWeboDruck->updatesEnabled());
        // One row is read into the version dataset when the check passes.
        QCOMPARE(f->IBQMeldeversion->rowCount(), 1);
        // Entry form: the checked sheets' athletes (Alt is still "9" in the database).
        QStringList meldebogen;
        for (int r = 0; r < f->IBQCrpeMeldebogen->rowCount(); ++r)
            meldebogen << f->IBQCrpeMeldebogen->wert(r, QStringLiteral("WEBONAME")).toString();
        // The entry form lists every sheet with "9" in the database, by name, which includes Alt
        // even though it is not in the list.
        QCOMPARE(meldebogen, (QStringList{"Alt", "Anna", "Carl"}));

        // The third marked sheet fails; the two before keep their database marks.
        f->SBMarkieren->click();
        // All four rows are marked, and Dora fails the check.
        QVERIFY(!f->PruefeMeldung(true));
        QCOMPARE(meldungen.size(), 1);
        QCOMPARE(meldungen.last().caption, QStringLiteral("Datei Erstellen - Meldung"));
        QCOMPARE(meldungen.last().text,
                 QStringLiteral("Dora: Es sind NICHT genügend Stammsportler/innen zugeordnet!"));
        // Bert is still "0" and Anna still "9" from the pass before, so the refused check wrote
        // nothing.
        QCOMPARE(geprueft(QStringLiteral("Bert")), QStringLiteral("0"));
        QCOMPARE(geprueft(QStringLiteral("Anna")), QStringLiteral("9"));
        QCOMPARE(f->AktuelleZeile(), 1);
        QVERIFY(f->DBGridWeboDruck->updatesEnabled());
        // All four rows stay marked after the failure.
        QCOMPARE(f->MarkierteZeilen().size(), 4);

        // Without the year check the score-sheet job may go on with last year's sheet.
        klick(f.get(), 0);
        VarnoTest::exec(db(), QStringLiteral("update wertungsbogen set jahr=? where weboname='Anna'"),
                        {DbBind::date(QStringLiteral("01.01.2029"))});
        QVERIFY(!f->PruefeMeldung(true));
        QCOMPARE(meldungen.last().text,
                 QStringLiteral("Jahr des Wertungsbogen und Jahr des Wettbewerbs stimmen NICHT überein!!!"));
        QVERIFY(f->PruefeMeldung(false));
        QCOMPARE(geprueft(QStringLiteral("Anna")), QStringLiteral("9"));
        // Carl was unmarked by the plain click, so the passing check resets him to "0".
        QCOMPARE(geprueft(QStringLiteral("Carl")), QStringLiteral("0"));

        // Closing drops the entry-form data and the responsible person.
        f->reject();
        // Both datasets are emptied when the dialog closes, even though the form object still
        // exists.
        QCOMPARE(f->IBQCrpeMeldebogen->rowCount(), 0);
        QCOMPARE(f->IBQMeldeAdresse->rowCount(), 0);
    }
};

VARNO_TEST_MAIN(TestDrucken)
#include "tst_drucken.moc"
