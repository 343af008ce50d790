#include "pipeline/startup.h"

#include <cstdlib>

#include "mesh/meshes.h"
#include "model/display_bundle.h"
#include "model/field_bundles.h"
#include "model/profile_fan.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/trace_log.h"
#include "platform/tone.h"
#include "spot/spot_view.h"
#include "view3d/fit_scene.h"
#include "view3d/view_record.h"

void GenerateMirrors(int lanes) {
    SetDesignParameters();
    AllocateRayTables();
    BuildProfileFan(lanes);
    BuildSphereMesh();
    BuildProfileMeshes();
}

void TraceBundles(int lanes) {
    BuildDisplayBundle();
    TraceFieldBundles(lanes);
}

double BuildModel(const StartupOptions& options) {
    BundlePattern = options.pattern;
    GenerateMirrors(options.lanes);
    TraceBundles(options.lanes);
    // Everything after this works in scene coordinates, centred on the origin.
    return options.centreScene ? FitScene() : 0.0;
}

// The per-build part of the records: the tables, the trace log, the tones and
// the centring. The rest of the model record (the design selected, the
// searches chosen) and the view are the caller's.
void ResetBuildState() {
    ForEachRayTable(Model, [](RayTable& table) {
        for (RayRecord* rays : table.rings) std::free(rays);
        table = RayTable{};
    });
    ResetTraceLog();
    ClearRecordedTones();
    LastSceneCentre = {0.0, 0.0, 0.0};
    SceneCentred = false;
}

void ResetModelState() {
    ResetModelRecord();
    ResetViewRecord();
    ResetSpotViewRecord();
}
