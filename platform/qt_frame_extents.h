// Private to the Qt backend: the frame a window manager puts around a window.
// A window's size at creation is its whole outer rectangle (frame and title bar
// included), so the client is sized from these extents before the window is shown.
#pragma once

class QWidget;

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;  // device pixels
};

// Asks the window manager which frame it will give the (created, not yet shown)
// top-level widget. False, with zero extents, when there is no window manager or
// it does not answer, i.e. when the window will have no frame.
bool QueryFrameExtents(QWidget* topLevel, FrameExtents* extents);
