// Read transactions that end with their command, and lists that show the same
// rows as the statements they replaced: a long session keeps the oldest active
// transaction close to the next one.
#include "app/varno.h"
#include "core/varnodatmodib.h"
#include "core/vnfehler.h"
#include "platform/radiogroup.h"
#include "core/vnscrolldbgrid2.h"
#include "platform/dbbind.h"
#include "platform/modalresult.h"
#include "platform/seams.h"
#include "platform/settingsstore.h"
#include "platform/transaction.h"
#include "printing/meldungpruefung.h"
#include "printing/vndrucken.h"
#include "scoresheets/uebungsliste.h"
#include "varnotest.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <algorithm>

namespace {
// The statements as they were before the lists were changed.
const char *const AlteStarterliste =
    "select webo_id,weboname,diszi_id,bestl,ort,geprueft,geschlecht, aufgestellt,meldename,diszineu,"
    "jahr,aktuell,jahrneu,mannschaft, bemerkung,datum,musikzeichen_id,musiktitel,musik,"
    "sportgemeinschaft, email from wertungsbogen where (aktuell='1') or (aktuell=?) order by weboname;";
// Joins wertungsbogen to disziplin and geschlecht in the where clause, so a sheet whose diszi_id
// or geschlecht has no matching row is left out. The fixture's Carl (null geschlecht) and Dora
// (diszi_id -1) exercise this. mitFlaggen turns the musik and bild blobs into flags before
// comparing.
const char *const AlteDruckliste =
    "select webo_id,weboname,bestl,datum,ort,text,aufgestellt, geprueft,meldename,jahr,mannschaft,"
    "disziplin.sportlerzahl, wertungsbogen.musiktitel,wertungsbogen.musik, wertungsbogen.musikzeichen_id,"
    "wertungsbogen.geschlecht, wertungsbogen.bild,wertungsbogen.sportgemeinschaft, email,pruefsumme,"
    "wertungsbogen.diszi_id, geschlecht.auspraegung,wertungsbogen.anmeldung, wertungsbogen.bezirk,"
    "wertungsbogen.istsportgemeinschaft, wertungsbogen.vereinsportgemeinschaft "
    "from wertungsbogen,disziplin,geschlecht "
    "where ((wertungsbogen.aktuell='1') or (wertungsbogen.aktuell = ? )) "
    "and wertungsbogen.diszi_id=disziplin.diszi_id and wertungsbogen.geschlecht=geschlecht.geschlecht_id "
    "order by weboname;";
// Only members with stamm='ja' of the one sheet bound to the single parameter. The left join keeps
// a person whose nation is null or has no nation row, with a null namekurz.
const char *const AlteStammsportler =
    "select person.vollname,nation.namekurz,splizenz from webo_person,person "
    "left join nation on person.nation=nation.nation_id "
    "where webo_person.stamm='ja' and webo_person.webo_id=? and webo_person.person_id=person.person_id;";
// Every member of the sheet whatever its stamm, with left joins on both geschlecht and nation, so
// a person lacking either still shows.
const char *const AlteMeldungSportler =
    "select webo_id,person.name,person.vorname,gebdat,strasse,lkz,plz,ort,telefon,fax, "
    "mobil,email,splizenz,istsportler,istwettbewerb,person.vereinsname, "
    "nation,auspraegung,vollname,nation.namekurz,person.person_id, webo_person.stamm "
    "from webo_person,person left join geschlecht on person.geschlecht=geschlecht.geschlecht_id "
    "left join nation on person.nation=nation.nation_id "
    "where webo_person.webo_id=? and webo_person.person_id=person.person_id;";
// %1 is the lowercased text column that the like filter tests and %2 the sort column, both filled
// by arg. The four parameters bind in order: validity date twice, discipline id, like pattern.
const char *const AlterKatalog =
    "select Uebung.Nr,Uebung.Deutsch,Uebung.Englisch,Uebung.Franzoesisch,Uebung.Ungarisch,"
    "Uebung.Tschechisch,Uebung.Slovakisch,Uebung.Punkte,Uebung.Uebung_Id "
    "from Disziplin,Uebung "
    "where uebung.gueltigvon<=? and (uebung.gueltigbis>=? or uebung.gueltigbis is NULL) "
    "and Disziplin.Diszi_Id=? and Disziplin.UebZiffer=Uebung.UebZiffer "
    "and uebung.%1 like ? order by Uebung.%2";

using Zeile = QMap<QString, QString>;

// The rows of a statement, each as column name → value text; blobs as "blob:<size>".
// A statement that fails fails the test: its empty list would equal any other.
QList<Zeile> zeilen(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    // Forward-only, because the rows are read once from first to last.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Both failure paths return an empty list only after qFail has marked the test failed, so an
    // empty result never passes as equal by accident.
    if (!q.prepare(sql)) {
        QTest::qFail(qPrintable(QStringLiteral("prepare: %1\n%2").arg(q.lastError().text(), sql)), __FILE__, __LINE__);
        return {};
    }
    // Parameters bind positionally, in the order of the statement's question marks.
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        QTest::qFail(qPrintable(QStringLiteral("exec: %1\n%2").arg(q.lastError().text(), sql)), __FILE__, __LINE__);
        return {};
    }
    QList<Zeile> r;
    while (q.next()) {
        Zeile z;
        const QSqlRecord rec = q.record();
        // Keys are uppercased field names, so drivers that report names in different cases still
        // compare equal. A null becomes "<null>", and a byte array becomes its size: a 3000-byte
        // music blob is "blob:3000".
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            z.insert(rec.fieldName(i).toUpper(),
                     v.isNull() ? QStringLiteral("<null>")
                     : v.typeId() == QMetaType::QByteArray ? QStringLiteral("blob:%1").arg(v.toByteArray().size())
                                                          : v.toString());
        }
        r << z;
    }
    return r;
}

