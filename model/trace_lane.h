// A lane of the parallel model build: what one thread writes while it traces,
// besides the rays it is given. The sequential build writes these into the
// shared records (the trace log, the SingleRay as the skew tracer's work ray,
// the tone list); a lane keeps its own, and the build merges them afterwards
// in the order the sequential build would have written them.
#pragma once

#include <vector>

#include "model/records.h"
#include "model/trace_log.h"

// A self-check tone held back by a lane: its tone and the surface being traced.
struct HeldTone {
    int frequencyHz, durationMs, surface;
};

// The signs of the two zero components (x, y) of a direction, as 0..3:
// bit 0 set for a negative x, bit 1 for a negative y.
using ZeroSigns = int;

// Each lane on cache lines of its own: a lane writes its counts and its work
// ray at every trace, and sharing a line with its neighbour would stall both.
struct alignas(128) TraceLane {
    TraceLog log;                 // this lane's trace counts and the ray being traced
    RayRecord workRay;            // the skew tracer's work ray on this lane
    std::vector<HeldTone> tones;  // tones of the ray being traced, in order
    // The deepest stage that a trace of the work ray has written since the
    // ray began (-1: none), and what those traces did to a stage-0 direction
    // whose x and y are zeros: zeroProbes[z] is where signs z went.
    int deepestWorkStage;
    Vec3 zeroProbes[4];
};

// The lane of the calling thread, or nullptr on the sequential build.
TraceLane* CurrentLane();
// Makes `lane` the calling thread's lane (nullptr: back to the shared records).
void SetCurrentLane(TraceLane* lane);

// The trace log that the calling thread writes: its lane's, or the shared Trace.
TraceLog& CurrentTraceLog();

// The skew tracer's work ray: the lane's, or the SingleRay.
RayRecord& CurrentWorkRay();

// A self-check tone: held by the lane with its surface, or sounded at once.
void SoundCheckTone(int frequencyHz, int durationMs);

// Starts the record of what the next ray's traces do to the work ray.
void BeginWorkRayRecord(TraceLane& lane);
// Called by TraceRay after it has turned `record` back to its azimuth with
// the turn (c, sn) over stages 0..lastStage.
void NoteTurnedRecord(const RayRecord* record, int lastStage, double c, double sn);

ZeroSigns SignsOfZeros(const Vec3& direction);
// A direction with zero x and y of the given signs, and the z of `direction`.
Vec3 WithZeroSigns(const Vec3& direction, ZeroSigns signs);
