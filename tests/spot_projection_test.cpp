// The spot diagram in a real headless GL context: the projection that
// SetSpotProjection leaves behind, and the pixels of spots, crosses and
// Airy circles drawn into it.
#include <gtest/gtest.h>

#include "tests/model_fixture.h"

#include <GL/gl.h>

#include "model/records.h"
#include "spot/spot_drawing.h"
#include "spot/spot_view.h"
#include "tests/bundle_fixture.h"
#include "tests/gl_test_context.h"

namespace {

RayRecord RayAtF2(double x, double y, uint8_t status = 1) {
    RayRecord ray = UnwrittenRay(status);
    ray.stages[4].position = {x, y, 0.0};
    ray.stages[4].direction = {0.0, 0.0, 1.0};
    return ray;
}

class SpotProjection : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        ASSERT_TRUE(gl.ok()) << gl.error();
        BundlePattern = 2;
        F2NominalZ = 0.0;
        observationPlaneZ[2] = 0.0;
        AiryRadiusF2 = 0.05;
        // Spots at (-1, -0.5) and (1, 0.5): a 2 x 1 spot centred on the origin.
        FillTable(DisplayBundlePattern2, 1, 2,
                  [](int, int j) { return j == 0 ? RayAtF2(-1, -0.5) : RayAtF2(1, 0.5); });
        for (RayTable& t : FieldBundlesPattern2)
            FillTable(t, 1, 1, [](int, int) { return UnwrittenRay(0); });
    }
    GlTestContext gl{200, 160};
};

TEST_F(SpotProjection, FrameOfATwoByOneSpotIsTwoPointSixFiveByTwoPointOneTwo) {
    glMatrixMode(GL_PROJECTION);
    glTranslated(5, 5, 5);  // whatever was loaded before is replaced
    SetSpotProjection(1.25, 2);
    double p[16], m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // gluOrtho2D: x scale 2 / width, y scale 2 / height, centre at the origin.
    EXPECT_NEAR(p[0], 2 / 2.65, 1e-6);
    EXPECT_NEAR(p[5], 2 / 2.12, 1e-6);
    EXPECT_NEAR(p[12], 0.0, 1e-6);
    EXPECT_NEAR(p[13], 0.0, 1e-6);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << "modelview entry " << i;
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
}

TEST_F(SpotProjection, SpotsCrossAndCircleLandWhereTheFrameSaysInTheirColours) {
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    SetSpotProjection(1.25, 2);  // x -1.325 .. 1.325 over 200 px, y -1.06 .. 1.06 over 160 px
    DrawSpots(2);
    DrawAiryCircle(0.0, 0.0, 0.5, 2);
    const auto rgba = gl.ReadPixels();
    auto px = [&](double x, double y) {
        const int ix = int((x + 1.325) / 2.65 * 200), iy = int((y + 1.06) / 2.12 * 160);
        return gl.Pixel(rgba, ix, iy);
    };
    auto white = [](const std::uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
    EXPECT_TRUE(white(px(1.0, 0.5))) << "spot";
    EXPECT_TRUE(white(px(-1.0, -0.5))) << "spot";
    EXPECT_TRUE(white(px(-1.0, -0.5 + 0.04))) << "the display bundle's cross at its first ray";
    const std::uint8_t* background = px(-0.6, 0.8);
    EXPECT_EQ(background[0] + background[1] + background[2], 0) << "cleared to black";
    const std::uint8_t* circle = px(0.0, -0.5);
    EXPECT_TRUE(circle[0] == 0 && circle[1] == 255 && circle[2] == 0) << "green circle of type 2";
}

}  // namespace
