#include "dateiwahl.h"

#include "seams.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Dateiwahl {

namespace {
QString mitName(const QString &ordner, const QString &name)
{
    return name.isEmpty() ? ordner : QDir(ordner).filePath(name);
}

Frage &frage()
{
    static Frage f;
    return f;
}

// Without the program's question dialog (the update program, the report
// layer's own tests).
bool frageBox(QWidget *parent, const QString &titel, const QString &text)
{
    QMessageBox box(QMessageBox::Question, titel, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box.setDefaultButton(QMessageBox::No);
    return Seams::get().showModal(&box) == QMessageBox::Yes;
}
}

QString endung(const QString &filter)
{
    static const QRegularExpression muster(QStringLiteral("\\*\\.(\\w+)"));
    return muster.match(filter).captured(1);
}

QString mitEndung(const QString &datei, const QString &endung)
{
    if (datei.isEmpty() || endung.isEmpty())
        return datei;
    const QString mit = QLatin1Char('.') + endung;
    return datei.endsWith(mit, Qt::CaseInsensitive) ? datei : datei + mit;
}

void setzeFrage(Frage f)
{
    frage() = std::move(f);
}

QString start(const Einstellungen::Text &wahl, const QString &ordner, const QString &name)
{
    const QString eigen = ordner.trimmed();
    if (!eigen.isEmpty() && QFileInfo(eigen).isDir())
        return mitName(eigen, name);
    const QString zuletzt = wahl.lesen();
    if (!zuletzt.isEmpty() && QFileInfo(zuletzt).isDir())
        return mitName(zuletzt, name);
    const QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!dokumente.isEmpty() && QFileInfo(dokumente).isDir())
        return mitName(dokumente, name);
    return mitName(QDir::homePath(), name);
}

void merke(const Einstellungen::Text &wahl, const QString &gewaehlt, bool istOrdner)
{
    if (gewaehlt.isEmpty())
        return;
    const QFileInfo fi(gewaehlt);
    wahl.schreiben(istOrdner ? fi.absoluteFilePath() : fi.absolutePath());
}

QString oeffnen(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                const QString &filter, const QString &name, Endung mit)
{
    QString datei = Seams::get().openFileName(parent, titel, start(wahl, ordner, name), filter);
    // A file that exists is taken as chosen, whatever its name.
    if (mit == Endung::Ergaenzen && !QFileInfo::exists(datei))
        datei = mitEndung(datei, endung(filter));
    merke(wahl, datei);
    return datei;
}

QString speichern(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                  const QString &name, const QString &filter, const QString &frageTitel)
{
    // The seam asks nothing about overwriting: the name typed is not the one
    // written when the extension is still to come.
    QString datei = mitEndung(Seams::get().saveFileName(parent, titel, start(wahl, ordner, name), filter), endung(filter));
    if (datei.isEmpty())
        return datei;
    merke(wahl, datei);
    if (QFileInfo::exists(datei)) {
        const QString text = QStringLiteral("Die Datei %1 ist bereits vorhanden. Wollen Sie sie ersetzen ?")
                                 .arg(QDir::toNativeSeparators(datei));
        const QString caption = frageTitel.isEmpty() ? titel : frageTitel;
        if (!(frage() ? frage()(parent, caption, text) : frageBox(parent, caption, text)))
            return QString();
    }
    return datei;
}

QString ordner(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner)
{
    const QString gewaehlt = Seams::get().directory(parent, titel, start(wahl, ordner));
    merke(wahl, gewaehlt, true);
    return gewaehlt;
}
}
