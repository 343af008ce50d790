// Program entry. The main window is square, 1000/1024 of the smaller screen
// side, at (30, 10); its creation runs the whole start-up computation before
// CreateWindow returns, and its first size message gives it a GL context.
#include "app/win_main.h"

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/spot_window.h"
#include "app/startup_timeline.h"
#include "platform/platform.h"

bool CreateMainWindow() {
    const ScreenSize screen = GetScreenSize();
    ScreenWidth = screen.width;
    ScreenHeight = screen.height;
    MainWidth = MainHeight = int32_t(SmallerScreenSide() * 0.9765625);

    RegisterMenus();
    RegisterWindowClass({"Catoptrix", MainWindowProcedure,
                         ClassHorizontalRedraw | ClassVerticalRedraw, "Catoptrix"});
    MainWindow = CreateWindow(0, "Catoptrix", "Catoptrix", StyleOverlappedWindow, kMainWindowX,
                              kMainWindowY, MainWidth, MainHeight);
    if (!MainWindow) return false;  // the platform has said why
    MarkStartupStep(StartupStep::WindowCreated);
    ShowWindow(MainWindow);
    UpdateWindow(MainWindow);
    MarkStartupStep(StartupStep::WindowShown);
    // Spot windows open only from the main menu, once the loop runs.
    RegisterSpotWindowClasses();
    return true;
}

int RunMessageLoop() {
    WindowMessage message;
    while (GetMessage(message)) {
        TranslateMessage(message);
        DispatchMessage(message);
    }
    return int(message.wParam);
}

// Without a main window there is no message loop to run: waiting in it would
// hang a program that shows nothing, so the program fails instead.
int WinMain() {
    if (!CreateMainWindow()) return 1;
    return RunMessageLoop();
}
