// The wavefront figures of a scene on planes of the user's choice: each
// focus's plane is its nominal plane moved by an offset, as the viewer's
// windows move them. On the nominal planes (offsets 0) every figure has the
// bits of the report tool's --wavefront for the same scene and units.
#pragma once

#include "analysis/units.h"
#include "analysis/wavefront_analysis.h"
#include "pipeline/scene.h"

// `offsets[0]` moves F1's plane, `offsets[1]` F2's (model units, + beyond the
// focus); `lanes` threads share the dense pupils, with the same bits for any
// count. The analysis takes the default dense pupil; its through-focus
// curves span one sweep step either side of the chosen plane only.
WavefrontAnalysis AnalyseWavefrontOnPlanes(const Scene& scene, const ReportUnits& units,
                                           const double offsets[2], int lanes);
