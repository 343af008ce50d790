// The main window: its procedure, which builds the optical model at creation
// and turns keys, characters, mouse drags and menu commands into camera
// operations, view-flag changes, spot windows and redraws of the 3D view.
#pragma once

#include "platform/platform.h"

LResult MainWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam);

// Draws the 3D view unless the model is gone or the window has no context yet.
void RedrawScene();

// The status text at the right of the menu bar that names the rays the trace
// lost (none: no text); shown at creation and again whenever the model is
// rebuilt.
void ShowLostRays();
