/*
 * Supplies icons that prefer the desktop theme and fall back to drawn ones. ausThema tries the
 * theme names in order and returns the first non-null icon. Otherwise it draws the fallback at 16,
 * 24, 32 and 48 pixels, so Qt can pick the nearest size. The drawings are laid out on a 32-unit
 * grid scaled by k = s / 32; at 16 pixels, k is 0.5.
 */
#include "icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QIcon ausThema(std::initializer_list<const char *> namen, QPixmap (*zeichne)(int))
{
    for (const char *n : namen) {
        const QIcon i = QIcon::fromTheme(QString::fromLatin1(n));
        if (!i.isNull())
            return i;
    }
    QIcon i;
    for (int s : {16, 24, 32, 48})
        i.addPixmap(zeichne(s));
    return i;
}

QPixmap leer(int s)
{
    // A new pixmap's content is undefined, so it is filled transparent before anything is drawn.
    QPixmap p(s, s);
    p.fill(Qt::transparent);
    return p;
}

QPixmap auge(int s)
{
    QPixmap pm = leer(s);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = s / 32.0;
    QPainterPath lid;
    lid.moveTo(2 * k, 16 * k);
    // Two quadratic curves run from the left corner to the right one over the top and back under
    // the bottom, giving the almond outline.
    lid.quadTo(16 * k, 2 * k, 30 * k, 16 * k);
    lid.quadTo(16 * k, 30 * k, 2 * k, 16 * k);
    p.setPen(QPen(QColor(40, 40, 40), std::max(1.0, 2.2 * k)));
    p.setBrush(Qt::white);
    p.drawPath(lid);
    p.setBrush(QColor(40, 90, 160));
    p.drawEllipse(QPointF(16 * k, 16 * k), 6 * k, 6 * k);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16 * k, 16 * k), 2.5 * k, 2.5 * k);
    return pm;
}

QPixmap drucker(int s)
{
    QPixmap pm = leer(s);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = s / 32.0;
    // The width is kept at least 1: at 16 pixels, 1.8 × 0.5 = 0.9 would be raised to 1.
    const QPen rand(QColor(40, 40, 40), std::max(1.0, 1.8 * k));
    p.setPen(rand);
    p.setBrush(Qt::white);
    // Drawing order matters: the body covers the lower part of the incoming sheet, and the
    // outgoing sheet lies over the body.
    p.drawRect(QRectF(9 * k, 3 * k, 14 * k, 10 * k));          // paper in
    p.setBrush(QColor(120, 130, 145));
    p.drawRoundedRect(QRectF(3 * k, 11 * k, 26 * k, 12 * k), 2 * k, 2 * k); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8 * k, 19 * k, 16 * k, 10 * k));         // paper out
    p.setBrush(QColor(60, 200, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(25 * k, 15 * k), 1.5 * k, 1.5 * k);
    return pm;
}
}

QIcon Icons::eye()
{
    return ausThema({"view-reveal-symbolic", "view-visible", "password-show-on", "visibility"}, auge);
}

QIcon Icons::printer()
{
    return ausThema({"document-print", "printer"}, drucker);
}

bool Icons::fromTheme(const QIcon &icon)
{
    // Only icons created by QIcon::fromTheme carry a name; those built from pixmaps have an empty
    // one.
    return !icon.name().isEmpty();
}
