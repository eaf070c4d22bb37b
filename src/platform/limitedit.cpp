#include "limitedit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QValidator>

// Cuts what the user inserts so the text does not grow past the limit. Only
// inserted characters are dropped, never text that was there before.
class LimitValidator : public QValidator
{
public:
    explicit LimitValidator(LimitEdit *edit)
        : QValidator(edit)
        , m_edit(edit)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const int limit = m_edit->m_limit;
        const int vorher = int(m_edit->m_vorher.size());
        if (m_edit->m_benutzer && limit > 0 && input.size() > limit && input.size() > vorher) {
            const int zuviel = int(input.size()) - std::max(limit, vorher);
            const int ab = std::max(0, pos - zuviel);
            const int weg = pos - ab;
            input.remove(ab, weg);
            pos = ab;
            if (weg < zuviel) // cursor not behind the insertion: cut at the end
                input.truncate(std::max(limit, vorher));
        }
        return Acceptable;
    }

private:
    LimitEdit *m_edit;
};

LimitEdit::LimitEdit(QWidget *parent)
    : LimitEdit(QString(), parent)
{
}

LimitEdit::LimitEdit(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
    , m_vorher(text)
    , m_gesetzt(text)
{
    setValidator(new LimitValidator(this));
    // Not isModified(): a cut insertion resets that flag inside the line edit.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_vorher = t;
        if (!m_benutzer)
            m_gesetzt = t;
    });
}

void LimitEdit::setLimit(int limit) { m_limit = limit; }

bool LimitEdit::zuLang() const { return m_limit > 0 && text().size() > m_limit && text() != m_gesetzt; }

LimitEdit *LimitEdit::ersteZuLange(QWidget *form)
{
    if (!form)
        return nullptr;
    // Focus order, so the message names the first field the user meets.
    QWidget *w = form;
    const QList<LimitEdit *> alle = form->findChildren<LimitEdit *>();
    for (int i = 0; i <= alle.size() * 2 + 1 && w; ++i) {
        w = w->nextInFocusChain();
        if (w == form)
            break;
        if (auto *e = qobject_cast<LimitEdit *>(w); e && alle.contains(e) && e->zuLang())
            return e;
    }
    for (LimitEdit *e : alle)
        if (e->zuLang())
            return e;
    return nullptr;
}

QString LimitEdit::meldung() const
{
    QString feld;
    if (parentWidget()) {
        for (const QLabel *l : parentWidget()->findChildren<QLabel *>())
            if (l->buddy() == this) {
                feld = l->text();
                break;
            }
    }
    feld.remove(QLatin1Char('&'));
    feld = feld.trimmed();
    if (feld.endsWith(QLatin1Char(':')))
        feld.chop(1);
    if (feld.isEmpty())
        feld = objectName();
    return QStringLiteral("Der Text im Feld \u201E%1\u201C ist %2 Zeichen lang; erlaubt sind höchstens %3 Zeichen. "
                          "Bitte kürzen Sie ihn.")
        .arg(feld)
        .arg(text().size())
        .arg(m_limit);
}

namespace {
struct Benutzer
{
    explicit Benutzer(bool &flag)
        : m_flag(flag)
        , m_alt(flag)
    {
        m_flag = true;
    }
    ~Benutzer() { m_flag = m_alt; }
    bool &m_flag;
    bool m_alt;
};
}

void LimitEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter inserts nothing but may run a save that sets texts.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    Benutzer b(m_benutzer);
    QLineEdit::keyPressEvent(event);
}

void LimitEdit::inputMethodEvent(QInputMethodEvent *event)
{
    Benutzer b(m_benutzer);
    QLineEdit::inputMethodEvent(event);
}

void LimitEdit::dropEvent(QDropEvent *event)
{
    Benutzer b(m_benutzer);
    QLineEdit::dropEvent(event);
}

void LimitEdit::contextMenuEvent(QContextMenuEvent *event)
{
    Benutzer b(m_benutzer);
    QLineEdit::contextMenuEvent(event);
}

void LimitEdit::mouseReleaseEvent(QMouseEvent *event)
{
    Benutzer b(m_benutzer); // middle-button paste of the selection
    QLineEdit::mouseReleaseEvent(event);
}
