// The application shell's globals: screen and main window sizes, the window
// handles of the main and spot windows, the menu command identifiers and the
// state of a mouse drag. All live for the whole run.
#pragma once

#include <cstdint>

#include "platform/platform.h"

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

constexpr int32_t kMainWindowX = 30;  // screen position of the main window's frame
constexpr int32_t kMainWindowY = 10;

extern int32_t ScreenWidth;  // read once at start
extern int32_t ScreenHeight;
extern int32_t MainWidth;   // outer width at creation, then the client width at each resize
extern int32_t MainHeight;  // outer height at creation, then the client height

extern WindowHandle MainWindow;
extern WindowHandle F1SpotWindow;  // 0 while the F1 spot window is closed
extern WindowHandle F2SpotWindow;  // 0 while the F2 spot window is closed

// Left-button drag rotation of the 3D view.
extern int32_t dragging;    // used as a boolean
extern int32_t lastMouseX;  // client pixels of the last position used for a step
extern int32_t lastMouseY;

// False from the release of the ray tables on: nothing may draw the scene or
// the spots after that, whatever redraw requests are still queued.
extern bool ModelAlive;

// The smaller screen side, the unit (in 1024ths) of every window's size and place.
int32_t SmallerScreenSide();
