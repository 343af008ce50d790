// The application shell's record and the menu command identifiers. The
// record, `Shell`, holds the whole state of the shell: screen and main window
// sizes, the window and GL handles of the main and spot windows, the state of
// a mouse drag and whether the model may still be drawn. It lives for the whole
// run and nothing returns it to its start; the names the rest of the program
// reads (`MainWindow`, `MainWidth`, `dragging`, ...) are references bound to its
// members. Sizes are in pixels; nothing here is in the model's or the scene's
// frame.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "spot/spot_view.h"

// Menu and redraw commands (wParam of MsgCommand).
constexpr int IDM_PRINT = 0;
constexpr int IDM_EXIT = 1;
constexpr int IDM_F1SPOT = 2;
constexpr int IDM_F2SPOT = 3;
constexpr int IDM_CLOSE = 4;
// The design's own commands: File > "Open Design…" and "Save Design As…",
// Windows > "Design…", and the design dialog's request for a rebuild.
constexpr int IDM_OPEN_DESIGN = 20;
constexpr int IDM_SAVE_DESIGN_AS = 21;
constexpr int IDM_DESIGN_WINDOW = 22;
constexpr int IDM_DESIGN_REQUESTED = 23;  // in no menu
constexpr int IDM_REDRAW = 255;  // in no menu: the windows' request to one another to redraw
// Commands added beside the original menus.
constexpr int IDM_SAVE_PICTURE = 30;   // File > "Save Picture…" (Ctrl+S), every window
constexpr int IDM_HELP_KEYS = 31;      // Help > "Keys and Mouse"
constexpr int IDM_HELP_ABOUT = 32;     // Help > "About Catoptrix"
constexpr int IDM_SPOT_MATRIX = 33;    // Windows > "Spot Matrix"
constexpr int IDM_DESIGN_REPORT = 34;  // Windows > "Design Report"
constexpr int IDM_WAVEFRONT = 35;      // Windows > "Wavefront"
constexpr int IDM_PSF_MTF = 36;        // Windows > "PSF and MTF"

constexpr int32_t kMainWindowX = 30;  // screen position of the main window's frame
constexpr int32_t kMainWindowY = 10;

// The GL surface of one spot window; both handles are 0 while it is closed.
struct SpotWindowState {
    DeviceContext deviceContext;
    RenderContext renderingContext;
    double aspect;                           // client width / height at the last fit of the frame
    SpotFrame frame = {0.0, 0.0, 0.0, 0.0};  // the frame of that fit (for its pictures)
    // The window's pixel format was refused: its box has been shown and the
    // loop asked to end, so later resizes ask neither again.
    bool pixelFormatRefused = false;
};

// Who writes each field, and when:
//   screenWidth, screenHeight   WinMain, once at start
//   mainWidth, mainHeight       WinMain (the outer size at creation), then the
//                               main window's WM_SIZE (the client size)
//   mainWindow                  the main window's creation (before CreateWindow
//                               returns), then WinMain with its result
//   f1SpotWindow, f2SpotWindow  each spot window at its creation; 0 again when
//                               it is destroyed
//   mainDC, mainRC              the main window's creation and ResetMainContext
//                               at every resize; ReleaseMainContext at its end
//   f1SpotState, f2SpotState    each spot window's creation, resize and end
//   dragging, lastMouseX/Y      the main window's button and motion handlers
//   modelAlive                  true once the model is built at the main
//                               window's creation; false while a design is
//                               rebuilt and from the release of the tables on
//   firstFrameLogged            the first swap of the main window's buffers
// Left outside: the design session's, the early build's and the desktop's
// own state stay with the code that owns them (design_session.cpp,
// early_model.cpp, desktop/), and the start-up timeline's marks are atomics
// written from the build's thread.
struct ShellRecord {
    int32_t screenWidth;  // read once at start
    int32_t screenHeight;
    int32_t mainWidth;   // outer width at creation, then the client width at each resize
    int32_t mainHeight;  // outer height at creation, then the client height

    WindowHandle mainWindow;
    WindowHandle f1SpotWindow;  // 0 while the F1 spot window is closed
    WindowHandle f2SpotWindow;  // 0 while the F2 spot window is closed

    // The main window's OpenGL surface (main_context.h): between messages
    // mainRC on mainDC is the current context.
    DeviceContext mainDC;
    RenderContext mainRC;
    SpotWindowState f1SpotState = {nullptr, nullptr, 1.0};
    SpotWindowState f2SpotState = {nullptr, nullptr, 1.0};

    // Left-button drag rotation of the 3D view.
    int32_t dragging;    // used as a boolean
    int32_t lastMouseX;  // client pixels of the last position used for a step
    int32_t lastMouseY;

    // False from the release of the ray tables on: nothing may draw the scene
    // or the spots after that, whatever redraw requests are still queued.
    bool modelAlive;
    // The platform's resources are logged once, at the first frame.
    bool firstFrameLogged;
};

extern ShellRecord Shell;

inline int32_t& ScreenWidth = Shell.screenWidth;
inline int32_t& ScreenHeight = Shell.screenHeight;
inline int32_t& MainWidth = Shell.mainWidth;
inline int32_t& MainHeight = Shell.mainHeight;
inline WindowHandle& MainWindow = Shell.mainWindow;
inline WindowHandle& F1SpotWindow = Shell.f1SpotWindow;
inline WindowHandle& F2SpotWindow = Shell.f2SpotWindow;
inline DeviceContext& MainDC = Shell.mainDC;
inline RenderContext& MainRC = Shell.mainRC;
inline SpotWindowState& F1SpotState = Shell.f1SpotState;
inline SpotWindowState& F2SpotState = Shell.f2SpotState;
inline int32_t& dragging = Shell.dragging;
inline int32_t& lastMouseX = Shell.lastMouseX;
inline int32_t& lastMouseY = Shell.lastMouseY;
inline bool& ModelAlive = Shell.modelAlive;

// The smaller screen side, the unit (in 1024ths) of every window's size and place.
int32_t SmallerScreenSide();
