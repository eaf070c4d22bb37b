#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class QWidget;

namespace VarnoUpdate {

// The update program's data module: its own connection to the main database.
class TDMVarnoUpdate : public QObject
{
    Q_OBJECT
public:
    explicit TDMVarnoUpdate(QObject *parent = nullptr);
    ~TDMVarnoUpdate() override;

    // The connection `IBDBVarno` (closed until first used).
    QSqlDatabase IBDBVarno() const;
    // Target of the connection from g_DBModus, g_IPAdresse and g_Datenbank.
    QString IBDBVarnoBeforeConnect() const;
    // Opens the connection when it is closed; error gets the driver's text.
    bool VerbindeVarno(QString *error = nullptr);
    void TrenneVarno();
    // Gives the connection up after the engine left its attachment unusable
    // (full disk, I/O error, lost line): nothing more is asked on it, and its
    // detach cannot hold the window. When the detach does not come back in
    // time (false), the next connect makes a connection of a new name.
    bool VerwirfVarno();

    // Column `Datenbank` of the first row of `softwareversion` (connects when
    // needed); ok = false with the reason when it cannot be read.
    QString Datenbankversion(bool *ok = nullptr, QString *error = nullptr);

    QString Lesefeld(int feldnummer, const QString &t) const;

    // Opens a help file, or says that it is missing.
    void Hilfe(const QString &Dateiname, QWidget *owner = nullptr);

private:
    QString m_name;
    int m_verworfen = 0;
};

// The one data module of the program (created by the program block or a test).
extern TDMVarnoUpdate *DMVarnoUpdate;

// g_Ordner + "update/varnoupdate.pdf".
QString UpdateHilfeDatei();

// Opens that manual over the given window.
void UpdateHilfe(QWidget *owner);
}
