// Designs in the real viewer, in a real X server: `--design FILE` shows that
// telescope and names the file in the title; File > "Open Design…" with a
// design that fails its checks shows the message box and leaves the picture
// on screen as it was; a bad file on the command line is refused before any
// window opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/design_text.h"
#include "tests/gui/viewer_session.h"

namespace {

std::string WindowName(unsigned long window) {
    std::string name = Xdotool("getwindowname " + std::to_string(window));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

// Waits until the window's title is `title`.
::testing::AssertionResult WaitForTitle(unsigned long window, const std::string& title) {
    return WaitUntil([&] { return WindowName(window) == title; }, 20, "the title " + title);
}

// The verdict under the figures of the design dialog, in red while the
// figures typed fail the design's checks.
bool ShowsARefusal(unsigned long dialog) {
    return CountColour(Grab(WindowRect(dialog)), 0xb0, 0, 0, 40) > 20;
}

class DesignGui : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/catoptrix-design-gui-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        StopViewer(&run);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    void StartOnTheLongerRelay() {
        StartViewer(&run, true, nullptr, "1280x1024",
                    {"--design", CATOPTRIX_DESIGNS_DIR "/long-relay.toml"});
    }
    // The right half of the view, clear of the dialog at the lower left: the
    // primary, the tertiary and the quaternary.
    ScreenRect RightHalfOfTheView() const {
        const ScreenRect whole = DrawingArea(run.mainWindow);
        return {whole.x + whole.width / 2, whole.y, whole.width / 2, whole.height};
    }
    // Windows > "Design…": the dialog's window, 0 if none opened.
    unsigned long OpenDesignDialog() {
        if (!ChooseMenu(run.mainWindow, kWindowsMenu, kDesignItem)) return 0;
        return WaitForWindow("Design", 20);
    }
    ViewerRun run;
    std::string dir;
};

TEST_F(DesignGui, AFailingDesignOpenedShowsTheMessageBoxAndLeavesThePicture) {
    StartOnTheLongerRelay();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(WindowName(run.mainWindow), "Catoptrix - long-relay.toml");
    const ScreenRect view = DrawingArea(run.mainWindow);
    Focus(run.mainWindow);
    const Image before = StillPicture(view, "design_long_relay");

    const std::string path = dir + "/failing.toml";
    // In order, but with the quaternary so close to F2 that the generated
    // relay misses the sine condition beyond the entrance aperture.
    std::ofstream(path) << DesignVariant("quaternary_z = 1.0679999999999998",
                                         "quaternary_z = 1.0999");
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kFileMenu, kOpenDesignItem));
    const unsigned long chooser = WaitForWindow("Open Design", 20);
    ASSERT_NE(chooser, 0u) << "no file chooser";
    ASSERT_TRUE(WaitForFocus(chooser));
    TypeText(path);
    PressKeys("Return");
    const unsigned long box = WaitForWindow("Cannot Open Design", 60);
    ASSERT_NE(box, 0u) << "no message box";
    DrawnWindow(box, "design_failing_box");
    PressKeys("Return");
    EXPECT_TRUE(WaitForNoWindow("Cannot Open Design"));

    // Where the box was, the view draws the picture it had.
    EXPECT_TRUE(WaitUntil([&] { return Grab(view).rgb == before.rgb; }, 20,
                          "the picture of the design before on the screen"));
    EXPECT_EQ(CountDifferentPixels(StillPicture(view, "design_after_failing"), before), 0);
    EXPECT_EQ(WindowName(run.mainWindow), "Catoptrix - long-relay.toml");

    // A good design opened after it is shown, and the title follows.
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kFileMenu, kOpenDesignItem));
    const unsigned long secondChooser = WaitForWindow("Open Design", 20);
    ASSERT_NE(secondChooser, 0u) << "no file chooser";
    ASSERT_TRUE(WaitForFocus(secondChooser));
    TypeText(CATOPTRIX_DESIGNS_DIR "/builtin.toml");
    PressKeys("Return");
    EXPECT_TRUE(WaitForTitle(run.mainWindow, "Catoptrix - builtin.toml"));
    EXPECT_GT(CountDifferentPixels(ChangedPicture(before, view, "design_builtin"), before), 100);
}

