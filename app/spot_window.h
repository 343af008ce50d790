// The two spot diagram windows, F1 and F2: one window procedure for two sets
// of constants, each window with its own device and rendering context and an
// observation plane that the Up and Down keys move through focus.
#pragma once

#include "app/app_state.h"
#include "platform/platform.h"
#include "spot/spot_view.h"

// Each window's GL surface (SpotWindowState) is in the shell record
// (app_state.h): F1SpotState, F2SpotState.

// A spot window opens square, its side kSpotWindowSideFraction
// (spot_view.h) of the smaller screen side.

enum SpotKind {
    SpotKindF1 = 1,
    SpotKindF2 = 2
};  // also the index of SetSpotProjection and DrawSpots

LResult F1SpotWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
LResult F2SpotWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam);

// Registers the classes "F1SpotDiagram" and "F2SpotDiagram".
void RegisterSpotWindowClasses();

// Opens the spot window of that kind at its fixed place, topmost; if it is
// already open it is brought forward instead of a second one being made.
void OpenSpotWindow(SpotKind kind);

// Where the spot window of that kind opens, frame and title bar included, in
// screen pixels: the analysis windows open clear of it.
Rect SpotWindowPlace(SpotKind kind);

// Destroys whichever spot windows are open (the main window is going away).
void CloseSpotWindows();

// After the model has been rebuilt: the open spot windows take the new Airy
// radii and nominal planes and draw the new spots in a fitted frame.
void RefreshSpotWindows();

// True while the spot window of that kind is open.
bool SpotWindowOpen(SpotKind kind);
// Moves the open spot window's observation plane to planeZ and draws it in the
// frame it has (as Up and Down do); false, and nothing changes, when it is closed.
bool MoveObservationPlane(SpotKind kind, double planeZ);
