// The model half of the main window's creation, in its fixed order: each step
// reads what the steps before it produced.
#include "app/model_startup.h"

#include "mesh/meshes.h"
#include "model/display_bundle.h"
#include "model/field_bundles.h"
#include "model/profile_fan.h"
#include "model/ray_tables.h"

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

void BuildOpticalModel(int lanes) {
    GenerateMirrors(lanes);
    TraceBundles(lanes);
}
