/*
 * Provides a modal plain-text editor for one template file, with four numeric version fields above
 * it. The constructor reads the file as UTF-8 into the editor and fills the version fields from
 * the parsed text. Speichern parses the text again, replaces the version in the XML only when a
 * field was typed into, writes the file through QSaveFile and reloads the fields from what was
 * written. Errors appear both in the status label and in a message box.
 */
#include "reportdesigner.h"

#include "reportfile.h"

#include "platform/knopfzeile.h"
#include "platform/seams.h"

#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QFileInfo>
#include <QVBoxLayout>

ReportDesigner::ReportDesigner(const QString &path, QWidget *parent)
    : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("Report-Designer - ") + QFileInfo(path).fileName());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(900, 760);

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // Each field accepts only whole numbers from 0 to 999999 while typing.
        e->setValidator(new QIntValidator(0, 999999, e));
        e->setMaximumWidth(80);
        // textEdited fires only when the user types, not on setText, so leseVersion filling the
        // fields does not count as an edit.
        connect(e, &QLineEdit::textEdited, this, [this] { m_versionEdited = true; });
        return e;
    };
    EVersionMajor = edit("EVersionMajor");
    EVersionMinor = edit("EVersionMinor");
    EVersionRelease = edit("EVersionRelease");
    EVersionBuild = edit("EVersionBuild");
    MemoXml = new QPlainTextEdit(this);
    MemoXml->setObjectName(QStringLiteral("MemoXml"));
    MemoXml->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoXml->setLineWrapMode(QPlainTextEdit::NoWrap);
    LMeldung = new QLabel(this);
    LMeldung->setObjectName(QStringLiteral("LMeldung"));
    LMeldung->setWordWrap(true);
    QHBoxLayout *buttons = Knoepfe::Zeile(
        this, {Knoepfe::Eigener(BitBtnSpeichern, QStringLiteral("BitBtnSpeichern"), QStringLiteral("&Speichern"),
                                [this] { Speichern(); }),
               Knoepfe::Eigener(BitBtnSchliessen, QStringLiteral("BitBtnSchliessen"), QStringLiteral("S&chließen"),
                                [this] { accept(); })});
    // The status label takes the free width to the left of the two buttons.
    buttons->insertWidget(0, LMeldung, 1);

    auto *versions = new QHBoxLayout;
    versions->addWidget(new QLabel(QStringLiteral("Version:"), this));
    for (QLineEdit *e : {EVersionMajor, EVersionMinor, EVersionRelease, EVersionBuild})
        versions->addWidget(e);
    versions->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(versions);
    lay->addWidget(MemoXml, 1);
    lay->addLayout(buttons);


    // If the file cannot be opened, the editor stays empty and the label shows the reason.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        MemoXml->setPlainText(QString::fromUtf8(f.readAll()));
    else
        LMeldung->setText(path + QStringLiteral(": ") + f.errorString());
    leseVersion();
}

void ReportDesigner::leseVersion()
{
    ReportModel::Template t;
    // A text that does not parse leaves both the fields and the edited flag unchanged.
    if (!ReportFile::parse(MemoXml->toPlainText().toUtf8(), t))
        return;
    EVersionMajor->setText(t.versionMajor);
    EVersionMinor->setText(t.versionMinor);
    EVersionRelease->setText(t.versionRelease);
    EVersionBuild->setText(t.versionBuild);
    // Cleared here, so a later save keeps the version in the text unless the user types into a
    // field again.
    m_versionEdited = false;
}

void ReportDesigner::melde(const QString &text)
{
    LMeldung->setText(text);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Report-Designer"), text, QMessageBox::Ok, this);
    Seams::get().showModal(&box);
}

bool ReportDesigner::Speichern()
{
    QByteArray xml = MemoXml->toPlainText().toUtf8();
    QString error;
    ReportModel::Template t;
    if (!ReportFile::parse(xml, t, &error, QFileInfo(m_path).absolutePath())) {
        melde(QStringLiteral("Der Report wurde NICHT gespeichert: ") + error);
        return false;
    }
    // Edited version fields win over the text's.
    if (m_versionEdited) {
        // The typed fields replace the version in the XML; an empty result is taken as failure.
        xml = ReportFile::withVersion(xml, {EVersionMajor->text(), EVersionMinor->text(), EVersionRelease->text(),
                                            EVersionBuild->text()}, &error);
        if (xml.isEmpty()) {
            melde(QStringLiteral("Der Report wurde NICHT gespeichert: ") + error);
            return false;
        }
    }
    QSaveFile f(m_path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old template in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit()) {
        melde(QStringLiteral("Der Report wurde NICHT gespeichert: ") + m_path + QStringLiteral(": ") + f.errorString());
        return false;
    }
    // The editor then shows exactly the bytes written, including any replaced version, and the
    // fields are read back from them.
    MemoXml->setPlainText(QString::fromUtf8(xml));
    leseVersion();
    LMeldung->setText(QStringLiteral("Gespeichert."));
    // Once any save has succeeded, saved() stays true for the rest of the dialog's life;
    // designReport returns this value.
    m_saved = true;
    return true;
}
