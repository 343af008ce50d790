// TraceSkewRay: carries a ray of any direction through the generated mirrors.
// The mirrors exist only as the hit points of meridional design rays, so the
// hit on each mirror is found by iterating a meridional work ray (the
// SingleRay) until it meets the mirror where the skew ray crosses it.
#pragma once

#include "model/records.h"

// Traces `ray` from stage `first` (position and unit direction) through
// surfaces first + 1 to `last` (mirrors 1-4; surface 5 is the plane of F2).
// A failed hit search sounds 400 Hz and loses the ray at once; failed
// law-of-reflection checks sound 1000 Hz, a failed chord check 3000 Hz.
void TraceSkewRay(RayRecord* ray, int first, int last);
