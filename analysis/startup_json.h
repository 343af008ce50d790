// The start-up members of the report's JSON object, written into an open
// object in a fixed order (the reviewed golden reports hold them byte for byte).
#pragma once

#include "analysis/report_json.h"
#include "pipeline/build_figures.h"
#include "pipeline/scene.h"

// Expects `scene` built and centred (BuildTelescopeModel). What the spot
// windows frame is read from the scene; the camera is set up as the viewer's
// start-up sets it, to write its first matrices.
void WriteStartupMembers(JsonWriter& json, const StartupFigures& f, const Scene& scene);
