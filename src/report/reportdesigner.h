#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The modal editor of one template file: its four version fields and its XML.
// Saving writes the file only when the text is a template.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(const QString &path, QWidget *parent = nullptr);

    QLineEdit *EVersionMajor;
    QLineEdit *EVersionMinor;
    QLineEdit *EVersionRelease;
    QLineEdit *EVersionBuild;
    QPlainTextEdit *MemoXml;
    QLabel *LMeldung;
    QPushButton *BitBtnSpeichern;
    QPushButton *BitBtnSchliessen;

    QString fileName() const { return m_path; }
    // Writes the template; false (with the reason in LMeldung and a message)
    // when the text does not parse or the file cannot be written.
    bool Speichern();
    bool saved() const { return m_saved; }

private:
    QString m_path;
    bool m_saved = false;
    bool m_versionEdited = false;

    void leseVersion();
    void melde(const QString &text);
};
