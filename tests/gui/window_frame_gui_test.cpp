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

// The analysis windows open beside the topmost spot windows, not under them:
// with both spot windows open, the Spot Matrix and the Design Report each
// lie wholly on the screen and meet neither spot window, frames included.
class AnalysisPlacementGui : public ::testing::TestWithParam<const char*> {
  protected:
    void TearDown() override { StopViewer(&run); }
    ViewerRun run;
};

TEST_P(AnalysisPlacementGui, TheAnalysisWindowsOpenClearOfTheSpotWindows) {
    const std::string screen = GetParam();
    const int screenWidth = std::stoi(screen), screenHeight = std::stoi(screen.substr(5));
    StartViewer(&run, true, nullptr, screen);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<ScreenRect> spots;
    for (auto [item, title] :
         {std::pair{kF1SpotItem, "F1 Spot Diagram"}, std::pair{kF2SpotItem, "F2 Spot Diagram"}}) {
        Focus(run.mainWindow);
        ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, item));
        const unsigned long spot = WaitForWindow(title, 20);
        ASSERT_NE(spot, 0u) << title;
        DrawnWindow(spot);
        spots.push_back(OuterRect(spot, WindowRect(spot)));
    }
    for (auto [item, title] : {std::pair{kSpotMatrixItem, "Spot Matrix"},
                               std::pair{kDesignReportItem, "Design Report"}}) {
        SCOPED_TRACE(title);
        Focus(run.mainWindow);
        ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, item));
        const unsigned long window = WaitForWindow(title, 20);
        ASSERT_NE(window, 0u);
        DrawnWindow(window, "placed_" + screen + "_" + std::to_string(item));
        const ScreenRect outer = OuterRect(window, WindowRect(window));
        for (const ScreenRect& spot : spots)
            EXPECT_FALSE(Intersect(outer, spot))
                << Describe(outer) << " meets a spot window, " << Describe(spot);
        EXPECT_GE(outer.x, 0) << Describe(outer);
        EXPECT_GE(outer.y, 0) << Describe(outer);
        EXPECT_LE(outer.x + outer.width, screenWidth) << Describe(outer);
        EXPECT_LE(outer.y + outer.height, screenHeight) << Describe(outer);
        EXPECT_GE(outer.width, 480) << "a matrix panel needs room";
    }
    TakeScreenshot(ShotDirectory() + "/analysis_beside_spots_" + screen + ".png");
}

INSTANTIATE_TEST_SUITE_P(TwoScreens, AnalysisPlacementGui,
                         ::testing::Values("1280x1024", "1366x768"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name[name.find('x')] = '_';
                             return name;
                         });

}  // namespace
