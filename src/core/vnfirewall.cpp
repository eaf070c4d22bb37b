/*
 * Offers two buttons that open or close one fixed port under one fixed firewall rule name, and
 * reports the outcome in the shared message dialog. Both free functions pass the rule name, port
 * and direction to the platform firewall layer, which returns success and fills an error text on
 * failure. The click handlers call them with this file's constants and hand the result to Melde.
 * Melde shows either the success text or a fixed failure line followed by only the first line of
 * the reason.
 */
#include "vnfirewall.h"

#include "platform/firewall.h"
#include "varnodatmodib.h"
#include "vnfehler.h"
#include "vnformteile.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both buttons use the same rule name, so closing acts on the rule that opening created.
const QString kRegel = QStringLiteral("Riridavideruzo");
const int kPort = 3050;

// Only the first line of the reason is shown, so a multi-line message from the firewall tool stays
// one line in the dialog. An empty reason leaves just the fixed failure line.
void Melde(QWidget *owner, bool ok, const QString &erfolg, const QString &fehler)
{
    if (ok) {
        TFormFehler::Zeige(owner, QStringLiteral("Windows-Firewall Meldung"), erfolg);
        return;
    }
    TFormFehler::Zeige(owner, QStringLiteral("Windows-Firewall Meldung"),
                       QStringLiteral("Die Firewall-Regel konnte NICHT gesetzt werden!!!\n")
                           + fehler.section(QLatin1Char('\n'), 0, 0));
}
}

bool FirewallPortOeffnen(const QString &Name, int Port, QString *Fehler)
{
    return Firewall::setPort(Name, Port, true, Fehler);
}

bool FirewallPortSperren(const QString &Name, int Port, QString *Fehler)
{
    return Firewall::setPort(Name, Port, false, Fehler);
}

TFormWindowsFirewall::TFormWindowsFirewall(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormWindowsFirewall"));
    setWindowTitle(QStringLiteral("Windows Firewall"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(680, 442);

    // Builds each large flat button; autoDefault is off, so gaining focus never makes one of them
    // the Enter button.
    auto gross = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFlat(true);
        b->setFixedSize(393, 65);
        b->setAutoDefault(false);
        QFont f = b->font();
        f.setPointSize(12);
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    SBSetzen = gross(QStringLiteral("SBSetzen"), QStringLiteral("Windows Firewall Port 3050 öffnen"));
    SBSperren = gross(QStringLiteral("SBSperren"), QStringLiteral("Windows Firewall Port 3050 sperren"));
    connect(SBSetzen, &QPushButton::clicked, this, [this] { SBSetzenClick(); });
    connect(SBSperren, &QPushButton::clicked, this, [this] { SBSperrenClick(); });

    QHBoxLayout *knoepfe =
        Knoepfe::Zeile(this, {Knoepfe::Raum(), Knoepfe::Ok(BitBtnOK, Knoepfe::Schliesst(this, mrOk)),
                              HilfeKnopf(BitBtnHilfe).ohneAuto(), Knoepfe::Raum()});

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(SBSetzen, 0, Qt::AlignHCenter);
    layout->addSpacing(30);
    layout->addWidget(SBSperren, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(knoepfe);
}

void TFormWindowsFirewall::SBSetzenClick()
{
    QString fehler;
    const bool ok = FirewallPortOeffnen(kRegel, kPort, &fehler);
    Melde(this, ok, QStringLiteral("Port 3050 ist in der Windows-Firewall geöffnet!"), fehler);
}

void TFormWindowsFirewall::SBSperrenClick()
{
    QString fehler;
    const bool ok = FirewallPortSperren(kRegel, kPort, &fehler);
    Melde(this, ok, QStringLiteral("Port 3050 ist in der Windows-Firewall geschlossen!"), fehler);
}
