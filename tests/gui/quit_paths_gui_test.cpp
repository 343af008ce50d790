// The real viewer ends promptly whatever state its windows were left in: after a fast
// move across the menu bar, after a long run of random menu actions, and when another
// X client destroys its windows; and no window grows past what the renderer can draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/gui/viewer_session.h"

namespace {

int Ended(pid_t pid, double seconds) {
    int code = -1;
    return WaitForExit(pid, seconds, &code) ? code : -1;
}

// Where the "File" and "Windows" titles lie in the menu bar, on the screen: the
// fault lives in moving the mouse over them.
struct MenuTitles {
    int fileX = -1, windowsX = -1, y = -1;
};

// The titles read from the window's picture, whatever the style and font: the
// bar is the band between the top of the window and its drawing area, and a
// title is a run of dark text pixels whose letters lie no more than a few
// pixels apart.
MenuTitles TitlesInThePicture(const Image& bar, int barX, int barY) {
    MenuTitles titles;
    std::vector<int> centres;
    int runStart = -1, lastDark = -1;
    for (int x = 0; x <= bar.width; ++x) {
        bool dark = false;
        for (int y = 1; x < bar.width && y + 1 < bar.height && !dark; ++y) {
            const uint8_t* p = bar.At(x, y);
            dark = std::max({p[0], p[1], p[2]}) < 110;
        }
        if (dark && runStart < 0) runStart = x;
        if (dark) lastDark = x;
        if (runStart >= 0 && (x == bar.width || x - lastDark > 6)) {
            centres.push_back(barX + (runStart + lastDark) / 2);
            runStart = -1;
        }
    }
    if (centres.size() < 2) return titles;
    titles.fileX = centres[0];
    titles.windowsX = centres[1];
    titles.y = barY + bar.height / 2;
    return titles;
}

// Waits until the menu bar has been painted with its titles: the first
// picture on the screen is the 3D view's, the bar may come a moment later.
MenuTitles ReadMenuTitles(unsigned long window, const ScreenRect& client) {
    const ScreenRect view = DrawingArea(window);
    const ScreenRect bar = {client.x, client.y, client.width, view.y - client.y};
    MenuTitles titles;
    if (bar.height <= 2) return titles;
    PollUntil(
        [&] {
            titles = TitlesInThePicture(Grab(bar), bar.x, bar.y);
            return titles.y >= 0;
        },
        20);
    return titles;
}

// One xdotool run, so the pointer moves with no delay at all between the steps.
void FastMoveAcrossTheMenuBar(const MenuTitles& titles) {
    const std::string y = std::to_string(titles.y);
    const std::string file = std::to_string(titles.fileX);
    const std::string windows = std::to_string(titles.windowsX);
    Xdotool("mousemove " + windows + " " + y + " click 1 mousemove " + file + " " + y +
            " mousemove " + windows + " " + y);
}

// A click where the pointer may already be: `mousemove --sync` waits for a motion
// that never comes there, so the move and the click go in one run without it.
void ClickAnywhere(int x, int y) {
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// Menus and items counted as ChooseMenu counts them.
constexpr int kFileMenu = 0, kWindowsMenu = 1;
constexpr int kExitItem = 1, kCloseItem = 1, kF1Item = 0, kF2Item = 1;

class QuitPathsGui : public ::testing::Test {
  protected:
    void TearDown() override { StopViewer(&run); }
    // Starts the viewer under a window manager and finds its menu titles.
    void Start() {
        StartViewer(&run, true);
        ASSERT_FALSE(HasFatalFailure());
        titles = ReadMenuTitles(run.mainWindow, run.client);
        ASSERT_GE(titles.y, 0) << "the menu titles were not found";
    }
    ViewerRun run;
    MenuTitles titles;
};

TEST_F(QuitPathsGui, AfterAFastMoveAcrossTheMenuBarEscapeStillQuits) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    const ScreenRect view = DrawingArea(run.mainWindow);
    const int popups = OpenPopups();
    FastMoveAcrossTheMenuBar(titles);
    ASSERT_TRUE(WaitForPopup(popups, run.client));
    PressKeys("Escape");  // closes the open popup; the menu bar kept the focus
    ASSERT_TRUE(WaitUntil([&] { return OpenPopups() <= popups; }, 20, "the popup closed"));
    const Image before = StillPicture(view, "quit_after_menu_move");
    // The view answers again: the arrows pan it...
    PressKeys("Right", 20);
    EXPECT_GT(CountDifferentPixels(ChangedPicture(before, view), before), 500);
    // ...and Escape ends the program.
    PressKeys("Escape");
    EXPECT_EQ(Ended(run.pid, 10), 0) << "Escape was swallowed";
}

enum class Ending { Escape, Exit, CloseBox };

class AfterRandomMenuActions : public QuitPathsGui, public ::testing::WithParamInterface<Ending> {
  protected:
    // The main window's keys reach the view: five steps right move the picture (and
    // five left take it back). A menu bar left holding the focus swallows them.
    bool ViewAnswersTheArrows() {
        Focus(run.mainWindow);
        const ScreenRect drawing = DrawingArea(run.mainWindow);
        const ScreenRect view = {drawing.x, drawing.y, 600, 600};
        const Image before = Grab(view);
        PressKeys("Right", 5);
        // The picture is redrawn once the keys have been handled: wait for it
        // (a loaded machine can take a while), but not for ever.
        const bool moved =
            PollUntil([&] { return CountDifferentPixels(Grab(view), before) > 200; }, 10);
        PressKeys("Left", 5);
        StillPicture(view);  // back where it was before the next action
        return moved;
    }

