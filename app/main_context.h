// The main window's OpenGL surface: its device and rendering contexts, the
// pixel format every window of the program asks for, and the rebuild of the
// context with the fixed GL state of the 3D view at each resize.
#pragma once

#include "app/app_state.h"
#include "platform/platform.h"

// Invariant: between messages MainRC on MainDC (in the shell record,
// app_state.h) is the current context; code that selects another context
// selects this one again before it returns.

// Chooses and sets the double-buffered RGBA format with a 16-bit depth buffer.
// On failure shows the box "ChoosePixelFormat failed" or "SetPixelFormat
// failed" captioned "Error" and returns 0; 1 on success.
int SetupPixelFormat(DeviceContext dc);

// New device and rendering context for the main window, the fixed GL state,
// the aspect ratio, the projection and the current view matrix. The replaced
// rendering context is deleted once its successor is current.
void ResetMainContext();

// Presents the 3D view's back buffer (installed as the scene's buffer swap).
void SwapMainBuffers();

// Makes the main window's context current again (after a spot window drew).
void MakeMainContextCurrent();

// Deletes the main window's contexts (at its destruction).
void ReleaseMainContext();

// Client width / height, or `previous` when the width or the height is 0 (a
// window shrunk to nothing has no meaningful aspect; the last one is kept).
double ClientAspect(int width, int height, double previous);
