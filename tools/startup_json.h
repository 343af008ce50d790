// The start-up members of the report's JSON object, written into an open
// object in a fixed order (the reviewed golden reports hold them byte for byte).
#pragma once

#include "analysis/startup_figures.h"
#include "tools/report_json.h"

// Expects the model built and centred by RunStartup; moves the spot windows'
// planes and the camera as the viewer does when it opens them.
void WriteStartupMembers(JsonWriter& json, const StartupFigures& f);
