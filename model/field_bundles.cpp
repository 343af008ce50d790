// Building and tracing the field bundles. Mirror 1 is the aperture stop of
// every field: a field ray starts on its template's primary hit, moved back
// along the field direction by the hit's axial distance from the entrance.
// The field rays are independent of one another; what they share is the
// skew tracer's work ray (the SingleRay), the trace log and the tone list,
// which a parallel trace keeps per lane and merges in the sequential order.
#include "model/field_bundles.h"

#include <cmath>
#include <vector>

#include "model/constants.h"
#include "model/ray_tables.h"
#include "model/skew_tracer.h"
#include "model/telescope_design.h"
#include "model/trace_lane.h"
#include "model/trace_log.h"
#include "model/worker_pool.h"
#include "platform/tone.h"

namespace {

// One field ray: bundle c, ring r, ray j, built from its template with direction d.
struct FieldRayJob {
    int c, r, j;
    const RayRecord* templateRay;
    RayRecord* ray;
    Vec3 d;
};

void BuildFieldRay(const RayRecord& templateRay, const Vec3& d, RayRecord& ray) {
    const Vec3& hit = templateRay.stages[1].position;
    ray.status = 1;
    ray.stages[0].position = {hit.x - hit.z * d.x, hit.y - hit.z * d.y, hit.z * (1 - d.z)};
    ray.stages[0].direction = d;
}

void AddFieldSet(int c, const RayTable& display, RayTable& field, const Vec3& d,
                 std::vector<FieldRayJob>& jobs) {
    for (int r = 0; r < field.count; ++r) {
        for (int j = 0; j < field.used; ++j)
            jobs.push_back({c, r, j, &display.rings[r][j], &field.rings[r][j], d});
    }
}

// Every field ray of the active pattern in the order they are traced.
std::vector<FieldRayJob> FieldRayJobs() {
    std::vector<FieldRayJob> jobs;
    if (BundlePattern == 1) {
        const FieldSpec field = FieldOfBundle(0);
        AddFieldSet(0, SingleRay, FieldBundlePattern1,
                    FieldDirectionVector(field.thetaDegrees, field.azimuth), jobs);
    } else if (BundlePattern == 2 || BundlePattern == 3) {
        for (int c = 0; c < kFieldBundleCount; ++c) {
            const FieldSpec field = FieldOfBundle(c);
            AddFieldSet(c, *ActiveDisplayBundle(), *ActiveFieldBundle(c),
                        FieldDirectionVector(field.thetaDegrees, field.azimuth), jobs);
        }
    }
    return jobs;
}

void TraceFieldRay(const FieldRayJob& job, TraceLog& log) {
    BuildFieldRay(*job.templateRay, job.d, *job.ray);
    log.bundle = job.c;
    log.ring = job.r;
    log.ray = job.j;
    TraceSkewRay(job.ray, 0, 5);
}

// What tracing one field ray on a lane left behind for the merge.
struct FieldRayOutcome {
    std::vector<HeldTone> tones;
    Stage workStages[kStageCount];  // the lane's work ray after this ray
    int deepestWorkStage;           // stages 1..deepest of it were written by this ray
    ZeroSigns zeroSignsAfter[4];    // the stage-0 direction's zero signs, by those before
};

// The SingleRay as the sequential trace leaves it: each stage as the last ray
// that traced it wrote it, the start point from the last ray, and the zero
// components of the stage-0 direction, which every trace turns, followed
// through each ray's turns.
void MergeWorkRays(const std::vector<FieldRayOutcome>& outcomes) {
    Stage* work = SingleRay.rings[0][0].stages;
    ZeroSigns signs = SignsOfZeros(work[0].direction);
    for (const FieldRayOutcome& outcome : outcomes) {
        signs = outcome.zeroSignsAfter[signs];
        for (int t = 1; t <= outcome.deepestWorkStage; ++t) {
            work[t].position = outcome.workStages[t].position;
            work[t].direction = outcome.workStages[t].direction;
        }
        if (outcome.deepestWorkStage >= 1) work[1].normal = outcome.workStages[1].normal;
    }
    if (!outcomes.empty()) {
        work[0].position.x = outcomes.back().workStages[0].position.x;
        work[0].position.y = outcomes.back().workStages[0].position.y;
    }
    work[0].direction = WithZeroSigns(work[0].direction, signs);
}

// The tones in the order the sequential trace sounds them, each attributed
// to its field ray and surface.
void SoundHeldTones(const std::vector<FieldRayJob>& jobs,
                    const std::vector<FieldRayOutcome>& outcomes) {
    for (size_t i = 0; i < jobs.size(); ++i) {
        for (const HeldTone& tone : outcomes[i].tones) {
            Trace.bundle = jobs[i].c;
            Trace.ring = jobs[i].r;
            Trace.ray = jobs[i].j;
            Trace.surface = tone.surface;
            Beep(tone.frequencyHz, tone.durationMs);
        }
    }
}

void TraceInParallel(int lanes, const std::vector<FieldRayJob>& jobs) {
    std::vector<TraceLane> laneState(lanes);
    for (TraceLane& lane : laneState) {
        lane.log = TraceLog{TracePhase::FieldBundles, {}, -1, -1, -1, -1};
        lane.workRay = SingleRay.rings[0][0];
    }
    std::vector<FieldRayOutcome> outcomes(jobs.size());
    ParallelFor(lanes, static_cast<int>(jobs.size()), [&](int item, int laneIndex) {
        TraceLane& lane = laneState[laneIndex];
        SetCurrentLane(&lane);
        BeginWorkRayRecord(lane);
        TraceFieldRay(jobs[item], lane.log);
        FieldRayOutcome& outcome = outcomes[item];
        outcome.tones.swap(lane.tones);
        for (int t = 0; t < kStageCount; ++t) outcome.workStages[t] = lane.workRay.stages[t];
        outcome.deepestWorkStage = lane.deepestWorkStage;
        for (ZeroSigns z = 0; z < 4; ++z)
            outcome.zeroSignsAfter[z] = SignsOfZeros(lane.zeroProbes[z]);
        SetCurrentLane(nullptr);
    });

    for (const TraceLane& lane : laneState) {
        for (int p = 0; p < kTracePhaseCount; ++p)
            Trace.traceRayCalls[p] += lane.log.traceRayCalls[p];
    }
    MergeWorkRays(outcomes);
    SoundHeldTones(jobs, outcomes);
}

// The merge follows the stage-0 direction's x and y as signed zeros, which
// they are once the display bundle has traced the SingleRay.
bool WorkRayDirectionHasZeroXY() {
    const Vec3& d = SingleRay.rings[0][0].stages[0].direction;
    return d.x == 0 && d.y == 0;
}

}  // namespace

