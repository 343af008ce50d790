// The optical path difference of every spot of the spots CSV, row for row:
// the same traced rays of every bundle on both nominal planes, with the
// analysis's judgement of each ray beside its OPD.
#pragma once

#include <string>

#include "analysis/spot_analysis.h"
#include "analysis/units.h"
#include "raytrace/analysis_tracer.h"

// A header row, then one row per row of SpotsCsv(spots, units), in its order:
// focus, bundle, field angle in arcminutes, ring, ray, the ray's entrance
// point x and y in R, its OPD in waves of the design's wavelength, then what
// blocks it ("none" when the light reaches the focus) and the pupil area it
// stands for in R^2; with a stated scale then the entrance point in mm, R in
// mm and λ in nm, as the spots CSV gives them. The OPD is the analysis's: its
// reference point and mean are over the rays that reach the focus, by pupil
// area, the rays the start-up lost included.
std::string WavefrontCsv(const SpotAnalysis& spots, const AnalysisOptics& optics,
                         const ReportUnits& units);
