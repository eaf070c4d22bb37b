/*
 * Builds the about dialog and fills it with program, database and system facts when it is
 * activated. The constructor places fixed-position labels in a raised panel, with eleven info
 * labels stacked 16 pixels apart. FormActivate asks the engine service for database facts and, if
 * that fails, shows an error dialog and stops; otherwise it fills every label. Two free helpers
 * supply the host name and the non-loopback IPv4 addresses.
 */
#include "info.h"
#include "core/kerndaten.h"

#include "platform/fbservice.h"
#include "varnodatmodib.h"
#include "vnfehler.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QSysInfo>

QString HoleComputername()
{
    return QSysInfo::machineHostName();
}

QString HoleIPAdressen()
{
    // The addresses of the interfaces; no name lookup leaves the computer.
    QStringList adressen;
    // allAddresses covers every interface, and IPv6 and loopback entries are dropped, so a machine
    // with only loopback gives an empty string.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            adressen << a.toString();
    return adressen.join(QStringLiteral(", "));
}

TAboutBox::TAboutBox(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(536, 415);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(8, 8, 520, 354);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 49, 49);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(49, 49));

    auto label = [this](const QString &name, const QString &text, int x, int y, int w) {
        auto *l = new QLabel(text, Panel1);
        l->setObjectName(name);
        l->setGeometry(x, y, w, 16);
        return l;
    };
    ProductName = label(QStringLiteral("ProductName"), QStringLiteral("Varno"), 88, 16, 400);
    QFont pf = ProductName->font();
    pf.setPointSize(14);
    pf.setBold(true);
    ProductName->setFont(pf);
    ProductName->setFixedHeight(24);
    Version = label(QStringLiteral("Version"), QStringLiteral("Version"), 88, 48, 400);

    // The info labels start below the version line and step 16 pixels each: the first sits at y
    // 168 and the eleventh at 168 + 10·16 = 328, inside the panel's 354 height.
    int y = 168;
    // The pointer table and the name table must keep the same order and length, because the loop
    // pairs them by index and counts to 11.
    QLabel **info[] = {&LDatenbank, &LSpeicher, &LWindows, &LWindowsAufloesung, &LIP, &LComputername,
                       &LInstallationsordner, &LReportOrdner, &LEigenerReportOrdner, &LModul,
                       &LServerClientMapping};
    const char *namen[] = {"LDatenbank", "LSpeicher", "LWindows", "LWindowsAufloesung", "LIP", "LComputername",
                           "LInstallationsordner", "LReportOrdner", "LEigenerReportOrdner", "LModul",
                           "LServerClientMapping"};
    for (int i = 0; i < 11; ++i, y += 16)
        *info[i] = label(QString::fromLatin1(namen[i]), QString(), 8, y, 504);

    BitBtnAbbrechen = new QPushButton(QStringLiteral("OK"), this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnAbbrechen->setDefault(true);
    BitBtnAbbrechen->setGeometry(228, 376, 80, 27);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TAboutBox::FormActivate()
{
    // Without a data module, a default QSqlDatabase is passed to databaseInfo.
    const QSqlDatabase db = DMVarnoIB ? DMVarnoIB->IBDBVarno() : QSqlDatabase();
    FbService::DatabaseInfo info;
    QString fehler;
    if (!FbService::databaseInfo(db, &info, &fehler)) {
        // The remaining labels keep their texts.
        TFormFehler::Zeige(this, QStringLiteral("Info"), fehler);
        return;
    }
    LServerClientMapping->setText(QStringLiteral("SQL-Dialect Server: ") + QString::number(info.sqlDialect)
                                  + QStringLiteral("    Client: 3"));

    const QString v = info.serverVersion;
    QString s;
    // Server mode is queried only when the version text is not Firebird 3. The last twelve
    // characters are cut to ten, so a version ending in "Firebird 3.0" gives "Firebird 3" and
    // skips the query. A failed or empty query leaves the suffix out.
    if (v.right(12).left(10) != QLatin1String("Firebird 3")) {
        if (const DbErgebnis<QString> modus = Kerndaten::ServerMode(db); modus && !modus.wert().isEmpty())
            s = QStringLiteral("- Servermode: ") + modus.wert();
    }
    // currentMemory is divided by 1024 with integer division, so 5000000 shows as 4882 KB.
    LSpeicher->setText(QStringLiteral("Datenbankspeicher: ") + QString::number(info.currentMemory / 1024)
                       + QStringLiteral(" KB") + s + QStringLiteral(" - ODS: ") + QString::number(info.odsMajor)
                       + QLatin1Char('.') + QString::number(info.odsMinor) + QStringLiteral(" - PgaeSize: ")
                       + QString::number(info.pageSize));

    // A version ending in "3.0" is labelled directly. Otherwise the engine is asked, and a failed
    // query leaves the version blank after the label text.
    if (v.right(3) == QLatin1String("3.0")) {
        LDatenbank->setText(QStringLiteral("Firebirdversion: 3"));
    } else {
        const DbErgebnis<QString> engine = Kerndaten::EngineVersion(db);
        LDatenbank->setText(QStringLiteral("Firebirdversion: ") + (engine ? engine.wert() : QString()));
    }

    // The report folder is derived from the program folder, so both labels share this value.
    const QString programmOrdner = QCoreApplication::applicationDirPath();
    LInstallationsordner->setText(QStringLiteral("Installationsordner: ") + programmOrdner);
    LIP->setText(QStringLiteral("IP-Adresse: ") + HoleIPAdressen());
    Version->setText(QStringLiteral("Version ") + g_Programmversion);
    LWindows->setText(QStringLiteral("Windows: ") + QSysInfo::prettyProductName() + QStringLiteral(" (")
                      + QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(", ")
                      + QSysInfo::currentCpuArchitecture() + QLatin1Char(')'));
    // Without a primary screen, the resolution label keeps its empty text.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        LWindowsAufloesung->setText(QStringLiteral("Bilschirmauflösung: ") + QString::number(screen->size().width())
                                    + QStringLiteral(" x ") + QString::number(screen->size().height())
                                    + QStringLiteral(" - ") + QString::number(qRound(screen->logicalDotsPerInch()))
                                    + QStringLiteral(" DPI"));
    LComputername->setText(QStringLiteral("Computername: ") + HoleComputername());
    LReportOrdner->setText(QStringLiteral("Reportordner: ") + programmOrdner + QStringLiteral("/reports/"));
    LEigenerReportOrdner->setText(QStringLiteral("Eigener Reportordner: ") + g_Reportordner);
    LModul->setText(QStringLiteral("Modul: ") + QCoreApplication::applicationFilePath());
}
