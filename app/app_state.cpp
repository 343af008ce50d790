// Storage of the application shell's record.
#include "app/app_state.h"

ShellRecord Shell;

int32_t SmallerScreenSide() { return ScreenWidth < ScreenHeight ? ScreenWidth : ScreenHeight; }
