// Scene centring: the quoted box, centre and zoom, and what moves with it.
#include <cmath>

#include <gtest/gtest.h>

#include "model/records.h"
#include "tests/model_fixture.h"
#include "view3d/fit_scene.h"

namespace {

using FitSceneTest = ModelStateTest;

// The tests that read the centred scene share one build, centred once when
// the suite starts; the centring's zoom is kept for them.
class CentredScene : public BuiltModelTest {
  protected:
    static void SetUpTestSuite() {
        RebuildModel(2);
        zoom = FitScene();
        KeepSharedBuild();
    }
    static double zoom;
};
double CentredScene::zoom = 0.0;

TEST_F(CentredScene, CentresTheQuotedBoxAndReturnsTheQuotedZoom) {
    // Quoted design figures; exact.
    EXPECT_EQ(zoom, 0.4905293150684931);
    EXPECT_EQ(LastSceneCentre.cz, 0.790027397260274);
    EXPECT_NEAR(LastSceneCentre.cx, 0, 1e-16);
    EXPECT_NEAR(LastSceneCentre.cy, 0, 1e-16);
}

TEST_F(CentredScene, MeshesEndUpSymmetricAlongTheAxis) {
    double zMin = 1e300, zMax = -1e300;
    for (int k = 1; k <= 4; ++k)
        for (int t = 0; t < Surfaces[k].triangleCount; ++t)
            for (const Vec3& v : Surfaces[k].triangles[t].v) {
                zMin = std::fmin(zMin, v.z);
                zMax = std::fmax(zMax, v.z);
            }
    EXPECT_NEAR(zMin, -zMax, 1e-15);
}

TEST_F(CentredScene, AxisMarkersAndFociMoveWithTheScene) {
    const double cz = 0.790027397260274;
    EXPECT_EQ(F1Z, 0.9 - cz);
    EXPECT_EQ(PrimaryFocusZ, 0.5 - cz);
    EXPECT_EQ(PrimaryCentreZ, 0.0 - cz);
    EXPECT_EQ(F2NominalZ, 1.1 - cz);
    // The F2 marker is drawn at F1ToF2 + F1Z - PrimaryCentreZ.
    EXPECT_NEAR(F1ToF2 + F1Z - PrimaryCentreZ, 1.1 - cz, 1e-15);
    EXPECT_EQ(Surfaces[3].vertex.z, 1.228 - cz);
    EXPECT_EQ(DisplayBundlePattern2.rings[0][0].stages[3].position.z, 1.228 - cz);
    EXPECT_EQ(ProfileFan.rings[0][0].stages[4].position.z, 1.0679999999999998 - cz);
}

TEST_F(FitSceneTest, LostRayDoesNotWidenTheBoxButMovesWithIt) {
    RebuildModel(2);
    RayRecord& lost = FieldBundlesPattern2[3].rings[2][2];
    lost.status = 0;
    lost.stages[3].position = {5, 5, 5};
    const double zoom = FitScene();
    EXPECT_EQ(zoom, 0.4905293150684931);
    EXPECT_EQ(lost.stages[3].position.z, 5 - LastSceneCentre.cz);
    EXPECT_EQ(lost.stages[3].position.x, 5 - LastSceneCentre.cx);
}

// Centring moves the model; a second centring of the same build would move it
// again (its box is centred on the origin by then, so the centre would be
// lost). The check holds in release builds, where an assert is compiled out.
TEST_F(FitSceneTest, ASecondCentringOfTheSameBuildIsRefusedAndSaysSo) {
    RebuildModel(2);
    const double zoom = FitScene();
    const SceneCentre centre = LastSceneCentre;
    const double f1z = F1Z;
    const double rayZ = FieldBundlesPattern2[4].rings[6][3].stages[4].position.z;
    testing::internal::CaptureStderr();
    EXPECT_EQ(FitScene(), zoom);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("centred already"), std::string::npos);
    EXPECT_EQ(LastSceneCentre.cz, 0.790027397260274);
    EXPECT_TRUE(SameBits(LastSceneCentre.cz, centre.cz));
    EXPECT_TRUE(SameBits(F1Z, f1z));
    EXPECT_TRUE(SameBits(FieldBundlesPattern2[4].rings[6][3].stages[4].position.z, rayZ));
}

}  // namespace