// Windows > "Design…": typing a figure rebuilds the picture as it is typed;
// a figure that breaks the design leaves the last good picture.
TEST_F(DesignGui, TheDesignDialogRebuildsThePictureAsTheUserTypes) {
    StartOnTheLongerRelay();
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect view = RightHalfOfTheView();
    Focus(run.mainWindow);
    const Image before = StillPicture(view);

    const unsigned long dialog = OpenDesignDialog();
    ASSERT_NE(dialog, 0u) << "no design dialog";
    DrawnWindow(dialog, "design_dialog");
    Focus(dialog);
    // F1 z has the focus; three tabs on is the tertiary's vertex.
    PressKeys("Tab Tab Tab ctrl+a");
    TypeText("1.45");
    EXPECT_TRUE(WaitForTitle(run.mainWindow, "Catoptrix - long-relay.toml (unsaved changes)"));
    const Image moved = ChangedPicture(before, view, "design_dialog_tertiary_1_45");
    EXPECT_GT(CountDifferentPixels(moved, before), 100) << "the picture follows the design";

    // F2 is at 1.2: a tertiary in front of it is refused, the picture stays.
    EXPECT_FALSE(ShowsARefusal(dialog));
    PressKeys("ctrl+a");
    TypeText("1.15");
    EXPECT_TRUE(WaitUntil([&] { return ShowsARefusal(dialog); }, 20, "the refusal in red"));
    DrawnWindow(dialog, "design_dialog_refused");
    // Nothing shows that a rebuild was not started: the picture is watched
    // for a while after the refusal instead.
    EXPECT_TRUE(NoChangeFor(moved, view, 1.0));
    EXPECT_EQ(WindowName(run.mainWindow), "Catoptrix - long-relay.toml (unsaved changes)");
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A figure typed in the dialog is the design only once it is finished: the
// "1" on the way to "1.4" never reaches the screen, a finished figure that
// fails leaves the file's model on screen with the refusal said in red and
// Save Design As refusing, and a figure finished by a pause in typing is what
// is shown and what Save writes.
TEST_F(DesignGui, WhatTheDialogShowsIsWhatIsOnScreenAndWhatIsSaved) {
    StartOnTheLongerRelay();
    ASSERT_FALSE(HasFatalFailure());
    const ScreenRect view = RightHalfOfTheView();
    Focus(run.mainWindow);
    const Image before = StillPicture(view);

    const unsigned long dialog = OpenDesignDialog();
    ASSERT_NE(dialog, 0u) << "no design dialog";
    Focus(dialog);
    // Four tabs on from F1 z is the quaternary's vertex; F2 is at 1.2, so a
    // quaternary at 1.4 lies beyond it.
    PressKeys("Tab Tab Tab Tab ctrl+a");
    TypeText("1.4");
    PressKeys("Return");
    EXPECT_TRUE(WaitUntil([&] { return ShowsARefusal(dialog); }, 20, "the refusal in red"));
    DrawnWindow(dialog, "design_dialog_quaternary_1_4");
    EXPECT_TRUE(NoChangeFor(before, view, 1.0)) << "the file's model stays on screen";
    EXPECT_EQ(WindowName(run.mainWindow), "Catoptrix - long-relay.toml");

    ASSERT_TRUE(ChooseMenu(run.mainWindow, kFileMenu, kSaveDesignAsItem));
    const unsigned long box = WaitForWindow("Cannot Save Design", 20);
    ASSERT_NE(box, 0u) << "Save Design As saved a design the dialog does not show";
    DrawnWindow(box, "design_save_refused");
    PressKeys("Return");
    EXPECT_TRUE(WaitForNoWindow("Cannot Save Design"));

    // 1.15, in front of F2, finished by a pause alone.
    Focus(dialog);
    PressKeys("ctrl+a");
    TypeText("1.15");
    EXPECT_TRUE(WaitForTitle(run.mainWindow, "Catoptrix - long-relay.toml (unsaved changes)"));
    EXPECT_FALSE(ShowsARefusal(dialog));
    EXPECT_GT(CountDifferentPixels(ChangedPicture(before, view, "design_quaternary_1_15"), before),
              100);
    const std::string path = dir + "/saved.toml";
    ASSERT_NO_FATAL_FAILURE(SaveDesignThroughMenu(run.mainWindow, path));
    EXPECT_NE(FileText(path).find("quaternary_z = 1.15\n"), std::string::npos) << FileText(path);
    EXPECT_TRUE(WaitForTitle(run.mainWindow, "Catoptrix - saved.toml"));
}

// The figures are shown with the shortest text that reads back to the same
// double, so retyping one as shown leaves the design as it was.
TEST_F(DesignGui, TheFiguresShownReadBackToTheDesign) {
    StartOnTheLongerRelay();
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long dialog = OpenDesignDialog();
    ASSERT_NE(dialog, 0u) << "no design dialog";
    DrawnWindow(dialog, "design_dialog_round_trip");
    // Tabs from F1 z, and the figure as the design file writes it.
    const struct {
        int tabs;
        const char* text;
    } figures[] = {
        {0, "0.9"}, {2, "0.3520547945205481"}, {5, "0.20833333333333334"}, {6, "0.18"}, {8, "0.5"}};
    Focus(dialog);
    for (const auto& figure : figures) {
        if (figure.tabs > 0) PressKeys("Tab", figure.tabs);
        EXPECT_EQ(CopiedText(dialog, "ctrl+a ctrl+c"), figure.text) << figure.tabs << " tabs";
        if (figure.tabs > 0) PressKeys("shift+Tab", figure.tabs);
    }

    // The secondary retyped as shown: still the file's design.
    PressKeys("Tab Tab ctrl+a");
    TypeText("0.3520547945205481");
    PressKeys("Return");
    EXPECT_EQ(CopiedText(dialog, "ctrl+a ctrl+c"), "0.3520547945205481");
    EXPECT_EQ(WindowName(run.mainWindow), "Catoptrix - long-relay.toml");
}

// Every way of leaving a changed design asks first: Cancel keeps the program
// and the change, Discard goes on without it, Save goes on once it is saved.
enum class Leaving { Escape, Exit, CloseBox, OpenDesign };
enum class Answer { Discard, Save };
struct LeavingCase {
    const char* name;
    Leaving leaving;
    Answer answer;
};
void PrintTo(const LeavingCase& c, std::ostream* out) { *out << c.name; }

class LeavingAChangedDesign : public DesignGui, public ::testing::WithParamInterface<LeavingCase> {
  protected:
    void Leave() {
        Focus(run.mainWindow);
        switch (GetParam().leaving) {
            case Leaving::Escape: PressKeys("Escape"); break;
            case Leaving::Exit: ChooseMenu(run.mainWindow, kFileMenu, kExitItem); break;
            case Leaving::CloseBox: {
                const FrameExtents frame = FrameExtentsOf(run.mainWindow);
                ClickAt(run.client.x + run.client.width - 10, run.client.y - frame.top / 2 - 1);
                break;
            }
            case Leaving::OpenDesign: ChooseMenu(run.mainWindow, kFileMenu, kOpenDesignItem); break;
        }
    }
};

TEST_P(LeavingAChangedDesign, AsksToSaveDiscardOrCancel) {
    StartOnTheLongerRelay();
    ASSERT_FALSE(HasFatalFailure());
    const unsigned long dialog = OpenDesignDialog();
    ASSERT_NE(dialog, 0u) << "no design dialog";
    Focus(dialog);
    PressKeys("Tab Tab Tab ctrl+a");
    TypeText("1.45");
    PressKeys("Return");
    const std::string changed = "Catoptrix - long-relay.toml (unsaved changes)";
    ASSERT_TRUE(WaitForTitle(run.mainWindow, changed));

    Leave();
    unsigned long box = WaitForWindow("Unsaved Changes", 20);
    ASSERT_NE(box, 0u) << "the change would be lost without a word";
    DrawnWindow(box, std::string("design_unsaved_") + GetParam().name);
    PressKeys("Escape");
    EXPECT_TRUE(WaitForNoWindow("Unsaved Changes"));
    int code = -1;
    EXPECT_FALSE(WaitForExit(run.pid, 0.5, &code)) << "Cancel ended the program";
    EXPECT_TRUE(FindWindows("Open Design").empty()) << "Cancel went on to open a design";
    EXPECT_EQ(WindowName(run.mainWindow), changed);

    Leave();
    box = WaitForWindow("Unsaved Changes", 20);
    ASSERT_NE(box, 0u) << "not asked the second time";
    ASSERT_TRUE(WaitForFocus(box));
    const std::string path = dir + "/kept.toml";
    if (GetParam().answer == Answer::Save) {
        PressKeys("s");
        const unsigned long chooser = WaitForWindow("Save Design As", 20);
        ASSERT_NE(chooser, 0u) << "Save asked for no file";
        ASSERT_TRUE(WaitForFocus(chooser));
        TypeText(path);
        PressKeys("Return");
        ASSERT_TRUE(FileAppears(path, 20));
        EXPECT_NE(FileText(path).find("tertiary_z = 1.45\n"), std::string::npos) << FileText(path);
    } else {
        PressKeys("d");
    }
    if (GetParam().leaving == Leaving::OpenDesign) {
        EXPECT_NE(WaitForWindow("Open Design", 20), 0u) << "the design was not opened";
        PressKeys("Escape");
        return;
    }
    ASSERT_TRUE(WaitForExit(run.pid, 10, &code)) << "the program did not end";
    run.pid = 0;
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingAChangedDesign,
    ::testing::Values(LeavingCase{"Escape", Leaving::Escape, Answer::Discard},
                      LeavingCase{"Exit", Leaving::Exit, Answer::Save},
                      LeavingCase{"CloseBox", Leaving::CloseBox, Answer::Discard},
                      LeavingCase{"OpenDesign", Leaving::OpenDesign, Answer::Save}),
    [](const ::testing::TestParamInfo<LeavingCase>& info) { return std::string(info.param.name); });

TEST_F(DesignGui, ABadDesignOnTheCommandLineIsRefusedBeforeAnyWindow) {
    ASSERT_TRUE(StartXSession(&run.session, false));
    const std::string path = dir + "/bad.toml";
    std::ofstream(path) << "[foci]\nf1_z = nan\n";
    run.pid = LaunchProgram(CATOPTRIX_VIEWER, {"--design", path});
    int exitCode = -1;
    ASSERT_TRUE(WaitForExit(run.pid, 30, &exitCode));
    run.pid = 0;
    EXPECT_EQ(exitCode, 2);
    EXPECT_TRUE(FindWindows("Catoptrix( - .*)?").empty());
}

}  // namespace
