// The size a window is created with is the whole window: under a window
// manager its frame and title bar lie inside it, without one the menu bar does.
// Checked for the main window and a spot window on three screen sizes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/gui/viewer_session.h"

namespace {

struct ScreenCase {
    const char* screen;
    bool windowManager;
    ScreenRect main;  // expected outer rectangles, from 1000/1024 and 400/1024 etc.
    ScreenRect f2;    // of the smaller screen side
};

// 1280 x 1024: m = 1024; 1024 x 768: m = 768; 1920 x 1080: m = 1080.
const ScreenCase kCases[] = {
    {"1280x1024", true, {30, 10, 1000, 1000}, {875, 550, 400, 400}},
    {"1280x1024", false, {30, 10, 1000, 1000}, {875, 550, 400, 400}},
    {"1024x768", true, {30, 10, 750, 750}, {656, 412, 300, 300}},
    {"1024x768", false, {30, 10, 750, 750}, {656, 412, 300, 300}},
    {"1920x1080", true, {30, 10, 1054, 1054}, {922, 580, 421, 421}},
    {"1920x1080", false, {30, 10, 1054, 1054}, {922, 580, 421, 421}},
};

void ExpectRect(const ScreenRect& got, const ScreenRect& want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
}

class WindowFrameGui : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void TearDown() override { StopViewer(&run); }
    ViewerRun run;
};

TEST_P(WindowFrameGui, TheOuterRectangleIsTheAskedOne) {
    const ScreenCase& c = GetParam();
    const std::string what =
        std::string(c.screen) + (c.windowManager ? " with" : " without") + " a window manager";
    StartViewer(&run, c.windowManager, nullptr, c.screen);
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect main = OuterRect(run.mainWindow, run.client);
    ExpectRect(main, c.main, "main window, " + what);
    const FrameExtents frame = FrameExtentsOf(run.mainWindow);
    EXPECT_EQ(frame.top > 0, c.windowManager) << what;
    // The whole window is on the screen.
    const int screenHeight = std::stoi(std::string(c.screen).substr(5));
    EXPECT_LE(main.y + main.height, screenHeight) << what;

    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF2SpotItem));
    const unsigned long f2 = WaitForWindow("F2 Spot Diagram", 20);
    ASSERT_NE(f2, 0u) << what;
    // The window may still be moved into its place once the window manager
    // has framed it.
    auto f2Outer = [f2] { return OuterRect(f2, WindowRect(f2)); };
    EXPECT_TRUE(WaitUntil(
        [&] {
            const ScreenRect r = f2Outer();
            return r.x == c.f2.x && r.y == c.f2.y && r.width == c.f2.width &&
                   r.height == c.f2.height;
        },
        10, "the F2 spot window in its place"));
    ExpectRect(f2Outer(), c.f2, "F2 spot window, " + what);
    TakeScreenshot(ShotDirectory() + "/frame_" + c.screen + (c.windowManager ? "_wm" : "") +
                   ".png");
}

INSTANTIATE_TEST_SUITE_P(ThreeScreens, WindowFrameGui, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             std::string name = info.param.screen;
                             name[name.find('x')] = '_';
                             return name + (info.param.windowManager ? "_wm" : "_bare");
                         });

bool Intersect(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string Describe(const ScreenRect& r) {
    return std::to_string(r.width) + " x " + std::to_string(r.height) + " at (" +
           std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
}

// The analysis windows open beside the topmost spot windows, not under them,
// frames included, and wholly on the screen. With only F2 open the Spot Matrix
// keeps clear of F1's place too, where F1 opens next over whatever lies there;
// then, with both open, so does the Design Report.
struct PlacementCase {
    const char* screen;
    ScreenRect f1, f2;  // the spot windows' places, 400/1024 etc. of the smaller side
};
const PlacementCase kPlacementCases[] = {
    {"1280x1024", {875, 100, 400, 400}, {875, 550, 400, 400}},
    {"1366x768", {656, 75, 300, 300}, {656, 412, 300, 300}},
};

class AnalysisPlacementGui : public ::testing::TestWithParam<PlacementCase> {
  protected:
    void TearDown() override { StopViewer(&run); }
    // Opens a window from the Windows menu; its outer rectangle once drawn.
    ScreenRect Open(int item, const char* title, const std::string& shot = "") {
        Focus(run.mainWindow);
        EXPECT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, item));
        const unsigned long window = WaitForWindow(title, 20);
        EXPECT_NE(window, 0u) << title;
        if (!window) return {};
        DrawnWindow(window, shot);
        return OuterRect(window, WindowRect(window));
    }
    ViewerRun run;
};

TEST_P(AnalysisPlacementGui, TheAnalysisWindowsOpenClearOfTheSpotWindows) {
    const PlacementCase& c = GetParam();
    const std::string screen = c.screen;
    const int screenWidth = std::stoi(screen), screenHeight = std::stoi(screen.substr(5));
    StartViewer(&run, true, nullptr, screen);
    ASSERT_FALSE(HasFatalFailure());
    auto expectClear = [&](const ScreenRect& outer, const char* title) {
        for (const ScreenRect& spot : {c.f1, c.f2})
            EXPECT_FALSE(Intersect(outer, spot))
                << title << ", " << Describe(outer) << ", meets a spot window's place, "
                << Describe(spot);
        EXPECT_GE(outer.x, 0) << title << ", " << Describe(outer);
        EXPECT_GE(outer.y, 0) << title << ", " << Describe(outer);
        EXPECT_LE(outer.x + outer.width, screenWidth) << title << ", " << Describe(outer);
        EXPECT_LE(outer.y + outer.height, screenHeight) << title << ", " << Describe(outer);
        EXPECT_GE(outer.width, 480) << title << ": a matrix panel needs room";
    };
    ExpectRect(Open(kF2SpotItem, "F2 Spot Diagram"), c.f2, "F2 spot window");
    expectClear(Open(kSpotMatrixItem, "Spot Matrix", "placed_" + screen + "_matrix"),
                "Spot Matrix");
    ExpectRect(Open(kF1SpotItem, "F1 Spot Diagram"), c.f1, "F1 spot window");
    expectClear(Open(kDesignReportItem, "Design Report", "placed_" + screen + "_report"),
                "Design Report");
    TakeScreenshot(ShotDirectory() + "/analysis_beside_spots_" + screen + ".png");
}

INSTANTIATE_TEST_SUITE_P(TwoScreens, AnalysisPlacementGui, ::testing::ValuesIn(kPlacementCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             std::string name = info.param.screen;
                             name[name.find('x')] = '_';
                             return name;
                         });

}  // namespace
