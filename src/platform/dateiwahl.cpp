/*
 * Provides file and folder choosers that start in a fitting folder, remember the last folder per
 * settings key and add a filter's extension. start picks where a chooser opens, Seams supplies the
 * chooser itself and merke stores the folder the user ended in. speichern loops until the user
 * gives a new name, agrees to replace an existing file, or cancels. The replace question goes to
 * the function set by setzeFrage, or to a plain box when none is set. waehleVorhandene is the open
 * dialog that completes a typed name with the extension before Qt checks that the file exists.
 */
#include "dateiwahl.h"

#include "seams.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Dateiwahl {

namespace {
QString mitName(const QString &ordner, const QString &name)
{
    // With no name the folder itself is the start; otherwise the two are joined, so "C:/Daten" and
    // "a.pdf" give "C:/Daten/a.pdf".
    return name.isEmpty() ? ordner : QDir(ordner).filePath(name);
}

Frage &frage()
{
    // One question function serves the whole program. setzeFrage replaces it, and while it is
    // empty speichern uses frageBox.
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
    // No is the default, so pressing Enter never replaces a file.
    box.setDefaultButton(QMessageBox::No);
    return Seams::get().showModal(&box) == QMessageBox::Yes;
}
}

QString endung(const QString &filter)
{
    // Only the first "*.x" in the filter counts, so "PDF-Dateien (*.pdf *.xps)" gives "pdf". Only
    // word characters match, so "*.*" gives an empty extension.
    static const QRegularExpression muster(QStringLiteral("\\*\\.(\\w+)"));
    return muster.match(filter).captured(1);
}

QString mitEndung(const QString &datei, const QString &endung)
{
    if (datei.isEmpty() || endung.isEmpty())
        return datei;
    const QString mit = QLatin1Char('.') + endung;
    // The comparison ignores case, so "Lauf.PDF" with "pdf" stays as it is, while "2. Lauf"
    // becomes "2. Lauf.pdf".
    return datei.endsWith(mit, Qt::CaseInsensitive) ? datei : datei + mit;
}

QString vorhandenMitEndung(const QString &datei, const QString &endung)
{
    // A name that exists, a folder included, is kept as typed; only a missing name is tried with
    // the extension.
    if (datei.isEmpty() || QFileInfo::exists(datei))
        return datei;
    const QString mit = mitEndung(datei, endung);
    // The completed name must be a file, not a folder. Otherwise the typed name goes back
    // unchanged, and the dialog then reports it as missing.
    return QFileInfo(mit).isFile() ? mit : datei;
}

namespace {
// Qt's dialog refuses a typed name that names no file before anyone else
// sees it; the name is completed on its way there.
class OeffnenMitEndung : public QFileDialog
{
public:
    OeffnenMitEndung(QWidget *parent, const QString &titel, const QString &start, const QString &filter,
                     const QString &endung)
        : QFileDialog(parent, titel, QString(), filter)
        , m_endung(endung)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile makes the base accept refuse any name that is not a file, which is why
        // accept below completes the name before that check.
        setFileMode(QFileDialog::ExistingFile);
        const QFileInfo fi(start);
        // A start folder opens with nothing selected; a start file opens in its folder with its
        // name preselected.
        if (fi.isDir()) {
            setDirectory(start);
        } else {
            setDirectory(fi.absolutePath());
            selectFile(fi.fileName());
        }
    }

    void accept() override
    {
        const QStringList gewaehlt = selectedFiles();
        // Completion is tried only when exactly one name is selected.
        if (gewaehlt.size() == 1) {
            const QString datei = vorhandenMitEndung(gewaehlt.first(), m_endung);
            if (datei != gewaehlt.first()) {
                // The dialog leaves the name field alone while it has the focus.
                if (QWidget *w = focusWidget())
                    w->clearFocus();
                // This puts the completed name in the name field, so the base accept sees an
                // existing file.
                selectFile(datei);
            }
        }
        QFileDialog::accept();
    }

private:
    QString m_endung;
};
}

QString waehleVorhandene(QWidget *parent, const QString &titel, const QString &start, const QString &filter,
                         const QString &endung)
{
    OeffnenMitEndung d(parent, titel, start, filter, endung);
    if (d.exec() != QDialog::Accepted)
        return QString();
    // Empty when cancelled; otherwise the one selected file.
    return d.selectedFiles().value(0);
}

void setzeFrage(Frage f)
{
    frage() = std::move(f);
}

QString start(const Einstellungen::Text &wahl, const QString &ordner, const QString &name)
{
    // The order is the chooser's own folder, the remembered folder, the documents folder, then the
    // home folder. Each of the first three counts only if it exists as a folder.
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
    // For a file its folder is stored, and for a folder the folder itself, so the next start opens
    // there either way.
    wahl.schreiben(istOrdner ? fi.absoluteFilePath() : fi.absolutePath());
}

QString oeffnen(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                const QString &filter, const QString &name, Endung mit)
{
    const QString beginn = start(wahl, ordner, name);
    // Ergaenzen has the dialog complete a typed name with the filter's first extension; Lassen
    // takes the name as the chooser returns it.
    const QString datei = mit == Endung::Ergaenzen
                              ? Seams::get().openFileNameMitEndung(parent, titel, beginn, filter, endung(filter))
                              : Seams::get().openFileName(parent, titel, beginn, filter);
    // merke stores nothing when the user cancelled, since the name is then empty.
    merke(wahl, datei);
    return datei;
}

QString speichern(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner,
                  const QString &name, const QString &filter, const QString &frageTitel)
{
    QString beginn = start(wahl, ordner, name);
    for (;;) {
        // The seam asks nothing about overwriting: the name typed is not the one
        // written when the extension is still to come.
        const QString datei = mitEndung(Seams::get().saveFileName(parent, titel, beginn, filter), endung(filter));
        // On cancel, mitEndung leaves the empty name empty, so it is returned here.
        if (datei.isEmpty())
            return datei;
        // The folder is remembered before the replace question, whatever the answer.
        merke(wahl, datei);
        // A name that does not exist yet needs no question.
        if (!QFileInfo::exists(datei))
            return datei;
        const QString text = QStringLiteral("Die Datei %1 ist bereits vorhanden. Wollen Sie sie ersetzen ?")
                                 .arg(QDir::toNativeSeparators(datei));
        const QString caption = frageTitel.isEmpty() ? titel : frageTitel;
        // A set question function takes precedence over frageBox; the file is replaced only on
        // yes.
        if (frage() ? frage()(parent, caption, text) : frageBox(parent, caption, text))
            return datei;
        // No: back to the chooser, on the name refused, as the desktop's own dialog stays open.
        beginn = datei;
    }
}

QString ordner(QWidget *parent, const Einstellungen::Text &wahl, const QString &titel, const QString &ordner)
{
    // start without a name gives a folder, and merke with istOrdner stores the chosen folder
    // itself.
    const QString gewaehlt = Seams::get().directory(parent, titel, start(wahl, ordner));
    merke(wahl, gewaehlt, true);
    return gewaehlt;
}
}
