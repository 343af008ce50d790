// The built model as the analyses read it: the traced bundles of the active
// pattern, the nominal planes, the Airy radii and the axial shift of the
// centring. A const view over the model's records (nothing is copied), so it
// is valid while that build stands and shows whatever frame it is in.
#pragma once

#include "model/records.h"
#include "spot/spot_view.h"

struct Scene {
    int pattern;                                      // BundlePattern of the build
    const RayTable* displayBundle;                    // nullptr for pattern 0
    const RayTable* fieldBundles[kFieldBundleCount];  // nullptr for pattern 0
    double f1NominalZ, f2NominalZ;                    // nominal planes, in the rays' frame
    double f2Z;                                       // F2 itself, in the rays' frame (F2SceneZ)
    double airyF1, airyF2;                            // model units
    // The axial shift of the centring (0 before it): a plane at z in the
    // rays' frame is at z + sceneShiftZ in model coordinates.
    double sceneShiftZ;
};

// The scene of the model as it stands.
Scene ModelScene();

// What spot window `index` (1 F1, 2 F2) frames when it opens on its nominal
// plane: the box of the spots there and the frame fitted around it, with that
// focus's Airy radius as the floor, for a client area of `aspect`.
double OpeningSpotPlane(const Scene& scene, int index);
SpotBox OpeningSpotBox(const Scene& scene, int index);
SpotFrame OpeningSpotFrame(const Scene& scene, int index, double aspect);
