// The model record: the whole per-build state of the optical model in one
// struct, `Model`, so that returning it to its start is one assignment and a
// field added to it cannot be left out of that return. The names the rest of
// the program reads (`F1Z`, `Surfaces`, `ProfileFan`, ...) are references
// bound to its members at constant initialisation, so they compile to the
// same direct accesses as separate globals would. The types are in
// record_types.h; the operations that fill the record live beside this header
// (design.h, ray_tracer.h, ...).
//
// Who writes each field, and when (BuildTelescopeModel in pipeline/model_build.h
// runs the steps in this order; ResetModelRecord returns the whole record to
// its start):
//   bundlePattern              BuildTelescopeModel, first; never changed afterwards
//   selectedDesign             BuildTelescopeModel, from its request (tests may
//                              set it directly); read by SetDesignParameters;
//                              the built-in one at start
//   design parameters, fieldAnglesDegrees
//                              SetDesignParameters; FitScene moves the axial ones
//   surfaces[k] vertex, semiAperture, rings, sectors
//                              SetDesignParameters; BuildProfileFan sets the
//                              semi-apertures and side flags of mirrors 2-4
//   surfaces[k] triangles, rimZ, innerRadius, innerZ, triangleCount
//                              BuildSphereMesh (k = 1), BuildProfileMeshes (2-4);
//                              FitScene moves triangles, vertex.z, rimZ, innerZ
//   ray tables (descriptors, arrays)
//                              AllocateRayTables; released by ReleaseRayTables
//                              (main window destruction) or ResetModelRecord
//   profileFan rays, construction, profileMaxHeight
//                              BuildProfileFan (TraceRay in build mode)
//   referenceColumnDecreases, firstGuess
//                              PrepareReferenceSearch, PrepareFirstGuess, once
//                              the fan is built (BuildProfileFan). Derived from
//                              this build's fan and valid only with it, so they
//                              are kept here rather than beside their searches:
//                              a column left from an earlier build would make a
//                              lookup bisect the wrong fan, and here the reset
//                              cannot leave one behind
//   singleRay, displayBundle*  BuildDisplayBundle (TraceRay in lookup mode);
//                              singleRay is then TraceSkewRay's work ray
//   fieldBundle*               TraceFieldBundles (TraceSkewRay)
//   trace                      every TraceRay and TraceSkewRay of the sequential
//                              build; a parallel build merges its lanes' logs
//                              into it in the sequential order
//   every ray position         FitScene, once, at the end of the build
//   sceneCentred               cleared by AllocateRayTables, set by FitScene
//   referenceSearchMode, firstGuessSearchMode
//                              tests and benchmarks that compare a search with
//                              its scan; bisection at start
//
// Frames. Until FitScene everything is in model coordinates: the primary's
// centre of curvature at the origin, F1 at z = 0.9, F2 at z = 1.1 for the
// built-in design. All tracing happens there. FitScene then subtracts one
// centre c = (cx, cy, cz) (LastSceneCentre, view3d/fit_scene.h), and drawing,
// the spot windows and the analyses read what it leaves:
//   scene frame  f1Z, primaryFocusZ, primaryCentreZ, f1NominalZ, f2NominalZ;
//                surfaces 1-4 vertex.z, rimZ, innerZ; the triangles of
//                surfaces 1-4, which from then on hold absolute scene
//                coordinates (vertex - c is added to them) rather than
//                coordinates relative to the vertex; the stage positions of
//                every profile-fan ray and of every ray of the active
//                pattern's display and field bundles
//   f1ToF2       loses cz like a position, so after centring it is no longer
//                the distance F1 -> F2: F2 in the scene frame is F2SceneZ()
//                below, never f1Z + f1ToF2
//   model frame  surface 5 (F2's plane) and surface 0 (the entrance plane):
//                their vertex z are left where they are; the construction
//                table (F1's meridional frame u = z - F1Z of the build, not
//                moved); selectedDesign; singleRay with patterns 2 and 3,
//                where it is the skew tracer's last work ray and not a drawn ray
//   no frame     pathToF1, relayPath, exitAperture, profileMaxHeight,
//                semiAperture, innerRadius, every normal and direction
//
// Left outside the record, because they are not per-build state:
// ObserveReferenceLookup (ray_tracer.h) belongs to whoever installs it; the
// tone listener and the recorded tones live in the platform (ResetModelRecord
// clears the recorded tones); the worker pool (worker_pool.h) is a set of
// threads reused by every build; the current trace lane is a thread's own
// pointer for the length of a parallel build.
#pragma once

#include <cstdint>

#include "model/record_types.h"

struct ModelRecord {
    // 0 no bundle, 1 a single ray, 2 concentric rings, 3 two crossed diameters.
    int32_t bundlePattern;
    TelescopeDesign selectedDesign = BuiltinDesign();
    double fieldAnglesDegrees[kFieldBundleCount];  // off-axis angles of the field bundles

