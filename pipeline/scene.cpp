/*
 * Copies the model's globals into one Scene by value, with bundle pointers still aimed at the live
 * tables, then derives a spot window's opening view from it in a chain: plane, box of spots there,
 * fitted frame.
 */
#include "pipeline/scene.h"

#include "model/ray_tables.h"
#include "model/spot_rule.h"
#include "spot/spot_view.h"
#include "view3d/fit_scene.h"

Scene ModelScene() {
    Scene scene{};
    scene.pattern = BundlePattern;
    scene.displayBundle = ActiveDisplayBundle();
    for (int c = 0; c < kFieldBundleCount; ++c) scene.fieldBundles[c] = ActiveFieldBundle(c);
    scene.f1NominalZ = F1NominalZ;
    scene.f2NominalZ = F2NominalZ;
    scene.f2Z = F2SceneZ();
    scene.airyF1 = ComputeAiryRadiusF1();
    scene.airyF2 = ComputeAiryRadiusF2();
    // With cz = 500, a plane at -20 in the rays' frame is at 480 in model coordinates.
    scene.sceneShiftZ = SceneCentred ? LastSceneCentre.cz : 0.0;
    return scene;
}

double OpeningSpotPlane(const Scene& scene, int index) {
    // Only 1 selects F1; any other index gets F2's plane.
    return index == 1 ? scene.f1NominalZ : scene.f2NominalZ;
}

SpotBox OpeningSpotBox(const Scene& scene, int index) {
    return SpotBoxOnPlane(scene.displayBundle, scene.fieldBundles, SpotStageOf(index),
                          OpeningSpotPlane(scene, index));
}

SpotFrame OpeningSpotFrame(const Scene& scene, int index, double aspect) {
    return SpotFrameAround(OpeningSpotBox(scene, index), index == 1 ? scene.airyF1 : scene.airyF2,
                           aspect);
}
