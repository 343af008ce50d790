// Building the profile fan. Build mode takes the previous fan ray as the
// tertiary's reference, so the second pass runs in increasing ray order; the
// first pass (primary and secondary only) and the respacing read and write
// one ray each and are shared out among the build's lanes.
#include "model/profile_fan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/constants.h"
#include "model/first_guess.h"
#include "model/ray_tracer.h"
#include "model/records.h"
#include "model/trace_lane.h"
#include "model/trace_log.h"
#include "model/worker_pool.h"

namespace {

// Fan rays per work item: a ray of the first pass costs two stages of one
// trace, too little to hand out on its own.
constexpr int kFanRaysPerItem = 64;

RayRecord& FanRay(int i) { return ProfileFan.rings[0][i]; }

// Runs trace(i) for every fan ray i in first..n-1 on `lanes` threads, each
// lane with its own trace counts, added to the shared log afterwards.
template <typename TraceOne>
void ForEachFanRay(int lanes, int first, int n, TraceOne trace) {
    if (lanes <= 1) {
        for (int i = first; i < n; ++i) trace(i);
        return;
    }
    std::vector<TraceLane> laneState(lanes);
    for (TraceLane& lane : laneState) lane.log = TraceLog{Trace.phase, {}, -1, -1, -1, -1};
    const int items = (n - first + kFanRaysPerItem - 1) / kFanRaysPerItem;
    ParallelFor(lanes, items, [&](int item, int lane) {
        SetCurrentLane(&laneState[lane]);
        const int begin = first + item * kFanRaysPerItem;
        const int end = std::min(n, begin + kFanRaysPerItem);
        for (int i = begin; i < end; ++i) trace(i);
        SetCurrentLane(nullptr);
    });
    for (const TraceLane& lane : laneState) {
        for (int p = 0; p < kTracePhaseCount; ++p)
            Trace.traceRayCalls[p] += lane.log.traceRayCalls[p];
    }
}

// Respaces fan ray i onto the secondary height `target`; returns its start
// height after the clamp to the primary sphere.
double RespaceFanRay(int i, double target, double Y2, double R) {
    double& startHeight = FanRay(i).stages[0].position.y;
    double h = (target / Y2) * R;
    double err = -target / target;
    for (int traces = 0; traces < 100 && std::fabs(err) > kIterationTolerance; ++traces) {
        const double y = TraceRay(&FanRay(i), kEntranceStage, kSecondaryStage, i, kLookupMode)
                             .position.y;  // height on the secondary
        err = (y - target) / target;
        h = h - err * h * 0.5;
        startHeight = h;
    }
    if (startHeight > 1.0) startHeight = 1.0;  // stay within the primary sphere
    return startHeight;
}

}  // namespace

void BuildProfileFan(int lanes) {
    const int n = ProfileFan.capacity;
    const int m = ProfileFan.used;
    const double R = Surfaces[1].semiAperture;

    // Start points evenly spaced across the entrance radius, as a first guess.
    for (int i = 0; i < n; ++i) {
        Stage& start = FanRay(i).stages[0];
        start.position = {0, static_cast<double>(i) / static_cast<double>(n - 1) * R, 0};
        start.direction = {0, 0, 1};
    }

    Trace.phase = TracePhase::FanPass1;
    ForEachFanRay(lanes, 0, n, [](int i) {
        TraceRay(&FanRay(i), kEntranceStage, kSecondaryStage, i, kBuildMode);
    });

    // Provisional secondary aperture, signed: the secondary is met below the axis.
    Surfaces[2].semiAperture = FanRay(n - 1).stages[2].position.y;

    Trace.phase = TracePhase::Respacing;
    RespaceProfileFan(lanes);

    Trace.phase = TracePhase::FanPass2;
    for (int i = 0; i < n; ++i) {
        FanRay(i).stages[0].position.x = 0;
        TraceRay(&FanRay(i), kEntranceStage, kFinalFocusStage, i, kBuildMode);
    }
    Trace.phase = TracePhase::Other;

    const Stage* edge = FanRay(m - 1).stages;  // the ray at the entrance radius
    for (int k = 2; k <= 4; ++k) Surfaces[k].semiAperture = std::fabs(edge[k].position.y);
    for (int k = 1; k <= 4; ++k) Surfaces[k].sideFlag = edge[k].position.y > 0 ? 1 : 0;

    PrepareReferenceSearch();
    PrepareFirstGuess();
}

void RespaceProfileFan(int lanes) {
    const int n = ProfileFan.capacity;
    const int m = ProfileFan.used;
    const double R = Surfaces[1].semiAperture;
    const double Y2 = Surfaces[2].semiAperture;

    // The targets are a running sum, so they are laid out first, in order.
    const double step = Y2 / (m - 1);
    std::vector<double> targets(n);
    double target = 0;
    for (int i = 1; i < n; ++i) {
        target = target + step;
        targets[i] = target;
    }

    std::vector<double> clampedHeights(n);
    ForEachFanRay(lanes, 1, n,
                  [&](int i) { clampedHeights[i] = RespaceFanRay(i, targets[i], Y2, R); });

    if (n > 1) ProfileMaxHeight = clampedHeights[n - 1];
    // The edge ray starts exactly at the entrance radius.
    if (m - 1 >= 1 && m - 1 < n) FanRay(m - 1).stages[0].position.y = R;
}