// The old rows with the blob columns turned into the flags that replace them.
QList<Zeile> mitFlaggen(QList<Zeile> alt)
{
    // Anna's MUSIK "blob:3000" becomes HATMUSIK "1", and Bert's null MUSIK becomes "0". A row
    // without BILD, as in the old start list, keeps its other columns untouched.
    for (Zeile &z : alt) {
        for (const auto &[blob, flagge] : {std::pair{QStringLiteral("MUSIK"), QStringLiteral("HATMUSIK")},
                                           std::pair{QStringLiteral("BILD"), QStringLiteral("HATBILD")}}) {
            if (!z.contains(blob))
                continue;
            z.insert(flagge, z.value(blob) == QLatin1String("<null>") ? QStringLiteral("0") : QStringLiteral("1"));
            z.remove(blob);
        }
    }
    return alt;
}

// Joins each row into one string such as "BILD=...|NR=...". QMap iterates its keys in sorted
// order, so two rows give equal strings exactly when their columns and values match, and lists
// compare as QStringLists.
QStringList texte(const QList<Zeile> &l)
{
    QStringList r;
    for (const Zeile &z : l) {
        QStringList teile;
        for (auto it = z.begin(); it != z.end(); ++it)
            teile << it.key() + QLatin1Char('=') + it.value();
        r << teile.join(QLatin1Char('|'));
    }
    return r;
}
}

class TstTransaktionen : public QObject
{
    Q_OBJECT

    RecordingSeams seams;
    // Program folder made fresh for each test in init; the data module finds its database there.
    QString ordner;
    std::unique_ptr<TDMVarnoIB> dm;
    std::unique_ptr<TFormVarno50> w;
    // Class names of the modal dialogs opened since the last clear, recorded by seams.onModal.
    QStringList dialoge;

    // Goes through DMVarnoIB rather than the dm member, so the helpers use the connection the
    // program's own code sees.
    QSqlDatabase db() { return DMVarnoIB->IBDBVarno(); }
    QString wert(const QString &sql, const QVariantList &params = {})
    {
        // The first value of the statement's result, as trimmed text.
        return VarnoTest::scalar(db(), sql, params).toString().trimmed();
    }

