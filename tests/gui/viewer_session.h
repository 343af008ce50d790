// One run of the real viewer in a private X server: start, find its main
// window, read its pictures, type at it, and see how it ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/gui/x_session.h"

struct ViewerRun {
    XSession session;
    pid_t pid = 0;
    unsigned long mainWindow = 0;
    ScreenRect client;  // the main window's area under the title bar (menu bar included)
};

// Starts an X server (with openbox if asked) and the viewer, and waits until
// the first picture is on the screen.
void StartViewer(ViewerRun* run, bool withWindowManager, const char* failPixelFormat = nullptr,
                 const std::string& screen = "1280x1024",
                 const std::vector<std::string>& arguments = {});
// Kills whatever is still running and stops the X server.
void StopViewer(ViewerRun* run);

// The screen inside `rect` once it has stopped changing (the viewer has drawn
// everything typed at it); saved as <name>.png in the shot directory if named.
Image StillPicture(const ScreenRect& rect, const std::string& name = "");

// Real input through XTEST to the window that has the focus.
void Focus(unsigned long window);
void PressKeys(const std::string& keys, int repeat = 1);  // xdotool key names
void TypeText(const std::string& text);
void ClickAt(int x, int y);
// Clicks the menu bar item at `barX` of the window whose area begins at
// `client`, then the popup item at `itemY` (both relative to that area).
void ChooseMenuItem(const ScreenRect& client, int barX, int itemX, int itemY);

// Frame extents the window manager added around a window (left, right, top, bottom).
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};
FrameExtents FrameExtentsOf(unsigned long window);
// The whole window on screen: its area under the title bar (`client`) with the
// frame the window manager put around it (none without a window manager).
ScreenRect OuterRect(unsigned long window, const ScreenRect& client);
bool IsAbove(unsigned long window);

// A fresh home folder for the viewer's dialogs (they suggest their files
// there): HOME points at it while the object lives, then it is removed.
struct TemporaryHome {
    TemporaryHome();
    ~TemporaryHome();
    std::string path;
};
// Waits up to `seconds` for a file to exist.
bool FileAppears(const std::string& path, double seconds);

// Mean position of the pixels of one colour; false if there are none.
bool Centroid(const Image& image, int r, int g, int b, double* x, double* y);
// Bounding box of the pixels of one colour.
ScreenRect ColourBox(const Image& image, int r, int g, int b);

// Menu geometry of the viewer's menus, relative to a window's area.
constexpr int kFileMenuX = 17;
constexpr int kWindowsMenuX = 71;
constexpr int kHelpMenuX = 126;
constexpr int kPopupItemX = 46;
constexpr int kFirstItemY = 30;      // "Print", "F1 Spot Diagram", "Keys and Mouse"
constexpr int kSecondItemY = 52;     // "F2 Spot Diagram", "About Catoptrix"
constexpr int kLastItemY = 53;       // "Exit", "Close" (after the separator)
constexpr int kSpotMatrixY = 100;    // Windows > "Spot Matrix"
constexpr int kDesignReportY = 122;  // Windows > "Design Report"
constexpr int kOpenDesignY = 77;     // File > "Open Design…", Windows > "Design…"
constexpr int kSaveDesignY = 99;     // File > "Save Design As…"
