// The camera's arithmetic: rotation steps about the screen axes scaled by the
// clamped zoom ratio, pan and zoom round trips, reset, the start-up orientation
// and the projection box. No GL: these are the pure halves of the operations.
#include <gtest/gtest.h>

#include "tests/model_fixture.h"

#include <cmath>
#include <cstring>

#include "view3d/camera.h"

namespace {

// sin and cos of 0.5 degrees, as the C library gives them (0x1.1df37c4954c21p-7
// and 0x1.fffb02599c9cdp-1).
constexpr double s = 0.008726535498373935;
constexpr double c = 0.9999619230641713;

// Eye coordinates of a model point under the column-major matrix.
void ToEye(const double m[16], const double p[3], double eye[3]) {
    for (int r = 0; r < 3; ++r)
        eye[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

void Identity(double m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

class Camera : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        View.zoomRatio = 1.0;
        View.initialZoomHalfWidth = 0.5;
        View.zoomHalfWidth = 0.5;
        View.panX = View.panY = 0.0;
        View.aspect = 1.25;
        SetStartUpViewMatrix();
    }
};

// The step constants the keys and the drag use, against literals worked out
// apart from them.
TEST_F(Camera, StepConstantsArePinned) {
    EXPECT_EQ(kRotationStepSine, 0x1.1df37c4954c21p-7);  // sin 0.5 degrees
    EXPECT_EQ(kRotationStepCosine, 0x1.fffb02599c9cdp-1);
    EXPECT_EQ(kMinStepZoomRatio, 0.4);
    EXPECT_EQ(kMaxStepZoomRatio, 2.5);
    EXPECT_EQ(kPanStepFraction, 0.013);
    EXPECT_EQ(kZoomOutFactor, 1.02);
    EXPECT_EQ(kZoomInFactor, 0.9803921568627451);  // 1 / 1.02
    // The clamp of the zoom ratio, just inside and outside its ends.
    EXPECT_EQ(StepZoomRatio(0.39999999999999997), 0.4);
    EXPECT_EQ(StepZoomRatio(0.4000000000000001), 0.4000000000000001);
    EXPECT_EQ(StepZoomRatio(2.4999999999999996), 2.4999999999999996);
    EXPECT_EQ(StepZoomRatio(2.5000000000000004), 2.5);
}

TEST_F(Camera, StartUpShowsModelZToTheRightAndModelXAwayFromTheViewer) {
    const double p[3] = {0.25, -0.5, 0.75};
    double eye[3];
    ToEye(View.viewMatrix, p, eye);
    EXPECT_EQ(eye[0], 0.75);
    EXPECT_EQ(eye[1], -0.5);
    EXPECT_EQ(eye[2], -0.25);
    EXPECT_EQ(View.viewMatrix[15], 1.0);
}

TEST_F(Camera, OppositeStepsLeaveTheRotationUnchanged) {
    struct Case {
        int y, x, z;
    };
    for (const Case& step : {Case{1, 0, 0}, Case{0, 1, 0}, Case{0, 0, 1}, Case{-40, 0, 0}}) {
        SetStartUpViewMatrix();
        double before[16];
        std::memcpy(before, View.viewMatrix, sizeof before);
        StepViewMatrix(step.y, step.x, step.z, 0, 0);
        StepViewMatrix(-step.y, -step.x, -step.z, 0, 0);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(View.viewMatrix[i], before[i], 1e-15) << "entry " << i;
    }
}

// Each step turns the picture about a screen axis whatever the current orientation,
// i.e. it multiplies the accumulated rotation from the left: a screen-z step moves the
// image of model z (at start-up on eye x) toward eye +y.
TEST_F(Camera, StepsTurnAboutTheScreenAxesAndOnlyTheSignCounts) {
    struct Case {
        int y, x, z;
        double model[3];
        double eye[3];  // image after one step from the start-up orientation
    };
    const Case cases[] = {
        {0, 0, 1, {0, 0, 1}, {c, s, 0}},  // about eye z: eye x turns toward eye y
        {0, 0, -7, {0, 0, 1}, {c, -s, 0}},
        {0, 3, 0, {0, 1, 0}, {0, c, s}},   // about eye x: eye y turns toward eye z
        {5, 0, 0, {0, 0, 1}, {c, 0, -s}},  // about eye y: eye x turns away from eye z
    };
    for (const Case& k : cases) {
        SetStartUpViewMatrix();
        StepViewMatrix(k.y, k.x, k.z, 0, 0);
        double eye[3];
        ToEye(View.viewMatrix, k.model, eye);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(eye[i], k.eye[i], 1e-17) << k.y << k.x << k.z << " axis " << i;
    }
}

TEST_F(Camera, ZoomRatioScalesTheXAndYStepsWithinItsClamp) {
    struct Case {
        int zooms;
        double factor;
        double expectedK;  // NaN: the ratio itself
    };
    const Case cases[] = {
        {10, kZoomOutFactor, NAN}, {50, kZoomOutFactor, 2.5}, {50, kZoomInFactor, 0.4}};
    for (const Case& k : cases) {
        View.zoomRatio = 1.0;
        for (int i = 0; i < k.zooms; ++i) ApplyZoom(k.factor);
        const double expected = std::isnan(k.expectedK) ? View.zoomRatio : k.expectedK;
        if (std::isnan(k.expectedK)) {
            EXPECT_NEAR(View.zoomRatio, 1.2189944199947573, 1e-15);  // 1.02^10
        }
        double m[16];
        Identity(m);
        RotateViewMatrix(m, 1, 0, 0, View.zoomRatio);
        EXPECT_EQ(m[8], expected * s)
            << k.zooms << " zooms by " << k.factor;  // row 0, column 2: sy
        EXPECT_EQ(m[0], c);                          // the cosine is never scaled
        Identity(m);
        RotateViewMatrix(m, 0, -1, 0, View.zoomRatio);
        EXPECT_EQ(m[6], -expected * s);  // row 2, column 1: sx
        // The z step is 0.5 degrees at any zoom.
        Identity(m);
        RotateViewMatrix(m, 0, 0, 1, View.zoomRatio);
        EXPECT_EQ(m[1], s);
        EXPECT_EQ(m[0], c);
    }
}

TEST_F(Camera, UpdateWithoutStepsChangesOnlyThePanEntries) {
    StepViewMatrix(1, -1, 1, 0, 0);
    StepViewMatrix(3, 2, 0, 0, 0);
    double before[16];
    std::memcpy(before, View.viewMatrix, sizeof before);
    StepViewMatrix(0, 0, 0, 0.125, -0.375);
    for (int i = 0; i < 16; ++i) {
        const double expected = i == 12 ? 0.125 : i == 13 ? -0.375 : before[i];
        EXPECT_EQ(View.viewMatrix[i], expected) << "entry " << i;
    }
}

TEST_F(Camera, PanStepsReturnAtAnyZoom) {
    for (double halfWidth : {0.5, 0.01, 3.0}) {
        View.zoomHalfWidth = halfWidth;
        View.panX = View.panY = 0.0;
        ApplyPan(PanDirection::Right);
        EXPECT_EQ(View.panX, halfWidth * 0.013);  // 1.3 % of the half-height per step
        ApplyPan(PanDirection::Left);
        for (int i = 0; i < 100; ++i) ApplyPan(PanDirection::Up);
        for (int i = 0; i < 100; ++i) ApplyPan(PanDirection::Down);
        EXPECT_EQ(View.panX, 0.0);
        EXPECT_NEAR(View.panY, 0.0, 1e-13 * halfWidth);
    }
}

TEST_F(Camera, ZoomOutThenInRestoresTheZoomAndResetRestoresZoomAndPanOnly) {
    ApplyZoom(kZoomOutFactor);
    ApplyZoom(kZoomInFactor);
    EXPECT_NEAR(View.zoomHalfWidth, 0.5, 1e-16);
    EXPECT_NEAR(View.zoomRatio, 1.0, 1e-16);

    StepViewMatrix(2, 0, 1, 0, 0);
    double rotated[16];
    std::memcpy(rotated, View.viewMatrix, sizeof rotated);
    ApplyZoom(kZoomOutFactor);
    ApplyPan(PanDirection::Up);
    ApplyReset();
    StepViewMatrix(0, 0, 0, View.panX, View.panY);
    EXPECT_EQ(View.zoomHalfWidth, 0.5);
    EXPECT_EQ(View.zoomRatio, 1.0);
    EXPECT_EQ(View.panY, 0.0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(View.viewMatrix[i], rotated[i]) << "entry " << i;
}

TEST_F(Camera, DepthRangeFollowsTheStartUpZoomOnly) {
    ApplyZoom(kZoomOutFactor);
    const OrthoBox box = ViewProjectionBox(View.zoomHalfWidth);
    EXPECT_EQ(box.top, View.zoomHalfWidth);
    EXPECT_EQ(box.bottom, -View.zoomHalfWidth);
    EXPECT_EQ(box.right, 1.25 * View.zoomHalfWidth);
    EXPECT_EQ(box.left, -(1.25 * View.zoomHalfWidth));
    EXPECT_EQ(box.nearZ, -1.0);
    EXPECT_EQ(box.farZ, 1.0);
}

}  // namespace
