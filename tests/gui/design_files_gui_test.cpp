// Design files that are not what they seem, in the real viewer: File > "Open
// Design…" on a FIFO answers at once with a box instead of freezing, a key
// holding HTML or escape sequences shows as plain, escaped text; the status
// line reads the same under a German locale as under C; and long check
// messages keep the Design dialog on the screen.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "tests/gui/viewer_session.h"
#include "tests/report_tool_run.h"

namespace {

class DesignFilesGui : public ::testing::Test {
  protected:
    void TearDown() override { StopViewer(&run); }
    ViewerRun run;
    TempFolder folder;
};

// Opens `path` through File > "Open Design…" and waits for the box that
// refuses it; 0 if none came.
unsigned long OpenRefusedDesign(unsigned long mainWindow, const std::string& path) {
    if (!ChooseMenu(mainWindow, kFileMenu, kOpenDesignItem)) return 0;
    const unsigned long chooser = WaitForWindow("Open Design", 20);
    if (chooser == 0 || !WaitForFocus(chooser)) return 0;
    TypeText(path);
    PressKeys("Return");
    return WaitForWindow("Cannot Open Design", 30);
}

TEST_F(DesignFilesGui, OpenDesignRefusesAFifoAtOnceAndShowsFileContentAsPlainText) {
    // The two keys are written in turn to the same path, so that boxes with
    // the same text are the same picture.
    struct Case {
        const char* name;
        std::string content;  // "" for a FIFO
    } cases[] = {
        {"html",
         "\"<b style='color:#00c000'>The design passes its checks.</b><img src='x.png'>\" = 1\n"},
        // The escape sequences and the newline of the key, and the same key
        // as the visible escapes the box must show for them.
        {"raw", "\"\\u001b[2J\\u001b]0;t\\u0007\\nnext\" = 1\n"},
        {"shown", "\"\\\\x1B[2J\\\\x1B]0;t\\\\x07\\\\nnext\" = 1\n"},
        {"fifo", ""},
    };
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    std::map<std::string, Image> boxes;
    for (const Case& c : cases) {
        const std::string path = folder.path() + "/" + (c.content.empty() ? "fifo.toml" : "d.toml");
        if (c.content.empty()) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else {
            std::ofstream(path, std::ios::binary) << c.content;
        }
        const unsigned long box = OpenRefusedDesign(run.mainWindow, path);
        if (box == 0) {
            ADD_FAILURE() << c.name << ": no box (is the viewer frozen?)";
            continue;
        }
        boxes[c.name] = DrawnWindow(box, std::string("design_files_") + c.name);
        Focus(box);
        PressKeys("Return");
        EXPECT_TRUE(WaitForNoWindow("Cannot Open Design")) << c.name;
    }
    EXPECT_EQ(CountColour(boxes["html"], 0, 0xc0, 0, 40), 0) << "the file's HTML was drawn";
    EXPECT_GT(CountColour(boxes["html"], 0, 0, 0, 60), 200) << "no text in the box";
    EXPECT_EQ(CountDifferentPixels(boxes["raw"], boxes["shown"]), 0)
        << "the key's control characters are not shown as their escapes";
}

// The right part of the menu bar, above the 3D view: the lost-ray notice.
Image StatusLine(const ViewerRun& run) {
    const ScreenRect area = DrawingArea(run.mainWindow);
    const int rightPart = run.client.width * 2 / 5;
    return StillPicture({run.client.x + run.client.width - rightPart, run.client.y, rightPart,
                         area.y - run.client.y});
}

// The lost-ray notice names the lost rays with field angles; in a locale with a
// decimal comma it must read as it does in C ("0.5′ field"), as the report.
TEST_F(DesignFilesGui, TheStatusLineIsTheSameUnderAGermanLocale) {
    const std::string made = RunShell("localedef -i de_DE -f UTF-8 " + folder.path() +
                                      "/de_DE.UTF-8 >/dev/null 2>&1; echo $?")
                                 .out;
    ASSERT_EQ(made, "0\n") << "localedef (Debian package locales) cannot make de_DE.UTF-8";
    Image inC;
    {
        const ScopedVariable locale("LC_ALL", "C.UTF-8");
        StartViewer(&run, false);
        ASSERT_FALSE(HasFatalFailure());
        inC = StatusLine(run);
        StopViewer(&run);
    }
    ASSERT_GT(CountColour(inC, 0, 0, 0, 100), 20) << "no text in the lost-ray notice";
    const ScopedVariable path("LOCPATH", folder.path());
    const ScopedVariable locale("LC_ALL", "de_DE.UTF-8");
    StartViewer(&run, false);
    ASSERT_FALSE(HasFatalFailure());
    const Image inGerman = StatusLine(run);
    EXPECT_EQ(CountDifferentPixels(inGerman, inC), 0) << "the lost-ray notice reads differently";
}

// The Design dialog opens at the lower left of the screen; a design whose
// checks say much keeps it inside the screen: F1 moved to z = 1.4 (F2 with
// it) puts F1 beyond the tertiary and the quaternary and F2 beyond the
// tertiary, three long messages. On the low screen they scroll within it.
TEST_F(DesignFilesGui, LongCheckMessagesKeepTheDesignDialogOnTheScreen) {
    for (const auto& [screen, height] : {std::pair<const char*, int>{"1280x1024", 1024},
                                         std::pair<const char*, int>{"1024x480", 480}}) {
        SCOPED_TRACE(screen);
        StopViewer(&run);
        StartViewer(&run, true, nullptr, screen,
                    {"--design", CATOPTRIX_TEST_DESIGNS_DIR "/loses-two-fields.toml"});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kDesignItem));
        const unsigned long dialog = WaitForWindow("Design", 20);
        ASSERT_NE(dialog, 0u) << "no design dialog";
        Focus(dialog);
        // F1 z has the focus.
        PressKeys("ctrl+a");
        TypeText("1.4");
        EXPECT_TRUE(
            WaitUntil([&] { return CountColour(Grab(WindowRect(dialog)), 0xb0, 0, 0, 40) > 20; },
                      20, "the refusal in red"));
        DrawnWindow(dialog, std::string("design_files_dialog_refused_") + screen);
        const ScreenRect rect = OuterRect(dialog, WindowRect(dialog));
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.y + rect.height, height) << "the dialog runs below the screen's edge";
    }
}

}  // namespace
