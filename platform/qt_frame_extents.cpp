// Frame extents on X11: a window manager that supports _NET_REQUEST_FRAME_EXTENTS
// writes _NET_FRAME_EXTENTS on a window that is not yet mapped, so the program can
// size the client before the first map and the frame lands exactly on the asked
// rectangle. Without a window manager nothing answers and there is no frame.
#include "platform/qt_frame_extents.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The 32-bit items of a window property, empty when it is absent.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type) {
    std::vector<uint32_t> items;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr);
    if (!reply) return items;
    if (reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        items.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

// A window manager runs (its check window names itself) and answers the request.
bool WindowManagerAnswersRequests(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> checkWindow = Property(c, root, check, XCB_ATOM_WINDOW);
    if (checkWindow.empty()) return false;
    // A window manager that died leaves its property behind on the root, but not
    // the property on its own (destroyed) check window.
    if (Property(c, checkWindow[0], check, XCB_ATOM_WINDOW).empty()) return false;
    for (uint32_t atom : Property(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM))
        if (atom == request) return true;
    return false;
}

}  // namespace

bool QueryFrameExtents(QWidget* topLevel, FrameExtents* extents) {
    *extents = FrameExtents{};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;  // not on X11: no frame to account for
    xcb_connection_t* c = x11->connection();
    const xcb_window_t window = xcb_window_t(topLevel->winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || !window) return false;
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!WindowManagerAnswersRequests(c, screen->root, request)) return false;

    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    // The answer is a property change on our window; a window manager answers in
    // well under a millisecond, and a busy one is given a second.
    const xcb_atom_t frameExtents = Atom(c, "_NET_FRAME_EXTENTS");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<uint32_t> e = Property(c, window, frameExtents, XCB_ATOM_CARDINAL);
        if (e.size() == 4) {
            *extents = FrameExtents{int(e[0]), int(e[1]), int(e[2]), int(e[3])};
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
