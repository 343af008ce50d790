// Storage of the application shell's globals.
#include "app/app_state.h"

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
int32_t MainWidth = 0;
int32_t MainHeight = 0;

WindowHandle MainWindow = nullptr;
WindowHandle F1SpotWindow = nullptr;
WindowHandle F2SpotWindow = nullptr;

int32_t dragging = 0;
int32_t lastMouseX = 0;
int32_t lastMouseY = 0;

// Starts false because no model exists yet; a design rebuild also clears it while the ray tables
// are replaced, then sets it again.
bool ModelAlive = false;

int32_t SmallerScreenSide() { return ScreenWidth < ScreenHeight ? ScreenWidth : ScreenHeight; }
