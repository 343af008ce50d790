// The File menus' Ctrl keys in the real viewer, in a real X server: Ctrl+O
// opens the design chooser and Ctrl+P the print dialog, from the main window
// and, for printing, from a spot window; Help > Keys and Mouse lists them,
// and its colour swatches show white as white on black, not on the page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/gui/viewer_session.h"

namespace {

TEST(MenuKeysGui, CtrlOOpensTheDesignChooserAndCtrlPThePrintDialog) {
    ViewerRun run;
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF2SpotItem));
    const unsigned long spot = WaitForWindow("F2 Spot Diagram", 20);
    ASSERT_NE(spot, 0u) << "no F2 spot window";
    const struct {
        unsigned long window;
        const char* keys;
        const char* dialog;
    } cases[] = {
        {run.mainWindow, "ctrl+o", "Open Design"},
        {run.mainWindow, "ctrl+p", "Print"},
        {spot, "ctrl+p", "Print"},
    };
    for (const auto& c : cases) {
        Focus(c.window);
        PressKeys(c.keys);
        const unsigned long dialog = WaitForWindow(c.dialog, 20);
        EXPECT_NE(dialog, 0u) << c.keys << " opened no " << c.dialog << " window";
        if (dialog == 0) continue;
        ASSERT_TRUE(WaitForFocus(dialog));
        PressKeys("Escape");
        EXPECT_TRUE(WaitForNoWindow(c.dialog)) << c.keys;
    }
    StopViewer(&run);
}

// Runs of at least `length` pixels within `tolerance` of the colour, along a
// row from x.
bool RunAt(const Image& image, int x, int y, int step, int length, int r, int g, int b,
           int tolerance) {
    for (int i = 0; i < length; ++i, x += step) {
        if (x < 0 || x >= image.width) return false;
        const uint8_t* p = image.At(x, y);
        if (std::abs(p[0] - r) > tolerance || std::abs(p[1] - g) > tolerance ||
            std::abs(p[2] - b) > tolerance)
            return false;
    }
    return true;
}

// White bars with black on both sides: the white swatches, which on the
// page's white would be no more than an empty cell.
int WhiteSwatches(const Image& image) {
    int found = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!RunAt(image, x, y, 1, 12, 255, 255, 255, 6)) continue;
            int end = x;
            while (end < image.width && RunAt(image, end, y, 1, 1, 255, 255, 255, 6)) ++end;
            // One pixel of the glyph's smoothed edge may lie between.
            found += RunAt(image, x - 2, y, -1, 3, 0, 0, 0, 10) &&
                     RunAt(image, end + 1, y, 1, 3, 0, 0, 0, 10);
            x = end;
        }
    }
    return found;
}

TEST(MenuKeysGui, KeysAndMouseListsTheCtrlKeysAndShowsWhiteOnBlack) {
    ViewerRun run;
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kHelpMenu, kKeysAndMouseItem));
    const unsigned long keys = WaitForWindow("Keys and Mouse", 20);
    ASSERT_NE(keys, 0u) << "no Keys and Mouse window";
    // The legend is below the bindings: wheel down to it.
    Xdotool("mousemove --window " + std::to_string(keys) + " 300 300 click --repeat 40 5");
    EXPECT_TRUE(WaitUntil([&] { return WhiteSwatches(DrawnWindow(keys)) >= 1; }, 10,
                          "a white swatch on black"));
    DrawnWindow(keys, "help_keys_swatches");
    // Copied last: the selection repaints the swatches.
    const std::string text = CopiedText(keys, "ctrl+a ctrl+c");
    for (const char* binding : {"Ctrl+O", "Ctrl+P"})
        EXPECT_NE(text.find(binding), std::string::npos) << binding;
    StopViewer(&run);
}

}  // namespace
