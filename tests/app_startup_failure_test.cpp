// A program whose main window cannot be created fails at once instead of
// waiting in a message loop that nothing will ever end. Here the window class
// name is already taken by a class whose creation handler refuses.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/win_main.h"
#include "platform/platform.h"

namespace {

LResult RefuseCreation(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (message == MsgCreate) return -1;
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

TEST(StartUp, WithoutAMainWindowTheProgramFailsInsteadOfWaiting) {
    ASSERT_TRUE(StartPlatform()) << PlatformError();
    ASSERT_TRUE(RegisterWindowClass({"Catoptrix", RefuseCreation, 0, ""}));
    EXPECT_EQ(WinMain(), 1);
    EXPECT_EQ(MainWindow, nullptr);
}

}  // namespace
