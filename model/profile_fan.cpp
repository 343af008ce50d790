// Building the profile fan. Build mode takes the previous fan ray as the
// tertiary's reference, so both passes run in increasing ray order.
#include "model/profile_fan.h"

#include <cmath>

#include "model/first_guess.h"
#include "model/ray_tracer.h"
#include "model/records.h"
#include "model/trace_log.h"

namespace {
RayRecord& FanRay(int i) { return ProfileFan.rings[0][i]; }
}  // namespace

void BuildProfileFan() {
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
    for (int i = 0; i < n; ++i) TraceRay(&FanRay(i), 0, 2, i, 1);

    // Provisional secondary aperture, signed: the secondary is met below the axis.
    Surfaces[2].semiAperture = FanRay(n - 1).stages[2].position.y;

    Trace.phase = TracePhase::Respacing;
    RespaceProfileFan();

    Trace.phase = TracePhase::FanPass2;
    for (int i = 0; i < n; ++i) {
        FanRay(i).stages[0].position.x = 0;
        TraceRay(&FanRay(i), 0, 5, i, 1);
    }
    Trace.phase = TracePhase::Other;

    const Stage* edge = FanRay(m - 1).stages;  // the ray at the entrance radius
    for (int k = 2; k <= 4; ++k) Surfaces[k].semiAperture = std::fabs(edge[k].position.y);
    for (int k = 1; k <= 4; ++k) Surfaces[k].sideFlag = edge[k].position.y > 0 ? 1 : 0;

    PrepareReferenceSearch();
    PrepareFirstGuess();
}

void RespaceProfileFan() {
    const int n = ProfileFan.capacity;
    const int m = ProfileFan.used;
    const double R = Surfaces[1].semiAperture;
    const double Y2 = Surfaces[2].semiAperture;

    const double step = Y2 / (m - 1);
    double target = 0;
    for (int i = 1; i < n; ++i) {
        target = target + step;
        double& startHeight = FanRay(i).stages[0].position.y;
        double h = (target / Y2) * R;
        double err = -target / target;
        for (int traces = 0; traces < 100 && std::fabs(err) > 1e-14; ++traces) {
            const double y =
                TraceRay(&FanRay(i), 0, 2, i, 0).position.y;  // height on the secondary
            err = (y - target) / target;
            h = h - err * h * 0.5;
            startHeight = h;
        }
        if (startHeight > 1.0) startHeight = 1.0;  // stay within the primary sphere
        ProfileMaxHeight = startHeight;
        if (i == m - 1) startHeight = R;  // the edge ray starts exactly at the entrance radius
    }
}
