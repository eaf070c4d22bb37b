/*
 * Builds and appends the update log's lines: each text gets a date and time prefix, a batch shares
 * one time stamp from the Seams clock, and the whole batch goes to LogDatei in one append.
 */
#include "updatelog.h"

#include "updateglobals.h"

#include "platform/logdatei.h"
#include "platform/seams.h"

#include <QDir>
#include <QFile>

QString VarnoUpdate::UpdateLogDatei()
{
    return UpdateOrdner() + QStringLiteral("varnoupdate.log");
}

QString VarnoUpdate::UpdateLogZeile(const QDateTime &zeit, const QString &text)
{
    return zeit.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("   ")
           + zeit.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("   ") + text;
}

bool VarnoUpdate::SchreibeUpdateLog(const QString &text)
{
    return SchreibeUpdateLog(QStringList{text});
}

bool VarnoUpdate::SchreibeUpdateLog(const QStringList &texte)
{
    // An empty list writes nothing and counts as success.
    if (texte.isEmpty())
        return true;
    // Creates the update folder first, so the append has a folder to write into even when it does
    // not exist yet.
    QDir().mkpath(UpdateOrdner());
    const QDateTime zeit = Seams::get().now();
    QString alles;
    for (const QString &t : texte)
        alles += UpdateLogZeile(zeit, t) + QLatin1Char('\n');
    return LogDatei::Anhaengen(UpdateLogDatei(), alles);
}
