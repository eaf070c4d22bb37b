/*
 * Fills the update program's info dialog. The constructor lays the labels out in one column on a
 * panel with a close button below. When the dialog is shown, FormActivate fills the labels with
 * the installation folder, the computer's IPv4 addresses, the Firebird server data read over the
 * data module's connection, the system name and architecture, the host name and the program path.
 * Without a data module or an open connection, the database values stay empty and zero.
 */
#include "vninfo.h"

#include "updatedaten.h"
#include "varnoupdatedatmod.h"

#include "platform/modalresult.h"
#include "platform/einstellungen.h"

#include <QApplication>
#include <QFrame>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QVBoxLayout>

namespace VarnoUpdate {

QString HoleIPAdressen()
{
    QString t;
    // Loopback addresses appear too, since every IPv4 address of every interface is listed.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            t += a.toString() + QStringLiteral("\r\n");
    return t;
}

QString HoleComputername()
{
    return QSysInfo::machineHostName();
}

TFormInfo::TFormInfo(QWidget *owner)
    : UpdateDialog(owner)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Varno-Update   -   Info"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Creates a label on the panel and names it, so each label can be found by its object name.
    auto label = [this](const char *name, const QString &text = QString()) {
        auto *l = new QLabel(text, Panel1);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    ProgramIcon = label("ProgramIcon");
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setFixedSize(48, 48);
    ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    ProductName = label("ProductName", QStringLiteral("Update"));
    Version = label("Version");
    Copyright = label("Copyright", QStringLiteral("Varno 5 - Update der Programme, der Datenbank und der Übungen"));
    LInstallationsordner = label("LInstallationsordner");
    LIP = label("LIP");
    LDatenbank = label("LDatenbank");
    LSpeicher = label("LSpeicher");
    LWindows = label("LWindows");
    LComputername = label("LComputername");
    LModul = label("LModul");
    LModul->setWordWrap(true);

    auto *pl = new QVBoxLayout(Panel1);
    pl->addWidget(ProgramIcon);
    for (QLabel *l : {ProductName, Version, Copyright, LInstallationsordner, LIP, LDatenbank, LSpeicher, LWindows,
                      LComputername, LModul})
        pl->addWidget(l);

    BitBtnAbbrechen = new QPushButton(QStringLiteral("Schließen"), this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, &TFormInfo::OKClick);

    auto *l = new QVBoxLayout(this);
    l->addWidget(Panel1);
    l->addWidget(BitBtnAbbrechen, 0, Qt::AlignHCenter);
    BitBtnAbbrechen->setFocus();
}

void TFormInfo::FormActivate()
{
    QString ordner = Einstellungen::Ordner.lesen();
    // Drops one trailing slash, so "/opt/varno/" shows as "/opt/varno".
    if (ordner.endsWith(QLatin1Char('/')))
        ordner.chop(1);
    LInstallationsordner->setText(QStringLiteral("Installationsordner: ") + ordner);
    LIP->setText(QStringLiteral("IP-Adresse: ") + HoleIPAdressen());

    QString version;
    qint64 speicher = 0;
    QString modus;
    // VerbindeVarno opens the connection when needed. If it fails, version stays empty and
    // speicher stays 0, so the labels read "Firebirdversion: " and "Datenbankspeicher: 0 KB -
    // Servermode: ".
    if (DMVarnoUpdate && DMVarnoUpdate->VerbindeVarno()) {
        const UpdateDaten::ServerInfo info = UpdateDaten::LeseServerInfo(DMVarnoUpdate->IBDBVarno());
        version = info.version;
        speicher = info.speicher;
        modus = info.modus;
    }
    // A server version starting with "3.0" is shown just as 3; any other version is shown in full.
    LDatenbank->setText(version.startsWith(QLatin1String("3.0")) ? QStringLiteral("Firebirdversion: 3")
                                                                  : QStringLiteral("Firebirdversion: ") + version);
    LWindows->setText(QStringLiteral("Windows: ") + QSysInfo::prettyProductName() + QLatin1Char(' ')
                      + QSysInfo::currentCpuArchitecture());
    LComputername->setText(QStringLiteral("Computername: ") + HoleComputername());
    LModul->setText(QStringLiteral("Modul: ") + QCoreApplication::applicationFilePath());
    // Converts bytes to kilobytes by whole division, so 5000000 becomes "4882".
    const QString kb = QString::number(speicher / 1024);
    // Versions starting with 3 show no server mode; any other version, including an empty one, has
    // the mode appended.
    if (version.startsWith(QLatin1Char('3')))
        LSpeicher->setText(QStringLiteral("Datenbankspeicher: ") + kb + QStringLiteral(" KB"));
    else
        LSpeicher->setText(QStringLiteral("Datenbankspeicher: ") + kb + QStringLiteral(" KB - Servermode: ") + modus);
    // Lets pending events run so the new texts are drawn before control returns.
    QCoreApplication::processEvents();
}

void TFormInfo::OKClick()
{
    // Closing the dialog counts as Cancel.
    done(mrCancel);
}
}
