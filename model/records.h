// The shared records of the optical model: design parameters, surface records,
// ray records and ray tables, the construction table of the tertiary mirror.
// Plain data with fixed capacities; the operations that fill them live beside
// this header (design.h, ray_tracer.h, ...). Lengths are in units of the
// primary's radius of curvature, z along the optical axis.
//
// Who writes each global, and when (BuildTelescopeModel in
// pipeline/model_build.h runs the steps in this order; ResetModelState returns
// everything to zero/empty):
//   BundlePattern              BuildTelescopeModel, first; never changed afterwards
//   design parameters          SetDesignParameters; FitScene moves the axial ones
//   Surfaces[k] vertex, semiAperture, rings, sectors
//                              SetDesignParameters; BuildProfileFan sets the
//                              semi-apertures and side flags of mirrors 2-4
//   Surfaces[k] triangles, rimZ, innerRadius, innerZ, triangleCount
//                              BuildSphereMesh (k = 1), BuildProfileMeshes (2-4);
//                              FitScene moves triangles, vertex.z, rimZ, innerZ
//   ray tables (descriptors, arrays)
//                              AllocateRayTables; released by ReleaseRayTables
//                              (main window destruction)
//   ProfileFan rays, Construction, ProfileMaxHeight
//                              BuildProfileFan (TraceRay in build mode)
//   SingleRay, DisplayBundle*  BuildDisplayBundle (TraceRay in lookup mode);
//                              SingleRay is then TraceSkewRay's work ray
//   FieldBundle*               TraceFieldBundles (TraceSkewRay)
//   every ray position         FitScene, once, at the end of the build
// Frames: everything is in model coordinates (the primary's centre of
// curvature at the origin, F1 at z = 0.9, F2 at z = 1.1) until FitScene, and
// in scene coordinates (the model's bounding box centred on the origin) after
// it. All tracing happens before FitScene; drawing and the spot windows read
// scene coordinates. The construction table is in F1's meridional frame
// (u = z - F1Z) and is not moved.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Design parameters (set by SetDesignParameters; the scene centring later
// subtracts its axial shift from F1Z, F1ToF2, PrimaryFocusZ, PrimaryCentreZ,
// F1NominalZ and F2NominalZ).
extern double F1Z;             // axial position of the intermediate focus F1
extern double PathToF1;        // optical path entrance plane -> mirrors 1, 2 -> F1
extern double F1ToF2;          // axial distance F1 -> F2
extern double RelayPath;       // optical path F1 -> mirrors 3, 4 -> F2
extern double ExitAperture;    // sine of the marginal ray's angle at F2
extern double PrimaryFocusZ;   // paraxial focus of the primary (axis marker)
extern double PrimaryCentreZ;  // centre of curvature of the primary (axis marker)
extern double F1NominalZ;      // nominal observation plane of the F1 spot window
extern double F2NominalZ;      // nominal observation plane of the F2 spot window

// ---------------------------------------------------------------------------
// Surfaces: 0 entrance plane, 1 primary, 2 secondary, 3 tertiary, 4 quaternary,
// 5 final focal plane F2.
constexpr int kSurfaceCount = 6;
constexpr int kTriangleCapacity = 3040;  // triangles per surface record
constexpr double kUnbounded = 1e75;      // semi-aperture of an unbounded plane

struct Vec3 {
    double x, y, z;
};

struct Triangle {
    Vec3 v[3];  // three vertices in drawing order; local frame (vertex at z = 0)
};

struct SurfaceRecord {
    int32_t rings;          // radial divisions of the mesh (primary only: 12)
    int32_t sectors;        // equal angular divisions of a full turn (40)
    int32_t triangleCount;  // triangles stored in `triangles`
    Vec3 vertex;            // vertex point; x = y = 0, z = axial position
    double semiAperture;    // outer radius of the usable surface; kUnbounded for planes
    double rimZ;            // extreme axial coordinate within the aperture (absolute)
    double innerRadius;     // radius of the mesh's inner edge
    double innerZ;          // axial coordinate of the mesh's inner edge (absolute)
    uint8_t sideFlag;       // 1 if the aperture-edge fan ray meets the surface at y > 0
    Triangle triangles[kTriangleCapacity];  // the mesh, relative to `vertex`
};

extern SurfaceRecord Surfaces[kSurfaceCount];

// ---------------------------------------------------------------------------
// Rays.
constexpr int kStageCount = 6;  // stage k = the ray at surface k
// Stages (and surfaces) by name.
constexpr int kEntranceStage = 0;
constexpr int kPrimaryStage = 1;
constexpr int kSecondaryStage = 2;
constexpr int kTertiaryStage = 3;
constexpr int kQuaternaryStage = 4;
constexpr int kFinalFocusStage = 5;

struct Stage {
    Vec3 position;   // where the ray meets surface k (stage 0: its start point)
    Vec3 normal;     // unit surface normal there (written for some stages only)
    Vec3 direction;  // unit direction leaving surface k (stage 0: entering direction)
};

struct RayRecord {
    uint8_t status;             // 1 traced, 0 lost; readers skip status 0
    Stage stages[kStageCount];  // indexed by surface
};

constexpr int kMaxRings = 20;

// A set of ray arrays ("rings"): `count` arrays in use, each with `used` rays.
struct RayTable {
    int32_t count;     // ring arrays in use
    int32_t used;      // rays used per ring array
    int32_t capacity;  // rays allocated per ring array
    int32_t stride;    // sampling step through the rays (profile fan: kProfileMeshStride)
    RayRecord* rings[kMaxRings];
};

constexpr int kFieldBundleCount = 5;

extern RayTable ProfileFan;                               // 7001 meridional design rays
extern RayTable SingleRay;                                // pattern-1 ray; skew-trace work ray
extern RayTable DisplayBundlePattern2;                    // 7 rings of 16 rays
extern RayTable DisplayBundlePattern3;                    // 2 diameters of 21 rays
extern RayTable FieldBundlePattern1;                      // one off-axis ray
extern RayTable FieldBundlesPattern2[kFieldBundleCount];  // off-axis copies of pattern 2
extern RayTable FieldBundlesPattern3[kFieldBundleCount];  // off-axis copies of pattern 3

// ---------------------------------------------------------------------------
// The tertiary's construction points, one per profile-fan ray, in the
// meridional frame of F1 (u = z - F1Z).
constexpr int kFanRayCount = 7001;
// The meshes of mirrors 2-4 sample the first 4849 fan rays every 242nd ray:
// 21 profile points (rays 0, 242, ..., 4840) within the mirrors' apertures.
constexpr int kProfileMeshRays = 4849;   // ProfileFan.used
constexpr int kProfileMeshStride = 242;  // ProfileFan.stride

struct ConstructionTable {
    double constructionY[kFanRayCount];  // y of the construction point; 1e50 for ray 0
    double constructionZ[kFanRayCount];  // u of the construction point
};

extern ConstructionTable Construction;

extern double ProfileMaxHeight;  // entrance height of fan ray 7000 (never above 1.0)

// 0 no bundle, 1 a single ray, 2 concentric rings, 3 two crossed diameters.
extern int32_t BundlePattern;

// True once FitScene has moved the model of the current build into scene
// coordinates; a build starts afresh with AllocateRayTables, which clears it.
extern bool SceneCentred;