    QString bogen(const QString &name, const QVariant &diszi, const QVariant &geschlecht, const QString &aktuell,
                  const QVariant &musik = {}, const QVariant &bild = {})
    {
        // Fixed values are inserted for year, aufgestellt and geprueft, while music and picture
        // stay null unless given. Only name, discipline, gender and aktuell vary between sheets.
        VarnoTest::exec(db(),
                        QStringLiteral("insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, "
                                       "aufgestellt, geprueft, musik, bild) values (?, ?, ?, ?, ?, '12,30', '0', ?, ?)"),
                        {name, diszi, geschlecht, aktuell, DbBind::date(QStringLiteral("01.01.2025")), musik, bild});
        // Returns the largest webo_id with that name as text; duplicate names such as the two
        // "Anna" sheets share one lookup.
        return wert(QStringLiteral("select max(webo_id) from wertungsbogen where weboname=?"), {name});
    }
    QString person(const QString &name, const QVariant &nation, const QVariant &geschlecht)
    {
        VarnoTest::exec(db(),
                        QStringLiteral("insert into person (name, vorname, gebdat, splizenz, nation, geschlecht, "
                                       "istsportler) values (?, 'V', ?, '10012345678', ?, ?, '1')"),
                        {name, DbBind::date(QStringLiteral("03.05.2015")), nation, geschlecht});
        // Same lookup as bogen: the largest person_id of that name, as text.
        return wert(QStringLiteral("select max(person_id) from person where name=?"), {name});
    }
    void zuordnen(const QString &webo, const QString &pers, const QVariant &stamm)
    {
        // Both keys go through DbBind::key, because the helpers hold ids as text.
        VarnoTest::exec(db(), QStringLiteral("insert into webo_person (webo_id, person_id, stamm) values (?, ?, ?)"),
                        {DbBind::key(webo), DbBind::key(pers), stamm});
    }
    // The first number the catalogue lacks, or empty.
    [[nodiscard]] QString uebungen(const QString &webo, const QStringList &nummern)
    {
        // The program's own insertion helper is used so the sheet gets its exercises the way the
        // catalogue defines them.
        return VarnoTest::uebungenEinfuegen(db(), webo, nummern);
    }
    QVariant disziplin(const QString &text)
    {
        // An unknown text yields an empty string, which toInt turns into 0.
        return wert(QStringLiteral("select diszi_id from disziplin where text=?"), {text}).toInt();
    }
    QVariant geschlecht(const QString &auspraegung)
    {
        return wert(QStringLiteral("select geschlecht_id from geschlecht where auspraegung=?"), {auspraegung}).toInt();
    }

    // False when the activation ended the program.
    [[nodiscard]] bool starte()
    {
        // Each call builds a new main form, destroying the previous one. Parameter is cleared
        // before activation so no command-line option steers it.
        w = std::make_unique<TFormVarno50>();
        w->Parameter.clear();
        w->FormActivate();
        // Dialogs shown during activation are dropped so a test only sees its own.
        dialoge.clear();
        return !seams.endRequested();
    }

