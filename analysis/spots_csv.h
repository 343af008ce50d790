// Every spot of every bundle at both nominal planes as CSV: a header row, then
// one row per spot (focus, bundle, field angle in arcminutes, ring, ray, x, y
// in R; with a stated scale then x, y in µm, R in mm and λ in nm). Doubles
// are written in their shortest form that reads back exactly.
#pragma once

#include <string>

#include "analysis/spot_analysis.h"
#include "analysis/units.h"

std::string SpotsCsv(const SpotAnalysis& spots, const ReportUnits& units);

// The shortest decimal text that reads back to the same double.
std::string ShortestDouble(double value);
