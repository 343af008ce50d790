// The camera in a real headless GL context: what UpdateViewMatrix,
// SetViewProjection, ZoomView and ResetView leave in the GL matrices.
#include <gtest/gtest.h>

#include "tests/model_fixture.h"

#include <GL/gl.h>

#include "tests/gl_test_context.h"
#include "view3d/camera.h"

namespace {

// Starts every test from the same camera, with half height 0.5, aspect 2, no pan and zoom ratio 1,
// so the expected matrix entries follow from these figures. The context is a member, so it exists
// before SetUp and lasts until the test ends.
class CameraGl : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no matrix is read without a
        // context.
        ASSERT_TRUE(gl.ok()) << gl.error();
        View.zoomRatio = 1.0;
        View.initialZoomHalfWidth = 0.5;
        View.zoomHalfWidth = 0.5;
        View.panX = View.panY = 0.0;
        View.aspect = 2.0;
        SetStartUpViewMatrix();
    }
    static void Matrix(GLenum which, double m[16]) { glGetDoublev(which, m); }
    static GLint Mode() {
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        return mode;
    }
    GlTestContext gl{64, 64};
};

TEST_F(CameraGl, UpdateLoadsTheViewMatrixIntoTheModelview) {
    // Leaves the projection stack selected first; modelview is GL's default, and the mode check
    // would otherwise pass without any switch.
    glMatrixMode(GL_PROJECTION);
    UpdateViewMatrix(1, -1, 0, 0.25, -0.5);
    EXPECT_EQ(Mode(), GL_MODELVIEW);
    double m[16];
    Matrix(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], View.viewMatrix[i], 1e-7) << "entry " << i;
    EXPECT_NEAR(m[12], 0.25, 1e-7);
}

TEST_F(CameraGl, ProjectionIsOrthographicWithTheStartUpDepthRange) {
    SetViewProjection(View.zoomHalfWidth);
    EXPECT_EQ(Mode(), GL_MODELVIEW);
    double p[16];
    Matrix(GL_PROJECTION_MATRIX, p);
    // The half width is 2 x 0.5 = 1, so this entry is 1 and the vertical one is 2.
    EXPECT_NEAR(p[0], 1.0 / (2.0 * 0.5), 1e-7);  // 2 / (2 w), w = aspect h
    EXPECT_NEAR(p[5], 1.0 / 0.5, 1e-7);
    EXPECT_NEAR(p[10], -2.0 / 2.0, 1e-7);  // depth -2 x initial .. 2 x initial
    ZoomView(kZoomOutFactor);
    Matrix(GL_PROJECTION_MATRIX, p);
    EXPECT_NEAR(p[5], 1.0 / (0.5 * 1.02), 1e-7);
    EXPECT_NEAR(p[10], -1.0, 1e-7) << "zooming keeps the depth range";
}

TEST_F(CameraGl, PanAndResetReachTheModelview) {
    PanView(PanDirection::Right);
    double m[16];
    Matrix(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[12], 0.5 * 0.013, 1e-9);
    // Zooms after the pan so that the reset has both to undo.
    ZoomView(kZoomInFactor);
    ResetView();
    Matrix(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.0);
    double p[16];
    Matrix(GL_PROJECTION_MATRIX, p);
    EXPECT_NEAR(p[5], 2.0, 1e-7);
}

}  // namespace
