// Windows > "Design…": a dialog of spin boxes, one for every figure of the
// design, that rebuilds the model and every open window as each figure typed
// is finished.
#pragma once

#include "platform/platform.h"

// Opens the dialog, or brings it forward if it is open.
void ShowDesignDialog(WindowHandle owner);
