// The wavefront pictures of a traced analysis: per focus the OPD maps and
// PSFs of the field bundles, their MTF, encircled energy, OPD fans and ray
// fans; then the Strehl ratio and RMS wavefront through focus, and the
// figures against field angle (RMS wavefront, Strehl, best plane). Each
// picture names the design, λ, the scale and the pupil sampling.
#pragma once

#include <string>
#include <vector>

#include "analysis/report_figures.h"
#include "analysis/units.h"
#include "analysis/wavefront_analysis.h"

// The file names (without extension) WavefrontFigures gives.
std::vector<std::string> WavefrontFigureNames();

// The pictures of `wavefront` (which must be traced), for the design named
// `design`. The figures hold copies of what they draw.
std::vector<NamedFigure> WavefrontFigures(const WavefrontAnalysis& wavefront,
                                          const ReportUnits& units, const std::string& design);

// The PSF's decades below its peak on the log scale.
constexpr double kPsfDecades = 5.0;
// The PSF pictures show ± this many λN about the reference point.
constexpr double kPsfHalfWidthLambdaN = 6.0;
