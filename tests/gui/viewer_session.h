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
// Chooses item `item` of menu `menu` of `window` by keyboard, as a user can:
// Alt selects the first menu of the bar, Right moves along it, Down opens the
// menu at its first item and moves on, Return chooses. Menus count from 0 at
// the left, items from 0 at the top without the separators. Waits until the
// menu is on the screen before moving in it; false if it never appeared.
bool ChooseMenu(unsigned long window, int menu, int item);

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

// The viewer's menus and their items, by position (separators not counted).
constexpr int kFileMenu = 0;
constexpr int kWindowsMenu = 1;
constexpr int kHelpMenu = 2;
// Main window, File.
constexpr int kPrintItem = 0;
constexpr int kExitItem = 1;
constexpr int kOpenDesignItem = 2;
constexpr int kSaveDesignAsItem = 3;
constexpr int kSavePictureItem = 4;
// Main window, Windows.
constexpr int kF1SpotItem = 0;
constexpr int kF2SpotItem = 1;
constexpr int kDesignItem = 2;
constexpr int kSpotMatrixItem = 3;
constexpr int kDesignReportItem = 4;
// Main window, Help.
constexpr int kKeysAndMouseItem = 0;
constexpr int kAboutItem = 1;
// Spot windows, File: "Print", "Close", "Save Picture…".
constexpr int kSpotCloseItem = 1;
