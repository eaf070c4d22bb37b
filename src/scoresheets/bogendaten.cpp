#include "bogendaten.h"

#include "core/datenliste.h"
#include "platform/dbbind.h"

namespace Bogendaten {

namespace {
const char *const Disziplinen = "select * from disziplin order by text;";
const char *const Musikstart = "select * from musikzeichen order by musikstart;";
const char *const Uebungen =
    "select Uebung.Nr,Uebung.Deutsch,Uebung.Englisch,           Uebung.Franzoesisch,Uebung.Punkte,"
    "           Webo_Uebung.Webo_Id,Webo_Uebung.Uebung_Id,           Webo_Uebung.Reihenfolge,Webo_Uebung_Id "
    "from Webo_Uebung,Uebung where Webo_Uebung.Webo_Id= ? and Webo_Uebung.Uebung_Id=Uebung.Uebung_Id "
    "order by Webo_Uebung.Reihenfolge;";
const char *const BogenLesen = "select * from wertungsbogen where webo_id=?";
const char *const Name = "select webo_id from wertungsbogen where weboname=?";
const char *const Neuester = "select max(webo_id) from wertungsbogen where weboname=?";
const char *const Neuer = "select nr,deutsch from Webo_Uebung,uebung where Webo_Uebung.Webo_Id= ? and "
                          "webo_uebung.Uebung_id=Uebung.Uebung_Id and Cast(Uebung.Gueltigvon as Date)>?;";
const char *const Abgelaufen = "select nr,deutsch from Webo_Uebung,uebung where Webo_Uebung.Webo_Id= ? and "
                               "webo_uebung.Uebung_id=Uebung.Uebung_Id and Uebung.Gueltigbis<=?;";
const char *const Sportler = "select count(*) from webo_person where webo_id=?";
const char *const UebungZahl = "select count(*) from Webo_Uebung where Webo_Uebung.Webo_Id= ?";
const char *const BogenZahl = "select count(*) from wertungsbogen where webo_id=?";

QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

DbErgebnis<bool> gibtEs(QSqlDatabase db, const char *text, const QVariantList &parameter)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text), parameter);
    if (!r)
        return r.fehler();
    return !r.wert().isEmpty();
}

DbErgebnis<int> zahl(QSqlDatabase db, const char *text, const QString &webo)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(text), {DbBind::key(webo)});
    if (!r)
        return r.fehler();
    return r.wert().isEmpty() ? 0 : r.wert().wert(0, 0).toInt();
}
}

DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(Disziplinen));
}

DbFehler OeffneMusikstart(VarnoListe *liste, QSqlDatabase db)
{
    return OeffneListe(liste, db, sql(Musikstart));
}

DbFehler OeffneUebungen(VarnoListe *liste, QSqlDatabase db, const QString &webo)
{
    return OeffneListe(liste, db, sql(Uebungen), {DbBind::key(webo)});
}

DbErgebnis<DbZeilen> Bogen(QSqlDatabase db, const QString &webo)
{
    return Db::lies(db, sql(BogenLesen), {DbBind::key(webo)});
}

DbErgebnis<bool> NameVorhanden(QSqlDatabase db, const QString &name)
{
    return gibtEs(db, Name, {name});
}

DbErgebnis<QString> NeuesterBogen(QSqlDatabase db, const QString &name)
{
    const DbErgebnis<DbZeilen> r = Db::lies(db, sql(Neuester), {name});
    if (!r)
        return r.fehler();
    return r.wert().isEmpty() ? QString() : r.wert().wert(0, 0).toString().trimmed();
}

DbErgebnis<bool> UebungenNeuer(QSqlDatabase db, const QString &webo, const QDate &jahr)
{
    return gibtEs(db, Neuer, {DbBind::key(webo), DbBind::date(jahr)});
}

DbErgebnis<bool> UebungenAbgelaufen(QSqlDatabase db, const QString &webo, const QDate &jahr)
{
    return gibtEs(db, Abgelaufen, {DbBind::key(webo), DbBind::date(jahr)});
}

DbErgebnis<int> ZahlSportler(QSqlDatabase db, const QString &webo)
{
    return zahl(db, Sportler, webo);
}

DbErgebnis<int> ZahlUebungen(QSqlDatabase db, const QString &webo)
{
    return zahl(db, UebungZahl, webo);
}

DbErgebnis<int> ZahlBogen(QSqlDatabase db, const QString &webo)
{
    return zahl(db, BogenZahl, webo);
}
}
