/*
 * Dialog that edits where the main database lives: a radio group picks local file or server, with
 * fields for the server address and the database file. FormActivate fills the fields from the
 * settings of the running program, and the radio group enables or clears the address field. OK
 * writes all three settings through Einstellungen and closes only when every write succeeded,
 * telling the user to restart. While ShowModal runs, the global FormDatenbank points at the
 * dialog. A TeamViewer button opens the quick-support tool from the program folder.
 */
#include "vndatenbank.h"

#include "platform/seams.h"
#include "platform/einstellungen.h"
#include "varnodatmodib.h"
#include "vnfehler.h"
#include "vnformteile.h"
#include "platform/radiogroup.h"
#include "platform/limitedit.h"
#include "platform/dateiwahl.h"

#include <QFileInfo>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Non-null only while an instance's ShowModal is running; it is reset to null afterwards.
TFormDatenbank *FormDatenbank = nullptr;

TFormDatenbank::TFormDatenbank(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormDatenbank"));
    setWindowTitle(QStringLiteral("Varno-Datenbank"));
    // Only a title bar with a close button; no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(504, 284);

    // Index 0 is the local file and index 1 the server, matching g_DBModus, where "0" means local
    // and anything else means server.
    RGDB = new TRadioGroup(QStringLiteral("Datenbank"), {QStringLiteral("Lokal"), QStringLiteral("Entfernt ")}, 2, this);
    RGDB->setObjectName(QStringLiteral("RGDB"));
    RGDB->button(0)->setObjectName(QStringLiteral("RGDBLokal"));
    RGDB->button(1)->setObjectName(QStringLiteral("RGDBEntfernt"));

    LIPAdresse = new QLabel(QStringLiteral("IP-Adresse:"), this);
    LIPAdresse->setObjectName(QStringLiteral("LIPAdresse"));
    EditIPAdresse = new LimitEdit(this);
    EditIPAdresse->setObjectName(QStringLiteral("EditIPAdresse"));
    static_cast<LimitEdit *>(EditIPAdresse)->setLimit(100);
    SBIPAdresse = new QToolButton(this);
    SBIPAdresse->setObjectName(QStringLiteral("SBIPAdresse"));
    SBIPAdresse->setToolTip(QStringLiteral("IP-Adresse/Computernamen setzen"));
    SBIPAdresse->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    SBIPAdresse->setAutoRaise(true);

    LLV = new QLabel(QStringLiteral("Datei:"), this);
    LLV->setObjectName(QStringLiteral("LLV"));
    EditDatenbank = new LimitEdit(this);
    EditDatenbank->setObjectName(QStringLiteral("EditDatenbank"));
    static_cast<LimitEdit *>(EditDatenbank)->setLimit(100);
    SBDatei = new QToolButton(this);
    SBDatei->setObjectName(QStringLiteral("SBDatei"));
    SBDatei->setToolTip(QStringLiteral("Datenbank-Datei Auswählen"));
    SBDatei->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SBDatei->setAutoRaise(true);

    LGrund = new QLabel(this);
    LGrund->setObjectName(QStringLiteral("LGrund"));
    LGrund->setWordWrap(true);
    LGrund->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until ZeigeGrund is given a non-empty reason.
    LGrund->hide();

    SBTeamViewer = new QToolButton(this);
    SBTeamViewer->setObjectName(QStringLiteral("SBTeamViewer"));
    SBTeamViewer->setText(QStringLiteral("TeamViewer"));
    SBTeamViewer->setAutoRaise(true);

    // KnopfZeile fills BitBtnOK, BitBtnAbbrechen and BitBtnHilfe, and the OK connection at the end
    // of the constructor needs BitBtnOK to be set.
    QHBoxLayout *knoepfe = FormTeile::KnopfZeile(this, BitBtnOK, QStringLiteral("BitBtnOK"), BitBtnAbbrechen, BitBtnHilfe,
                                                 QStringLiteral("OK"), FormTeile::Anordnung::Rechts);
    // Puts the TeamViewer button at the left end, before the dialog buttons.
    knoepfe->insertWidget(0, SBTeamViewer);

    auto *felder = new QGridLayout;
    felder->addWidget(LIPAdresse, 0, 0);
    felder->addWidget(EditIPAdresse, 0, 1);
    felder->addWidget(SBIPAdresse, 0, 2);
    felder->addWidget(LLV, 1, 0);
    felder->addWidget(EditDatenbank, 1, 1);
    felder->addWidget(SBDatei, 1, 2);
    auto *haupt = new QVBoxLayout(this);
    haupt->addWidget(LGrund);
    haupt->addWidget(RGDB);
    haupt->addLayout(felder);
    haupt->addStretch();
    haupt->addLayout(knoepfe);

    connect(RGDB, &TRadioGroup::clicked, this, &TFormDatenbank::RGDBClick);
    connect(SBIPAdresse, &QToolButton::clicked, this, &TFormDatenbank::SBIPAdresseClick);
    connect(SBDatei, &QToolButton::clicked, this, &TFormDatenbank::SBDateiClick);
    connect(SBTeamViewer, &QToolButton::clicked, this, &TFormDatenbank::SBTeamViewerClick);
    // OK is not tied to accept, so a failed write leaves the dialog open with the user's entries
    // still in it.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] {
        // Closes with OK only when the settings were stored.
        if (BitBtnOKClick())
            done(mrOk);
    });
}

