// The exercises dialog of a score sheet: the position rules on their own, then
// the dialog on a fresh embedded database with the sample catalogue.
#include "varnotest.h"

#include "core/varnodatmodib.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/seams.h"
#include "scoresheets/uebungsliste.h"
#include "scoresheets/vnueberpruefen.h"
#include "scoresheets/vnuebungen.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <memory>
#include <optional>

using Uebungsliste::Plan;

namespace {
// Applies a plan to rows A, B, C ... and prints the list as the database
// would order it ("A1 N2 B3"), plus the row selected afterwards.
QPair<QString, QString> anwenden(const QList<int> &positionen, int sel, const QString &op, const Plan &p)
{
    // Each simulated row keeps a one-letter name and a position. That way the printed list shows
    // both which row moved and where it ended up.
    struct Zeile
    {
        QString name;
        int pos;
    };
    QList<Zeile> zeilen;
    // Rows are named by their index: positions {1,4,5} become A1, B4, C5.
    for (int i = 0; i < positionen.size(); ++i)
        zeilen.append({QString(QChar('A' + i)), positionen.at(i)});
    // Changes address rows by their index in the input list. They are applied before any row is
    // removed, so a change to row 2 still means C even when row 1 is deleted afterwards.
    for (const auto &a : p.aenderungen)
        zeilen[a.zeile].pos = a.position;
    // A delete happens only when the plan allows it. Row sel is taken out after its neighbours
    // have got their new positions.
    if (op == QLatin1String("loeschen") && p.ausfuehren)
        zeilen.removeAt(sel);
    // The new row N is appended at neuePosition whether or not ausfuehren is set. Sorting then
    // puts it in its place, for example between A1 and B4 when it gets 2.
    if (op == QLatin1String("einfuegen"))
        zeilen.append({QStringLiteral("N"), p.neuePosition});
    // stable_sort keeps rows with equal positions in input order, as the database output is
    // compared against. With {2,2,7} left unchanged, A would still come before B.
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const Zeile &a, const Zeile &b) { return a.pos < b.pos; });
    QStringList text;
    for (const Zeile &z : zeilen)
        text << z.name + QString::number(z.pos);
    // Returns the name of the first row holding the position, or an empty string if no row holds
    // it.
    auto finde = [&](int pos) -> QString {
        for (const Zeile &z : zeilen)
            if (z.pos == pos)
                return z.name;
        return {};
    };
    // The selection is resolved in three steps. First the plan's auswahl position is tried. If
    // nothing stands there, the replacement position is tried when the plan has one. Otherwise the
    // first row is used, or "-" for an empty list. For example, "loeschen ohne Auswahl" on A1 B2
    // ends on A.
    QString gewaehlt = finde(p.auswahl);
    if (gewaehlt.isEmpty() && p.hatErsatz)
        gewaehlt = finde(p.ersatzAuswahl);
    if (gewaehlt.isEmpty())
        gewaehlt = zeilen.isEmpty() ? QStringLiteral("-") : zeilen.first().name; // a reopened list stands on its first row
    return {text.join(QLatin1Char(' ')), gewaehlt};
}
}

// Each test runs on a fresh embedded database. Every modal dialog the editor opens is routed
// through the recording seams, so the rule check and the delete question answer from the script
// fields below instead of waiting for a user.
class TestUebungen : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    // The data module is created in init() and deleted in cleanup(). It owns the connection that
    // db refers to.
    TDMVarnoIB *dm = nullptr;
    // This handle comes from dm. It is reset in cleanup() before dm is deleted, so no handle
    // outlives its connection.
    QSqlDatabase db;

    // Script for the nested dialogs.
    std::optional<bool> verdict;   // overrides the rule check's result
    // Written into the rule check's UebungFalsch whenever verdict is set. The default "-1" names
    // no row; a webo_uebung_id makes the editor select that row after a failed check.
    QString verdictFalsch = QStringLiteral("-1");
    // The button result returned for the delete-all question. mrNo lets a test decline it.
    int antwortFrage = mrYes;
    // A snapshot of the rule check dialog's inputs and result, taken after its activation ran. It
    // lets a test see what the editor passed in and what came back.
    struct PruefAufruf
    {
        QString webo, diszi, jahrWebo, name;
        int tag = 0, monat = 0, jahr = 0, sportler = 0;
        bool weboOK = false;
        QString uebungFalsch;
    };
    // One entry per rule check shown, in order. Cleared in init().
    QList<PruefAufruf> pruefungen;

    // Looks up a discipline's key by its display text.
    QString disziId(const QString &text)
    {
        return VarnoTest::scalar(db, QStringLiteral("select diszi_id from disziplin where text=?"), {text}).toString();
    }
    // Exercise numbers repeat across rule periods, so the validity start picks the row. The
    // default is the period that begins on 01.01.2008.
    QString uebungId(const QString &nr, const QDate &von = QDate(2008, 1, 1))
    {
        return VarnoTest::scalar(db, QStringLiteral("select uebung_id from uebung where nr=? and gueltigvon=?"),
                                 {nr, von})
            .toString();
    }
    // Creates a current sheet with "0,00" points. It then links the given exercise numbers, using
    // the positions list when one is given and 1, 2, 3 ... otherwise. The sheet's key is read back
    // by name, so each sheet within a test gets its own name.
    QString neuerBogen(const QString &name, const QString &diszi, const QDate &jahr, const QStringList &nrs = {},
                       const QList<int> &positionen = {})
    {
        VarnoTest::exec(db,
                        QStringLiteral("insert into wertungsbogen (weboname, diszi_id, jahr, aktuell, aufgestellt) "
                                       "values (?, ?, ?, '1', '0,00')"),
                        {name, DbBind::key(disziId(diszi)), jahr});
        const QString webo =
            VarnoTest::scalar(db, QStringLiteral("select webo_id from wertungsbogen where weboname=?"), {name}).toString();
        // The sheet year chooses the catalogue period. A sheet from 2005 links the exercises valid
        // from 01.01.2000, and one from 2025 links those valid from 01.01.2008.
        const QDate von = jahr.year() >= 2008 ? QDate(2008, 1, 1) : QDate(2000, 1, 1);
        for (int i = 0; i < nrs.size(); ++i)
            VarnoTest::exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, ?, ?)"),
                            {DbBind::key(webo), DbBind::key(uebungId(nrs.at(i), von)),
                             positionen.isEmpty() ? i + 1 : positionen.at(i)});
        // Returns the key as text, the form the editor's Wertungsbogen field and the other helpers
        // take.
        return webo;
    }
    // The discipline text used for every sheet, kept in one static string.
    static const QString &singles()
    {
        static const QString t = QStringLiteral("1er Kunstradfahren Schüler U11");
        return t;
    }
    // "1001a:1 1004a:2" from the database.
    QString liste(const QString &webo)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select u.nr, w.reihenfolge from webo_uebung w left join uebung u on "
                                 "u.uebung_id=w.uebung_id where w.webo_id=? order by w.reihenfolge"));
        q.addBindValue(DbBind::key(webo));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed() + QLatin1Char(':') + q.value(1).toString();
        return out.join(QLatin1Char(' '));
    }
    // Finds a sheet row by its exercise number. It feeds UebungFalsch and the uebungneu_id check.
    QString weboUebungId(const QString &webo, const QString &nr)
    {
        return VarnoTest::scalar(db,
                                 QStringLiteral("select w.webo_uebung_id from webo_uebung w join uebung u on "
                                                "u.uebung_id=w.uebung_id where w.webo_id=? and u.nr=?"),
                                 {DbBind::key(webo), nr})
            .toString();
    }

    // The sheet key and athlete count are set before show(), and every caller reads the dialog's
    // lists and title right after this returns. The unique_ptr ends the dialog with the test.
    std::unique_ptr<TFormUebungen> oeffne(const QString &webo, int sportler = 0)
    {
        auto f = std::make_unique<TFormUebungen>();
        f->Wertungsbogen = webo;
        f->AnzahlSportler = sportler;
        f->show();
        return f;
    }
    // Reads one column of a list model for every row, trimmed, in display order.
    static QStringList spalte(VarnoListe *l, const QString &col)
    {
        QStringList out;
        for (int r = 0; r < l->rowCount(); ++r)
            out << l->wert(r, col).toString().trimmed();
        return out;
    }
    // Returns the NR of the sheet grid's current row, or an empty string when no row is current.
    static QString gewaehlt(TFormUebungen &f)
    {
        const QModelIndex i = f.DBGridUebungVorhanden->currentIndex();
        return i.isValid() ? f.IBQUebungVorhanden->wert(i.row(), QStringLiteral("NR")).toString().trimmed() : QString();
    }
    // The same as gewaehlt() for the catalogue grid.
    static QString katalogGewaehlt(TFormUebungen &f)
    {
        const QModelIndex i = f.DBGridUebungNichtVorhanden->currentIndex();
        return i.isValid() ? f.IBQUebungNichtVorhanden->wert(i.row(), QStringLiteral("NR")).toString().trimmed() : QString();
    }
    // Selects a row by exercise number and fails the test with that number as its message when the
    // list lacks it.
    static void waehle(TScrollDBGrid *grid, VarnoListe *l, const QString &nr)
    {
        const int r = l->finde(QStringLiteral("NR"), nr);
        QVERIFY2(r >= 0, qPrintable(nr));
        grid->setCurrentIndex(l->index(r, l->spalte(QStringLiteral("NR"))));
    }
    static void waehleBogen(TFormUebungen &f, const QString &nr) { waehle(f.DBGridUebungVorhanden, f.IBQUebungVorhanden, nr); }
    static void waehleKatalog(TFormUebungen &f, const QString &nr)
    {
        waehle(f.DBGridUebungNichtVorhanden, f.IBQUebungNichtVorhanden, nr);
    }
    // Counts recorded modal calls for one dialog class. Each matching call adds the bool as 1.
    int modale(const char *klasse) const
    {
        int n = 0;
        for (const auto &c : seams.calls)
            n += c.kind == QLatin1String("modal") && c.what == QLatin1String(klasse);
        return n;
    }
    // The stored points total of a sheet, as text such as "12,50".
    QString aufgestellt(const QString &webo)
    {
        return VarnoTest::scalar(db, QStringLiteral("select aufgestellt from wertungsbogen where webo_id=?"),
                                 {DbBind::key(webo)})
            .toString();
    }

