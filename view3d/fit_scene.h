// Scene extent and initial zoom.
#pragma once

#include "view3d/view_record.h"

// Measures the bounding box of the four meshes and of the traced rays of the
// active pattern, moves the whole model so that the box's centre is the
// origin, and returns the initial zoom half-width: 1.12 x half the largest side.
// The scene is centred once per build: a second call for the same build
// leaves the model where it is, says so on standard error and returns the
// zoom of the first (a new build, AllocateRayTables, clears the mark
// SceneCentred in model/records.h).
double FitScene();

// The centre that the last FitScene subtracted (model coordinates) is
// `LastSceneCentre` (view3d/view_record.h).