int TFormDatenbank::ShowModal()
{
    // The global is set for the whole modal run and cleared when it returns, so it never outlives
    // the visible dialog.
    FormDatenbank = this;
    const int r = VarnoFormular::ShowModal();
    FormDatenbank = nullptr;
    return r;
}

void TFormDatenbank::ZeigeGrund(const QString &grund)
{
    LGrund->setText(grund);
    // An empty reason hides the label, so no blank line is left above the radio group.
    LGrund->setVisible(!grund.isEmpty());
}

void TFormDatenbank::FormActivate()
{
    EditIPAdresse->setText(g_IPAdresse);
    EditDatenbank->setText(g_Datenbank);
    // A mode that does not parse as a number gives 0, which selects local. For example, " 1 "
    // trims to 1, so the address field is enabled and gets the focus.
    const int modus = g_DBModus.trimmed().toInt();
    RGDB->setItemIndex(modus);
    if (RGDB->itemIndex() != 0) {
        EditIPAdresse->setEnabled(true);
        LIPAdresse->setEnabled(true);
        EditIPAdresse->setFocus();
    } else {
        EditIPAdresse->setEnabled(false);
        LIPAdresse->setEnabled(false);
        EditDatenbank->setEnabled(true);
    }
}

void TFormDatenbank::RGDBClick()
{
    // Switching to local clears the address, so OK then stores an empty one. Switching back to
    // server does not restore the old address.
    if (RGDB->itemIndex() != 0) {
        EditIPAdresse->setEnabled(true);
        LIPAdresse->setEnabled(true);
    } else {
        EditIPAdresse->clear();
        EditIPAdresse->setEnabled(false);
        LIPAdresse->setEnabled(false);
    }
}

void TFormDatenbank::SBIPAdresseClick()
{
    // Fills in the loopback address, for a server running on this machine.
    EditIPAdresse->setText(QStringLiteral("127.0.0.1"));
}

void TFormDatenbank::SBDateiClick()
{
    // Starts on the database file set now, in its folder.
    const QFileInfo jetzt(EditDatenbank->text().trimmed());
    // The file picker opens in the folder of the current path only when that path is absolute; a
    // relative or empty path passes no folder. The current file name is preselected.
    const QString datei = Dateiwahl::oeffnen(this, Einstellungen::Wahl::Datenbank, QStringLiteral("Datenbank-Datei auswählen"),
                                             jetzt.isAbsolute() ? jetzt.absolutePath() : QString(),
                                             QStringLiteral("gdb-Dateien (*.gdb)"), jetzt.fileName());
    // A cancelled picker returns an empty string, which keeps the old path.
    if (!datei.isEmpty())
        EditDatenbank->setText(datei);
}

bool TFormDatenbank::BitBtnOKClick()
{
    // A negative index, which means no button is selected, is stored as "0", the same as local.
    const QString modus = QString::number(qMax(0, RGDB->itemIndex()));
    // The writes run in order (file, address, mode) and stop at the first failure, so earlier
    // settings may already be saved when a later one fails.
    const bool ok = Einstellungen::Datenbank.schreiben(EditDatenbank->text())
                    && Einstellungen::IPAdresse.schreiben(EditIPAdresse->text())
                    && Einstellungen::DBModus.schreiben(modus);
    if (!ok) {
        TFormFehler::Zeige(this, QStringLiteral("Datenbank-Meldung"),
                           QStringLiteral("Die Einstellungen konnten NICHT gespeichert werden!!!"));
        return false;
    }
    // The success notice reuses the error dialog with black text and its cancel button relabelled
    // OK. The new settings take effect only after a restart, because the connection is made at
    // start-up.
    TFormFehler f(this);
    f.setWindowTitle(QStringLiteral("Datenbank-Meldung"));
    f.LFehler->setText(QStringLiteral("Starten Sie bitte Varno neu!!!"));
    f.SetzeFarbe(Qt::black);
    f.BitBtnAbbrechen->setText(QStringLiteral("OK"));
    f.ShowModal();
    return true;
}

void TFormDatenbank::SBTeamViewerClick()
{
    // g_Ordner ends in "/", so the tool name is appended directly.
    const QString tool = g_Ordner + QStringLiteral("TeamViewerQS_de");
    if (QFile::exists(tool)) {
        // A running TeamViewer of this user is its own business here; the quick
        // support tool is opened beside it.
        OeffneDatei(tool, [dialog = QPointer<QWidget>(this)](const QString &fehler) {
            TFormFehler::Zeige(dialog, QStringLiteral("Fernwartung   ---   Meldung"), fehler);
        });
        return;
    }
    TFormFehler::Zeige(this, QStringLiteral("Fernwartung   ---   Meldung"),
                       QStringLiteral("Modul TeamViewerQS_de.exe") + QStringLiteral("\r\n") + QStringLiteral("ist NICHT vorhanden!"));
}
