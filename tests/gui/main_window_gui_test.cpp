// The real viewer's main window in a real X server with Mesa's software
// renderer: its size and place, the picture, every view key, zoom, pan, drag,
// minimise and restore, and each way of ending the program. One start of the
// program per group of checks; the pictures are saved for a human to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/gui/viewer_session.h"

namespace {

constexpr int kRed[3] = {255, 0, 0}, kCyan[3] = {0, 255, 255}, kGreen[3] = {0, 255, 0},
              kYellow[3] = {255, 255, 0}, kMagenta[3] = {255, 0, 255}, kBlue[3] = {0, 0, 255},
              kPink[3] = {240, 142, 142};

int Count(const Image& image, const int (&c)[3]) {
    return CountColour(image, c[0], c[1], c[2], 12);
}

// A picture that came back after a round trip differs at most by rounding.
constexpr int kRoundingPixels = 40;

class MainWindowGui : public ::testing::Test {
  protected:
    void TearDown() override { StopViewer(&run); }
    ViewerRun run;
};

TEST_F(MainWindowGui, ShowsTheTelescopeAndAnswersEveryViewKeyThenEscapeExitsWithZero) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect view = DrawingArea(run.mainWindow);
    Focus(run.mainWindow);

    // 1280 x 1024 screen: the whole window, frame included, is 1000 x 1000 at (30, 10).
    const ScreenRect outer = OuterRect(run.mainWindow, run.client);
    EXPECT_EQ(outer.x, 30);
    EXPECT_EQ(outer.y, 10);
    EXPECT_EQ(outer.width, 1000);
    EXPECT_EQ(outer.height, 1000);
    EXPECT_LT(run.client.height, 1000) << "the title bar is inside the size";

    const Image start = StillPicture(view, "main_start");
    TakeScreenshot(ShotDirectory() + "/main_start_screen.png");
    EXPECT_GT(Count(start, kRed), 1000) << "primary";
    EXPECT_GT(Count(start, kCyan), 300) << "secondary";
    EXPECT_GT(Count(start, kGreen), 100) << "tertiary";
    EXPECT_GT(Count(start, kYellow), 5) << "quaternary";
    EXPECT_GT(Count(start, kMagenta), 500) << "axis line";
    EXPECT_EQ(Count(start, kPink), 0) << "no ray before F4";
    EXPECT_EQ(Count(start, kBlue), 0);

    // Each input is followed by a wait for the picture to change from the one
    // before it, then to stand still; `shown` is the picture on the screen.
    // F4: the last legs to F2; with F3 the field rays' whole paths (ring 3
    // is magenta too, so the axis line is checked with F3 alone below).
    PressKeys("F4");
    const Image lastLegs = ChangedPicture(start, view, "main_f4");
    EXPECT_GT(Count(lastLegs, kPink), 50);
    PressKeys("F3");
    const Image wholePaths = ChangedPicture(lastLegs, view, "main_f3_f4");
    EXPECT_GT(CountNonBlack(wholePaths), CountNonBlack(start) + 2000);
    PressKeys("F3 F4");
    EXPECT_EQ(CountDifferentPixels(ChangedPicture(wholePaths, view), start), 0);
    PressKeys("F3");
    const Image withoutAxis = ChangedPicture(start, view, "main_f3");
    EXPECT_LT(Count(withoutAxis, kMagenta), 20);
    PressKeys("F3");
    EXPECT_EQ(CountDifferentPixels(ChangedPicture(withoutAxis, view), start), 0);

    // F1: no black faces, so the lines behind them show as well.
    PressKeys("F1");
    const Image unfilled = ChangedPicture(start, view, "main_f1");
    EXPECT_GT(Count(unfilled, kRed), Count(start, kRed));
    PressKeys("F1");
    EXPECT_EQ(CountDifferentPixels(ChangedPicture(unfilled, view), start), 0);
    // F2: red normals at the hits of the field rays, even with no segment drawn.
    PressKeys("F2");
    const Image normals = ChangedPicture(start, view, "main_f2");
    EXPECT_GT(Count(normals, kRed), Count(start, kRed) + 50);
    PressKeys("F2");
    EXPECT_EQ(CountDifferentPixels(ChangedPicture(normals, view), start), 0);

    // Pan: 20 steps of 1.3 % of the half-height (490 pixels) move the picture 64 pixels.
    double x0, y0, x1, y1;
    ASSERT_TRUE(Centroid(start, 255, 0, 0, &x0, &y0));
    PressKeys("Right", 20);
    Image shown = ChangedPicture(start, view, "main_pan_right");
    ASSERT_TRUE(Centroid(shown, 255, 0, 0, &x1, &y1));
    EXPECT_NEAR(x1 - x0, 0.013 * 20 * view.height / 2, 8);
    PressKeys("Up", 10);
    shown = ChangedPicture(shown, view);
    ASSERT_TRUE(Centroid(shown, 255, 0, 0, &x1, &y1));
    EXPECT_LT(y1, y0 - 20);
    PressKeys("Down", 10);
    PressKeys("Left", 20);
    shown = ChangedPicture(shown, view);
    EXPECT_LE(CountDifferentPixels(shown, start), kRoundingPixels);
    PressKeys("Right", 100);
    shown = ChangedPicture(shown, view);
    PressKeys("Left", 100);
    shown = ChangedPicture(shown, view, "main_pan_round_trip");
    EXPECT_LE(CountDifferentPixels(shown, start), kRoundingPixels);

