// Sizing and placing the analysis windows within the screen's free area.
#include "desktop/screen_fit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include "app/spot_window.h"

namespace {

// What the window manager adds around a window: borders and a title bar. The
// frame is not known before the window is shown, so a generous allowance
// keeps the whole window inside the strip it is given.
constexpr int kFrameWidth = 12;
constexpr int kFrameHeight = 40;

QRect QtRect(const Rect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The strips of `free` that the spot windows' column leaves: to its left and
// right at full height, above and below it at full width.
QList<QRect> StripsBeside(const QRect& free, const QRect& column) {
    return {QRect(QPoint(free.left(), free.top()), QPoint(column.left() - 1, free.bottom())),
            QRect(QPoint(column.right() + 1, free.top()), free.bottomRight()),
            QRect(free.topLeft(), QPoint(free.right(), column.top() - 1)),
            QRect(QPoint(free.left(), column.bottom() + 1), free.bottomRight())};
}

// The window's client size in `strip`, frame allowed for; empty when the
// strip cannot hold the window's minimum size.
QSize ClientSizeIn(const QRect& strip, const QSize& wanted, const QSize& minimum) {
    const QSize room(strip.width() - kFrameWidth, strip.height() - kFrameHeight);
    if (room.width() < minimum.width() || room.height() < minimum.height()) return {};
    return wanted.boundedTo(room);
}

// Centres a window of this client size, frame included, in `area`.
void PlaceIn(QWidget* window, const QSize& client, const QRect& area) {
    window->resize(client);
    QRect outer(QPoint(0, 0), client + QSize(kFrameWidth, kFrameHeight));
    outer.moveCenter(area.center());
    window->move(outer.topLeft());
}

int Area(const QSize& s) { return s.width() * s.height(); }

// The strip beside `column` where the window gets the largest client, and
// that size; false when no strip holds its minimum size.
bool LargestStrip(const QRect& free, const QRect& column, const QSize& wanted, const QSize& minimum,
                  QRect* strip, QSize* client) {
    *client = QSize();
    for (const QRect& candidate : StripsBeside(free, column)) {
        const QSize size = ClientSizeIn(candidate, wanted, minimum);
        if (!size.isEmpty() && (client->isEmpty() || Area(size) > Area(*client))) {
            *strip = candidate;
            *client = size;
        }
    }
    return !client->isEmpty();
}

// Both spot windows' places while either is open (the other opens topmost at
// its own place with a key press, over whatever lies there); null while
// neither is, and the whole screen is free.
QRect SpotWindowColumn() {
    if (!SpotWindowOpen(SpotKindF1) && !SpotWindowOpen(SpotKindF2)) return {};
    return QtRect(SpotWindowPlace(SpotKindF1)).united(QtRect(SpotWindowPlace(SpotKindF2)));
}

}  // namespace

void FitOnScreen(QWidget* window, const QSize& wanted) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect free = screen->availableGeometry();
    const QRect column = SpotWindowColumn();
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    QRect strip;
    QSize client;
    if (!column.isNull() && LargestStrip(free, column, wanted, minimum, &strip, &client)) {
        PlaceIn(window, client, strip);
        return;
    }
    // No spot window open, or no room beside them: on the screen at least,
    // centred, with a little room left for the window manager's frame.
    const QSize size = wanted.boundedTo(free.size() * 0.92);
    window->resize(size);
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(free.center());
    window->move(placed.topLeft());
}
