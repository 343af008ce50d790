// The plain data types the model record (records.h) is made of: surface
// records, ray records and ray tables, the construction table, the design a
// build starts from, the trace log and the tracer's search modes. Types and
// constants only; the state itself is the one ModelRecord in records.h.
// Lengths are in units of the primary's radius of curvature, z along the
// optical axis.
#pragma once

#include <cstdint>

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

// ---------------------------------------------------------------------------
// The design of the telescope: the few figures a designer chooses, from which
// SetDesignParameters derives the model's parameters and surface records and
// the profile fan generates mirrors 2 to 4 (telescope_design.h). Lengths from
// the primary's centre of curvature; the primary itself (a sphere of radius 1
// with its vertex at z = 1) is the same in every design.
struct TelescopeDesign {
    double f1Z;         // axial position of the intermediate focus F1
    double f1ToF2;      // axial distance F1 -> F2
    bool hasF2Z;        // F2 given as a position: it is then F2's exact z
    double f2Z;         //   (f1ToF2 = f2Z - f1Z)
    double secondaryZ;  // vertex z of mirrors 2, 3 and 4
    double tertiaryZ;
    double quaternaryZ;
    double entranceRadius;  // semi-aperture of the primary (the aperture stop)
    double exitAperture;    // sine of the marginal ray's angle at F2
    double fieldAnglesArcmin[kFieldBundleCount];  // off-axis angles of the field bundles
    // The optical paths follow from the vertices (the axial ray's path); a
    // design may pin them to given values instead.
    bool hasPathToF1;
    double pathToF1;
    bool hasRelayPath;
    double relayPath;
    // The physical scale and the light. The model is in units of R and needs
    // neither; the analysis works at this wavelength, and the report gives
    // lengths in mm and µm when the scale is stated (a design without them
    // has the built-in design's).
    bool hasRadiusMm;
    double radiusMm;  // R, the primary's radius of curvature, in mm
    bool hasWavelengthNm;
    double wavelengthNm;  // the wavelength of the analysis, in nm
};

// The design the program has always shown (telescope_design.cpp).
TelescopeDesign BuiltinDesign();

// ---------------------------------------------------------------------------
// What the start-up tracing is doing (trace_log.h): the number of TraceRay
// calls in each phase, and the field ray and surface being traced (so a tone
// can be attributed to its ray).
enum class TracePhase {
    FanPass1,       // profile fan, first pass (primary and secondary)
    Respacing,      // respacing the fan on the secondary
    FanPass2,       // profile fan, second pass (all mirrors, build mode)
    DisplayBundle,  // single ray and display bundle
    FieldBundles,   // skew tracing of the field bundles
    Other,          // anything traced outside the start-up phases
};
constexpr int kTracePhaseCount = 6;

struct TraceLog {
    TracePhase phase;
    long long traceRayCalls[kTracePhaseCount];
    // The field ray being carried by TraceSkewRay: bundle -1 is none.
    int bundle, ring, ray, surface;
};

// Phase Other, zero counts, no ray: the log before anything is traced.
constexpr TraceLog kIdleTraceLog = {TracePhase::Other, {}, -1, -1, -1, -1};

// ---------------------------------------------------------------------------
// The tracer's two searches through the built fan, each with its literal
// scan kept as the reference it is compared with.
//
// How lookup mode finds its reference (ray_tracer.h): bisection of the
// strictly decreasing construction column (the default), or the literal
// downward scan. Both return the same index for every yX, NaN and infinities
// included.
enum class ReferenceSearch { Bisection, DownwardScan };
// How the skew tracer's first guess is found (first_guess.h): bisection of the
// running-minimum column (the default), or the literal scan of all fan rays.
// Both return the same height for every rho, 0, infinities and NaN included.
enum class FirstGuessSearch { Bisection, Scan };

// The first-guess columns of one build: for mirror s (1-4), reach[s][i] is the
// smallest |stage-s y| of the fan rays i..7000 (NaN when all of them are NaN).
// `prepared` is false until PrepareFirstGuess has filled them from the fan.
constexpr int kFirstGuessMirrors = 4;
struct FirstGuessColumns {
    double reach[kFirstGuessMirrors + 1][kFanRayCount];  // row 0 unused
    bool prepared;
};
