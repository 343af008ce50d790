// The File menus' Ctrl keys in the real viewer, in a real X server: Ctrl+O
// opens the design chooser and Ctrl+P the print dialog, from the main window
// and, for printing, from a spot window.
#include <gtest/gtest.h>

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

}  // namespace
