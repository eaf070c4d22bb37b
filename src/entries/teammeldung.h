#pragma once
#include "kunstradmeldung.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The entry file of teams (root "Teammeldung"): its rules and its XML,
// without any dialog. The print dialog gathers the data and shows the messages.
namespace Teammeldung {

// The same person as on the club entry file.
using Verantwortlicher = Kunstradmeldung::Verantwortlicher;

// One athlete of a team sheet, values as stored.
struct Sportler
{
    QString Stamm;
    QString Vorname;
    QString Nachname;
    QString VollName;
    QString UCIId;
    QDate Gebdat;
    QString Nation;
    QString Vereinsname;
};

// One selected team sheet, values as stored.
struct Team
{
    QString WeboName;
    QString Anmeldung;
    QString IstSportgemeinschaft;
    QString Bezirk;
    QString Disziplin;
    QString Sportgemeinschaft;
    QString VereinSportgemeinschaft;
    QDate Jahr;
    QList<Sportler> Athleten;
};

struct Daten
{
    QString SchemaOrt;          // xsi:noNamespaceSchemaLocation
    QString Verein;             // club name of the installation
    QString Landesverband;      // name of the club's regional federation
    Verantwortlicher Verantwortlich;
    QList<Team> Teams;          // in list order
    QStringList Disziplinnamen; // the names a team entry accepts
    int AktuellesJahr = 0;
    QChar DatumTrenner = QLatin1Char('-');
};

// A message to show: a warning goes on, a stop ends the run.
struct Meldung
{
    QString Caption;
    QString Text;
    bool Stop = false;
};

struct Ergebnis
{
    QList<Meldung> Meldungen; // in the order they arise; a stop is the last
    bool Gestoppt = false;
    QByteArray Xml;           // empty after a stop
};

// Checks every team in order and writes the file's text.
Ergebnis Erstelle(const Daten &d);

// Current date and time in the program's format without ".", ":" and blanks.
QString Zeitstempel(const QDateTime &jetzt);

// Where the file says its schema lives.
QString SchemaOrt();

}
