// What the start-up tracing is doing, kept for the tools and tests that watch
// it: the number of TraceRay calls in each phase, and the field ray and surface
// being traced (so a tone can be attributed to its ray). The log (TraceLog,
// record_types.h) is Model.trace, `Trace` (records.h).
#pragma once

#include "model/records.h"

// Back to phase Other with zero counts and no ray.
void ResetTraceLog();
