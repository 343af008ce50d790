// Reading part of the screen straight from the X server (xcb GetImage): a
// 1000-pixel band in a fraction of a millisecond, a whole window in a few,
// so a test or benchmark can watch the screen without slowing the program
// it watches (a screenshot through ImageMagick takes a hundred or more).
#pragma once

#include <vector>

#include "xharness/x_session.h"

// The pixels inside `rect` on the display named by DISPLAY, as far as it lies
// on the screen; an empty image when it cannot be read.
Image GrabScreenRect(const ScreenRect& rect);

// The mapped child windows of `window` (InputOutput ones, that can show
// pixels), each as its rectangle on the root window; empty when the window
// is gone or the display cannot be reached.
std::vector<ScreenRect> MappedChildRects(unsigned long window);
