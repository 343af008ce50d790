/*
 * Stores the drawing switches and resets them to these same initial values.
 */
#include "view3d/view_flags.h"

int FillMirrors = 1;
int ShowNormals = 0;
int FirstRaySegment = kRaysFromQuaternary;
// At -1, segment loops starting from 0 or 4 run zero times.
int LastRaySegment = kNoRaySegments;
int ColourRaysByField = 0;

void SetStartUpViewFlags() {
    FillMirrors = 1;
    ShowNormals = 0;
    FirstRaySegment = kRaysFromQuaternary;
    LastRaySegment = kNoRaySegments;
    ColourRaysByField = 0;
}
