// The start-up members of the report's JSON object, written into an open
// object in a fixed order (the reviewed golden reports hold them byte for byte).
#pragma once

#include "pipeline/build_figures.h"
#include "pipeline/scene.h"
#include "tools/report_json.h"

// Expects `scene` built and centred (BuildTelescopeModel); moves the spot
// windows' planes and the camera as the viewer does when it opens them.
void WriteStartupMembers(JsonWriter& json, const StartupFigures& f, const Scene& scene);
