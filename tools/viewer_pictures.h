// The pictures the viewer shows at start-up, drawn by the viewer itself: its
// main window and both spot windows, created on the headless backend (Mesa's
// surfaceless EGL, no display needed) and read back after they have drawn.
#pragma once

#include <string>
#include <vector>

// The PNG files WriteViewerPictures writes, in its order.
std::vector<std::string> ViewerPictureNames();

// Writes main-window.png, spot-window-F1.png and spot-window-F2.png into
// `folder`, and main-window-rays.png: the 3D view after F3 and F4 (all rays). Builds the model
// again, as the main window's creation does, so the caller must have released any model of its own.
// False with one line in *error when the headless platform cannot start or a file cannot be
// written.
// `designFile` (empty: the built-in design) is the design the viewer starts with.
bool WriteViewerPictures(const std::string& folder, const std::string& designFile,
                         std::string* error);