Vec3 FieldDirectionVector(double thetaDegrees, double azimuth) {
    const double cosTheta = std::cos(thetaDegrees * kDegToRad);
    // NOTE: not sin(theta): the cancellation in 1 - cos^2 is part of the design.
    const double sinTheta = std::sqrt(1 - cosTheta * cosTheta);
    return {sinTheta * std::cos(azimuth), sinTheta * std::sin(azimuth), cosTheta};
}

// The ring pattern has the design's five field angles on the diagonal; the
// diameters pattern the middle one at five azimuths; the single ray the
// outermost.
FieldSpec FieldOfBundle(int c) {
    const double diagonal = kPi * (-0.25);
    if (BundlePattern == 3) {
        double azimuth = -0.4 * kPi;
        for (int set = 0; set <= c; ++set) azimuth = azimuth + 0.4 * kPi;
        return {FieldAnglesDegrees[2], azimuth};
    }
    if (BundlePattern == 1) return {FieldAnglesDegrees[kFieldBundleCount - 1], diagonal};
    return {FieldAnglesDegrees[c], diagonal};
}

void TraceFieldBundles(int lanes) {
    Trace.phase = TracePhase::FieldBundles;
    const std::vector<FieldRayJob> jobs = FieldRayJobs();
    if (lanes > 1 && jobs.size() > 1 && WorkRayDirectionHasZeroXY()) {
        TraceInParallel(lanes, jobs);
    } else {
        for (const FieldRayJob& job : jobs) TraceFieldRay(job, Trace);
    }
    Trace.phase = TracePhase::Other;
    Trace.bundle = Trace.ring = Trace.ray = Trace.surface = -1;
}
