#include "varnoupdatedatmod.h"

#include "platform/dberror.h"
#include "updatedateien.h"
#include "updateglobals.h"
#include "updatelog.h"
#include "vnfehler.h"

#include "platform/dbconnect.h"
#include "platform/seams.h"

#include <QFile>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace VarnoUpdate {

TDMVarnoUpdate *DMVarnoUpdate = nullptr;

const QString TDMVarnoUpdate::SqlSoftwareVersion = QStringLiteral("select Datenbank from softwareversion;");

TDMVarnoUpdate::TDMVarnoUpdate(QObject *parent)
    : QObject(parent)
    , m_name(QStringLiteral("VarnoUpdate"))
{
    setObjectName(QStringLiteral("DMVarnoUpdate"));
    DbConnect::connection(m_name);
    DbError::setLog([](const QString &t) { SchreibeUpdateLog(QStringLiteral("Datenbank: ") + t); });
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

QString TDMVarnoUpdate::Datenbankversion(bool *ok, QString *error)
{
    if (ok)
        *ok = false;
    if (!VerbindeVarno(error))
        return {};
    QSqlQuery q(IBDBVarno());
    if (!q.exec(SqlSoftwareVersion)) {
        if (error)
            *error = DbError::text(q.lastError());
        return {};
    }
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("softwareversion ist leer");
        return {};
    }
    if (ok)
        *ok = true;
    return q.value(0).toString();
}

QString TDMVarnoUpdate::Lesefeld(int feldnummer, const QString &t) const
{
    return VarnoUpdate::Lesefeld(feldnummer, t);
}

void TDMVarnoUpdate::Hilfe(const QString &Dateiname, QWidget *owner)
{
    if (QFile::exists(Dateiname)) {
        Seams::get().openUrl(QUrl::fromLocalFile(Dateiname));
        return;
    }
    TFormFehler f(owner);
    f.setWindowTitle(QStringLiteral("Update-Hilfe Meldung"));
    f.LFehler->setText(Dateiname + QStringLiteral(" ist NICHT vorhanden !!!"));
    f.LFehler->setGeometry(f.LFehler->x(), 65, 250, f.LFehler->height());
    f.SetzeKnopfOK();
    f.ShowModal();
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
