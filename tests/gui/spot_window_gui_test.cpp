// The real viewer's spot diagram windows in a real X server: opened from the
// "Windows" menu at their places, topmost, with white and ring-coloured spots
// and the Airy circles of their kind; Up, Down and R; "Close"; and the end of
// the program with spot windows still open.
#include <gtest/gtest.h>

#include <string>

#include "tests/gui/viewer_session.h"

namespace {

// Red pixels close around the green (F2) Airy circle on the axis: the F1
// circle when it is drawn, never a spot.
int RedAroundTheGreenCircle(const Image& plot) {
    const ScreenRect ring = ColourBox(plot, 0, 255, 0);
    if (ring.width == 0) return -1;
    const ScreenRect around = {ring.x - ring.width, ring.y - ring.height, 3 * ring.width,
                               3 * ring.height};
    return CountColour(Crop(plot, around), 255, 0, 0, 12);
}

class SpotWindowGui : public ::testing::Test {
  protected:
    void TearDown() override { StopViewer(&run); }
    ViewerRun run;
};

TEST_F(SpotWindowGui, BothSpotWindowsOpenInPlaceAndThroughFocusAndClosingMainExitsWithZero) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);

    struct Kind {
        const char* title;
        int item;    // in the Windows menu
        int frameY;  // 100 and 550 in units of 1024ths of the 1024-pixel screen side
        unsigned long window = 0;
        ScreenRect client;
    } kinds[] = {{"F1 Spot Diagram", kF1SpotItem, 100, 0, {}},
                 {"F2 Spot Diagram", kF2SpotItem, 550, 0, {}}};

    for (Kind& k : kinds) {
        ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, k.item));
        k.window = WaitForWindow(k.title, 20);
        ASSERT_NE(k.window, 0u) << k.title;
        k.client = WindowRect(k.window);
        const ScreenRect outer = OuterRect(k.window, k.client);
        EXPECT_EQ(outer.x, 875) << k.title;
        EXPECT_EQ(outer.y, k.frameY) << k.title;
        EXPECT_EQ(outer.width, 400) << k.title;
        EXPECT_EQ(outer.height, 400) << k.title;
        EXPECT_TRUE(IsAbove(k.window)) << k.title;
    }
    TakeScreenshot(ShotDirectory() + "/spot_both_screen.png");

    // Both stay above the main window when it is active.
    Focus(run.mainWindow);
    const Image f1 = StillPicture(DrawingArea(kinds[0].window), "spot_f1");
    const Image f2 = StillPicture(DrawingArea(kinds[1].window), "spot_f2");
    EXPECT_GT(CountColour(f1, 255, 255, 255, 12), 10) << "white spots at F1";
    EXPECT_GT(CountColour(f1, 255, 0, 255, 12) + CountColour(f1, 0, 255, 255, 12), 5)
        << "ring colours at F1";
    EXPECT_GT(CountColour(f1, 0, 255, 0, 12), 5) << "green F2 circle at F1";
    EXPECT_GT(RedAroundTheGreenCircle(f1), 5) << "red F1 circle";
    EXPECT_GT(CountColour(f2, 255, 255, 255, 12), 3) << "white spots at F2";
    EXPECT_GT(CountColour(f2, 0, 255, 0, 12), 5) << "green circle at F2";
    EXPECT_EQ(RedAroundTheGreenCircle(f2), 0) << "F2 shows only its own circle";

    // Through focus: Up moves the plane, Down brings it back, R exactly.
    for (const Kind& k : kinds) {
        const ScreenRect plot = DrawingArea(k.window);
        Focus(k.window);
        const Image nominal = StillPicture(plot);
        PressKeys("Up", 40);
        const Image shifted = ChangedPicture(nominal, plot, std::string("spot_up_") + k.title[1]);
        EXPECT_GT(CountDifferentPixels(shifted, nominal), 10) << k.title;
        PressKeys("Down", 40);
        const Image back = ChangedPicture(shifted, plot);
        EXPECT_LE(CountDifferentPixels(back, nominal), 4) << k.title;
        PressKeys("Down", 25);
        const Image beyond = ChangedPicture(back, plot);
        EXPECT_GT(CountDifferentPixels(beyond, nominal), 10) << k.title;
        TypeText("R");
        EXPECT_EQ(CountDifferentPixels(ChangedPicture(beyond, plot), nominal), 0) << k.title;
    }

    // "Close" from the F1 window's menu; the program goes on.
    const Image covered = StillPicture(run.client);
    ASSERT_TRUE(ChooseMenu(kinds[0].window, kFileMenu, kSpotCloseItem));
    EXPECT_TRUE(WaitForNoWindow(kinds[0].title));
    EXPECT_TRUE(IsRunning(run.pid));
    const Image uncovered = ChangedPicture(covered, run.client, "spot_f1_closed");
    // The main window redrew what the F1 window had covered: no white left there.
    const ScreenRect underF1 = {kinds[0].client.x - run.client.x, kinds[0].client.y - run.client.y,
                                run.client.x + run.client.width - kinds[0].client.x, 300};
    EXPECT_LT(CountColour(Crop(uncovered, underF1), 255, 255, 255, 12), 50);

    // Reopening brings back the nominal plane; choosing it again opens no second one.
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF1SpotItem));
    const unsigned long reopened = WaitForWindow(kinds[0].title, 20);
    ASSERT_NE(reopened, 0u);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF1SpotItem));
    // A second window would be on the screen within a frame or two of the
    // choice; a second's watch is many times that.
    EXPECT_TRUE(HoldsThroughout([&] { return FindWindows(kinds[0].title).size() == 1; }, 1.0,
                                "one F1 spot window"));
    EXPECT_EQ(CountDifferentPixels(StillPicture(DrawingArea(reopened)), f1), 0);

    // Closing the main window with both spot windows open ends the program.
    Focus(run.mainWindow);
    PressKeys("Escape");
    int code = -1;
    ASSERT_TRUE(WaitForExit(run.pid, 15, &code)) << "the program did not end";
    EXPECT_EQ(code, 0);
}

TEST_F(SpotWindowGui, ClosingTheMainWindowWithSpotWindowsOpenExitsWithZero) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF1SpotItem));
    ASSERT_NE(WaitForWindow("F1 Spot Diagram", 20), 0u);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF2SpotItem));
    ASSERT_NE(WaitForWindow("F2 Spot Diagram", 20), 0u);
    const FrameExtents frame = FrameExtentsOf(run.mainWindow);
    ClickAt(run.client.x + 300,
            run.client.y - frame.top / 2 - 1);  // the title bar, left of the spot windows
    ASSERT_TRUE(WaitForFocus(run.mainWindow));
    PressKeys("alt+F4");  // openbox's close
    int code = -1;
    ASSERT_TRUE(WaitForExit(run.pid, 15, &code))
        << "closing the main window did not end the program";
    EXPECT_EQ(code, 0);
}

}  // namespace