    // Sheets of every kind the lists tell apart; the athletes of "Paar" are
    // assigned in the reverse order of their creation.
    void fixture()
    {
        // Sheets cover each case the lists tell apart. Anna is current with music, and Bert is not
        // current and has a picture. Carl has a null gender and Dora the discipline -1. Paar has
        // both blobs, and a second, non-current Anna follows.
        const QVariant m = geschlecht(QStringLiteral("männlich"));
        const QVariant einer = disziplin(QStringLiteral("1er Kunstradfahren Schüler U11"));
        const QVariant nation = wert(QStringLiteral("select min(nation_id) from nation")).toInt();
        const QString a = bogen(QStringLiteral("Anna"), einer, m, QStringLiteral("1"), QByteArray(3000, 'm'));
        const QString b = bogen(QStringLiteral("Bert"), einer, m, QStringLiteral("0"), {}, QByteArray(500, 'b'));
        const QString c = bogen(QStringLiteral("Carl"), einer, QVariant(QMetaType(QMetaType::Int)), QStringLiteral("1"));
        bogen(QStringLiteral("Dora"), -1, m, QStringLiteral("1"));
        const QString e = bogen(QStringLiteral("Paar"), einer, m, QStringLiteral("1"), QByteArray(10, 'x'),
                                QByteArray(10, 'y'));
        bogen(QStringLiteral("Anna"), einer, m, QStringLiteral("0"));
        // Persons cover a normal one, Zwei with null nation, Drei with null gender, and Vier with
        // nation 999999.
        const QString p1 = person(QStringLiteral("Eins"), nation, m);
        const QString p2 = person(QStringLiteral("Zwei"), QVariant(QMetaType(QMetaType::Int)), m);
        const QString p3 = person(QStringLiteral("Drei"), nation, QVariant(QMetaType(QMetaType::Int)));
        const QString p4 = person(QStringLiteral("Vier"), 999999, m);
        // Anna gets one regular and one non-regular member, so the two people lists differ for
        // her. Carl's only member has an empty stamm, and Dora gets none.
        zuordnen(a, p1, QStringLiteral("ja"));
        zuordnen(a, p2, QStringLiteral("nein"));
        zuordnen(b, p3, QStringLiteral("ja"));
        zuordnen(c, p4, QString());
        // Paar's four members go in from p4 to p1, the reverse of their creation, so a result that
        // merely follows insertion or key order would show up.
        zuordnen(e, p4, QStringLiteral("ja"));
        zuordnen(e, p3, QStringLiteral("ja"));
        zuordnen(e, p2, QStringLiteral("ja"));
        zuordnen(e, p1, QStringLiteral("ja"));
    }