    // M shows more of the scene (the primary shrinks by 1.02^10), m undoes it.
    TypeText("MMMMMMMMMM");
    const Image zoomedOut = ChangedPicture(shown, view, "main_zoom_out");
    const ScreenRect small = ColourBox(zoomedOut, 255, 0, 0);
    const ScreenRect normal = ColourBox(start, 255, 0, 0);
    EXPECT_NEAR(double(normal.height) / small.height, 1.2190, 0.03);
    TypeText("mmmmmmmmmm");
    shown = ChangedPicture(zoomedOut, view);
    EXPECT_LE(CountDifferentPixels(shown, start), kRoundingPixels);

    // Each rotation pair turns the scene and back.
    for (const char* pair : {"Yy", "Xx", "Zz"}) {
        TypeText(std::string(10, pair[0]));
        const Image turned = ChangedPicture(shown, view, std::string("main_turn_") + pair[0]);
        EXPECT_GT(CountDifferentPixels(turned, start), 500) << pair;
        TypeText(std::string(10, pair[1]));
        shown = ChangedPicture(turned, view);
        EXPECT_LE(CountDifferentPixels(shown, start), kRoundingPixels) << pair;
    }

    // R brings back zoom and pan but keeps the rotation.
    TypeText("YYYYYYYYYYYYYYYYYYYYXXXXXXXXXX");
    const Image turned = ChangedPicture(shown, view, "main_turned");
    PressKeys("Right", 15);
    TypeText("MMMMM");
    const Image moved = ChangedPicture(turned, view);
    EXPECT_GT(CountDifferentPixels(moved, turned), 500);
    TypeText("R");
    const Image reset = ChangedPicture(moved, view, "main_reset");
    EXPECT_LE(CountDifferentPixels(reset, turned), kRoundingPixels);

    // A drag with the left button turns the scene.
    const int cx = view.x + view.width / 2, cy = view.y + view.height / 2;
    Xdotool("mousemove --sync " + std::to_string(cx) + " " + std::to_string(cy));
    Xdotool("mousedown 1");
    for (int i = 1; i <= 12; ++i)
        Xdotool("mousemove --sync " + std::to_string(cx + 6 * i) + " " +
                std::to_string(cy + 3 * i));
    Xdotool("mouseup 1");
    const Image dragged = ChangedPicture(reset, view, "main_dragged");
    EXPECT_GT(CountDifferentPixels(dragged, turned), 500);

    // Minimise and restore keep the view: the picture leaves the screen, and
    // the one drawn on restoring is the one before.
    Xdotool("windowminimize --sync " + std::to_string(run.mainWindow));
    const Image minimised = ChangedPicture(dragged, view, "main_minimised");
    Focus(run.mainWindow);
    EXPECT_LE(CountDifferentPixels(ChangedPicture(minimised, view, "main_restored"), dragged),
              kRoundingPixels);

    PressKeys("Escape");
    int code = -1;
    ASSERT_TRUE(WaitForExit(run.pid, 15, &code)) << "Escape did not end the program";
    EXPECT_EQ(code, 0);
}

TEST_F(MainWindowGui, WithoutAWindowManagerSitsAt30And10AndExitFromTheMenuEndsIt) {
    StartViewer(&run, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(run.client.x, 30);
    EXPECT_EQ(run.client.y, 10);
    EXPECT_EQ(run.client.width, 1000);
    EXPECT_EQ(run.client.height, 1000);
    Focus(run.mainWindow);
    ChooseMenu(run.mainWindow, kFileMenu, kExitItem);
    int code = -1;
    ASSERT_TRUE(WaitForExit(run.pid, 15, &code)) << "\"Exit\" did not end the program";
    EXPECT_EQ(code, 0);
}

TEST_F(MainWindowGui, ClosingTheWindowEndsTheProgramWithZero) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    // The close button at the right end of openbox's title bar.
    const FrameExtents frame = FrameExtentsOf(run.mainWindow);
    ClickAt(run.client.x + run.client.width - 10, run.client.y - frame.top / 2 - 1);
    int code = -1;
    ASSERT_TRUE(WaitForExit(run.pid, 15, &code)) << "closing the window did not end the program";
    EXPECT_EQ(code, 0);
}

TEST_F(MainWindowGui, AFailedPixelFormatShowsOneErrorBoxThenExitsWithZero) {
    for (const char* failure : {"choose", "set"}) {
        StartViewer(&run, true, failure);
        const unsigned long box = WaitForWindow("Error", 60);
        ASSERT_NE(box, 0u) << failure;
        DrawnWindow(box, std::string("error_box_") + failure);
        EXPECT_EQ(FindWindows("Error").size(), 1u) << failure;
        Focus(box);
        PressKeys("Return");
        int code = -1;
        ASSERT_TRUE(WaitForExit(run.pid, 15, &code)) << failure;
        EXPECT_EQ(code, 0) << failure;
        StopViewer(&run);
    }
}

TEST(ViewerWithoutDisplay, SaysSoAndExitsNonZero) {
    const std::string out =
        RunCapture("env -u DISPLAY -u WAYLAND_DISPLAY " CATOPTRIX_VIEWER " 2>&1; echo exit=$?");
    EXPECT_NE(out.find("display"), std::string::npos) << out;
    EXPECT_EQ(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace
