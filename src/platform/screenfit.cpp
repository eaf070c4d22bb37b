#include "screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QScreen *screenOf(QWidget *w)
{
    if (QWidget *p = w->parentWidget())
        if (QScreen *s = p->window()->screen())
            return s;
    if (QScreen *s = w->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

// The window manager's frame around a window: its own, else as another shown
// window has it, none before any has been shown.
QMargins frameMargins(QWidget *w)
{
    // A window not yet shown may know its frame already (where the platform
    // draws it itself).
    if (w->windowHandle() && (w->isVisible() || !w->windowHandle()->frameMargins().isNull()))
        return w->windowHandle()->frameMargins();
    for (QWindow *t : QGuiApplication::topLevelWindows())
        if (t->isVisible() && !t->frameMargins().isNull())
            return t->frameMargins();
    return {};
}

class Watcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && !e->spontaneous()) {
            auto *w = static_cast<QWidget *>(o);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Dialog || type == Qt::Window || type == Qt::Sheet))
                ScreenFit::fit(w);
        }
        return false;
    }
};
}

void ScreenFit::install()
{
    static Watcher *watcher = nullptr;
    if (watcher || !qApp)
        return;
    watcher = new Watcher(qApp);
    qApp->installEventFilter(watcher);
}

QRect ScreenFit::room(QWidget *w)
{
    QScreen *screen = screenOf(w);
    if (!screen)
        return {};
    return screen->availableGeometry().marginsRemoved(frameMargins(w));
}

void ScreenFit::fit(QWidget *w)
{
    if (w->isMaximized() || w->isFullScreen())
        return;
    const QRect avail = room(w);
    if (avail.isEmpty())
        return;

    const QSize size = w->size();
    if (size.width() > avail.width() || size.height() > avail.height()) {
        const QSize target = size.boundedTo(avail.size());
        // A minimum larger than the room gives way: the layout squeezes and
        // the lists and text fields scroll.
        if (w->minimumWidth() > target.width() || w->minimumHeight() > target.height())
            w->setMinimumSize(w->minimumSize().boundedTo(target));
        const QPoint centre = w->geometry().center();
        w->resize(target);
        if (w->testAttribute(Qt::WA_Moved)) {
            QRect g(QPoint(), target);
            g.moveCenter(centre);
            w->move(g.topLeft());
        }
    }
    // A dialog not yet placed is centred by Qt inside the screen; one with a
    // place of its own is moved in where it sticks out.
    if (!w->testAttribute(Qt::WA_Moved))
        return;
    QRect g = w->geometry();
    if (g.right() > avail.right())
        g.moveRight(avail.right());
    if (g.bottom() > avail.bottom())
        g.moveBottom(avail.bottom());
    if (g.left() < avail.left())
        g.moveLeft(avail.left());
    if (g.top() < avail.top())
        g.moveTop(avail.top());
    if (g.topLeft() != w->geometry().topLeft())
        w->move(g.topLeft());
}
