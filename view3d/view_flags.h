// The view flags of the 3D view, switched by F1 to F4 in the main window
// (ViewFlags in view_record.h: who writes them, and their start values).
#pragma once

#include "view3d/view_record.h"

// Faces filled, no normals, field rays from the quaternary, no ray segments.
void SetStartUpViewFlags();
