// The wavefront analysis as the JSON member "wavefront": every figure with
// its unit in its key, as the rest of the report's JSON.
#pragma once

#include "analysis/report_json.h"
#include "analysis/units.h"
#include "analysis/wavefront_analysis.h"

void WriteWavefrontMember(JsonWriter& json, const WavefrontAnalysis& wavefront,
                          const ReportUnits& units);
