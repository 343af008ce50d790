// The life of the program on the headless platform: the main window sized
// from the screen, and its end: Escape, "Exit" and closing the main window each
// end the loop with exit code 0, close the spot windows, and let no queued
// redraw reach the released ray tables. Every run builds the model afresh,
// since the end releases it.
#include "app/app_state.h"
#include "app/main_context.h"
#include "app/spot_window.h"
#include "app/win_main.h"
#include "model/ray_tables.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "tests/app_fixture.h"
#include "view3d/scene_drawing.h"

namespace {

enum class Ending { Escape, ExitCommand, TitleBarClose };

void EndTheProgram(Ending ending) {
    switch (ending) {
        case Ending::Escape: SendKey(MainWindow, KeyEscape); break;
        case Ending::ExitCommand: SendCommand(MainWindow, IDM_EXIT); break;
        case Ending::TitleBarClose: SendMessage(MainWindow, MsgClose, 0, 0); break;
    }
}

TEST(MainWindow, IsSquareFromTheSmallerScreenSideAndSitsAt30And10) {
    ASSERT_TRUE(StartPlatform()) << PlatformError();
    struct Case {
        int width, height, side;
    } cases[] = {{1280, 1024, 1000}, {1024, 768, 750}, {1920, 1080, 1054}, {768, 1024, 750}};
    for (const Case& c : cases) {
        SetHeadlessScreenSize(c.width, c.height);
        CreateMainWindow();
        const WindowRecord& w = *MainWindow;
        EXPECT_EQ(w.width, c.side) << c.width << " x " << c.height;
        EXPECT_EQ(w.height, c.side) << c.width << " x " << c.height;
        EXPECT_EQ(w.x, 30);
        EXPECT_EQ(w.y, 10);
        EXPECT_EQ(w.title, "Catoptrix");
        ASSERT_NE(w.menu, nullptr);
        // "File" and "Windows" first, as they always were; "Help" after them.
        ASSERT_EQ(w.menu->popups.size(), 3u);
        EXPECT_EQ(w.menu->popups[0].title, "File");
        EXPECT_EQ(w.menu->popups[1].title, "Windows");
        EXPECT_EQ(w.menu->popups[2].title, "Help");
        const std::vector<MenuItem>& file = w.menu->popups[0].items;
        ASSERT_GE(file.size(), 4u);
        EXPECT_EQ(file[0].text, "Print");
        EXPECT_TRUE(file[1].separator);
        EXPECT_EQ(file[2].text, "Exit");
        EXPECT_EQ(file.back().text, "Save Picture\u2026");
        EXPECT_EQ(file.back().shortcut, "Ctrl+S");
        SendKey(MainWindow, KeyEscape);
        EXPECT_EQ(RunMessageLoop(), 0);
    }
}

int startUpDraws = 0;
void CountStartUpSwap() {
    ++startUpDraws;
    SwapMainBuffers();
}

TEST(MainWindow, DrawsOnceAtStartUp) {
    ASSERT_TRUE(StartPlatform()) << PlatformError();
    SetHeadlessScreenSize(1280, 1024);
    CreateMainWindow();
    // Nothing is drawn inside the creation; what it queued draws once.
    SetSceneBufferSwap(CountStartUpSwap);
    PumpMessages();
    EXPECT_EQ(startUpDraws, 1);
    SetSceneBufferSwap(SwapMainBuffers);
    SendKey(MainWindow, KeyEscape);
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST(Shutdown, EveryWayOutClosesTheSpotWindowsDrawsNothingMoreAndExitsWithZero) {
    ASSERT_TRUE(StartPlatform()) << PlatformError();
    SetHeadlessScreenSize(1280, 1024);
    for (Ending ending : {Ending::Escape, Ending::ExitCommand, Ending::TitleBarClose}) {
        const int which = int(ending);
        CreateMainWindow();
        PumpMessages();
        SendCommand(MainWindow, IDM_F1SPOT);
        SendCommand(MainWindow, IDM_F2SPOT);
        WindowHandle main = MainWindow, f1 = F1SpotWindow, f2 = F2SpotWindow;
        ASSERT_TRUE(IsWindow(f1) && IsWindow(f2));
        // Redraw requests already queued when the end comes: drawing any of
        // them would read the released tables (their ring pointers are null).
        for (WindowHandle w : {main, f1, f2}) {
            PostMessage(w, MsgCommand, IDM_REDRAW, 0);
            PostMessage(w, MsgPaint, 0, 0);
        }
        EndTheProgram(ending);
        EXPECT_EQ(RunMessageLoop(), 0) << which;
        EXPECT_FALSE(IsWindow(main)) << which;
        EXPECT_FALSE(IsWindow(f1)) << which;
        EXPECT_FALSE(IsWindow(f2)) << which;
        EXPECT_EQ(F1SpotWindow, nullptr);
        EXPECT_EQ(F2SpotWindow, nullptr);
        EXPECT_FALSE(ModelAlive);
        EXPECT_EQ(DisplayBundlePattern2.rings[0], nullptr);
        EXPECT_EQ(PumpMessages(), 0) << "nothing is left to run after the quit";
    }
}

}  // namespace
