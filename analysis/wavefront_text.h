// The wavefront section of the text report: per focus its f-numbers and
// Airy radius, a table of the wavefront figures per field (RMS and
// peak-to-valley with and without tilt, Strehl ratio and Maréchal's
// estimate), the same of the field bundles' own rays, the planes of best
// Strehl and of smallest RMS spot, the Zernike terms, and the
// encircled-energy radii.
#pragma once

#include <string>

#include "analysis/units.h"
#include "analysis/wavefront_analysis.h"

std::string WavefrontText(const WavefrontAnalysis& wavefront, const ReportUnits& units);
