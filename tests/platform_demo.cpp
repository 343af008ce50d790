// A small program of the windowing layer for the desktop test: a window with a menu
// that logs every message it gets (one line each, to the file named by its argument)
// and clears its drawing area to blue, or to green once the menu's "Green" is chosen.
#include <GL/gl.h>

#include <cstdio>

#include "platform/platform.h"

namespace {
// The ids link a menu item in main to its branch in OnCommand. They are also logged, and the
// desktop test looks for "command 2" and "command 3", so a renumbering must change both places.
constexpr int CommandExit = 1;
constexpr int CommandGreen = 2;
constexpr int CommandTopmost = 3;

FILE* logFile = stdout;
bool green = false;
DeviceContext dc = nullptr;
RenderContext rc = nullptr;

// The three values are long, so each placeholder in a format must be %ld; surplus values are
// ignored by fprintf. The flush after each line matters because another process reads the file
// while this one is still running.
void Log(const char* format, long a = 0, long b = 0, long c = 0) {
    std::fprintf(logFile, format, a, b, c);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

void Draw() {
    if (!MakeCurrent(dc, rc)) return;
    if (green)
        glClearColor(0, 1, 0, 1);
    else
        glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
}

void OnSize(WindowHandle window, WParam type, LParam size) {
    Log("size %ld %ld %ld", long(type), long(LowWord(size)), long(HighWord(size)));
    // A minimized window keeps its contexts and draws nothing; only the log shows the message.
    if (type == SizeMinimized) return;
    ReleaseDC(window, dc);
    dc = GetDC(window);
    PixelFormatDescriptor descriptor;
    descriptor.flags = PixelDrawToWindow | PixelSupportOpenGL | PixelDoubleBuffer;
    descriptor.redBits = descriptor.greenBits = descriptor.blueBits = descriptor.alphaBits = 8;
    descriptor.depthBits = 16;
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, descriptor), descriptor)) {
        MessageBox(window, "SetPixelFormat failed", "Error", MessageBoxOk);
        PostQuitMessage(0);
    }
    // Each size change gets a new GL context. A context takes the drawable's size as its viewport
    // when it is first made current, which is why there is no glViewport call here.
    if (rc) DeleteGLContext(rc);
    rc = CreateGLContext(dc);
    Draw();
}

void OnCommand(WindowHandle window, WParam command) {
    Log("command %ld", long(command));
    if (command == CommandExit) DestroyWindow(window);
    if (command == CommandGreen) green = true;
    // The new window uses the same class and therefore the same DemoProcedure: its messages land
    // in the same log, and destroying it also posts the quit message.
    if (command == CommandTopmost)
        CreateWindow(ExStyleTopmost, "PlatformDemo", "Demo Topmost",
                     StyleVisible | StyleOverlappedWindow, 700, 100, 300, 300);
    Draw();
}

LResult DemoProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
        case MsgCreate: Log("create"); return 0;
        case MsgSize: OnSize(window, wParam, lParam); return 0;
        case MsgPaint: Draw(); return 0;
        case MsgKeyDown:
            Log("key %ld", long(wParam));
            if (wParam == KeyEscape) DestroyWindow(window);
            return 0;
        case MsgChar: Log("char %ld", long(wParam)); return 0;
        case MsgLButtonDown:
            Log("down %ld %ld", long(LowWord(lParam)), long(HighWord(lParam)));
            return 0;
        case MsgCommand: OnCommand(window, wParam); return 0;
        case MsgDestroy:
            Log("destroy");
            // The 0 travels through the queue to the wParam of the last message in main and
            // becomes the exit code.
            PostQuitMessage(0);
            return 0;
        default: return DefaultWindowProcedure(window, message, wParam, lParam);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) logFile = std::fopen(argv[1], "w");
    // Exit code 2 means the log could not be opened; 1 means the platform did not start.
    if (!logFile) return 2;
    if (!StartPlatform()) {
        std::fprintf(stderr, "platform_demo: %s\n", PlatformError());
        return 1;
    }
    const ScreenSize screen = GetScreenSize();
    Log("screen %ld %ld", screen.width, screen.height);
    RegisterMenu(MenuDescription{"DEMO",
                                 {MenuPopup{"File",
                                            {MenuItem{"Green", CommandGreen}, MenuSeparator(),
                                             MenuItem{"Exit", CommandExit}}},
                                  MenuPopup{"Windows", {MenuItem{"Topmost", CommandTopmost}}}}});
    // The class asks for menu "Demo" while it was registered as "DEMO"; menu names are matched
    // without regard to case.
    RegisterWindowClass(WindowClass{"PlatformDemo", DemoProcedure,
                                    ClassHorizontalRedraw | ClassVerticalRedraw, "Demo"});
    WindowHandle window =
        CreateWindow(0, "PlatformDemo", "Platform Demo", StyleOverlappedWindow, 30, 10, 400, 400);
    ShowWindow(window);
    UpdateWindow(window);
    Rect client{};
    GetClientRect(window, client);
    // This is the last line before the message loop, and the desktop test waits for it as the sign
    // that start-up is done.
    Log("client %ld %ld", client.right, client.bottom);
    WindowMessage message{};
    while (GetMessage(message)) {
        TranslateMessage(message);
        DispatchMessage(message);
    }
    // GetMessage returns false on the quit message but still fills it in, so wParam holds the quit
    // code here.
    Log("quit %ld", long(message.wParam));
    return int(message.wParam);
}
