// The end of the program on the headless platform: Escape, "Exit" and closing
// the main window each end the loop with exit code 0, close the spot windows,
// and let no queued redraw reach the released ray tables. Every case builds
// the model afresh, since the end releases it.
#include "app/app_state.h"
#include "app/spot_window.h"
#include "app/win_main.h"
#include "model/ray_tables.h"
#include "platform/headless.h"
#include "tests/app_fixture.h"

namespace {

enum class Ending { Escape, ExitCommand, TitleBarClose };

void EndTheProgram(Ending ending) {
    switch (ending) {
        case Ending::Escape: SendKey(MainWindow, KeyEscape); break;
        case Ending::ExitCommand: SendCommand(MainWindow, IDM_EXIT); break;
        case Ending::TitleBarClose: SendMessage(MainWindow, MsgClose, 0, 0); break;
    }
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