    // Menu actions of every window from a seeded generator ("Print" left out: it
    // opens a dialog), by mouse and by keyboard. Each leaves no popup open: an item
    // chosen, a popup dismissed by Escape, by a click on the view or by a second
    // click on its title. A popup opened is waited for before the next step.
    void RunMenuActions(int count, unsigned seed) {
        std::mt19937 random(seed);
        for (int i = 0; i < count; ++i) {
            const ScreenRect& main = run.client;
            const int popups = OpenPopups();
            switch (random() % 8) {
                case 0:
                    ClickAnywhere(titles.fileX, titles.y);
                    EXPECT_TRUE(WaitForPopup(popups, main)) << "menu action " << i;
                    ClickAnywhere(titles.fileX, titles.y);
                    break;
                case 1: ChooseMenu(run.mainWindow, kWindowsMenu, kF1Item); break;
                case 2: ChooseMenu(run.mainWindow, kWindowsMenu, kF2Item); break;
                case 3:
                case 4: {
                    const std::vector<unsigned long> f1 = FindWindows("F1 Spot Diagram");
                    const std::vector<unsigned long> f2 = FindWindows("F2 Spot Diagram");
                    if (f1.empty() && f2.empty()) break;
                    const unsigned long spot =
                        !f1.empty() && (f2.empty() || random() % 2) ? f1[0] : f2[0];
                    ChooseMenu(spot, kFileMenu, kCloseItem);
                    break;
                }
                case 5:
                    FastMoveAcrossTheMenuBar(titles);
                    EXPECT_TRUE(WaitForPopup(popups, main)) << "menu action " << i;
                    PressKeys("Escape");
                    break;
                case 6:
                    ClickAnywhere(random() % 2 ? titles.fileX : titles.windowsX, titles.y);
                    EXPECT_TRUE(WaitForPopup(popups, main)) << "menu action " << i;
                    ClickAnywhere(main.x + 300, main.y + 500);
                    break;
                default:
                    ClickAnywhere(titles.windowsX, titles.y);
                    EXPECT_TRUE(WaitForPopup(popups, main)) << "menu action " << i;
                    ClickAnywhere(titles.windowsX, titles.y);
                    break;
            }
            ASSERT_TRUE(IsRunning(run.pid)) << "ended at menu action " << i;
            EXPECT_TRUE(ViewAnswersTheArrows()) << "keys swallowed after menu action " << i;
        }
    }
};

TEST_P(AfterRandomMenuActions, EveryWayOfEndingTheMainWindowEndsTheProgramPromptly) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    // Escape is the ending that a left-over state of the menu bar used to swallow.
    RunMenuActions(GetParam() == Ending::Escape ? 30 : 10, 13 + unsigned(GetParam()));
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    TakeScreenshot(ShotDirectory() + "/after_menu_actions_" + std::to_string(int(GetParam())) +
                   ".png");
    switch (GetParam()) {
        case Ending::Escape: PressKeys("Escape"); break;
        case Ending::Exit: ChooseMenu(run.mainWindow, kFileMenu, kExitItem); break;
        case Ending::CloseBox: {
            const FrameExtents frame = FrameExtentsOf(run.mainWindow);
            ClickAnywhere(run.client.x + run.client.width - 10, run.client.y - frame.top / 2 - 1);
            break;
        }
    }
    const int code = Ended(run.pid, 5);
    if (code != 0)
        TakeScreenshot(ShotDirectory() + "/not_ended_" + std::to_string(int(GetParam())) + ".png");
    EXPECT_EQ(code, 0) << "the program did not end promptly";
}

