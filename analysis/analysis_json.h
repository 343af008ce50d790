// The analysis members of the report's JSON object: "units", "statistics" and
// "throughFocus" (null unless a sweep was asked for).
#pragma once

#include "analysis/report_json.h"
#include "analysis/spot_analysis.h"
#include "analysis/units.h"
#include "design/design_label.h"

// "design": the design's name (null when its file gives none) and the file it
// was read from (null for the built-in design), as given, unescaped.
void WriteDesignMember(JsonWriter& json, const DesignLabel& design);

// The "units" member: what the lengths and angles are in, R in mm and the
// wavelength (null without a scale).
void WriteUnits(JsonWriter& json, const ReportUnits& u);

void WriteAnalysisMembers(JsonWriter& json, const SpotAnalysis& spots, const ReportUnits& units,
                          bool throughFocus);
