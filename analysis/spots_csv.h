// Every spot of every bundle at both nominal planes as CSV: a header row, then
// one row per spot (focus, bundle, field angle in arcminutes, ring, ray, x, y
// in R). Doubles are written in their shortest form that reads back exactly.
#pragma once

#include <string>

#include "analysis/spot_analysis.h"

std::string SpotsCsv(const SpotAnalysis& spots);

// The shortest decimal text that reads back to the same double.
std::string ShortestDouble(double value);
