#pragma once
#include "platform/dbanweisung.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class VarnoListe;

// The statements of the core dialogs: the options row, the update versions
// and the engine facts the info box shows.
namespace Kerndaten {

// The version file's address from the options, trimmed; empty when none.
DbErgebnis<QString> Versionsdatei(QSqlDatabase db);
// The options row into the update dialog's list.
DbFehler OeffneOptionen(VarnoListe *liste, QSqlDatabase db);
// The update versions noted so far, oldest first (VERSION, EINGINT).
DbFehler OeffneUpdateVersionen(VarnoListe *liste, QSqlDatabase db);
// Notes one update version; in a transaction of its own.
DbFehler UpdateVersionEinfuegen(QSqlDatabase db, const QString &version);

// The default mail text, one line a row, by order.
DbErgebnis<QStringList> Meldetext(QSqlDatabase db);
// The options row (every column); no row when none is stored.
DbErgebnis<DbZeilen> Optionen(QSqlDatabase db);
// The options the dialog saves, in the order of its statements.
struct OptionenWerte
{
    QString mailserver, mailport, mailuser, mailpassword, updatedatei, versiondatei, meldepfad, sprache,
        mailbrakel, einlesenadressdaten, einlesenwertungsbogen, schreibenadressdaten, updateinfo, mailtls,
        indirektsenden, indirektnummer;
};
// Replaces the mail text and writes the options row (a new one when the key
// is null), together in one transaction: a failure keeps the old ones.
DbFehler SpeichereOptionen(QSqlDatabase db, const QStringList &meldetext, const OptionenWerte &werte,
                           const QVariant &optionenId);

// The stored mail password (as stored); no value when there is no options row.
DbErgebnis<std::optional<QString>> Mailkennwort(QSqlDatabase db);
// The athletes of a sheet into the data module's list.
DbFehler OeffneSportlerVorhanden(VarnoListe *liste, QSqlDatabase db, const QVariant &webo);
// Every discipline by text into the data module's list.
DbFehler OeffneDisziplinen(VarnoListe *liste, QSqlDatabase db);
// Gives a sheet another discipline; in the caller's transaction.
DbFehler DisziplinSetzen(QSqlDatabase db, const QString &diszi, const QVariant &webo);
// Takes every exercise off a sheet; in the caller's transaction.
DbFehler UebungenLoeschen(QSqlDatabase db, const QVariant &webo);
// A stored setting of that exact name; no value when it is not stored.
DbErgebnis<std::optional<QString>> Einstellung(QSqlDatabase db, const QString &name);
// Changes a setting, or adds it when it is not stored; in a transaction of its own.
DbFehler SetzeEinstellung(QSqlDatabase db, const QString &name, const QString &wert);
// The registered version of a report; no value when it is not registered.
DbErgebnis<std::optional<QString>> Reportversion(QSqlDatabase db, const QString &name);
// Deletes a sheet with its exercises and athletes: in a transaction of its
// own, or inside the caller's when one is running.
DbFehler SheetLoeschen(QSqlDatabase db, const QVariant &webo);

// The server's mode (rdb$config), trimmed; empty when the engine has none.
DbErgebnis<QString> ServerMode(QSqlDatabase db);
// The engine's version, trimmed.
DbErgebnis<QString> EngineVersion(QSqlDatabase db);

// Whether the index statistics are still those of the empty database the
// installation made (never computed) while the database holds sheets.
DbErgebnis<bool> StatistikUngerechnet(QSqlDatabase db);
// Computes the statistics of every active index of the program's tables, in
// a transaction of its own: the planner chooses its joins by them.
DbFehler BerechneStatistik(QSqlDatabase db);
}
