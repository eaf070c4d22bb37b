/*
 * Shows a text file read-only in a non-wrapping editor, and its context menu deletes the program
 * log. LadeDatei replaces the editor's text with what LeseText returns. That is empty when the
 * file cannot be opened, and otherwise the bytes decoded by the platform code-page helper. The
 * delete action always works on varno.log in the program folder: it reports the result, recreates
 * an empty file and reloads it, so the view then shows the empty log.
 */
#include "vnformlog.h"

#include "platform/codepage.h"
#include "varnodatmodib.h"
#include "vnfehler.h"
#include "vnformteile.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TFormLog::TFormLog(QWidget *owner)
    : VarnoFormular(owner)
{
    setObjectName(QStringLiteral("FormLog"));
    setWindowTitle(QStringLiteral("Varno-Log"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(592, 488);

    REProtokoll = new QTextEdit(this);
    REProtokoll->setObjectName(QStringLiteral("REProtokoll"));
    REProtokoll->setReadOnly(true);
    REProtokoll->setAcceptRichText(false);
    REProtokoll->setLineWrapMode(QTextEdit::NoWrap);
    REProtokoll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    REProtokoll->setContextMenuPolicy(Qt::CustomContextMenu);

    PMLog = new QMenu(this);
    PMLog->setObjectName(QStringLiteral("PMLog"));
    PMLogLoeschen = PMLog->addAction(QStringLiteral("Log-Datei Löschen"));
    PMLogLoeschen->setObjectName(QStringLiteral("PMLogLoeschen"));
    connect(PMLogLoeschen, &QAction::triggered, this, [this] { PMLogLoeschenClick(); });
    connect(REProtokoll, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PMLog->popup(REProtokoll->viewport()->mapToGlobal(pos)); });

    QHBoxLayout *knoepfe = Knoepfe::Zeile(
        this, {Knoepfe::Raum(), Knoepfe::Abbrechen(BitBtnAbbrechen, this).mitText(QStringLiteral("Abbrechen")).ohneAuto(),
               HilfeKnopf(BitBtnHilfe).ohneAuto(), Knoepfe::Raum()});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(REProtokoll, 1);
    layout->addLayout(knoepfe);
}

QString TFormLog::LeseText(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return CodePage::decodeText(f.readAll());
}

void TFormLog::LadeDatei(const QString &datei)
{
    REProtokoll->setPlainText(LeseText(datei));
}

void TFormLog::PMLogLoeschenClick()
{
    // Always the program log, also when the release notes are shown.
    const QString log = g_Ordner + QStringLiteral("varno.log");
    if (!QFile::remove(log)) {
        TFormFehler::Zeige(this, QStringLiteral("Fehler"), QStringLiteral("Datei konnte NICHT gelöscht werden !!!"));
        return;
    }
    TFormFehler::Zeige(this, QStringLiteral("Log - Datei Löschen"), QStringLiteral("Datei wurde erfolgreich gelöscht !!!"), Qt::black);
    QFile f(log);
    // Recreates the log as an empty file for later readers. If it already exists again or cannot
    // be opened, nothing is written.
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    LadeDatei(log);
}
