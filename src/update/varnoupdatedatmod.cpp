/*
 * Holds the update program's own database connection under a name that is registered with
 * DbConnect at construction and opened on first use, reads the database version over it, and shows
 * help files through the message dialog. The first instance becomes the global DMVarnoUpdate and
 * clears it again on destruction. VerwirfVarno can switch to a new connection name when a close
 * hangs, so IBDBVarno looks the connection up by the current name on every call instead of keeping
 * it.
 */
#include "varnoupdatedatmod.h"

#include "platform/dberror.h"
#include "updatedaten.h"
#include "updatedateien.h"
#include "updateglobals.h"
#include "updatelog.h"
#include "vufehler.h"

#include "platform/dbconnect.h"
#include "platform/seams.h"

#include <QFile>
#include <QPointer>
#include <QLabel>
#include <QUrl>

namespace VarnoUpdate {

TDMVarnoUpdate *DMVarnoUpdate = nullptr;

TDMVarnoUpdate::TDMVarnoUpdate(QObject *parent)
    : QObject(parent)
    , m_name(QStringLiteral("VarnoUpdate"))
{
    setObjectName(QStringLiteral("DMVarnoUpdate"));
    // Registers the named connection without opening it; VerbindeVarno opens it later.
    DbConnect::connection(m_name);
    // Routes DbError's texts into the update log, each prefixed with "Datenbank: ".
    DbError::setLog([](const QString &t) { SchreibeUpdateLog(QStringLiteral("Datenbank: ") + t); });
    // Only the first module becomes the global one; a later one leaves it in place.
    if (!DMVarnoUpdate)
        DMVarnoUpdate = this;
}

TDMVarnoUpdate::~TDMVarnoUpdate()
{
    TrenneVarno();
    if (DMVarnoUpdate == this)
        DMVarnoUpdate = nullptr;
}

QSqlDatabase TDMVarnoUpdate::IBDBVarno() const
{
    // Passing false looks the connection up without opening it, so a closed connection stays
    // closed.
    return QSqlDatabase::database(m_name, false);
}

QString TDMVarnoUpdate::IBDBVarnoBeforeConnect() const
{
    return DbConnect::target(g_DBModus, g_IPAdresse, g_Datenbank);
}

bool TDMVarnoUpdate::VerbindeVarno(QString *error)
{
    QSqlDatabase db = IBDBVarno();
    if (db.isOpen())
        return true;
    return DbConnect::open(db, IBDBVarnoBeforeConnect(), error);
}

void TDMVarnoUpdate::TrenneVarno()
{
    QSqlDatabase db = IBDBVarno();
    if (db.isOpen())
        db.close();
}

bool TDMVarnoUpdate::VerwirfVarno()
{
    // The close may take at most 5000 ms. If it does not return in time, the old name is
    // abandoned. After two such failures, for example, the name is "VarnoUpdate-2", so the next
    // VerbindeVarno opens a fresh connection instead of reusing the hung one.
    if (DbConnect::closeWithin(IBDBVarno(), 5000))
        return true;
    m_name = QStringLiteral("VarnoUpdate-") + QString::number(++m_verworfen);
    DbConnect::connection(m_name);
    return false;
}

QString TDMVarnoUpdate::Datenbankversion(bool *ok, QString *error)
{
    if (ok)
        *ok = false;
    if (!VerbindeVarno(error))
        return {};
    const DbErgebnis<QString> v = UpdateDaten::Datenbankversion(IBDBVarno());
    if (!v) {
        if (error)
            *error = v.fehler().text();
        return {};
    }
    if (ok)
        *ok = true;
    return v.wert();
}

QString TDMVarnoUpdate::Lesefeld(int feldnummer, const QString &t) const
{
    return VarnoUpdate::Lesefeld(feldnummer, t);
}

void TDMVarnoUpdate::Hilfe(const QString &Dateiname, QWidget *owner)
{
    const auto zeige = [](QWidget *owner, const QString &text, bool lang) {
        TFormFehler f(owner);
        f.setWindowTitle(QStringLiteral("Update-Hilfe Meldung"));
        f.LFehler->setText(text);
        if (lang) // no program for the file: the longer reason gets the panel's height
            f.LFehler->setGeometry(f.LFehler->x(), 20, f.LFehler->width(), 100);
        else
            f.LFehler->setGeometry(f.LFehler->x(), 65, 250, f.LFehler->height());
        f.SetzeKnopfOK();
        f.ShowModal();
    };
    if (!QFile::exists(Dateiname)) {
        zeige(owner, Dateiname + QStringLiteral(" ist NICHT vorhanden !!!"), false);
        return;
    }
    // The answer may come after the dialog that asked is gone.
    OeffneDatei(Dateiname, [zeige, wer = QPointer<QWidget>(owner)](const QString &fehler) { zeige(wer, fehler, true); });
}

QString UpdateHilfeDatei()
{
    return UpdateOrdner() + QStringLiteral("varnoupdate.pdf");
}

void UpdateHilfe(QWidget *owner)
{
    if (DMVarnoUpdate)
        DMVarnoUpdate->Hilfe(UpdateHilfeDatei(), owner);
}
}
