#pragma once
#include <QIcon>

// Icons of the desktop theme; where the theme has none, a drawn one, so that
// a button never shows an empty face.
namespace Icons {
QIcon eye();
QIcon printer();
// True when the icon came from the desktop theme.
bool fromTheme(const QIcon &icon);
}
