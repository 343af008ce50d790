// The analysis members of the report's JSON object: "units", "statistics" and
// "throughFocus" (null unless a sweep was asked for).
#pragma once

#include "analysis/report_json.h"
#include "analysis/spot_analysis.h"
#include "analysis/units.h"

// The "units" member: what the lengths and angles are in, R in mm and the
// wavelength (null without a scale).
void WriteUnits(JsonWriter& json, const ReportUnits& u);

void WriteAnalysisMembers(JsonWriter& json, const SpotAnalysis& spots, const ReportUnits& units,
                          bool throughFocus);
