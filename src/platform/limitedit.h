#pragma once
#include <QLineEdit>

// A line edit whose length limit is a typing limit: typing, pasting and
// dropping stop at the limit, but text the program sets is shown whole. A
// stored value longer than the limit is thus saved unchanged unless the user
// edits it; then it must be shortened before it can be saved.
class LimitEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LimitEdit(QWidget *parent = nullptr);
    LimitEdit(const QString &text, QWidget *parent = nullptr);

    void setLimit(int limit);
    int limit() const { return m_limit; }

    // The user changed the text and it is longer than the limit.
    bool zuLang() const;
    // The first such edit among the children of form (in focus order), or nullptr.
    static LimitEdit *ersteZuLange(QWidget *form);
    // German message naming the field (its label's text) and the limit.
    QString meldung() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class LimitValidator;
    int m_limit = 0;
    bool m_benutzer = false; // inside an event of the user
    QString m_gesetzt;        // the text as the program last set it
    QString m_vorher;        // text before the change being validated
};
