// What the start-up tracing is doing, kept for the tools and tests that watch
// it: the number of TraceRay calls in each phase, and the field ray and surface
// being traced (so a tone can be attributed to its ray).
#pragma once

enum class TracePhase {
    FanPass1,       // profile fan, first pass (primary and secondary)
    Respacing,      // respacing the fan on the secondary
    FanPass2,       // profile fan, second pass (all mirrors, build mode)
    DisplayBundle,  // single ray and display bundle
    FieldBundles,   // skew tracing of the field bundles
    Other,          // anything traced outside the start-up phases
};
constexpr int kTracePhaseCount = 6;

struct TraceLog {
    TracePhase phase;
    long long traceRayCalls[kTracePhaseCount];
    // The field ray being carried by TraceSkewRay: bundle -1 is none.
    int bundle, ring, ray, surface;
};

extern TraceLog Trace;

// Back to phase Other with zero counts and no ray.
void ResetTraceLog();
