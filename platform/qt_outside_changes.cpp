// Qt backend: what other X clients do to our native windows behind Qt's back (a script,
// a broken window manager, `xdotool windowclose` or `windowsize`).
//
// Destruction: Qt does not notice and keeps a frame with nothing on screen. The server's
// DestroyNotify is caught and the frame is closed as its close box would close it: the
// main window ends the program, a spot window goes through its usual teardown.
//
// Size: without a window manager nobody enforces the maximum size a frame announces, and
// Qt follows whatever size the server reports, allocating a backing store and GL buffers
// for it. A ConfigureNotify past the limit is therefore kept from Qt and the window is
// configured back to the limit at once; Qt only sees the size that follows.
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <algorithm>

#include "platform/qt_frame.h"

namespace {
QtFrame* FrameUsing(xcb_window_t window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = dynamic_cast<QtFrame*>(widget); frame && frame->UsesNativeWindow(window))
            return frame;
    return nullptr;
}

// True when the event announced a size past the limit and was answered by a
// configure request for the limit.
bool TakeBackOversize(const xcb_configure_notify_event_t& configured) {
    const int largest = MaxWindowSide();
    if (configured.width <= largest && configured.height <= largest) return false;
    QtFrame* frame = FrameUsing(configured.window);
    if (!frame || frame->internalWinId() != configured.window) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t* connection = x11->connection();
    const uint32_t size[] = {uint32_t(std::min<int>(configured.width, largest)),
                             uint32_t(std::min<int>(configured.height, largest))};
    xcb_configure_window(connection, configured.window,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection);
    return true;
}

class OutsideChangeWatcher : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_DESTROY_NOTIFY: {
                const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
                if (QtFrame* frame = FrameUsing(destroyed->window)) frame->LoseNativeWindow();
                return false;  // Qt may have its own business with the event
            }
            case XCB_CONFIGURE_NOTIFY:
                return TakeBackOversize(
                    *reinterpret_cast<const xcb_configure_notify_event_t*>(event));
            default: return false;
        }
    }
};
}  // namespace

void WatchForOutsideChanges() {
    static OutsideChangeWatcher* watcher = nullptr;
    if (watcher) return;
    watcher = new OutsideChangeWatcher;
    QCoreApplication::instance()->installNativeEventFilter(watcher);
}
