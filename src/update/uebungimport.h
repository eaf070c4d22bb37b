#pragma once
#include "platform/dberror.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class FbTransaktion;

// The exercise catalogue `uebung` as the update program writes it, and the
// imports of an update's catalogue files (`daten`, `englisch`, `tschechisch`).
// Each import runs in one transaction: a line that cannot be read or that the
// database refuses leaves the catalogue as it was.
namespace VarnoUpdate {

extern const QString SqlUebungEinfueg;
extern const QString SqlTexteEnglisch;
extern const QString SqlTexteTschechisch;

// One line of a `daten` file, read and checked.
struct UebungZeile
{
    QString nr;           // field 1 trimmed
    QString deutsch;      // field 2 trimmed
    QString punkte;       // field 3 trimmed, as written
    double pkt = 0;       // field 3 as a number (decimal comma)
    QString uebziffer;    // first character of field 1, untrimmed
    QDate gueltigvon;     // field 4
    QDate gueltigbis;     // field 5
    QString englisch;     // field 6 trimmed
    QString franzoesisch; // field 7 trimmed
};
// False with the reason when a value cannot be read.
bool LeseUebungZeile(const QString &zeile, UebungZeile *u, QString *fehler);

// One line of an `englisch` (trimmed) or `tschechisch` (as it stands) file.
struct UebungstextZeile
{
    QString nr;
    QString text;
    QDate gueltigvon;
};
bool LeseUebungstextZeile(const QString &zeile, bool trimmen, UebungstextZeile *u, QString *fehler);

struct ImportErgebnis
{
    bool ok = true;        // committed
    int zeilen = 0;        // lines of the file
    int geschrieben = 0;   // exercises inserted / texts set (after the commit)
    int nichtGefunden = 0; // text lines that matched no exercise
    int fehlerZeile = 0;   // line (from 1) that stopped the import, 0 for none
    QString fehler;        // why the import was rolled back
    bool unbekannt = false; // the commit's answer was lost: committed or not is unknown
    // The failure left the transaction or the connection unusable (FbTransaktion::unbrauchbar).
    bool unbrauchbar = false;
    DbError::Kind art = DbError::Kind::Other;
};

// Called once per line before it is handled (progress bar, window messages).
using ImportSchritt = std::function<void()>;
// Work that commits with the import (the update's journal entry), run after
// the last line in the import's own transaction; false with a reason rolls
// the import back.
using ImportAbschluss = std::function<bool(FbTransaktion &tr, QString *fehler)>;

// `daten`: inserts every line of the file (windows-1252) into the catalogue.
ImportErgebnis ImportiereUebungen(QSqlDatabase db, const QString &datei, const ImportSchritt &schritt = {},
                                  const ImportAbschluss &abschluss = {});
// `englisch`: sets the English text of the exercises named (windows-1252).
ImportErgebnis ImportiereTexteEnglisch(QSqlDatabase db, const QString &datei, const ImportSchritt &schritt = {},
                                       const ImportAbschluss &abschluss = {});
// `tschechisch`: sets the Czech text of the exercises named (windows-1250).
ImportErgebnis ImportiereTexteTschechisch(QSqlDatabase db, const QString &datei,
                                          const ImportSchritt &schritt = {}, const ImportAbschluss &abschluss = {});
}