    // Hungarian, Czech and Slovak texts for the singles' exercises, which the
    // sample catalogue lacks: the seated ones with a word of their own.
    void katalogTexte()
    {
        // Only exercises with uebziffer '1' get texts. Each text is a language prefix, which
        // differs for those whose German text contains "sitz", followed by the number. The
        // language filters in the catalogue cases therefore match some rows and not others.
        VarnoTest::exec(db(), QStringLiteral(
            "update uebung set "
            "ungarisch=iif(deutsch like '%sitz%', 'Példa: ülés ', 'Példa: állás ') || nr, "
            "tschechisch=iif(deutsch like '%sitz%', 'Příklad: sed ', 'Příklad: stoj ') || nr, "
            "slovakisch=iif(deutsch like '%sitz%', 'Príklad: sedí ', 'Príklad: stojí ') || nr "
            "where uebziffer='1'"));
    }

private slots:
    void initTestCase()
    {
        // Gives Qt a runtime directory inside the scratch area, with owner-only permissions as Qt
        // expects of XDG_RUNTIME_DIR.
        const QString rt = VarnoTest::scratchDir() + QStringLiteral("/runtime");
        QDir().mkpath(rt);
        QFile::setPermissions(rt, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", rt.toLocal8Bit());
    }

    void init()
    {
        // Fresh seams for each test, with the clock fixed and the echo check timing out, so no
        // test depends on time or network.
        seams = RecordingSeams();
        seams.clock = QDateTime(QDate(2025, 6, 4), QTime(9, 7, 33));
        seams.echoAnswer.status = EchoResult::Timeout;
        // Each modal dialog is recorded and answered with cancel at once, so a dialog never blocks
        // a test.
        seams.onModal = [this](QDialog *d) {
            dialoge << QString::fromLatin1(d->metaObject()->className());
            return int(mrCancel);
        };
        // Seams and the global folder, database and mode must be set before TDMVarnoIB is
        // constructed and connects.
        Seams::install(&seams);
        ordner = VarnoTest::makeProgramFolder();
        SettingsStore::setGroupValue(QStringLiteral("Endpunkte"), QStringLiteral("EchoHost"), QStringLiteral("127.0.0.1"));
        g_Ordner = ordner;
        g_Datenbank = ordner + QStringLiteral("varno.gdb");
        g_DBModus = QStringLiteral("0");
        dm = std::make_unique<TDMVarnoIB>();
        QVERIFY(dm->VerbindeVarno());
    }

    void cleanup()
    {
        // The form goes before the data module, and the seams are uninstalled last.
        w.reset();
        dm.reset();
        Seams::install(nullptr);
    }

    // A list read alone leaves no transaction behind; inside a job it reads in
    // the job's transaction and leaves it running.
    void listeUndTransaktion()
    {
        VarnoListe liste;
        // Opens a list outside any job; it must read in a transaction of its own and end it.
        QVERIFY(liste.Oeffnen(db(), QStringLiteral("select * from disziplin order by text;")));
        QVERIFY(liste.rowCount() > 0);
        // transaction() only succeeds when none is open on the connection, which shows the list
        // ended its own. The transaction is rolled back at once so it does not linger.
        QVERIFY2(db().transaction(), "a list left its transaction open");
        db().rollback();
        // The rows stay readable after the list's transaction has ended.
        const QString erster = liste.wert(0, QStringLiteral("TEXT")).toString();
        QVERIFY(!erster.isEmpty());

        TransactionGuard auftrag(db());
        QVERIFY(auftrag.active());
        // Renames the discipline in the last row to "0 Neu", which the test expects to sort first
        // on rereading.
        VarnoTest::exec(db(), QStringLiteral("update disziplin set text='0 Neu' where diszi_id=?"),
                        {liste.wert(liste.rowCount() - 1, QStringLiteral("DISZI_ID"))});
        QVERIFY(liste.Neu());
        // The list sees the job's own change, and the job goes on.
        QCOMPARE(liste.wert(0, QStringLiteral("TEXT")).toString(), QStringLiteral("0 Neu"));
        // transaction() failing here shows that Neu left the job's transaction running.
        QVERIFY(!db().transaction());
        auftrag.rollback();
        QVERIFY(liste.Neu());
        // After the rollback a reread shows the original first text again.
        QCOMPARE(liste.wert(0, QStringLiteral("TEXT")).toString(), erster);
    }

    // A list read once per sheet of a job, its statement prepared on the first
    // sheet only: every sheet gets its own rows (none where it has none), the
    // job's own uncommitted change shows, a second job with a statement of its
    // own reads the same, and outside a job the list reads in a transaction
    // of its own that it ends.
    void listeImAuftrag()
    {
        fixture();
        const QString sql = QString::fromLatin1(AlteStammsportler);
        QStringList webos;
        // Sheets with rows and without alternate, and Carl and Paar come twice, so a list that
        // kept rows from the previous sheet would fail.
        for (const char *name : {"Paar", "Carl", "Anna", "Carl", "Paar"})
            webos << wert(QStringLiteral("select min(webo_id) from wertungsbogen where weboname=?"),
                          {QString::fromLatin1(name)});
        // Expected rows come from the old statement through zeilen, read before any job changes
        // them.
        const auto erwartet = [&](const QString &webo) { return texte(zeilen(db(), sql, {DbBind::key(webo)})); };
        const auto gelesen = [](const VarnoListe &l) {
            QList<Zeile> r;
            for (int z = 0; z < l.rowCount(); ++z) {
                Zeile zeile;
                for (int c = 0; c < l.columnCount(); ++c) {
                    // Values are read through the list by field name, and nulls become "<null>" as
                    // in zeilen; this statement has no blobs.
                    const QVariant v = l.wert(z, l.record().fieldName(c));
                    zeile.insert(l.record().fieldName(c).toUpper(), v.isNull() ? QStringLiteral("<null>") : v.toString());
                }
                r << zeile;
            }
            return texte(r);
        };
        QMap<QString, QStringList> vorher;
        for (const QString &w : webos)
            vorher.insert(w, erwartet(w));
        // Paar has four regular members, Carl none (his only member's stamm is empty), and Anna
        // one.
        QCOMPARE(vorher.value(webos[0]).size(), 4);
        QCOMPARE(vorher.value(webos[1]).size(), 0);
        QCOMPARE(vorher.value(webos[2]).size(), 1);

        VarnoListe liste;
        // Two jobs on the same list, each with a fresh QSqlQuery prepared only on its first sheet.
        for (int lauf = 0; lauf < 2; ++lauf) {
            TransactionGuard auftrag(db());
            QVERIFY(auftrag.active());
            QSqlQuery vorbereitet;
            for (const QString &w : webos) {
                QVERIFY(liste.OeffnenImAuftrag(vorbereitet, db(), sql, {DbBind::key(w)}));
                QCOMPARE(gelesen(liste), vorher.value(w));
            }
            // A change of the job itself, not yet committed.
            VarnoTest::exec(db(), QStringLiteral("update webo_person set stamm='ja' where webo_id=?"),
                            {DbBind::key(webos[1])});
            QVERIFY(liste.OeffnenImAuftrag(vorbereitet, db(), sql, {DbBind::key(webos[1])}));
            QCOMPARE(liste.rowCount(), 1);
            // Discards the change; the second run then expects Carl to have no rows again.
            auftrag.rollback();
        }
        // After the job, Neu reads the last sheet again on its own: the change is gone.
        QVERIFY(liste.Neu());
        QCOMPARE(gelesen(liste), vorher.value(webos[1]));

        QSqlQuery ohneAuftrag;
        QVERIFY(liste.OeffnenImAuftrag(ohneAuftrag, db(), sql, {DbBind::key(webos[0])}));
        QCOMPARE(gelesen(liste), vorher.value(webos[0]));
        QVERIFY2(db().transaction(), "the list left its transaction open");
        db().rollback();
    }

    // Opening and closing the print dialog 50 times on 200 sheets, each rule-checked.
    void langeSitzung()
    {
        // Sets the association to an existing one, which the print check appears to need.
        VarnoTest::exec(db(), QStringLiteral("update allgemein set verband=(select min(lv_id) from lv)"));
        const QString vorlage = bogen(QStringLiteral("S000"), disziplin(QStringLiteral("1er Kunstradfahren Schüler U11")),
                                      geschlecht(QStringLiteral("männlich")), QStringLiteral("1"));
        // A rider with null nation and gender serves as the template's only member.
        zuordnen(vorlage, person(QStringLiteral("Fahrer"), {}, {}), QStringLiteral("ja"));
        // Ten exercises; a non-empty result names the first that is missing from the catalogue and
        // fails the test.
        const QString fehlt = uebungen(vorlage, {QStringLiteral("1001a"), QStringLiteral("1002a"), QStringLiteral("1003a"), QStringLiteral("1004a"),
                           QStringLiteral("1020a"), QStringLiteral("1021a"), QStringLiteral("1005a"), QStringLiteral("1006a"),
                           QStringLiteral("1007a"), QStringLiteral("1030a")});
        QVERIFY2(fehlt.isEmpty(), qPrintable(fehlt));
        // For i from 1 to 199, copies the template as S001 to S199, together with its members and
        // exercises. That gives 200 sheets and 200 × 10 = 2000 exercise rows.
        VarnoTest::exec(db(), QStringLiteral(
            "execute block as declare i integer = 1; declare w integer; begin "
            "while (i < 200) do begin "
            "insert into wertungsbogen (weboname, diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft) "
            "select 'S' || lpad(:i, 3, '0'), diszi_id, geschlecht, aktuell, jahr, aufgestellt, geprueft "
            "from wertungsbogen where webo_id=%1; "
            "select max(webo_id) from wertungsbogen into :w; "
            "insert into webo_person (webo_id, person_id, stamm) select :w, person_id, stamm from webo_person "
            "where webo_id=%1; "
            "insert into webo_uebung (webo_id, uebung_id, reihenfolge) select :w, uebung_id, reihenfolge "
            "from webo_uebung where webo_id=%1; "
            "i = i + 1; end end").arg(vorlage));
        // Also shows that no other webo_uebung rows exist.
        QCOMPARE(wert(QStringLiteral("select count(*) from webo_uebung")).toInt(), 2000);

        QVERIFY(starte());
        int gesehen = 0;
        for (int i = 0; i < 50; ++i) {
            dialoge.clear();
            // Each click checks every sheet and then opens the print dialog, which onModal
            // cancels.
            w->DruckenClick();
            // Every sheet passed its check, so the print dialog itself opened.
            QCOMPARE(dialoge, QStringList{QStringLiteral("TFormDrucken")});
            ++gesehen;
        }
        QCOMPARE(gesehen, 50);
        QCOMPARE(w->IBQWeboAuswahl->rowCount(), 200);

        QSqlQuery q(db());
        // Firebird's monitoring table: a transaction left open by one of the 50 clicks would hold
        // oldest_active back while next_transaction kept growing. Ten clicks leaking one each
        // would already exceed the limit of 10.
        QVERIFY(q.exec(QStringLiteral("select mon$oldest_active, mon$next_transaction from mon$database")));
        QVERIFY(q.next());
        const qint64 aeltester = q.value(0).toLongLong();
        const qint64 naechster = q.value(1).toLongLong();
        QVERIFY2(naechster - aeltester <= 10, qPrintable(QStringLiteral("oldest active %1, next %2").arg(aeltester).arg(naechster)));
    }

    // Each list against the statement it replaced, under each filter.
    void gleicheZeilen_data()
    {
        // 4 list rows for the two sheet lists, 10 for the two people lists, and 18 for the
        // catalogue: 32 rows.
        QTest::addColumn<QString>("liste");
        QTest::addColumn<QString>("filter");
        for (const char *l : {"Starterliste", "Druckliste"})
            for (const char *f : {"1", "0"})
                QTest::newRow(qPrintable(QStringLiteral("%1 Aktuell=%2").arg(QLatin1String(l), QLatin1String(f))))
                    << QString::fromLatin1(l) << QString::fromLatin1(f);
        for (const char *l : {"Stammsportler", "Sportler der Meldung"})
            for (const char *f : {"Anna", "Bert", "Carl", "Dora", "Paar"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(l), QLatin1String(f))))
                    << QString::fromLatin1(l) << QString::fromLatin1(f);
        // A word of each language that some exercises of the singles have and others lack.
        const QStringList woerter{QStringLiteral("sitz"), QStringLiteral("seat"), QStringLiteral("assis"),
                                  QStringLiteral("ülés"), QStringLiteral("sed"), QStringLiteral("sedí")};
        // The language index s selects the word of its language from woerter, in the same order as
        // the column names checked in gleicheZeilen. The filters are empty (matches all), that
        // word, and "zzz" (matches nothing).
        for (int s = 0; s <= 5; ++s)
            for (const QString &f : {QString(), woerter[s], QStringLiteral("zzz")})
                QTest::newRow(qPrintable(QStringLiteral("Katalog %1 '%2'").arg(s).arg(f)))
                    << QStringLiteral("Katalog %1").arg(s) << f;
    }
    void gleicheZeilen()
    {
        QFETCH(QString, liste);
        QFETCH(QString, filter);
        fixture();
        QList<Zeile> alt;
        QList<Zeile> neu;
        // Turned off only for the people lists, whose statements set no order.
        bool geordnet = true;
        if (liste == QLatin1String("Starterliste")) {
            alt = mitFlaggen(zeilen(db(), QString::fromLatin1(AlteStarterliste), {filter}));
            QVERIFY(starte());
            // Filter "0" selects the second radio item; the data module's Aktuell must then equal
            // the filter.
            w->RGStarter->setItemIndex(filter == QLatin1String("0") ? 1 : 0);
            QCOMPARE(DMVarnoIB->Aktuell, filter);
            for (int r = 0; r < w->IBQWeboAuswahl->rowCount(); ++r) {
                Zeile z;
                // The new start list is read from the main form's model, not from a statement.
                const QSqlRecord rec = w->IBQWeboAuswahl->record(r);
                for (int i = 0; i < rec.count(); ++i)
                    z.insert(rec.fieldName(i).toUpper(),
                             rec.value(i).isNull() ? QStringLiteral("<null>") : rec.value(i).toString());
                neu << z;
            }
            // The button plays only where there is music.
            for (const auto &[name, musik] : {std::pair{QStringLiteral("Carl"), false}, std::pair{QStringLiteral("Paar"), true}}) {
                const int z = w->IBQWeboAuswahl->finde(QStringLiteral("WEBONAME"), name);
                // Selects column 1 of the row found by name, making it the current row.
                w->DBGridWebo->setCurrentIndex(w->IBQWeboAuswahl->index(z, 1));
                QCOMPARE(w->SBMusik->isEnabled(), musik);
            }
        } else if (liste == QLatin1String("Druckliste")) {
            alt = mitFlaggen(zeilen(db(), QString::fromLatin1(AlteDruckliste), {filter}));
            // The print list is compared by running the dialog's statement directly.
            neu = zeilen(db(), QString::fromLatin1(TFormDrucken::SqlWeboDruck), {filter});
        } else if (liste.startsWith(QLatin1String("Katalog"))) {
            // Takes the language index from the row name: "Katalog 3" gives 3, which must map to
            // Ungarisch.
            const int sprache = liste.section(QLatin1Char(' '), 1).toInt();
            const QString spalte = Uebungsliste::textSpalte(sprache);
            QCOMPARE(spalte, QStringList({QStringLiteral("Deutsch"), QStringLiteral("Englisch"), QStringLiteral("Franzoesisch"),
                                          QStringLiteral("Ungarisch"), QStringLiteral("Tschechisch"),
                                          QStringLiteral("Slovakisch")})[sprache]);
            // Fills in the texts the three newer languages lack in the sample catalogue.
            katalogTexte();
            const QVariantList p{DbBind::date(QStringLiteral("01.01.2025")), DbBind::date(QStringLiteral("01.01.2025")),
                                 disziplin(QStringLiteral("1er Kunstradfahren Schüler U11")),
                                 QStringLiteral("%") + filter + QStringLiteral("%")};
            // Each sort runs both statements, and the rows of all three sortings are collected in
            // order into one list.
            for (const QString &sort : {QStringLiteral("Nr"), spalte, QStringLiteral("Punkte")}) {
                QList<Zeile> a = zeilen(db(), QString::fromLatin1(AlterKatalog).arg(spalte.toLower(), sort), p);
                // The dialog shows number, the one language, points and key.
                for (Zeile &z : a)
                    for (const QString &k : z.keys())
                        if (k != QLatin1String("NR") && k != spalte.toUpper() && k != QLatin1String("PUNKTE")
                            && k != QLatin1String("UEBUNG_ID"))
                            z.remove(k);
                alt << a;
                neu << zeilen(db(), Uebungsliste::katalogSql(sprache, sort), p);
            }
            // Three sortings of the singles' 19 exercises valid in 2025; of the six seated
            // ones (Reitsitz, Damensitz, Lenkersitz, Reitsitzkreisel) with the word; of none.
            const int erwartet = filter.isEmpty() ? 3 * 19 : filter == QLatin1String("zzz") ? 0 : 3 * 6;
            QCOMPARE(alt.size(), erwartet);
        } else {
            // The lowest id of that name; Dora yields a sheet without members and so empty lists
            // on both sides.
            const QString webo = wert(QStringLiteral("select min(webo_id) from wertungsbogen where weboname=?"), {filter});
            const bool stamm = liste == QLatin1String("Stammsportler");
            alt = zeilen(db(), QString::fromLatin1(stamm ? AlteStammsportler : AlteMeldungSportler), {DbBind::key(webo)});
            neu = zeilen(db(),
                         QString::fromLatin1(stamm ? MeldungPruefung::SqlAnzahlSportler : TFormDrucken::SqlWebo_Person),
                         {DbBind::key(webo)});
            // Neither statement sets an order.
            geordnet = false;
        }
        QStringList a = texte(alt);
        QStringList n = texte(neu);
        // Unordered results are sorted as text before comparing, so only the set of rows counts.
        if (!geordnet) {
            std::sort(a.begin(), a.end());
            std::sort(n.begin(), n.end());
        }
        // The new rows must equal the old ones, in order wherever the statements set one.
        QCOMPARE(n, a);
    }
};

VARNO_TEST_MAIN(TstTransaktionen)
#include "tst_transaktionen.moc"