std::string EndingName(const ::testing::TestParamInfo<Ending>& info) {
    switch (info.param) {
        case Ending::Escape: return "Escape";
        case Ending::Exit: return "Exit";
        default: return "CloseBox";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, AfterRandomMenuActions,
                         ::testing::Values(Ending::Escape, Ending::Exit, Ending::CloseBox),
                         EndingName);

TEST_F(QuitPathsGui, AMainWindowDestroyedFromOutsideEndsTheProgramWithZero) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Xdotool("windowclose " + std::to_string(run.mainWindow));
    EXPECT_EQ(Ended(run.pid, 10), 0) << "the program went on without its window";
}

TEST_F(QuitPathsGui, ASpotWindowDestroyedFromOutsideClosesAndOpensAgain) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ChooseMenu(run.mainWindow, kWindowsMenu, kF1Item);
    const unsigned long first = WaitForWindow("F1 Spot Diagram", 20);
    ASSERT_NE(first, 0u);
    Xdotool("windowclose " + std::to_string(first));
    EXPECT_TRUE(WaitForNoWindow("F1 Spot Diagram"));
    ASSERT_TRUE(IsRunning(run.pid));

    Focus(run.mainWindow);
    ChooseMenu(run.mainWindow, kWindowsMenu, kF1Item);
    const unsigned long second = WaitForWindow("F1 Spot Diagram", 20);
    ASSERT_NE(second, 0u) << "the spot window could not be opened again";
    const Image plot = StillPicture(DrawingArea(second), "spot_reopened_after_destruction");
    EXPECT_GT(CountColour(plot, 255, 255, 255, 12), 10) << "white spots";
    EXPECT_GT(CountColour(plot, 0, 255, 0, 12), 5) << "green Airy circle";
    Focus(run.mainWindow);
    PressKeys("Escape");
    EXPECT_EQ(Ended(run.pid, 10), 0);
}

// Without a window manager nothing stands between a resize request and the server.
TEST_F(QuitPathsGui, AWindowSizedPastTheRenderersLimitIsClampedAndTheProgramGoesOn) {
    StartViewer(&run, false);
    ASSERT_FALSE(HasFatalFailure());
    auto atTheLimit = [&] {
        const ScreenRect size = WindowRect(run.mainWindow);
        return size.width == 16384 && size.height == 16384;
    };
    for (const char* side : {"40000", "32767"}) {
        Xdotool("windowsize " + std::to_string(run.mainWindow) + " " + side + " " + side);
        EXPECT_TRUE(WaitUntil(atTheLimit, 20, "the window 16384 pixels square")) << side;
        // The second request finds the window at the limit already: it may
        // only show as a moment past it, so the size is watched for a while.
        EXPECT_TRUE(HoldsThroughout(atTheLimit, 1.0, "the window 16384 pixels square")) << side;
        ASSERT_TRUE(IsRunning(run.pid)) << side;
    }
    // The scene is drawn again at the clamped size: centred 16 times larger, so the
    // primary leaves the screen's part of the window.
    const ScreenRect drawing = DrawingArea(run.mainWindow);
    const ScreenRect screenPart = {drawing.x, drawing.y, 1000, 900};
    EXPECT_TRUE(WaitUntil([&] { return CountColour(Grab(screenPart), 255, 0, 0, 10) == 0; }, 60,
                          "the picture drawn again at the clamped size, the primary off screen"));
    TakeScreenshot(ShotDirectory() + "/main_at_the_size_limit.png");
    Focus(run.mainWindow);
    PressKeys("Escape");
    EXPECT_EQ(Ended(run.pid, 20), 0);
}

}  // namespace
