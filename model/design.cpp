// The globals of the model, the parameters a design gives them, and the allocation and release of
// the ray arrays.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/constants.h"
#include "model/ray_tables.h"
#include "model/telescope_design.h"

double F1Z;
double PathToF1;
double F1ToF2;
double RelayPath;
double ExitAperture;
double PrimaryFocusZ;
double PrimaryCentreZ;
double F1NominalZ;
double F2NominalZ;

SurfaceRecord Surfaces[kSurfaceCount];
RayTable ProfileFan;
RayTable SingleRay;
RayTable DisplayBundlePattern2;
RayTable DisplayBundlePattern3;
RayTable FieldBundlePattern1;
RayTable FieldBundlesPattern2[kFieldBundleCount];
RayTable FieldBundlesPattern3[kFieldBundleCount];
ConstructionTable Construction;
double ProfileMaxHeight;
int32_t BundlePattern;
bool SceneCentred = false;

namespace {

// Every field of a fresh record reads as NaN until a trace writes it.
RayRecord* AllocateRays(int count) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RayRecord* rays =
        static_cast<RayRecord*>(std::malloc(sizeof(RayRecord) * (count > 0 ? count : 1)));
    if (!rays) {
        std::abort();  // the model cannot be built without its tables
    }
    for (int i = 0; i < count; ++i) {
        rays[i].status = 0;
        for (Stage& stage : rays[i].stages) {
            stage.position = {nan, nan, nan};
            stage.normal = {nan, nan, nan};
            stage.direction = {nan, nan, nan};
        }
    }
    return rays;
}

void SetTable(RayTable& table, int count, int used, int capacity, int stride) {
    table.count = count;
    table.used = used;
    table.capacity = capacity;
    table.stride = stride;
}

void AllocateRings(RayTable& table) {
    for (int ring = 0; ring < table.count; ++ring) table.rings[ring] = AllocateRays(table.used);
}

// A released table reads as empty: no arrays and a count of 0, so nothing can
// walk rings that are gone.
void ReleaseRings(RayTable& table) {
    for (int ring = 0; ring < table.count; ++ring) std::free(table.rings[ring]);
    table = RayTable{};
}

// A field-bundle set has the shape of the display bundle it copies.
void AllocateFieldSets(RayTable (&sets)[kFieldBundleCount], const RayTable& display) {
    for (RayTable& set : sets) {
        set.count = display.count;
        set.stride = display.stride;
        set.used = display.used;
        set.capacity = display.used;
        if (set.count > 0) AllocateRings(set);
    }
}

}  // namespace

void SetDesignParameters() {
    const TelescopeDesign& design = SelectedDesign;
    F1Z = design.f1Z;
    PathToF1 = PathToF1Of(design);
    F1ToF2 = F1ToF2Of(design);
    RelayPath = RelayPathOf(design);
    ExitAperture = design.exitAperture;
    PrimaryFocusZ = 0.5;  // the primary is a sphere of radius 1 about the origin
    PrimaryCentreZ = 0.0;
    F1NominalZ = design.f1Z;
    F2NominalZ = F2ZOf(design);
    for (int c = 0; c < kFieldBundleCount; ++c) {
        FieldAnglesDegrees[c] = design.fieldAnglesArcmin[c] / kArcminPerDegree;
    }

    // Vertex z and semi-aperture of the six surfaces: the entrance plane, the
    // primary, the three generated mirrors (whose apertures the profile fan
    // sets) and the plane of F2.
    const double vertexZ[kSurfaceCount] = {
        0.0, 1.0, design.secondaryZ, design.tertiaryZ, design.quaternaryZ, F2ZOf(design)};
    const double semiAperture[kSurfaceCount] = {kUnbounded, design.entranceRadius, 0.0, 0.0, 0.0,
                                                kUnbounded};
    for (int k = 0; k < kSurfaceCount; ++k) {
        SurfaceRecord& surface = Surfaces[k];
        surface.vertex = {0.0, 0.0, vertexZ[k]};
        surface.semiAperture = semiAperture[k];
        if (k >= 1 && k <= 4) {
            surface.sectors = 40;
            surface.triangleCount = 0;
        }
    }
    Surfaces[1].rings = 12;
}

void AllocateRayTables() {
    SceneCentred = false;  // a new build, in model coordinates
    SetTable(ProfileFan, 1, kProfileMeshRays, kFanRayCount, kProfileMeshStride);
    ProfileFan.rings[0] = AllocateRays(ProfileFan.capacity);
    SetTable(SingleRay, 1, 1, 1, 1);
    SingleRay.rings[0] = AllocateRays(1);

    if (BundlePattern == 2) {
        SetTable(DisplayBundlePattern2, 7, 16, 16, 1);
        AllocateRings(DisplayBundlePattern2);
    } else if (BundlePattern == 3) {
        SetTable(DisplayBundlePattern3, 2, 21, 21, 1);
        AllocateRings(DisplayBundlePattern3);
    }
    if (BundlePattern == 1) {
        FieldBundlePattern1.count = SingleRay.count;
        FieldBundlePattern1.stride = SingleRay.stride;
        FieldBundlePattern1.used = SingleRay.used;
        FieldBundlePattern1.capacity = SingleRay.used;
        FieldBundlePattern1.rings[0] = AllocateRays(FieldBundlePattern1.used);
    }
    if (BundlePattern == 2) AllocateFieldSets(FieldBundlesPattern2, DisplayBundlePattern2);
    if (BundlePattern == 3) AllocateFieldSets(FieldBundlesPattern3, DisplayBundlePattern3);
}

void ReleaseRayTables() {
    ReleaseRings(ProfileFan);
    ReleaseRings(SingleRay);
    if (BundlePattern == 1) ReleaseRings(FieldBundlePattern1);
    if (BundlePattern == 2) {
        ReleaseRings(DisplayBundlePattern2);
        for (RayTable& set : FieldBundlesPattern2) ReleaseRings(set);
    }
    if (BundlePattern == 3) {
        ReleaseRings(DisplayBundlePattern3);
        for (RayTable& set : FieldBundlesPattern3) ReleaseRings(set);
    }
}

RayTable* ActiveDisplayBundle() {
    switch (BundlePattern) {
        case 1: return &SingleRay;
        case 2: return &DisplayBundlePattern2;
        case 3: return &DisplayBundlePattern3;
        default: return nullptr;
    }
}

RayTable* ActiveFieldBundle(int c) {
    switch (BundlePattern) {
        case 1: return &FieldBundlePattern1;
        case 2: return &FieldBundlesPattern2[c];
        case 3: return &FieldBundlesPattern3[c];
        default: return nullptr;
    }
}
