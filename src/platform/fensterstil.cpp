/*
 * Keeps a fixed table of named colour sets and turns one of them into a QPalette built on the
 * Fusion style's standard palette. Palette builds the palette for a name. Anwenden sets Fusion and
 * that palette on the whole application and records the name, which Aktiv reports. Names are
 * matched exactly, case included, while Namen lists them sorted without regard to case.
 */
#include "fensterstil.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {
// One row of kStile: a style name and its colours as QRgb values, one for each palette role that
// Palette sets.
struct Farben
{
    const char *name;
    QRgb window, windowText, base, alternateBase, text, button, buttonText, highlight, highlightedText;
};

// "Windows" is the plain system look; the others follow the colours of their names.
const Farben kStile[] = {
    {"Amethyst Kamri", 0xe6e0ee, 0x2b2238, 0xfbf9fd, 0xefe9f5, 0x2b2238, 0xd9cfe6, 0x2b2238, 0x7b5aa6, 0xffffff},
    {"Aqua Light Slate", 0xdde6ea, 0x1e2d36, 0xf7fafb, 0xe8eff2, 0x1e2d36, 0xc9d8de, 0x1e2d36, 0x3f8fb0, 0xffffff},
    {"Carbon", 0x2e2e2e, 0xe0e0e0, 0x1f1f1f, 0x292929, 0xe6e6e6, 0x3a3a3a, 0xe0e0e0, 0x4f8fd6, 0xffffff},
    {"Charcoal Dark Slate", 0x35393d, 0xdde1e4, 0x25282b, 0x2f3336, 0xe3e6e8, 0x44494e, 0xdde1e4, 0x5d8aa8, 0xffffff},
    {"Cobalt XEMedia", 0x1e2b3c, 0xd7e3f0, 0x15202d, 0x1b2837, 0xdfe9f4, 0x2a3b50, 0xd7e3f0, 0x2f73c2, 0xffffff},
    {"Emerald Light Slate", 0xdfe8e2, 0x1c2e23, 0xf8fbf9, 0xe9f1ec, 0x1c2e23, 0xcbdcd1, 0x1c2e23, 0x2f9a5c, 0xffffff},
    {"Golden Graphite", 0x3a3631, 0xeee3cc, 0x2a2723, 0x332f2b, 0xf1e8d6, 0x4a443d, 0xeee3cc, 0xc49a2c, 0x1a1a1a},
    {"Iceberg Classico", 0xe4edf3, 0x1b2a36, 0xffffff, 0xedf3f7, 0x1b2a36, 0xd2e0ea, 0x1b2a36, 0x4d8fc4, 0xffffff},
    {"Lavender Classico", 0xe9e4f1, 0x2a2336, 0xffffff, 0xf1edf6, 0x2a2336, 0xdcd4e8, 0x2a2336, 0x8a6cc1, 0xffffff},
    {"Light", 0xf3f3f3, 0x1a1a1a, 0xffffff, 0xf7f7f7, 0x1a1a1a, 0xe6e6e6, 0x1a1a1a, 0x0078d7, 0xffffff},
    {"Luna", 0xece9d8, 0x000000, 0xffffff, 0xf4f2e8, 0x000000, 0xdcd8c3, 0x000000, 0x316ac5, 0xffffff},
    {"Obsidian", 0x262a2e, 0xd6dade, 0x1a1d20, 0x22262a, 0xdfe2e5, 0x343a40, 0xd6dade, 0x6a8f3a, 0xffffff},
    {"Ruby Graphite", 0x3b3435, 0xf0dfe1, 0x2a2425, 0x342d2e, 0xf3e6e8, 0x4b4244, 0xf0dfe1, 0xb0303e, 0xffffff},
    {"Sapphire Kamri", 0xdfe5ef, 0x1c2536, 0xf9fbfd, 0xebeff6, 0x1c2536, 0xcbd6e7, 0x1c2536, 0x3a62a8, 0xffffff},
    {"Silver", 0xe8e8ea, 0x202024, 0xffffff, 0xf1f1f3, 0x202024, 0xd6d6da, 0x202024, 0x6b7c93, 0xffffff},
    {"Sky", 0xe3f0fa, 0x132a3d, 0xffffff, 0xedf6fc, 0x132a3d, 0xcde4f5, 0x132a3d, 0x3399dd, 0xffffff},
    {"Slate Classico", 0xe2e5e8, 0x1f262d, 0xffffff, 0xeceef0, 0x1f262d, 0xd0d5da, 0x1f262d, 0x5a6f85, 0xffffff},
    {"Smokey Quartz Kamri", 0xe6e1dc, 0x2d2620, 0xfbf9f7, 0xefebe7, 0x2d2620, 0xd8d0c8, 0x2d2620, 0x8c7562, 0xffffff},
    {"Tablet Light", 0xf7f7f7, 0x222222, 0xffffff, 0xfafafa, 0x222222, 0xececec, 0x222222, 0x2d89ef, 0xffffff},
    {"Turquoise Gray", 0xdfe5e5, 0x1e2c2c, 0xf8fbfb, 0xe9efef, 0x1e2c2c, 0xcad7d7, 0x1e2c2c, 0x2aa198, 0xffffff},
    {"Windows", 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Name last applied by Anwenden. It starts as "Windows", the entry whose palette is Fusion's own.
QString g_aktiv = QStringLiteral("Windows");

// Linear search of kStile with an exact, case-sensitive comparison. It returns nullptr when no row
// carries the name, which Bekannt and Palette rely on.
const Farben *finde(const QString &name)
{
    for (const Farben &f : kStile)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}
}

QStringList Fensterstil::Namen()
{
    QStringList n;
    for (const Farben &f : kStile)
        n << QString::fromLatin1(f.name);
    // Sorted only for display, so the row order of kStile does not matter; e.g. "Light" comes
    // before "Luna", and "Windows" comes last.
    n.sort(Qt::CaseInsensitive);
    return n;
}

bool Fensterstil::Bekannt(const QString &name)
{
    return finde(name) != nullptr;
}

QPalette Fensterstil::Palette(const QString &name)
{
    // A throwaway Fusion style supplies the base palette, so every role not set below keeps
    // Fusion's value. The style is deleted at once because only its palette is needed; if it
    // cannot be created, a default QPalette is used instead.
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QPalette p = fusion ? fusion->standardPalette() : QPalette();
    delete fusion;
    const Farben *f = finde(name);
    // Unknown names and "Windows" both get the unchanged Fusion palette, so the all-zero row of
    // "Windows" is never read.
    if (!f || QLatin1String(f->name) == QLatin1String("Windows"))
        return p;
    const QColor window(f->window), text(f->text), buttonText(f->buttonText);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, QColor(f->windowText));
    p.setColor(QPalette::Base, QColor(f->base));
    p.setColor(QPalette::AlternateBase, QColor(f->alternateBase));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(f->button));
    p.setColor(QPalette::ButtonText, buttonText);
    p.setColor(QPalette::Highlight, QColor(f->highlight));
    p.setColor(QPalette::HighlightedText, QColor(f->highlightedText));
    p.setColor(QPalette::ToolTipBase, QColor(f->base));
    p.setColor(QPalette::ToolTipText, text);
    // Placeholder text is derived from the text colour: darker(150) when the window is dark
    // (lightness below 128), lighter(250) when it is light.
    p.setColor(QPalette::PlaceholderText, window.lightness() < 128 ? text.darker(150) : text.lighter(250));
    // Disabled texts halfway between text and background.
    auto mitte = [](const QColor &a, const QColor &b) {
        // Channel-wise mean, rounded down: e.g. (255,255,255) and (0,0,0) give (127,127,127).
        return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
    };
    // These calls override the text colours set above for all groups, but only in the Disabled
    // group.
    p.setColor(QPalette::Disabled, QPalette::WindowText, mitte(QColor(f->windowText), window));
    p.setColor(QPalette::Disabled, QPalette::Text, mitte(text, QColor(f->base)));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, mitte(buttonText, QColor(f->button)));
    return p;
}

bool Fensterstil::Anwenden(const QString &name)
{
    if (!Bekannt(name))
        return false;
    // QApplication takes ownership of the new style. Fusion is set for every name, "Windows"
    // included, so styles differ only in their palette.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(Palette(name));
    // Recorded only after a known name was applied; a false return leaves style, palette and Aktiv
    // unchanged.
    g_aktiv = name;
    return true;
}

QString Fensterstil::Aktiv()
{
    return g_aktiv;
}
