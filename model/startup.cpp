/*
 * Runs the model's build steps in order: design parameters first, then ray tables, fan and meshes,
 * then the bundles, and last an optional shift that centres the scene. The steps take no model as
 * an argument and share global state, so their order matters.
 */
#include "model/startup.h"

#include "mesh/meshes.h"
#include "model/display_bundle.h"
#include "model/field_bundles.h"
#include "model/profile_fan.h"
#include "model/ray_tables.h"
#include "model/records.h"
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
    // Set before the first step, so that the whole build sees one pattern.
    BundlePattern = options.pattern;
    GenerateMirrors(options.lanes);
    TraceBundles(options.lanes);
    // Everything after this works in scene coordinates, centred on the origin.
    return options.centreScene ? FitScene() : 0.0;
}

void ResetModelState() {
    ResetModelRecord();
    ResetViewRecord();
    ResetSpotViewRecord();
}
