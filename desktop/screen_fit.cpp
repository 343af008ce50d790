// Sizing and placing the analysis windows within the screen's free area.
#include "desktop/screen_fit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

void FitOnScreen(QWidget* window, const QSize& wanted) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    // A little room is left for the window manager's frame and title bar.
    const QRect free = screen->availableGeometry();
    const QSize size = wanted.boundedTo(free.size() * 0.92);
    window->resize(size);
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(free.center());
    window->move(placed.topLeft());
}
