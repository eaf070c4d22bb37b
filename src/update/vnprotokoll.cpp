/*
 * Provides the read-only text viewer shared by the log and release-notes dialogs: a plain-text
 * edit over a button row. LeseText decodes a whole file through CodePage, and LadeDatei then puts
 * the result into the view. The wrapping flag decides both the line wrap and the scroll-bar
 * policy.
 */
#include "vnprotokoll.h"

#include "varnoupdatedatmod.h"

#include "platform/codepage.h"
#include "platform/knopfzeile.h"
#include "platform/modalresult.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace VarnoUpdate {

bool LeseText(const QString &datei, QString *text)
{
    QFile f(datei);
    // A missing or unreadable file returns false and leaves text untouched.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = CodePage::decodeText(f.readAll());
    return true;
}

TextAnzeige::TextAnzeige(QWidget *owner, const QString &name, bool umbrechen)
    : UpdateDialog(owner)
{
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(760, 520);

    REProtokoll = new QTextEdit(this);
    REProtokoll->setObjectName(QStringLiteral("REProtokoll"));
    REProtokoll->setReadOnly(true);
    REProtokoll->setAcceptRichText(false);
    REProtokoll->setLineWrapMode(umbrechen ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Wrapping views always show both scroll bars; non-wrapping views show them only when needed.
    const Qt::ScrollBarPolicy leisten = umbrechen ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    REProtokoll->setHorizontalScrollBarPolicy(leisten);
    REProtokoll->setVerticalScrollBarPolicy(leisten);

    Knoepfe = Knoepfe::Zeile(this, {Knoepfe::Raum(),
                                    Knoepfe::Abbrechen(BitBtnAbbrechen, this).mitText(QStringLiteral("Abbrechen")),
                                    HilfeKnopf(BitBtnHilfe)});
    auto *l = new QVBoxLayout(this);
    l->addWidget(REProtokoll);
    l->addLayout(Knoepfe);
}

bool TextAnzeige::LadeDatei(const QString &datei)
{
    QString text;
    if (!LeseText(datei, &text))
        return false;
    // The text is set as plain text, so any markup in the file shows literally.
    REProtokoll->setPlainText(text);
    return true;
}

TFormProtokoll::TFormProtokoll(QWidget *owner)
    : TextAnzeige(owner, QStringLiteral("FormProtokoll"), false)
{
    setWindowTitle(QStringLiteral("Varno-Update Protokoll"));
}
}