private slots:
    // Every test gets a new program folder and database, so sheets and schema changes from one
    // test never reach the next.
    void init()
    {
        const QString dir = VarnoTest::makeProgramFolder(true, false);
        g_Ordner = dir;
        g_Datenbank = dir + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        dm = new TDMVarnoIB;
        QString err;
        // Without a connection nothing below can run, so the connection error becomes the failure
        // message.
        QVERIFY2(dm->VerbindeVarno(&err), qPrintable(err));
        db = dm->IBDBVarno();

        // Resets the script so that a verdict or answer set by one test does not carry over.
        verdict.reset();
        verdictFalsch = QStringLiteral("-1");
        antwortFrage = mrYes;
        pruefungen.clear();
        seams.calls.clear();
        // The rule check dialog is really shown so that its own checks run. A scripted verdict
        // then overrides the result, the inputs and outcome are recorded, and the dialog is hidden
        // and reported as OK. The delete question returns antwortFrage. Any other modal, such as
        // the error dialog, gets mrCancel; the seams still record it for modale().
        seams.onModal = [this](QDialog *d) -> int {
            const QString k = QString::fromLatin1(d->metaObject()->className());
            if (k == QLatin1String("TFormUeberpruefen")) {
                auto *p = static_cast<TFormUeberpruefen *>(d);
                d->show(); // its activation runs the checks
                if (verdict) {
                    p->WeboOK = *verdict;
                    p->UebungFalsch = verdictFalsch;
                }
                pruefungen.append({p->Wertungsbogen_Id, p->Diszi_Id, p->JahrWebo, p->WertungsbogenName, p->TagPC,
                                   p->MonatPC, p->JahrPC, p->ZahlSportler, p->WeboOK, p->UebungFalsch});
                d->hide();
                return mrOk;
            }
            if (k == QLatin1String("TFormLoeschAbfrage"))
                return antwortFrage;
            return mrCancel;
        };
        // Installed after the script is set up, so the first dialog of a test already meets the
        // handler.
        Seams::install(&seams);
    }
    // The seams are removed first, then the handle, then the data module that owns the connection.
    void cleanup()
    {
        Seams::install(nullptr);
        db = QSqlDatabase();
        delete dm;
        dm = nullptr;
    }

    // --- positions without the form ---

    void positionen_data()
    {
        // Each row names an operation, the starting positions of rows A, B, C ..., the selected
        // index (-1 for none), whether the plan runs, the printed result and the selected row
        // afterwards.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QList<int>>("positionen");
        QTest::addColumn<int>("sel");
        QTest::addColumn<bool>("ausgefuehrt");
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<QString>("auswahl");
        using L = QList<int>;
        // insert: directly behind the selected row
        QTest::newRow("einfuegen leer") << "einfuegen" << L{} << -1 << true << "N1" << "N";
        // C is selected at position 3, so N takes 4 behind it.
        QTest::newRow("einfuegen hinter letzter") << "einfuegen" << L{1, 2, 3} << 2 << true << "A1 B2 C3 N4" << "N";
        QTest::newRow("einfuegen hinter erster") << "einfuegen" << L{1, 2, 3} << 0 << true << "A1 N2 B3 C4" << "N";
        // A is selected at 1 and the gap above B is free, so N takes 2 and B and C keep 4 and 5.
        QTest::newRow("einfuegen in Lücke") << "einfuegen" << L{1, 4, 5} << 0 << true << "A1 N2 B4 C5" << "N";
        // B is selected at 2, so N takes 3 in the gap before C and C keeps 5.
        QTest::newRow("einfuegen vor Lücke") << "einfuegen" << L{1, 2, 5} << 1 << true << "A1 B2 N3 C5" << "N";
        // delete: the rows behind close the gap
        QTest::newRow("loeschen Mitte") << "loeschen" << L{1, 2, 3} << 1 << true << "A1 C2" << "C";
        QTest::newRow("loeschen letzte") << "loeschen" << L{1, 2, 3} << 2 << true << "A1 B2" << "B";
        QTest::newRow("loeschen erste") << "loeschen" << L{1, 2, 3} << 0 << true << "B1 C2" << "B";
        // With a gap behind the deleted A, B and C keep 4 and 5; B is selected.
        QTest::newRow("loeschen vor Lücke") << "loeschen" << L{1, 4, 5} << 0 << true << "B4 C5" << "B";
        // Deleting the only row leaves nothing, and "-" marks that no row is selected.
        QTest::newRow("loeschen einzige") << "loeschen" << L{1} << 0 << true << "" << "-";
        // Without a selection the delete is refused and no position changes; anwenden() then falls
        // back to the first row, A.
        QTest::newRow("loeschen ohne Auswahl") << "loeschen" << L{1, 2} << -1 << false << "A1 B2" << "A";
        // up and down swap with the neighbour
        QTest::newRow("hoch letzte") << "hoch" << L{1, 2, 3} << 2 << true << "A1 C2 B3" << "C";
        // The first row cannot move up, so the plan is not run.
        QTest::newRow("hoch erste") << "hoch" << L{1, 2, 3} << 0 << false << "A1 B2 C3" << "A";
        QTest::newRow("hoch in Lücke") << "hoch" << L{1, 4, 5} << 1 << true << "A2 B3 C5" << "B";
        QTest::newRow("runter erste") << "runter" << L{1, 2, 3} << 0 << true << "B1 A2 C3" << "A";
        QTest::newRow("runter letzte") << "runter" << L{1, 2, 3} << 2 << false << "A1 B2 C3" << "A";
        QTest::newRow("runter Lücke 1,4,5") << "runter" << L{1, 4, 5} << 0 << true << "A2 B3 C5" << "A";
        // B stands at 4 while the list holds only three rows, and the expected plan is not run.
        QTest::newRow("runter Position ab Anzahl") << "runter" << L{1, 4, 5} << 1 << false << "A1 B4 C5" << "A";
        QTest::newRow("runter nach Neunummerierung") << "runter" << L{1, 2, 3} << 0 << true << "B1 A2 C3" << "A";
        // Renumbering gives 1, 2, 3 in the current order; the selection is not compared for this
        // operation.
        QTest::newRow("neu nummerieren") << "neu" << L{1, 4, 5} << 1 << true << "A1 B2 C3" << "A";
        // The duplicate 2s are resolved by input order: A gets 1, B gets 2 and C gets 3.
        QTest::newRow("neu nummerieren doppelt") << "neu" << L{2, 2, 7} << 0 << true << "A1 B2 C3" << "A";
    }
    // Builds the plan with the function named by op, checks the run flag, then applies the plan
    // the way the database would and compares the order and the selection.
    void positionen()
    {
        QFETCH(QString, op);
        QFETCH(QList<int>, positionen);
        QFETCH(int, sel);
        QFETCH(bool, ausgefuehrt);
        QFETCH(QString, ergebnis);
        QFETCH(QString, auswahl);
        Plan p;
        if (op == QLatin1String("einfuegen"))
            p = Uebungsliste::einfuegen(positionen, sel);
        else if (op == QLatin1String("loeschen"))
            p = Uebungsliste::loeschen(positionen, sel);
        else if (op == QLatin1String("hoch"))
            p = Uebungsliste::hoch(positionen, sel);
        else if (op == QLatin1String("runter"))
            p = Uebungsliste::runter(positionen, sel);
        else
            p = Uebungsliste::neuNummerieren(positionen);
        QCOMPARE(p.ausfuehren, ausgefuehrt);
        // A plan that is not run must carry no changes, so the stored list stays as it is.
        if (!ausgefuehrt)
            QVERIFY(p.aenderungen.isEmpty());
        const auto r = anwenden(positionen, sel, op, p);
        QCOMPARE(r.first, ergebnis);
        // The selection is compared only for plans that run and are not renumberings.
        if (op != QLatin1String("neu") && ausgefuehrt)
            QCOMPARE(r.second, auswahl);
    }

    // The limit counts as reached once anzahl equals or exceeds uebzahl; a discipline with limit 0
    // counts as full.
    void hoechstzahl_data()
    {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<int>("uebzahl");
        QTest::addColumn<bool>("erreicht");
        QTest::newRow("einer frei") << 9 << 10 << false;
        QTest::newRow("voll") << 10 << 10 << true;
        QTest::newRow("übervoll") << 11 << 10 << true;
        // With 0 of 0 nothing can be added.
        QTest::newRow("keine Disziplin") << 0 << 0 << true;
    }
    void hoechstzahl()
    {
        QFETCH(int, anzahl);
        QFETCH(int, uebzahl);
        QFETCH(bool, erreicht);
        QCOMPARE(Uebungsliste::hoechstzahlErreicht(anzahl, uebzahl), erreicht);
    }

    // Only listed column names come back from sortierSpalte. An unknown text falls back to "Nr",
    // so no text from the header reaches the SQL.
    void katalogSqlNimmtNurFesteSpalten()
    {
        // Sort columns come from a fixed list; the data travels as parameters.
        QCOMPARE(Uebungsliste::sortierSpalte(QStringLiteral("ENGLISCH")), QStringLiteral("Englisch"));
        QCOMPARE(Uebungsliste::sortierSpalte(QStringLiteral("Nr; drop table uebung")), QStringLiteral("Nr"));
        // Language 3 filters on the Hungarian column. The filter text, quotes included, stays out
        // of the statement: the four ? placeholders carry the data and no quote character appears
        // in the SQL.
        const QString sql = Uebungsliste::katalogSql(3, QStringLiteral("x' or '1'='1"));
        QVERIFY(sql.contains(QStringLiteral("and uebung.ungarisch like ?")));
        QVERIFY(sql.endsWith(QStringLiteral("order by Uebung.Nr")));
        QCOMPARE(sql.count(QLatin1Char('?')), 4);
        QVERIFY(!sql.contains(QLatin1Char('\'')));
    }

    // 0,9 + 1,0 + 1,8 + 3,5 = 7,20. The empty and the non-numeric entries add nothing. Subtracting
    // the same four values must come back to exactly "0,00".
    void punkte()
    {
        double s = 0;
        for (const char *p : {"0,9", "1,0", "1,8", "3,5", "", "x"})
            s = Uebungsliste::punkteSumme(s, Uebungsliste::punkteWert(QString::fromLatin1(p)));
        QCOMPARE(Uebungsliste::punkteText(s), QStringLiteral("7,20"));
        for (const char *p : {"0,9", "1,8", "3,5", "1,0"})
            s = Uebungsliste::punkteSumme(s, -Uebungsliste::punkteWert(QString::fromLatin1(p)));
        QCOMPARE(Uebungsliste::punkteText(s), QStringLiteral("0,00"));
    }

    // --- the catalogue ---

    void katalog_data()
    {
        // sprache is the language index, from 0 for German to 5 for Slovak, and indexes the menu
        // items in katalog().
        QTest::addColumn<int>("sprache");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("enthalten");
        QTest::addColumn<QStringList>("nichtEnthalten");
        // Numbers that must never appear in the 2025 catalogue: 1051a starts in 2026, 1052a ended
        // in 2024, and 2050a and 2001a belong to another exercise family.
        const QStringList fremd{QStringLiteral("1051a"), QStringLiteral("1052a"), QStringLiteral("2050a"),
                                QStringLiteral("2001a")};
        // With an empty filter the catalogue lists 1050a, which has an open end, next to the
        // sample exercises.
        QTest::newRow("offenes Ende, Zukunft, Familie") << 0 << "" << QStringList{"1001a", "1030a", "1050a"} << fremd;
        QTest::newRow("Deutsch") << 0 << "ffenes End" << QStringList{"1050a"} << QStringList{"1001a"};
        QTest::newRow("Englisch") << 1 << "pen end" << QStringList{"1050a"} << QStringList{"1001a"};
        QTest::newRow("Französisch") << 2 << "in ouver" << QStringList{"1050a"} << QStringList{"1001a"};
        QTest::newRow("Ungarisch") << 3 << "agyar" << QStringList{"1050a"} << QStringList{"1001a"};
        QTest::newRow("Tschechisch") << 4 << "eský" << QStringList{"1050a"} << QStringList{"1001a"};
        QTest::newRow("Slovakisch") << 5 << "lovensk" << QStringList{"1050a"} << QStringList{"1001a"};
        // The Hungarian text does not match while German is chosen, because the filter searches
        // only the shown language's column.
        QTest::newRow("Sprache fremd") << 0 << "agyar" << QStringList{} << QStringList{"1050a"};
        // A filter made of quotes matches nothing and lists nothing; it travels as a parameter and
        // never becomes SQL.
        QTest::newRow("Filter mit Apostroph") << 0 << "' or ''='" << QStringList{} << QStringList{"1050a", "1001a"};
    }
    void katalog()
    {
        QFETCH(int, sprache);
        QFETCH(QString, filter);
        QFETCH(QStringList, enthalten);
        QFETCH(QStringList, nichtEnthalten);
        // Shared insert for the extra catalogue rows. Only the number, the six texts, the family
        // digit and the validity dates vary.
        const QString sql = QStringLiteral(
            "insert into uebung (nr, deutsch, englisch, franzoesisch, ungarisch, tschechisch, slovakisch, punkte, pkt, "
            "uebziffer, gueltigvon, gueltigbis) values (?, ?, ?, ?, ?, ?, ?, '1,0', 1.0, ?, ?, ?)");
        VarnoTest::exec(db, sql,
                        {"1050a", "Offenes Ende", "Open end", "Fin ouverte", "Magyar szöveg", "Český text",
                         "Slovenský text", "1", QDate(2008, 1, 1), DbBind::nullOf(QMetaType::QDate)});
        VarnoTest::exec(db, sql, {"1051a", "Zukunft", "Future", "Avenir", "", "", "", "1", QDate(2026, 1, 1),
                                  DbBind::nullOf(QMetaType::QDate)});
        VarnoTest::exec(db, sql, {"1052a", "Abgelaufen", "Expired", "Expiré", "", "", "", "1", QDate(2008, 1, 1),
                                  QDate(2024, 12, 31)});
        VarnoTest::exec(db, sql, {"2050a", "Fremde Familie", "Other family", "Autre", "", "", "", "2",
                                  QDate(2008, 1, 1), DbBind::nullOf(QMetaType::QDate)});
        // A sheet from 2025 falls into the period that starts in 2008, so 1050a and the sample
        // exercises apply.
        const QString webo = neuerBogen(QStringLiteral("Katalog"), singles(), QDate(2025, 1, 1));
        auto f = oeffne(webo);
        QCOMPARE(f->windowTitle(), QStringLiteral("Übungen: Reglement von 01.01.2008 bis "));
        // The language items of the sheet menu and the catalogue menu both switch.
        QAction *items[] = {f->UebungstextDeutsch2, f->UebungstextEnglisch, f->UebungstextFranzoesisch2,
                            f->UebungstextUngarisch2, f->UebungstextTschechisch, f->UebungstextSlovakisch2};
        // Triggering the item must set SpracheUebung to the index as text, for example "3" for
        // Hungarian.
        items[sprache]->trigger();
        QCOMPARE(f->SpracheUebung, QString::number(sprache));
        f->EUebungsText->setText(filter);
        const QStringList nrs = spalte(f->IBQUebungNichtVorhanden, QStringLiteral("NR"));
        // Each expected number must appear exactly once; a duplicate from a join would fail here.
        for (const QString &nr : enthalten)
            QVERIFY2(nrs.count(nr) == 1, qPrintable(nr + QStringLiteral(" in ") + nrs.join(',')));
        for (const QString &nr : nichtEnthalten)
            QVERIFY2(!nrs.contains(nr), qPrintable(nr));
        // The text column shows the chosen language.
        const int textCol = f->DBGridUebungNichtVorhanden->horizontalHeader()->logicalIndex(1);
        QCOMPARE(f->IBQUebungNichtVorhanden->record().fieldName(textCol).toUpper(),
                 Uebungsliste::textSpalte(sprache).toUpper());
        // Switching the language or the filter does not count as a change to the sheet.
        QVERIFY(!f->Check);
    }

    void katalogAlteRegelperiode()
    {
        // A sheet from 2005 falls into the 2000–2007 period, whose catalogue has these five
        // numbers; the first of them is worth "0,8" there.
        const QString webo = neuerBogen(QStringLiteral("Alt"), singles(), QDate(2005, 6, 1));
        auto f = oeffne(webo);
        QCOMPARE(f->windowTitle(), QStringLiteral("Übungen: Reglement von 01.01.2000 bis 31.12.2007"));
        QCOMPARE(spalte(f->IBQUebungNichtVorhanden, QStringLiteral("NR")),
                 (QStringList{"1001a", "1002a", "1020a", "1021a", "1030a"}));
        QCOMPARE(f->IBQUebungNichtVorhanden->wert(0, QStringLiteral("PUNKTE")).toString(), QStringLiteral("0,8"));
    }

    void katalogSortierungUndSprache()
    {
        const QString webo = neuerBogen(QStringLiteral("Sort"), singles(), QDate(2025, 1, 1));
        auto f = oeffne(webo);
        // The catalogue opens sorted by number.
        QCOMPARE(f->AktuelleSortierung, QStringLiteral("Nr"));
        // Ctrl+U in the catalogue is Hungarian; in the sheet list it is the check.
        f->DBGridUebungNichtVorhanden->setFocus();
        // Ctrl+E in the catalogue grid switches to English ("1").
        QTest::keyClick(f->DBGridUebungNichtVorhanden, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(f->SpracheUebung, QStringLiteral("1"));
        QHeaderView *h = f->DBGridUebungNichtVorhanden->horizontalHeader();
        // Clicking the text header sorts by the shown language's column; the rows are then checked
        // to be in ascending order.
        emit h->sectionClicked(h->logicalIndex(1));
        QCOMPARE(f->AktuelleSortierung, QStringLiteral("Englisch"));
        QStringList texte = spalte(f->IBQUebungNichtVorhanden, QStringLiteral("ENGLISCH"));
        QStringList sortiert = texte;
        std::sort(sortiert.begin(), sortiert.end());
        QCOMPARE(texte, sortiert);
        // The sheet grid follows the language too.
        const int textCol = f->DBGridUebungVorhanden->horizontalHeader()->logicalIndex(2);
        QCOMPARE(f->IBQUebungVorhanden->record().fieldName(textCol).toUpper(), QStringLiteral("ENGLISCH"));

        // In the catalogue, Ctrl+U picks Hungarian ("3") and opens no rule check.
        QTest::keyClick(f->DBGridUebungNichtVorhanden, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(f->SpracheUebung, QStringLiteral("3"));
        QCOMPARE(modale("TFormUeberpruefen"), 0);
        f->DBGridUebungVorhanden->setFocus();
        // In the sheet grid the same keys open the rule check once and leave the language
        // unchanged.
        QTest::keyClick(f->DBGridUebungVorhanden, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(modale("TFormUeberpruefen"), 1);
        QCOMPARE(f->SpracheUebung, QStringLiteral("3"));
    }

    void sprachAusOptionen()
    {
        // With no other choice, the language stored in the options ("2", French) is the one the
        // dialog opens with.
        VarnoTest::exec(db, QStringLiteral("update optionen set sprache='2'"));
        const QString webo = neuerBogen(QStringLiteral("Franz"), singles(), QDate(2025, 1, 1));
        auto f = oeffne(webo);
        QCOMPARE(f->SpracheUebung, QStringLiteral("2"));
        const int textCol = f->DBGridUebungNichtVorhanden->horizontalHeader()->logicalIndex(1);
        QCOMPARE(f->IBQUebungNichtVorhanden->record().fieldName(textCol).toUpper(), QStringLiteral("FRANZOESISCH"));
    }

    // Both grids show only their columns, in order, with their titles; the
    // text column stretches and the short ones fit their content. Checked
    // after opening, after a language switch, a filter, a sort and a hide and
    // show, so a step that changes nothing cannot leave a stale column.
    void spaltenDerListen()
    {
        // The sheet gets two exercises so that the sheet grid has rows whose content sizes the
        // columns.
        const QString webo = neuerBogen(QStringLiteral("Spalten"), singles(), QDate(2025, 1, 1),
                                        {QStringLiteral("1001a"), QStringLiteral("1020a")});
        auto f = oeffne(webo);
        // Walks the header in visual order and skips hidden columns. The shown field names and
        // titles must equal the lists given. The "Text" column must stretch; the others must fit
        // their content, with a width equal to the larger of the content hint and the header hint.
        const auto pruefe = [&](TScrollDBGrid *grid, VarnoListe *liste, const QStringList &felder,
                                const QStringList &titel) {
            QHeaderView *h = grid->horizontalHeader();
            QStringList gezeigt, ueberschriften;
            for (int v = 0; v < h->count(); ++v) {
                const int c = h->logicalIndex(v);
                if (grid->isColumnHidden(c))
                    continue;
                gezeigt << liste->record().fieldName(c).toUpper();
                ueberschriften << liste->headerData(c, Qt::Horizontal).toString();
                const bool text = ueberschriften.last() == QLatin1String("Text");
                QCOMPARE(h->sectionResizeMode(c), text ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
                if (!text)
                    QCOMPARE(h->sectionSize(c), qMax(static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c), h->sectionSizeHint(c)));
            }
            QCOMPARE(gezeigt, felder);
            QCOMPARE(ueberschriften, titel);
        };
        // The catalogue shows NR, text and PUNKTE. The sheet list shows REIHENFOLGE under a blank
        // title before those three.
        const auto beide = [&](const QString &text) {
            pruefe(f->DBGridUebungNichtVorhanden, f->IBQUebungNichtVorhanden,
                   {QStringLiteral("NR"), text, QStringLiteral("PUNKTE")},
                   {QStringLiteral("Nr"), QStringLiteral("Text"), QStringLiteral("Pkte")});
            pruefe(f->DBGridUebungVorhanden, f->IBQUebungVorhanden,
                   {QStringLiteral("REIHENFOLGE"), QStringLiteral("NR"), text, QStringLiteral("PUNKTE")},
                   {QStringLiteral(" "), QStringLiteral("Nr"), QStringLiteral("Text"), QStringLiteral("Pkte")});
        };
        beide(QStringLiteral("DEUTSCH"));
        // Stops after the first failing stage, so later stages do not repeat the same failure.
        if (QTest::currentTestFailed())
            return;
        f->UebungstextEnglisch2->trigger();
        beide(QStringLiteral("ENGLISCH"));
        if (QTest::currentTestFailed())
            return;
        f->EUebungsText->setText(QStringLiteral("a"));
        beide(QStringLiteral("ENGLISCH"));
        if (QTest::currentTestFailed())
            return;
        QHeaderView *h = f->DBGridUebungNichtVorhanden->horizontalHeader();
        // Visual column 2 is the points column, and clicking it must switch the sort to "Punkte".
        emit h->sectionClicked(h->logicalIndex(2));
        QCOMPARE(f->AktuelleSortierung, QStringLiteral("Punkte"));
        beide(QStringLiteral("ENGLISCH"));
        if (QTest::currentTestFailed())
            return;
        // Hidden, the widths stay; shown again, the columns fit their content anew.
        const int breite = h->sectionSize(h->logicalIndex(0));
        f->hide();
        QCOMPARE(h->sectionSize(h->logicalIndex(0)), breite);
        f->show();
        beide(QStringLiteral("ENGLISCH"));
        if (QTest::currentTestFailed())
            return;
        f->UebungstextSlovakisch->trigger();
        beide(QStringLiteral("SLOVAKISCH"));
    }

    // Typing "102" selects 1020a and "1021" selects 1021a. An "x" that matches nothing leaves the
    // selection and keeps the typed text.
    void nummernSucheUndEnter()
    {
        const QString webo = neuerBogen(QStringLiteral("Nummer"), singles(), QDate(2025, 1, 1));
        auto f = oeffne(webo);
        f->EUebungsNr->setFocus();
        QTest::keyClicks(f->EUebungsNr, QStringLiteral("102"));
        QCOMPARE(katalogGewaehlt(*f), QStringLiteral("1020a"));
        QTest::keyClick(f->EUebungsNr, Qt::Key_1);
        QCOMPARE(katalogGewaehlt(*f), QStringLiteral("1021a"));
        QTest::keyClick(f->EUebungsNr, Qt::Key_X); // no match: the list stays
        QCOMPARE(katalogGewaehlt(*f), QStringLiteral("1021a"));
        QCOMPARE(f->EUebungsNr->text(), QStringLiteral("1021x"));
        // Return adds the found exercise at position 1 and keeps the dialog open. It clears the
        // number field and puts the catalogue back on its first row. The total becomes 3,00, the
        // points of 1021a.
        QTest::keyClick(f->EUebungsNr, Qt::Key_Return);
        QVERIFY(f->isVisible());
        QCOMPARE(liste(webo), QStringLiteral("1021a:1"));
        QCOMPARE(f->EUebungsNr->text(), QString());
        QCOMPARE(katalogGewaehlt(*f), QStringLiteral("1001a")); // Enter leaves the catalogue on its first row
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("3,00"));
        // Typing into the text filter clears the number.
        f->EUebungsNr->setText(QStringLiteral("10"));
        QTest::keyClick(f->EUebungsText, Qt::Key_B);
        QCOMPARE(f->EUebungsNr->text(), QString());
    }

    // --- the sheet's list in the database ---

    void einfuegenHinterAuswahl()
    {
        // Starting total 0,9 + 1,0 + 1,8 = 3,70.
        const QString webo = neuerBogen(QStringLiteral("Einf"), singles(), QDate(2025, 1, 1),
                                        {"1001a", "1002a", "1003a"});
        auto f = oeffne(webo);
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("3,70"));
        waehleBogen(*f, QStringLiteral("1001a"));
        waehleKatalog(*f, QStringLiteral("1004a"));
        // 1004a goes in directly behind the selected 1001a, and the rows behind it move down by
        // one. Adding its 3,5 gives 7,20.
        f->PMUebungHinzu->trigger();
        QCOMPARE(liste(webo), QStringLiteral("1001a:1 1004a:2 1002a:3 1003a:4"));
        QCOMPARE(gewaehlt(*f), QStringLiteral("1004a"));
        QCOMPARE(katalogGewaehlt(*f), QStringLiteral("1004a")); // back on the added exercise
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("7,20"));
        // Behind the last one: the next position.
        waehleBogen(*f, QStringLiteral("1003a"));
        waehleKatalog(*f, QStringLiteral("1030a"));
        {
            // A click makes the row current, and the double click then adds it behind the selected
            // last row at 5. Adding 2,5 gives 9,70.
            TScrollDBGrid *g = f->DBGridUebungNichtVorhanden;
            g->scrollTo(g->currentIndex());
            const QPoint at = g->visualRect(g->currentIndex()).center();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(liste(webo), QStringLiteral("1001a:1 1004a:2 1002a:3 1003a:4 1030a:5"));
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("9,70"));
        // The empty sheet's first exercise gets 1.
        const QString leer = neuerBogen(QStringLiteral("Leer"), singles(), QDate(2025, 1, 1));
        auto g = oeffne(leer);
        g->DBGridUebungNichtVorhanden->setFocus();
        // Insert in the catalogue grid adds the selected catalogue row; on an empty sheet it takes
        // position 1.
        QTest::keyClick(g->DBGridUebungNichtVorhanden, Qt::Key_Insert);
        QCOMPARE(liste(leer), QStringLiteral("1001a:1"));
    }

    void hoechstzahlImDialog()
    {
        // Ten exercises fill the singles discipline's limit, which is why the next add is refused.
        const QStringList zehn{"1001a", "1002a", "1003a", "1004a", "1020a", "1021a", "1005a", "1006a", "1007a", "1030a"};
        const QString webo = neuerBogen(QStringLiteral("Voll"), singles(), QDate(2025, 1, 1), zehn);
        auto f = oeffne(webo);
        waehleKatalog(*f, QStringLiteral("1009a"));
        f->PMUebungHinzu->trigger();
        // A refused add shows exactly one error dialog, with the sheet message title and the limit
        // text as its last detail, and stores no row.
        QCOMPARE(modale("TFormFehler"), 1);
        QCOMPARE(seams.callsOf(QStringLiteral("modal")).last().detail.first(), QStringLiteral("Wertungsbogen-Meldung"));
        QVERIFY(seams.callsOf(QStringLiteral("modal")).last().detail.last().contains(
            QStringLiteral("Höchstanzahl der Übungen ist bereits erreicht!!!")));
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select count(*) from webo_uebung where webo_id=?"),
                                   {DbBind::key(webo)})
                     .toInt(),
                 10);
        QVERIFY(!f->Check); // a refused add changes nothing
        // Changing an exercise of a full sheet works.
        waehleBogen(*f, QStringLiteral("1004a"));
        // Changing swaps the selected 1004a for the catalogue's 1009a at the same position 4, so
        // the count stays at ten.
        f->SBUebungAendern->click();
        QCOMPARE(liste(webo).split(' ').at(3), QStringLiteral("1009a:4"));
        QCOMPARE(gewaehlt(*f), QStringLiteral("1009a"));
        // 0,9+1,0+1,8+3,5+1,5+3,0+2,4+4,0+2,9+2,5 = 23,5; 3,5 out, 6,2 in
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("26,20"));
        QVERIFY(f->Check);
    }

    // The maximum cannot be read: said once when the dialog opens, again on
    // every add, and nothing is added; never "Höchstanzahl ... erreicht".
    // Once the table reads again, adding works.
    void hoechstzahlNichtLesbar()
    {
        const QString webo = neuerBogen(QStringLiteral("Ohne Höchstzahl"), singles(), QDate(2025, 1, 1), {"1001a"});
        // A computed column that divides by zero makes reads of the disziplin table fail while it
        // exists.
        VarnoTest::exec(db, QStringLiteral("alter table disziplin add kaputt computed by (1/0)"));
        auto f = oeffne(webo);
        const QString erwartet = QStringLiteral("Die Höchstanzahl der Übungen konnte NICHT gelesen werden!!!\nGrund: ");
        // Collects the error dialogs as "title#message", keeping only the part of the last detail
        // after the final '|'.
        const auto meldungen = [this] {
            QStringList out;
            for (const auto &c : seams.callsOf(QStringLiteral("modal")))
                if (c.what == QLatin1String("TFormFehler"))
                    out << c.detail.first() + QLatin1Char('#') + c.detail.last().section(QLatin1Char('|'), -1);
            return out;
        };
        // The failure is reported once on opening, as a database message with the German text and
        // a reason, and without the raw "divide" text.
        QCOMPARE(meldungen().size(), 1);
        QVERIFY2(meldungen().first().startsWith(QStringLiteral("Datenbank-Meldung#") + erwartet), qPrintable(meldungen().first()));
        QVERIFY2(!meldungen().first().contains(QLatin1String("divide")), qPrintable(meldungen().first()));
        waehleKatalog(*f, QStringLiteral("1002a"));
        // Each add repeats the message and adds nothing, so the list stays "1001a:1" and Check
        // stays false.
        f->PMUebungHinzu->trigger();
        QCOMPARE(meldungen().size(), 2);
        QVERIFY2(meldungen().last().startsWith(QStringLiteral("Datenbank-Meldung#") + erwartet), qPrintable(meldungen().last()));
        QCOMPARE(liste(webo), QStringLiteral("1001a:1"));
        QVERIFY(!f->Check);

        // Once the column is gone, the limit can be read and the add goes through without a new
        // message.
        VarnoTest::exec(db, QStringLiteral("alter table disziplin drop kaputt"));
        waehleKatalog(*f, QStringLiteral("1002a"));
        f->PMUebungHinzu->trigger();
        QCOMPARE(meldungen().size(), 2);
        QCOMPARE(liste(webo), QStringLiteral("1001a:1 1002a:2"));
    }

    // Every command that writes the list, refused by the database: reported
    // in German with the reason, and the stored list stays as it was.
    void schreibfehlerAendertNichts_data()
    {
        // One row for each command that writes the list.
        QTest::addColumn<QString>("befehl");
        for (const char *b : {"hinzu", "loeschen", "hoch", "runter", "aendern", "neuNummerieren", "alleLoeschen"})
            QTest::newRow(b) << QString::fromLatin1(b);
    }
    void schreibfehlerAendertNichts()
    {
        QFETCH(QString, befehl);
        const QString webo = neuerBogen(QStringLiteral("Abgelehnt"), singles(), QDate(2025, 1, 1), {"1001a", "1002a", "1003a"});
        // The trigger raises the exception on every insert, update or delete of webo_uebung, so
        // any write the command tries is refused.
        VarnoTest::exec(db, QStringLiteral("create exception tst_abgelehnt 'Uebungen gesperrt'"));
        VarnoTest::exec(db, QStringLiteral("create trigger tst_webo_uebung for webo_uebung before insert or update or delete "
                                           "as begin exception tst_abgelehnt; end"));
        auto f = oeffne(webo);
        // Calls made while opening are cleared, so the count below sees only the command's own
        // dialogs.
        seams.calls.clear();
        waehleBogen(*f, QStringLiteral("1002a"));
        waehleKatalog(*f, QStringLiteral("1004a"));
        if (befehl == QLatin1String("hinzu"))
            f->PMUebungHinzu->trigger();
        else if (befehl == QLatin1String("loeschen"))
            f->PMUebungLoeschen->trigger();
        else if (befehl == QLatin1String("hoch"))
            f->SBHoch->click();
        else if (befehl == QLatin1String("runter"))
            f->SBRunter->click();
        else if (befehl == QLatin1String("aendern"))
            f->SBUebungAendern->click();
        else if (befehl == QLatin1String("neuNummerieren"))
            f->ReihenfolgeNeuSetzen->trigger();
        else
            f->WertungsbogenLoeschen->trigger();
        // Exactly one database message, whose last part is the German text plus the exception's
        // own message.
        QCOMPARE(modale("TFormFehler"), 1);
        const auto m = seams.callsOf(QStringLiteral("modal")).last();
        QCOMPARE(m.detail.first(), QStringLiteral("Datenbank-Meldung"));
        QCOMPARE(m.detail.last().section(QLatin1Char('|'), -1), QStringLiteral("Die Änderung der Übungen wurde NICHT gespeichert!!!\n"
                                                  "Grund: Uebungen gesperrt"));
        // Both the stored list and the grid keep the three rows in their old order.
        QCOMPARE(liste(webo), QStringLiteral("1001a:1 1002a:2 1003a:3"));
        QCOMPARE(spalte(f->IBQUebungVorhanden, QStringLiteral("NR")), (QStringList{"1001a", "1002a", "1003a"}));
    }

    void loeschenUndLuecken()
    {
        // The positions 1, 4 and 5 leave a gap before 1002a.
        const QString webo = neuerBogen(QStringLiteral("Lücke"), singles(), QDate(2025, 1, 1),
                                        {"1001a", "1002a", "1003a"}, {1, 4, 5});
        // The successor that a transfer noted stays through moves.
        const QString nachfolger = weboUebungId(webo, QStringLiteral("1001a"));
        // Sets a successor exercise on the 1001a row; moving that row must not clear it.
        VarnoTest::exec(db, QStringLiteral("update webo_uebung set uebungneu_id=? where webo_uebung_id=?"),
                        {DbBind::key(uebungId(QStringLiteral("1001b"))), DbBind::key(nachfolger)});
        auto f = oeffne(webo);
        waehleBogen(*f, QStringLiteral("1001a"));
        // Down from 1 over the gap gives 1001a:2 1002a:3 1003a:5, as in the "runter Lücke 1,4,5"
        // plan row, and 1001a stays selected.
        f->SBRunter->click();
        QCOMPARE(liste(webo), QStringLiteral("1001a:2 1002a:3 1003a:5"));
        QCOMPARE(gewaehlt(*f), QStringLiteral("1001a"));
        QCOMPARE(VarnoTest::scalar(db, QStringLiteral("select uebungneu_id from webo_uebung where webo_uebung_id=?"),
                                   {DbBind::key(nachfolger)})
                     .toString(),
                 uebungId(QStringLiteral("1001b")));
        // Renumbering keeps the selected exercise selected.
        waehleBogen(*f, QStringLiteral("1002a"));
        // Renumbering turns 2, 3, 5 into 1, 2, 3 and keeps 1002a selected.
        f->ReihenfolgeNeuSetzen->trigger();
        QCOMPARE(liste(webo), QStringLiteral("1001a:1 1002a:2 1003a:3"));
        QCOMPARE(gewaehlt(*f), QStringLiteral("1002a"));
        waehleBogen(*f, QStringLiteral("1001a"));
        // Down then up swaps the first two rows and back, ending on 1001a selected.
        f->SBRunter->click();
        QCOMPARE(liste(webo), QStringLiteral("1002a:1 1001a:2 1003a:3"));
        f->SBHoch->click();
        QCOMPARE(liste(webo), QStringLiteral("1001a:1 1002a:2 1003a:3"));
        QCOMPARE(gewaehlt(*f), QStringLiteral("1001a"));
        // Deleting the last one selects the new last one.
        waehleBogen(*f, QStringLiteral("1003a"));
        f->DBGridUebungVorhanden->setFocus();
        // Delete in the sheet grid removes the last row and selects the new last one. The total
        // drops to 0,9 + 1,0 = 1,90.
        QTest::keyClick(f->DBGridUebungVorhanden, Qt::Key_Delete);
        QCOMPARE(liste(webo), QStringLiteral("1001a:1 1002a:2"));
        QCOMPARE(gewaehlt(*f), QStringLiteral("1002a"));
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("1,90"));
        // Deleting the first closes the gap.
        waehleBogen(*f, QStringLiteral("1001a"));
        // Deleting the first row moves 1002a to 1 and leaves it selected, worth 1,00.
        f->PMUebungLoeschen->trigger();
        QCOMPARE(liste(webo), QStringLiteral("1002a:1"));
        QCOMPARE(gewaehlt(*f), QStringLiteral("1002a"));
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("1,00"));
    }

    void katalogZeileFehlt()
    {
        // A row whose catalogue exercise is gone shows empty and counts nothing.
        const QString webo = neuerBogen(QStringLiteral("Waise"), singles(), QDate(2025, 1, 1), {"1001a"});
        // A sheet row with no catalogue exercise at position 2.
        VarnoTest::exec(db, QStringLiteral("insert into webo_uebung (webo_id, uebung_id, reihenfolge) values (?, NULL, 2)"),
                        {DbBind::key(webo)});
        auto f = oeffne(webo);
        // The orphan row is listed but adds no points, so the total stays 0,90 both before and
        // after it is deleted.
        QCOMPARE(f->IBQUebungVorhanden->rowCount(), 2);
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("0,90"));
        f->DBGridUebungVorhanden->setCurrentIndex(f->IBQUebungVorhanden->index(1, 0));
        f->PMUebungLoeschen->trigger();
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("0,90"));
        QCOMPARE(liste(webo), QStringLiteral("1001a:1"));
    }

    // --- Check, OK and the rule check ---

    void checkZustand_data()
    {
        // Each row names an action, the sheet's starting exercises and the expected Check
        // afterwards.
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QStringList>("uebungen");
        QTest::addColumn<bool>("check");
        const QStringList drei{"1001a", "1002a", "1003a"};
        QTest::newRow("nach Aktivierung") << "nichts" << drei << false;
        QTest::newRow("hinzufügen") << "hinzu" << drei << true;
        QTest::newRow("ändern") << "aendern" << drei << true;
        QTest::newRow("löschen") << "loeschen" << drei << true;
        // Delete and change with an empty list still set Check.
        QTest::newRow("löschen ohne Zeile") << "loeschen" << QStringList{} << true;
        QTest::newRow("ändern ohne Zeile") << "aendern" << QStringList{} << true;
        QTest::newRow("hoch") << "hoch" << drei << true;
        // Moving the first row up does nothing and leaves Check unset.
        QTest::newRow("hoch ohne Wirkung") << "hochErste" << drei << false;
        QTest::newRow("runter") << "runter" << drei << true;
        // Renumbering, switching language, filtering and searching by number leave Check unset.
        QTest::newRow("neu nummerieren") << "neu" << drei << false;
        QTest::newRow("Sprache") << "sprache" << drei << false;
        QTest::newRow("Filter") << "filter" << drei << false;
        QTest::newRow("Nummernsuche") << "nummer" << drei << false;
        // Deleting all clears Check; declining the question keeps it.
        QTest::newRow("alle löschen") << "alle" << drei << false;
        QTest::newRow("alle löschen, nein") << "alleNein" << drei << true;
        // A passed rule check clears Check; a failed one keeps it.
        QTest::newRow("Prüfung bestanden") << "pruefenOK" << drei << false;
        QTest::newRow("Prüfung fehlgeschlagen") << "pruefenFalsch" << drei << true;
    }
    void checkZustand()
    {
        QFETCH(QString, aktion);
        QFETCH(QStringList, uebungen);
        QFETCH(bool, check);
        const QString webo = neuerBogen(QStringLiteral("Check"), singles(), QDate(2025, 1, 1), uebungen);
        auto f = oeffne(webo);
        QVERIFY(!f->Check);
        // Most actions start from a list that was already changed, so that
        // those that clear Check show it.
        const bool vorher = aktion.startsWith(QLatin1String("alle")) || aktion.startsWith(QLatin1String("pruefen"));
        if (vorher) {
            waehleBogen(*f, QStringLiteral("1002a"));
            f->SBHoch->click();
            QVERIFY(f->Check);
        }
        if (aktion == QLatin1String("hinzu"))
            f->PMUebungHinzu->trigger();
        else if (aktion == QLatin1String("aendern"))
            f->UebungAendern->trigger();
        else if (aktion == QLatin1String("loeschen"))
            f->PMUebungLoeschen->trigger();
        else if (aktion == QLatin1String("hoch")) {
            waehleBogen(*f, QStringLiteral("1002a"));
            f->SBHoch->click();
        }
        else if (aktion == QLatin1String("hochErste")) {
            waehleBogen(*f, QStringLiteral("1001a"));
            f->SBHoch->click();
        } else if (aktion == QLatin1String("runter"))
            f->SBRunter->click();
        else if (aktion == QLatin1String("neu"))
            f->ReihenfolgeNeuSetzen->trigger();
        else if (aktion == QLatin1String("sprache"))
            f->UebungstextTschechisch->trigger();
        else if (aktion == QLatin1String("filter"))
            f->EUebungsText->setText(QStringLiteral("Sitz"));
        else if (aktion == QLatin1String("nummer"))
            QTest::keyClicks(f->EUebungsNr, QStringLiteral("100"));
        else if (aktion == QLatin1String("alle"))
            f->WertungsbogenLoeschen->trigger();
        else if (aktion == QLatin1String("alleNein")) {
            antwortFrage = mrNo;
            f->WertungsbogenLoeschen->trigger();
        } else if (aktion == QLatin1String("pruefenOK")) {
            verdict = true;
            f->PMUeberpruefen->trigger();
        } else if (aktion == QLatin1String("pruefenFalsch")) {
            verdict = false;
            f->PMUeberpruefen->trigger();
        }
        // After deleting all, the list and total are empty and the last modal must be the
        // delete-all question.
        QCOMPARE(f->Check, check);
        if (aktion == QLatin1String("alle")) {
            QCOMPARE(liste(webo), QString());
            QCOMPARE(f->EAufgestellt->text(), QStringLiteral("0,00"));
            const auto frage = seams.callsOf(QStringLiteral("modal")).last();
            QCOMPARE(frage.what, QStringLiteral("TFormLoeschAbfrage"));
            QCOMPARE(frage.detail.first(), QStringLiteral("Alle Übungen Löschen"));
            QVERIFY(frage.detail.last().contains(QStringLiteral("Wollen Sie wirklich alle Übungen löschen?")));
        }
        // A declined delete-all keeps the order from the earlier move up.
        if (aktion == QLatin1String("alleNein"))
            QCOMPARE(liste(webo), QStringLiteral("1002a:1 1001a:2 1003a:3"));
    }

    void okOhneAenderungSpeichertOhnePruefung()
    {
        const QString webo = neuerBogen(QStringLiteral("OK"), singles(), QDate(2025, 1, 1));
        // A stored total of '9,99' that no exercise supports shows whether OK writes the total
        // again.
        VarnoTest::exec(db, QStringLiteral("update wertungsbogen set aufgestellt='9,99' where webo_id=?"), {DbBind::key(webo)});
        auto f = oeffne(webo);
        // OK without changes closes with mrOk and opens no rule check. It stores "0,00", the total
        // of the empty list.
        f->BitBtnOK->click();
        QCOMPARE(modale("TFormUeberpruefen"), 0);
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(mrOk));
        QCOMPARE(aufgestellt(webo), QStringLiteral("0,00"));
    }

    void okMitAenderungPrueftUndSpeichert()
    {
        // The sheet date 07.03.2025 and one athlete go to the rule check as the sheet date and
        // athlete count.
        const QString webo = neuerBogen(QStringLiteral("Zwölf"), singles(), QDate(2025, 3, 7));
        auto f = oeffne(webo, 1);
        // Three adds; the total reaches 12,50.
        for (const char *nr : {"1010a", "1021a", "1030a"}) {
            waehleKatalog(*f, QString::fromLatin1(nr));
            f->PMUebungHinzu->trigger();
        }
        QCOMPARE(f->EAufgestellt->text(), QStringLiteral("12,50"));
        f->BitBtnOK->click();
        QCOMPARE(pruefungen.size(), 1);
        const PruefAufruf &p = pruefungen.first();
        QCOMPARE(p.webo, webo);
        QCOMPARE(p.diszi, disziId(singles()));
        // The sheet year reaches the rule check as "dd.MM.yyyy", and the day, month and year are
        // passed as numbers.
        QCOMPARE(p.jahrWebo, QStringLiteral("07.03.2025"));
        QCOMPARE(p.jahr, 2025);
        QCOMPARE(p.monat, 3);
        QCOMPARE(p.tag, 7);
        QCOMPARE(p.sportler, 1);
        QCOMPARE(p.name, QString());
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(mrOk));
        // After the check passes, the total and a checksum are stored and the dialog closes with
        // mrOk.
        QCOMPARE(aufgestellt(webo), QStringLiteral("12,50"));
        QVERIFY(!VarnoTest::scalar(db, QStringLiteral("select pruefsumme from wertungsbogen where webo_id=?"),
                                   {DbBind::key(webo)})
                     .isNull());
    }

    void okNachFehlgeschlagenerPruefungBleibtOffen()
    {
        const QString webo = neuerBogen(QStringLiteral("Falsch"), singles(), QDate(2025, 1, 1),
                                        {"1001a", "1002a", "1003a"});
        auto f = oeffne(webo);
        waehleBogen(*f, QStringLiteral("1003a"));
        // A move up, so that OK has to run the rule check.
        f->SBHoch->click();
        verdict = false;
        // The failed check names the 1002a row, and OK must move the selection there, leave the
        // dialog open and store nothing.
        verdictFalsch = weboUebungId(webo, QStringLiteral("1002a"));
        waehleBogen(*f, QStringLiteral("1001a"));
        f->BitBtnOK->click();
        QVERIFY(f->isVisible());
        QVERIFY(f->Check);
        QCOMPARE(gewaehlt(*f), QStringLiteral("1002a"));
        QCOMPARE(aufgestellt(webo), QStringLiteral("0,00"));
        // No foreign exercise: the selection stays.
        verdictFalsch = QStringLiteral("-1");
        waehleBogen(*f, QStringLiteral("1001a"));
        f->BitBtnOK->click();
        QVERIFY(f->isVisible());
        QCOMPARE(gewaehlt(*f), QStringLiteral("1001a"));
        // Deleting all clears Check: OK then closes without a check.
        const int vorher = modale("TFormUeberpruefen");
        // Deleting all clears Check, so the next OK closes without another rule check and keeps
        // the total at "0,00".
        f->WertungsbogenLoeschen->trigger();
        f->BitBtnOK->click();
        QCOMPARE(modale("TFormUeberpruefen"), vorher);
        QVERIFY(!f->isVisible());
        QCOMPARE(aufgestellt(webo), QStringLiteral("0,00"));
    }

    void escSchliesstNicht()
    {
        const QString webo = neuerBogen(QStringLiteral("Esc"), singles(), QDate(2025, 1, 1), {"1001a"});
        auto f = oeffne(webo);
        // Escape on the dialog or in the filter field, Return in the filter field and close() all
        // leave the dialog open, and the title bar has no close button.
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(f->isVisible());
        f->EUebungsText->setFocus();
        QTest::keyClick(f->EUebungsText, Qt::Key_Escape);
        QTest::keyClick(f->EUebungsText, Qt::Key_Return);
        QVERIFY(f->isVisible());
        f->close();
        QVERIFY(f->isVisible());
        QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
    }

    // Sheets the rule check refuses: OK keeps the editor open on the exercise at fault.
    void closingRuleCheck_data()
    {
        // Each row gives a sheet that breaks the rules and, when one exercise is to blame, its
        // number.
        QTest::addColumn<QStringList>("uebungen");
        QTest::addColumn<QString>("fremd");
        QTest::newRow("zu viele Übungen")
            << QStringList{"1001a", "1002a", "1003a", "1004a", "1020a", "1021a", "1005a", "1006a", "1007a", "1008a", "1030a"}
            << QString();
        // 2001a belongs to another family, and the check must name its row.
        QTest::newRow("Übung anderer Familie") << QStringList{"1001a", "2001a", "1002a"} << QStringLiteral("2001a");
    }
    void closingRuleCheck()
    {
        QFETCH(QStringList, uebungen);
        QFETCH(QString, fremd);
        const QString webo = neuerBogen(QStringLiteral("Regel"), singles(), QDate(2025, 1, 1), uebungen);
        {
            // A direct rule check on the stored sheet, before the editor opens, confirms that the
            // data really breaks the rules.
            TFormUeberpruefen probe;
            probe.Wertungsbogen_Id = webo;
            probe.Diszi_Id = disziId(singles());
            probe.JahrWebo = QStringLiteral("01.01.2025");
            probe.JahrPC = 2025;
            probe.MonatPC = 1;
            probe.TagPC = 1;
            // The sheet itself breaks the rules, before the editor is opened.
            QVERIFY2(!probe.WeboChecken(disziId(singles())), "the rule check passed a sheet that breaks the rules");
        }
        auto f = oeffne(webo);
        waehleBogen(*f, QStringLiteral("1002a"));
        // Without a change OK would skip the check, so 1002a is moved up first.
        f->SBHoch->click(); // a change: OK must check
        waehleBogen(*f, QStringLiteral("1001a"));
        // No verdict is scripted here, so the check runs with its own result.
        f->BitBtnOK->click();
        QCOMPARE(pruefungen.size(), 1);
        QVERIFY(!pruefungen.first().weboOK);
        QVERIFY(f->isVisible());
        QVERIFY(f->Check);
        // Without a named exercise the selection stays on 1001a; otherwise it moves to the row the
        // check reported.
        QCOMPARE(gewaehlt(*f), fremd.isEmpty() ? QStringLiteral("1001a") : fremd);
        if (!fremd.isEmpty())
            QCOMPARE(pruefungen.first().uebungFalsch, weboUebungId(webo, fremd));
        // A refused sheet stores no total.
        QCOMPARE(aufgestellt(webo), QStringLiteral("0,00"));
    }
};

VARNO_TEST_MAIN(TestUebungen)
#include "tst_uebungen.moc"
