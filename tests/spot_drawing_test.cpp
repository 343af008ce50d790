// The spot diagram's GL call stream, read back through the recording GL: one
// point per traced ray on the observation plane, one cross per ray set on the
// nominal plane (also for a lost first ray whose stage was written), the set
// and ring colours, the Airy circle's 36 chords and the projection's frame.
#include <gtest/gtest.h>

#include "tests/model_fixture.h"

#include <GL/glu.h>

#include "model/records.h"
#include "palette/palette.h"
#include "spot/spot_drawing.h"
#include "spot/spot_view.h"
#include "tests/bundle_fixture.h"
#include "tests/gl_call_recorder.h"

namespace {

bool HasColor(const GlVertex& v, int paletteIndex) {
    const PaletteRgb c = PaletteColor(paletteIndex);
    return v.r == c.r && v.g == c.g && v.b == c.b;
}

// A traced ray whose stage-4 segment runs at slope (sx, 0) through (x, y) at z = 0.
RayRecord RayAtF2(double x, double y, double sx, uint8_t status = 1) {
    RayRecord ray = UnwrittenRay(status);
    ray.stages[4].position = {x, y, 0.0};
    ray.stages[4].direction = {sx, 0.0, 1.0};  // only the ratios matter to the crossing
    return ray;
}

class SpotDrawing : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        BundlePattern = 2;
        F2NominalZ = 0.0;
        observationPlaneZ[2] = 0.0;
        AiryRadiusF2 = 0.125;
        // Two rings of two rays per set; set s (0 display, 1-5 field bundles 0-4)
        // has its rays at y = s, ray (r, j) at x = 10 r + j, slope 1 in x.
        auto make = [](int set) {
            return [set](int r, int j) { return RayAtF2(10.0 * r + j, set, 1.0); };
        };
        FillTable(DisplayBundlePattern2, 2, 2, make(0));
        for (int c = 0; c < kFieldBundleCount; ++c)
            FillTable(FieldBundlesPattern2[c], 2, 2, make(c + 1));
        ClearGlRecording();
    }
    void TearDown() override {
        EXPECT_TRUE(GlRecordingErrors().empty());
        ModelStateTest::TearDown();
    }
};

TEST_F(SpotDrawing, EveryTracedRayIsOnePointOnTheObservationPlaneInItsSetsColour) {
    DisplayBundlePattern2.rings[1][1].status = 0;
    observationPlaneZ[2] = 0.5;
    DrawSpots(2);
    EXPECT_EQ(RecordedGlCalls().front().name, "glClear");
    EXPECT_EQ(RecordedGlCalls().front().args[0], double(GL_COLOR_BUFFER_BIT));
    const auto points = RecordedPrimitivesOf(GL_POINTS);
    ASSERT_EQ(points.size(), 6u * 4u - 1u);
    for (const GlPrimitive& p : points) {
        ASSERT_EQ(p.vertices.size(), 1u);
        EXPECT_EQ(p.pointSize, 1.0);
        const GlVertex& v = p.vertices[0];
        const int set = int(v.y), ring = int(v.x - 0.5) / 10;
        EXPECT_FALSE(set == 0 && v.x - 0.5 == 11.0) << "the lost ray has no point";
        // Display bundle and field bundle 0 white, the others by ring index.
        EXPECT_TRUE(HasColor(v, set <= 1 ? 8 : ring)) << "set " << set << " ring " << ring;
    }
}

