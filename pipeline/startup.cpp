#include "pipeline/startup.h"

#include <cstdlib>
#include <cstring>

#include "mesh/meshes.h"
#include "model/display_bundle.h"
#include "model/field_bundles.h"
#include "model/first_guess.h"
#include "model/profile_fan.h"
#include "model/ray_tables.h"
#include "model/ray_tracer.h"
#include "model/records.h"
#include "model/telescope_design.h"
#include "model/trace_log.h"
#include "platform/tone.h"
#include "spot/spot_view.h"
#include "view3d/camera.h"
#include "view3d/fit_scene.h"
#include "view3d/view_flags.h"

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

namespace {

void EmptyTable(RayTable& table) {
    for (RayRecord*& rays : table.rings) {
        std::free(rays);
        rays = nullptr;
    }
    table = RayTable{};
}

void EmptyAllTables() {
    EmptyTable(ProfileFan);
    EmptyTable(SingleRay);
    EmptyTable(DisplayBundlePattern2);
    EmptyTable(DisplayBundlePattern3);
    EmptyTable(FieldBundlePattern1);
    for (RayTable& set : FieldBundlesPattern2) EmptyTable(set);
    for (RayTable& set : FieldBundlesPattern3) EmptyTable(set);
}

void ResetDesign() {
    F1Z = PathToF1 = F1ToF2 = RelayPath = ExitAperture = 0.0;
    PrimaryFocusZ = PrimaryCentreZ = F1NominalZ = F2NominalZ = 0.0;
    std::memset(Surfaces, 0, sizeof Surfaces);  // plain records in static storage
    std::memset(&Construction, 0, sizeof Construction);
    ProfileMaxHeight = 0.0;
    BundlePattern = 0;
    SelectedDesign = BuiltinDesign();
    for (double& angle : FieldAnglesDegrees) angle = 0.0;
}

// The observers (tone listener, reference-lookup hook) belong to whoever
// installed them and are left as they are.
void ResetSearches() {
    ReferenceSearchMode = ReferenceSearch::Bisection;
    PrepareReferenceSearch();  // an all-zero column: lookups scan until the next build
    FirstGuessSearchMode = FirstGuessSearch::Bisection;
    PrepareFirstGuess();  // no fan: the first guess scans until the next build
}

void ResetViewGlobals() {
    View = ViewState{};
    SetStartUpViewFlags();
    for (double& z : observationPlaneZ) z = 0.0;
    AiryRadiusF1 = 0.0;
    AiryRadiusF2 = 0.0;
}

}  // namespace

void ResetBuildState() {
    EmptyAllTables();
    ResetTraceLog();
    ClearRecordedTones();
    LastSceneCentre = {0.0, 0.0, 0.0};
    SceneCentred = false;
}

void ResetModelState() {
    ResetBuildState();
    ResetDesign();
    ResetSearches();
    ResetViewGlobals();
}