    // Design parameters.
    double f1Z;             // axial position of the intermediate focus F1
    double pathToF1;        // optical path entrance plane -> mirrors 1, 2 -> F1
    double f1ToF2;          // axial distance F1 -> F2 (until centring, see above)
    double relayPath;       // optical path F1 -> mirrors 3, 4 -> F2
    double exitAperture;    // sine of the marginal ray's angle at F2
    double primaryFocusZ;   // paraxial focus of the primary (axis marker)
    double primaryCentreZ;  // centre of curvature of the primary (axis marker)
    double f1NominalZ;      // nominal observation plane of the F1 spot window
    double f2NominalZ;      // nominal observation plane of the F2 spot window

    SurfaceRecord surfaces[kSurfaceCount];

    RayTable profileFan;                               // 7001 meridional design rays
    RayTable singleRay;                                // pattern-1 ray; skew-trace work ray
    RayTable displayBundlePattern2;                    // 7 rings of 16 rays
    RayTable displayBundlePattern3;                    // 2 diameters of 21 rays
    RayTable fieldBundlePattern1;                      // one off-axis ray
    RayTable fieldBundlesPattern2[kFieldBundleCount];  // off-axis copies of pattern 2
    RayTable fieldBundlesPattern3[kFieldBundleCount];  // off-axis copies of pattern 3

    ConstructionTable construction;
    double profileMaxHeight;  // entrance height of fan ray 7000 (never above 1.0)

    // The tracer's search columns over the built fan and how they are used.
    bool referenceColumnDecreases;  // constructionY strictly decreases: lookups may bisect
    FirstGuessColumns firstGuess;
    ReferenceSearch referenceSearchMode = ReferenceSearch::Bisection;
    FirstGuessSearch firstGuessSearchMode = FirstGuessSearch::Bisection;

    TraceLog trace = kIdleTraceLog;

    // True once FitScene has moved this build into scene coordinates.
    bool sceneCentred;
};

extern ModelRecord Model;

// Frees every ray array that is allocated, whatever bundlePattern says, clears
// the recorded tones, and returns the whole record to its start: the built-in
// design selected, nothing built, an idle trace log, bisection searches.
void ResetModelRecord();

// The record as it is before any build (and after ResetModelRecord).
const ModelRecord& BlankModelRecord();

// Calls visit(table) for each ray table of `model`, the field-bundle sets one
// by one.
template <typename Visit>
void ForEachRayTable(ModelRecord& model, Visit visit) {
    visit(model.profileFan);
    visit(model.singleRay);
    visit(model.displayBundlePattern2);
    visit(model.displayBundlePattern3);
    visit(model.fieldBundlePattern1);
    for (RayTable& set : model.fieldBundlesPattern2) visit(set);
    for (RayTable& set : model.fieldBundlesPattern3) visit(set);
}

// The record's fields by the names the rest of the program uses.
inline double& F1Z = Model.f1Z;
inline double& PathToF1 = Model.pathToF1;
inline double& F1ToF2 = Model.f1ToF2;
inline double& RelayPath = Model.relayPath;
inline double& ExitAperture = Model.exitAperture;
inline double& PrimaryFocusZ = Model.primaryFocusZ;
inline double& PrimaryCentreZ = Model.primaryCentreZ;
inline double& F1NominalZ = Model.f1NominalZ;
inline double& F2NominalZ = Model.f2NominalZ;

inline SurfaceRecord (&Surfaces)[kSurfaceCount] = Model.surfaces;

inline RayTable& ProfileFan = Model.profileFan;
inline RayTable& SingleRay = Model.singleRay;
inline RayTable& DisplayBundlePattern2 = Model.displayBundlePattern2;
inline RayTable& DisplayBundlePattern3 = Model.displayBundlePattern3;
inline RayTable& FieldBundlePattern1 = Model.fieldBundlePattern1;
inline RayTable (&FieldBundlesPattern2)[kFieldBundleCount] = Model.fieldBundlesPattern2;
inline RayTable (&FieldBundlesPattern3)[kFieldBundleCount] = Model.fieldBundlesPattern3;

inline ConstructionTable& Construction = Model.construction;
inline double& ProfileMaxHeight = Model.profileMaxHeight;
inline int32_t& BundlePattern = Model.bundlePattern;
inline bool& SceneCentred = Model.sceneCentred;

inline TelescopeDesign& SelectedDesign = Model.selectedDesign;
inline double (&FieldAnglesDegrees)[kFieldBundleCount] = Model.fieldAnglesDegrees;
inline TraceLog& Trace = Model.trace;
inline ReferenceSearch& ReferenceSearchMode = Model.referenceSearchMode;
inline FirstGuessSearch& FirstGuessSearchMode = Model.firstGuessSearchMode;

// F2's axial position in the frame the model is in. Before centring
// F1ToF2 + F1Z - PrimaryCentreZ is F1Z + F1ToF2 to the bit (PrimaryCentreZ is
// 0); after it, each of the three has lost cz, so the sum has lost it once and
// lands on F2's scene position. This is the F2 marker's position.
inline double F2SceneZ() { return F1ToF2 + F1Z - PrimaryCentreZ; }
