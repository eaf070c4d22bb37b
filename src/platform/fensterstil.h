#pragma once
#include <QPalette>
#include <QString>
#include <QStringList>

// Window styles: Fusion with one named palette each.
namespace Fensterstil {
// The style of a fresh installation.
inline constexpr const char *Standard = "Amethyst Kamri";
// Names of all styles, sorted.
QStringList Namen();
bool Bekannt(const QString &name);
QPalette Palette(const QString &name);
// Applies the style to the whole program; false for an unknown name.
bool Anwenden(const QString &name);
// Name of the style applied last ("Windows" before any).
QString Aktiv();
}