TEST_F(SpotDrawing, CrossesMarkTheFirstRaysOnTheNominalPlaneWhereverThePlaneMoves) {
    for (double planeZ : {0.0, 0.75}) {
        observationPlaneZ[2] = planeZ;
        ClearGlRecording();
        DrawSpots(2);
        const auto lines = RecordedPrimitivesOf(GL_LINES);
        ASSERT_EQ(lines.size(), 2u * 6u);
        for (int set = 0; set < 6; ++set) {
            const GlPrimitive& vertical = lines[2 * set];
            const GlPrimitive& horizontal = lines[2 * set + 1];
            EXPECT_EQ(vertical.vertices[0].x, 0.0);
            EXPECT_EQ(vertical.vertices[0].y, set - 0.125);
            EXPECT_EQ(vertical.vertices[1].y, set + 0.125);
            EXPECT_EQ(horizontal.vertices[0].x, -0.125);
            EXPECT_EQ(horizontal.vertices[1].x, 0.125);
            EXPECT_EQ(horizontal.vertices[0].y, double(set));
            EXPECT_EQ(vertical.lineWidth, 1.0);
        }
    }
}

TEST_F(SpotDrawing, ALostFirstRayKeepsItsCrossOnlyWhenItsStageWasWritten) {
    DisplayBundlePattern2.rings[0][0].status = 0;           // lost at a later mirror
    FieldBundlesPattern2[2].rings[0][0] = UnwrittenRay(0);  // lost before mirror 4
    DrawSpots(2);
    const auto lines = RecordedPrimitivesOf(GL_LINES);
    ASSERT_EQ(lines.size(), 2u * 5u);
    for (const GlPrimitive& p : lines) {
        for (const GlVertex& v : p.vertices) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
            EXPECT_NE(v.y, 3.0) << "no cross for field bundle 2";
        }
    }
    EXPECT_EQ(lines[0].vertices[0].x, 0.0);  // the display bundle's cross stays
    for (const GlPrimitive& p : RecordedPrimitivesOf(GL_POINTS)) {
        EXPECT_FALSE(p.vertices[0].x == 0.0 && p.vertices[0].y <= 0.0) << "a lost ray's point";
    }
}

TEST_F(SpotDrawing, AiryCircleIsThirtySixSeparateChordsInTheColourOfItsType) {
    struct Case {
        int type, color;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 13}, Case{0, 8}, Case{7, 8}}) {
        ClearGlRecording();
        DrawAiryCircle(0.0, 0.0, 0.5, c.type);
        const auto lines = RecordedPrimitivesOf(GL_LINES);
        ASSERT_EQ(lines.size(), 36u);
        ASSERT_EQ(RecordedGlPrimitives().size(), 36u);
        for (const GlPrimitive& p : lines) {
            ASSERT_EQ(p.vertices.size(), 2u);
            EXPECT_EQ(p.lineWidth, 2.0);
            EXPECT_TRUE(HasColor(p.vertices[0], c.color)) << "type " << c.type;
            EXPECT_NEAR(std::hypot(p.vertices[1].x, p.vertices[1].y), 0.5, 1e-15);
        }
        EXPECT_EQ(lines[0].vertices[0].x, 0.5);
    }
}

TEST_F(SpotDrawing, ProjectionFramesTheSpotsAndLeavesAnIdentityModelview) {
    AiryRadiusF1 = 1e-3;
    observationPlaneZ[1] = 0.0;
    SetSpotProjection(1.25, 1);
    // The fixture writes no stage 2, so F1 has no spot: the frame is the Airy
    // floor about (0, 0), half-height 1e-3 x 1.06 x 0.5, widened by 1.25.
    const double h = 0.0005300000000000001, w = 0.0006625000000000001;
    std::vector<std::string> names;
    for (const GlCall& call : RecordedGlCalls()) names.push_back(call.name);
    const std::vector<std::string> expected = {"glClearColor", "glMatrixMode", "glLoadIdentity",
                                               "gluOrtho2D",   "glMatrixMode", "glLoadIdentity"};
    EXPECT_EQ(names, expected);
    const auto& calls = RecordedGlCalls();
    EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(calls[1].args[0], double(GL_PROJECTION));
    EXPECT_EQ(calls[3].args, (std::vector<double>{-w, w, -h, h}));
    EXPECT_EQ(calls[4].args[0], double(GL_MODELVIEW));
}

}  // namespace
