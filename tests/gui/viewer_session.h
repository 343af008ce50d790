// One run of the real viewer in a private X server: start, find its main
// window, read its pictures, type at it, and see how it ends.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/scoped_variable.h"
#include "xharness/x_session.h"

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
// The same with another copy of the viewer, such as one installed.
void StartViewerProgram(ViewerRun* run, const std::string& program, bool withWindowManager,
                        const char* failPixelFormat = nullptr,
                        const std::string& screen = "1280x1024",
                        const std::vector<std::string>& arguments = {});
// Kills whatever is still running and stops the X server.
void StopViewer(ViewerRun* run);

// Waiting on what can be seen. Each wait polls every few tens of milliseconds
// up to a generous timeout, so a slow machine only makes it longer; a wait in
// vain says what did not happen, for EXPECT_TRUE / ASSERT_TRUE to report.
::testing::AssertionResult WaitUntil(const std::function<bool()>& holds, double seconds,
                                     const std::string& what);
// For a check that something does NOT happen: `holds` must stay true for the
// whole of `seconds`, a fixed window of observation (nothing else can show
// that an event never came).
::testing::AssertionResult HoldsThroughout(const std::function<bool()>& holds, double seconds,
                                           const std::string& what);

// Where `window` draws its picture (the main window's 3D view, a spot window's
// plot): the native GL window the frame holds below its menu bar, read from
// the X server, so the menu bar's height in the current style and font need
// not be known. Waits for it to be mapped; a window without one fails the
// test with a message saying so and gives an empty rectangle.
ScreenRect DrawingArea(unsigned long window);

// The screen inside `rect`, read straight from the X server.
Image Grab(const ScreenRect& rect);
// The screen inside `rect` once it has stopped changing (the viewer has drawn
// everything typed at it); the whole screen is saved as <name>.png in the shot
// directory if named. A picture that never settles fails the test.
Image StillPicture(const ScreenRect& rect, const std::string& name = "");
// The answer to an input: waits until the screen inside `rect` differs from
// `before` (grabbed before the input was sent), then until it is still.
Image ChangedPicture(const Image& before, const ScreenRect& rect, const std::string& name = "");
// An input that must leave the picture alone: the screen inside `rect` stays
// `before` for `seconds`.
::testing::AssertionResult NoChangeFor(const Image& before, const ScreenRect& rect, double seconds);
// A window that has just been mapped, once it has drawn itself (its area has
// stopped changing); saved as <name>.png like StillPicture.
Image DrawnWindow(unsigned long window, const std::string& name = "");

// The window is gone from the screen (closed, unmapped) within `seconds`.
::testing::AssertionResult WaitForNoWindow(const std::string& name, double seconds = 20);
// The X input focus is on `window`: the keys typed next go to it.
::testing::AssertionResult WaitForFocus(unsigned long window, double seconds = 20);

// Real input through XTEST to the window that has the focus.
void Focus(unsigned long window);
void PressKeys(const std::string& keys, int repeat = 1);  // xdotool key names
void TypeText(const std::string& text);
void ClickAt(int x, int y);
// The text the keys put on the clipboard when typed at `window` (ctrl+c, say):
// the clipboard holds a marker of the test's own first, so the copy is known
// to have happened once it holds anything else. Empty if it never did.
std::string CopiedText(unsigned long window, const std::string& keys);
// Menus, tooltips and other override-redirect windows on the screen.
int OpenPopups();
// Waits until more than `before` popups are open and the screen under
// `rect` has settled, as a popup opened by a click or a pointer move.
::testing::AssertionResult WaitForPopup(int before, const ScreenRect& rect);
// Chooses item `item` of menu `menu` of `window` by keyboard, as a user can:
// Alt selects the first menu of the bar, Right moves along it, Down opens the
// menu at its first item and moves on, Return chooses. Menus count from 0 at
// the left, items from 0 at the top without the separators. Waits until the
// menu is on the screen before moving in it; false if it never appeared.
bool ChooseMenu(unsigned long window, int menu, int item);
// File > "Print" in `window`, and the print dialog accepted as it opens: with
// no printer that is Print to File (PDF) at the name it suggests. A failure is
// a fatal one of the calling test (check HasFatalFailure).
void AcceptPrintDialog(unsigned long window);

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
// there): HOME points at it while the object lives, then it is removed and
// HOME given back.
struct TemporaryHome {
    TemporaryHome();
    ~TemporaryHome();
    std::string path;

  private:
    std::unique_ptr<ScopedVariable> home_;
};

// A test of the viewer in a home folder of its own: `run` is stopped when the
// test ends, whatever it left open.
class ViewerInTemporaryHome : public ::testing::Test {
  protected:
    void TearDown() override { StopViewer(&run); }
    TemporaryHome temporaryHome;
    const std::string& home = temporaryHome.path;
    ViewerRun run;
};
// Saves through a file dialog: `keys` in the focused `window` open the dialog
// titled `title`, `path` is typed over the name it suggests, and the wait ends
// when the file is there and the dialog gone. A failure is a fatal one of the
// calling test (check HasFatalFailure). With `shot`, the dialog's picture is
// kept under that name.
void SaveThroughDialog(unsigned long window, const std::string& keys, const std::string& title,
                       const std::string& path, const std::string& shot = "");
// File > "Save Design As…" in the main window: `path` is typed over the name
// the chooser suggests, and the wait ends when the file is there. A failure
// is a fatal one of the calling test (ASSERT_NO_FATAL_FAILURE).
void SaveDesignThroughMenu(unsigned long mainWindow, const std::string& path);
// Waits up to `seconds` for a file to exist. The viewer writes its files under
// a temporary name and renames them into place, so one that exists is whole.
::testing::AssertionResult FileAppears(const std::string& path, double seconds);
// Waits up to `seconds` for a file written in place to end in `ending` (a
// PDF's "%%EOF"), ignoring the white space after it: then it is complete.
::testing::AssertionResult FileEndsWith(const std::string& path, const std::string& ending,
                                        double seconds);

// The window's area on the screen, once still, holds `picture` pixel for
// pixel (a saved picture of the window's figure, which lies below its menu
// bar and controls and within a few pixels of its left edge), but for at most
// `differentPixels` pixels.
bool WindowShowsPicture(unsigned long window, const Image& picture, int differentPixels = 0);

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
