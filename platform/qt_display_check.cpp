// The display check before Qt starts. An X display is tried with the same library and
// the same parsing of the name that Qt's X11 plugin uses, so whatever fails here would
// have failed there; a Wayland display is a Unix socket that a compositor listens on.
#include "platform/qt_display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string XDisplayProblem(const std::string& display) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    const int failure = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    switch (failure) {
        case 0: return "";
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "DISPLAY=" + Quoted(display) +
                   " is not an X display name (the form is [host]:number[.screen])";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "the X display " + Quoted(display) + " has no such screen";
        default: break;
    }
    std::string problem = "the X display " + Quoted(display) +
                          " cannot be reached: no X server answers there, or it refused the "
                          "connection";
    // "host:N" is what SSH forwarding sets; it stays behind when the session ends.
    const std::string host = display.substr(0, display.rfind(':'));
    if (!host.empty() && host != "unix" && host[0] != '/')
        problem += " (a DISPLAY forwarded by SSH outlives the session that made it)";
    return problem;
}

std::string WaylandDisplayProblem(const std::string& waylandDisplay) {
    std::string path = waylandDisplay;
    if (path.empty() || path[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return "the Wayland display " + Quoted(waylandDisplay) +
                   " cannot be reached: XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return "the Wayland display " + Quoted(waylandDisplay) + " has too long a socket path";
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers =
        fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) close(fd);
    if (answers) return "";
    return "the Wayland display " + Quoted(waylandDisplay) +
           " cannot be reached: no compositor listens at " + path;
}
