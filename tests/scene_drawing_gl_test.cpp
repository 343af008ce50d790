// One frame of the 3D view in a real headless GL context with the main
// window's depth state (clear depth 0, GL_GEQUAL): a black face hides the ray
// segments between it and the viewer when FillMirrors is on, and only then.
#include <gtest/gtest.h>

#include "tests/model_fixture.h"

#include <GL/gl.h>

#include "model/records.h"
#include "tests/bundle_fixture.h"
#include "tests/gl_test_context.h"
#include "view3d/camera.h"
#include "view3d/scene_drawing.h"

namespace {

// Model point of eye (ex, ey, ez) under the start-up orientation (x, y, z) -> (z, y, -x).
Vec3 FromEye(double ex, double ey, double ez) { return {-ez, ey, ex}; }

// A field ray whose last leg runs across the view at eye height ey and depth ez.
RayRecord LastLegAcross(double ey, double ez) {
    RayRecord ray = StraightRay(0, 0, 0);
    ray.stages[4].position = FromEye(-0.6, ey, ez);
    ray.stages[5].position = FromEye(0.6, ey, ez);
    return ray;
}

class SceneDrawingGl : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        ASSERT_TRUE(gl.ok()) << gl.error();
        ApplySceneGLState();
        SetStartUpView(1.0);
        View.aspect = 1.0;
        SetViewProjection(View.zoomHalfWidth);
        UpdateViewMatrix(0, 0, 0, 0, 0);

        BundlePattern = 2;
        FirstRaySegment = 4;
        LastRaySegment = 4;
        ShowNormals = 0;
        PrimaryFocusZ = PrimaryCentreZ = F1Z = 5.0;  // markers out of the picture
        F1ToF2 = 0.0;
        // Surface 1: a square face across the view at eye depth 0.
        Surfaces[1].triangleCount = 2;
        Surfaces[1].triangles[0] = {
            {FromEye(-0.8, -0.8, 0), FromEye(0.8, -0.8, 0), FromEye(0.8, 0.8, 0)}};
        Surfaces[1].triangles[1] = {
            {FromEye(0.8, 0.8, 0), FromEye(-0.8, 0.8, 0), FromEye(-0.8, -0.8, 0)}};
        // Field bundle 1, ring 2 (cyan): one leg in front of the face, one behind it.
        FillTable(FieldBundlesPattern2[1], 3, 2, [](int r, int j) {
            if (r < 2) return UnwrittenRay(0);
            return j == 0 ? LastLegAcross(0.11, 0.5) : LastLegAcross(-0.29, -0.5);
        });
    }
    bool Cyan(double ex, double ey) {
        const auto rgba = gl.ReadPixels();
        const std::uint8_t* p = gl.Pixel(rgba, int((ex + 1) * 50), int((ey + 1) * 50));
        return p[0] == 0 && p[1] == 255 && p[2] == 255;
    }
    GlTestContext gl{100, 100};
};

TEST_F(SceneDrawingGl, FilledFacesHideOnlyWhatLiesBetweenThemAndTheViewer) {
    struct Case {
        int fill;
        bool nearVisible, farVisible;
    };
    for (const Case& c : {Case{1, false, true}, Case{0, true, true}}) {
        FillMirrors = c.fill;
        DrawScene();
        EXPECT_EQ(Cyan(-0.4, 0.11), c.nearVisible) << "FillMirrors " << c.fill << ", leg in front";
        EXPECT_EQ(Cyan(0.4, -0.29), c.farVisible) << "FillMirrors " << c.fill << ", leg behind";
    }
}

}  // namespace
