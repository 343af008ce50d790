// Private to the Qt backend: whether the display Qt is about to open answers. Qt ends
// the whole process when its platform plugin cannot connect, so the connection is
// tried here first and a failure becomes one plain sentence.
#pragma once

#include <string>

// Tries the X display named `display` as Qt's X11 plugin would (every form of the
// name: ":N", "unix:N", "host:N.S", a socket path). Empty when a server answered,
// else why it cannot be used.
std::string XDisplayProblem(const std::string& display);

// Tries the Wayland compositor socket that `waylandDisplay` names (a name under
// XDG_RUNTIME_DIR, or an absolute path). Empty when a compositor listens there.
std::string WaylandDisplayProblem(const std::string& waylandDisplay);
