#pragma once

#include <QRect>

class QWidget;

// Keeps every window of the program inside the available area of its screen:
// a window larger than the room shrinks to it (its layout squeezes, lists
// scroll), and one that would stick out moves in. Runs on the first show of
// each top-level window, before it appears.
namespace ScreenFit {
// Watches the application's windows from now on (once per program).
void install();
// Fits one window now.
void fit(QWidget *window);
// The room a window has on its screen: the available area less the window
// manager's frame; empty when there is no screen.
QRect room(QWidget *window);
}
