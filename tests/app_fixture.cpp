// The headless main window shared by the window tests of one binary.
#include "tests/app_fixture.h"

#include "app/app_state.h"
#include "app/win_main.h"
#include "pipeline/startup.h"
#include "platform/headless.h"

// Creates one main window per test binary and lets tests drive it: the Send helpers run its
// handler directly, and what the handler posts waits until PumpMessages dispatches it or
// TakeQueuedMessages removes it for inspection.
void EnsureMainWindow() {
    static bool created = false;
    if (created) return;
    ASSERT_TRUE(StartPlatform()) << PlatformError();
    SetHeadlessScreenSize(1280, 1024);
    ResetModelState();  // the window's creation starts from the state before start-up
    CreateMainWindow();
    ASSERT_TRUE(IsWindow(MainWindow));
    // Set only after the assertions, which return from here on failure, so the next call tries
    // again.
    created = true;
    PumpMessages();
}

int PumpMessages() {
    int quits = 0;
    WindowMessage message;
    // Messages posted by handlers during dispatch are met by this same loop.
    while (PeekMessage(message)) {
        if (message.message == MsgQuit)
            ++quits;
        else
            DispatchMessage(message);
    }
    return quits;
}

std::vector<WindowMessage> TakeQueuedMessages() {
    std::vector<WindowMessage> messages;
    WindowMessage message;
    while (PeekMessage(message)) messages.push_back(message);
    return messages;
}

int CountRedraws(const std::vector<WindowMessage>& messages, WindowHandle window) {
    int n = 0;
    for (const WindowMessage& m : messages)
        if (m.window == window && m.message == MsgCommand && LowWord(m.wParam) == IDM_REDRAW) ++n;
    return n;
}

void SendKey(WindowHandle window, unsigned key) { SendMessage(window, MsgKeyDown, key, 0); }
void SendChar(WindowHandle window, unsigned character) {
    SendMessage(window, MsgChar, character, 0);
}
void SendCommand(WindowHandle window, unsigned command) {
    SendMessage(window, MsgCommand, command, 0);
}

WindowPixels MainPicture() {
    WindowPixels p;
    // A failed read marks the test failed but still returns p.
    EXPECT_TRUE(ReadWindowPixels(MainWindow, p));
    return p;
}

bool SamePicture(const WindowPixels& a, const WindowPixels& b) {
    // Sizes count too: one-colour pictures of 2 x 8 and 4 x 4 hold equal bytes.
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}
