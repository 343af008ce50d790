// The calling thread's lane, and what the tracers write through it: the trace
// log, the work ray and the tones go to the lane when there is one, to the
// shared records otherwise. The zero probes follow, with the arithmetic of
// TraceRay's turn, where each possible sign of a zero goes.
#include "model/trace_lane.h"

#include <cmath>

#include "platform/tone.h"

namespace {
thread_local TraceLane* currentLane = nullptr;

// The turn back to the ray's azimuth exactly as TraceRay applies it.
void Turn(Vec3& d, double c, double sn) {
    const double dx = d.x;
    d.x = dx * c - d.y * sn;
    d.y = dx * sn + d.y * c;
}
}  // namespace

TraceLane* CurrentLane() { return currentLane; }
void SetCurrentLane(TraceLane* lane) { currentLane = lane; }

TraceLog& CurrentTraceLog() { return currentLane ? currentLane->log : Trace; }

RayRecord& CurrentWorkRay() { return currentLane ? currentLane->workRay : SingleRay.rings[0][0]; }

void SoundCheckTone(int frequencyHz, int durationMs) {
    if (currentLane) {
        currentLane->tones.push_back({frequencyHz, durationMs, currentLane->log.surface});
    } else {
        Beep(frequencyHz, durationMs);
    }
}

ZeroSigns SignsOfZeros(const Vec3& direction) {
    return (std::signbit(direction.x) ? 1 : 0) | (std::signbit(direction.y) ? 2 : 0);
}

Vec3 WithZeroSigns(const Vec3& direction, ZeroSigns signs) {
    return {(signs & 1) ? -0.0 : 0.0, (signs & 2) ? -0.0 : 0.0, direction.z};
}

void BeginWorkRayRecord(TraceLane& lane) {
    lane.tones.clear();
    lane.deepestWorkStage = -1;
    for (ZeroSigns z = 0; z < 4; ++z) lane.zeroProbes[z] = WithZeroSigns({0, 0, 1}, z);
}

void NoteTurnedRecord(const RayRecord* record, int lastStage, double c, double sn) {
    TraceLane* lane = currentLane;
    if (!lane || record != &lane->workRay) return;
    if (lastStage > lane->deepestWorkStage) lane->deepestWorkStage = lastStage;
    for (Vec3& probe : lane->zeroProbes) Turn(probe, c, sn);
}
