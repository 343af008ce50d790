// The 3D view's GL call stream for one frame, read back through the recording
// GL: one primitive per triangle and per segment, the edge flags of the
// wireframe, which rays and segments each view flag shows, and their colours.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/model_fixture.h"

#include "model/records.h"
#include "palette/palette.h"
#include "tests/bundle_fixture.h"
#include "tests/gl_call_recorder.h"
#include "view3d/scene_drawing.h"

namespace {

// Compares the components exactly, with no tolerance, so the drawing has to hand the palette's
// values on unchanged.
bool HasColor(const GlVertex& v, int paletteIndex) {
    const PaletteRgb c = PaletteColor(paletteIndex);
    return v.r == c.r && v.g == c.g && v.b == c.b;
}

// Exact as well: an expected coordinate that needs arithmetic has to be worked out with the same
// operations in the same order as in the drawing, or the last bit may differ.
bool At(const GlVertex& v, double x, double y, double z) {
    return v.x == x && v.y == y && v.z == z;
}

// The line primitives that are not the fixed axis line.
std::vector<GlPrimitive> RayLines() {
    // The axis line is known by both its end points, so the rays of these tests must not run from
    // (0, 0, -0.9) to (0, 0, 0.7). What remains keeps its drawing order, which several tests index
    // into.
    std::vector<GlPrimitive> out;
    for (const GlPrimitive& p : RecordedPrimitivesOf(GL_LINES)) {
        const bool axis = At(p.vertices[0], 0, 0, -0.9) && At(p.vertices[1], 0, 0, 0.7);
        if (!axis) out.push_back(p);
    }
    return out;
}

class SceneDrawing : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        BundlePattern = 2;
        FillMirrors = 1;
        ShowNormals = 0;
        // First 4 and last -1 make an empty range: no ray segment shows until a test raises
        // LastRaySegment.
        FirstRaySegment = 4;
        LastRaySegment = -1;
        F1Z = 0.1;
        F1ToF2 = 0.2;
        PrimaryFocusZ = -0.3;
        PrimaryCentreZ = -0.8;
        for (int k = 1; k <= 4; ++k) {
            // Gives 0.1, 0.2, 0.30000000000000004 and 0.4; the lengths of the normals and
            // directions expected below are multiples of these.
            Surfaces[k].semiAperture = 0.1 * k;
            Surfaces[k].triangleCount = 3;
            // Vertex v of triangle t on surface k lies at (k, t, v), so a recorded vertex tells by
            // itself where it came from.
            for (int t = 0; t < 3; ++t) {
                for (int v = 0; v < 3; ++v)
                    Surfaces[k].triangles[t].v[v] = {double(k), double(t), double(v)};
            }
        }
        // Rings 0-3 of two rays; ray 1 of ring 2 is lost. The display bundle's rays
        // start at x = 100, field bundle c's at x = c.
        auto make = [](double x) {
            // y holds ring and ray: ring 3, ray 1 lies at y = 31, and int(y) / 10 gives the ring
            // back. The lost ray is the one at y = 21.
            return [x](int r, int j) {
                return StraightRay(x, 10.0 * r + j, 0.0, (r == 2 && j == 1) ? 0 : 1);
            };
        };
        FillTable(DisplayBundlePattern2, 4, 2, make(100.0));
        for (int c = 0; c < kFieldBundleCount; ++c)
            FillTable(FieldBundlesPattern2[c], 4, 2, make(c));
        // Comes last, so that a test's recording starts with its own first GL call.
        ClearGlRecording();
    }
    void TearDown() override {
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(GlRecordingErrors().empty()) << GlRecordingErrors().front();
        ModelStateTest::TearDown();
    }
};

TEST_F(SceneDrawing, EachTriangleIsItsOwnPrimitiveInBothPasses) {
    struct Case {
        int fill;
        int expectedTriangles;
    };
    // Filled: two passes over four surfaces of three triangles, 24. Wireframe alone: one pass, 12.
    for (const Case& c : {Case{1, 2 * 4 * 3}, Case{0, 4 * 3}}) {
        FillMirrors = c.fill;
        // The recording accumulates; without this the second case would count the first one's 24
        // triangles too.
        ClearGlRecording();
        DrawMirrors();
        const auto triangles = RecordedPrimitivesOf(GL_TRIANGLES);
        EXPECT_EQ(int(triangles.size()), c.expectedTriangles) << "FillMirrors " << c.fill;
        for (const GlPrimitive& p : triangles) EXPECT_EQ(p.vertices.size(), 3u);
    }
}

TEST_F(SceneDrawing, WireframeDrawsOnlyTheTwoGridEdgesOfEachTriangle) {
    FillMirrors = 0;
    DrawMirrors();
    const auto triangles = RecordedPrimitivesOf(GL_TRIANGLES);
    ASSERT_EQ(triangles.size(), 12u);
    // Indexed by surface number 1 to 4; entry 0 is only a filler.
    const int wireColor[5] = {0, 1, 2, 13, 11};
    for (size_t i = 0; i < triangles.size(); ++i) {
        const GlPrimitive& p = triangles[i];
        // The triangles come surface by surface, three each: i = 7 is triangle 1 of surface 3.
        const int k = 1 + int(i) / 3, t = int(i) % 3;
        EXPECT_EQ(p.polygonMode, GLenum(GL_LINE));
        EXPECT_EQ(p.lineWidth, 2.0);
        // The flag before a vertex marks the edge that starts there: first->second and
        // second->third drawn, third->first (the cell diagonal) not.
        EXPECT_TRUE(p.vertices[0].edgeFlag);
        EXPECT_TRUE(p.vertices[1].edgeFlag);
        EXPECT_FALSE(p.vertices[2].edgeFlag);
        for (int v = 0; v < 3; ++v) {
            EXPECT_TRUE(At(p.vertices[v], k, t, v)) << "surface " << k << " triangle " << t;
            EXPECT_TRUE(HasColor(p.vertices[v], wireColor[k]));
        }
    }
}

TEST_F(SceneDrawing, FilledFacesAreBlackAndComeBeforeEachWireframe) {
    DrawMirrors();
    const auto triangles = RecordedPrimitivesOf(GL_TRIANGLES);
    ASSERT_EQ(triangles.size(), 24u);
    for (int k = 0; k < 4; ++k) {
        for (int t = 0; t < 3; ++t) {
            // Each surface gives six primitives, three filled and then three in outline. With k
            // counted from 0 here, k = 1 and t = 2 give the fill at 8 and its outline at 11.
            const GlPrimitive& fill = triangles[6 * k + t];
            EXPECT_EQ(fill.polygonMode, GLenum(GL_FILL));
            EXPECT_TRUE(HasColor(fill.vertices[0], 14));
            EXPECT_EQ(triangles[6 * k + 3 + t].polygonMode, GLenum(GL_LINE));
        }
    }
}

TEST_F(SceneDrawing, AtStartNoRaySegmentIsDrawnButTheMarkersAndAxisAre) {
    DrawRays();
    EXPECT_TRUE(RayLines().empty());
    const auto lines = RecordedPrimitivesOf(GL_LINES);
    ASSERT_EQ(lines.size(), 1u);  // the axis line
    EXPECT_TRUE(HasColor(lines[0].vertices[0], 3));

    const auto points = RecordedPrimitivesOf(GL_POINTS);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].pointSize, 5.0);
    EXPECT_TRUE(At(points[0].vertices[0], 0, 0, -0.3) && HasColor(points[0].vertices[0], 1));
    EXPECT_TRUE(At(points[0].vertices[1], 0, 0, -0.8) && HasColor(points[0].vertices[1], 8));
    EXPECT_EQ(points[1].pointSize, 2.0);
    EXPECT_TRUE(At(points[1].vertices[0], 0, 0, 0.1) && HasColor(points[1].vertices[0], 2));
    // F2 = F1ToF2 + F1Z - PrimaryCentreZ, evaluated in that order.
    EXPECT_TRUE(At(points[1].vertices[1], 0, 0, 0.2 + 0.1 - -0.8));
}

TEST_F(SceneDrawing, LastLegOfEveryDrawableRayOfRingTwoOrHigherAfterF4) {
    LastRaySegment = 4;
    DrawRays();
    const auto lines = RayLines();
    // Per bundle: rings 2 and 3 of two rays, one lost: 3 segments; 1 display + 5 field bundles.
    ASSERT_EQ(lines.size(), 6u * 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const GlPrimitive& p = lines[i];
        ASSERT_EQ(p.vertices.size(), 2u);
        EXPECT_EQ(p.vertices[0].z, 4.0);
        EXPECT_EQ(p.vertices[1].z, 5.0);
        const int ring = int(p.vertices[0].y) / 10;
        EXPECT_GE(ring, 2);
        EXPECT_FALSE(ring == 2 && p.vertices[0].y == 21.0) << "a lost ray was drawn";
        const double x = p.vertices[0].x;
        // The display bundle takes colour 0 and field bundle 0 colour 8 whatever the ring; the
        // other field bundles are coloured by ring, here 2 or 3.
        const int expected = x == 100.0 ? 0 : x == 0.0 ? 8 : ring;  // display blue, field 0 white
        EXPECT_TRUE(HasColor(p.vertices[0], expected)) << "x " << x << " ring " << ring;
    }
}

TEST_F(SceneDrawing, WithF3AndF4FieldRaysRunTheirWholePathAndTheAxisGoes) {
    LastRaySegment = 4;
    FirstRaySegment = 0;
    DrawRays();
    const auto lines = RecordedPrimitivesOf(GL_LINES);  // no axis line now
    int display = 0, field = 0;
    for (const GlPrimitive& p : lines) {
        // Ray stages start at z = 0 or above, so a start at -0.9 can only be the axis line.
        EXPECT_FALSE(p.vertices[0].z == -0.9) << "axis line drawn";
        (p.vertices[0].x == 100.0 ? display : field) += 1;
    }
    EXPECT_EQ(display, 3);        // still only the last leg
    EXPECT_EQ(field, 5 * 3 * 5);  // five segments of each drawable ray
}

// LastRaySegment is still -1 here, so every line other than the axis has to be a normal.
TEST_F(SceneDrawing, NormalsShowOnFieldRaysEvenWithoutSegments) {
    ShowNormals = 1;
    DrawRays();
    const auto lines = RayLines();
    ASSERT_EQ(lines.size(), 5u * 3u * 4u);  // stages 1-4 of each drawable field ray
    for (size_t i = 0; i < lines.size(); ++i) {
        const GlPrimitive& p = lines[i];
        // Four normals follow each other for each ray: i = 5 is the second ray's normal at stage
        // 2.
        const int k = 1 + int(i) % 4;
        EXPECT_NE(p.vertices[0].x, 100.0) << "the display bundle shows no normals";
        EXPECT_EQ(p.vertices[0].z, double(k));
        // A normal is 0.2 semi-apertures long and points to -z: on surface 2 it runs from z = 2 to
        // 2 - 0.2 × 0.2 = 1.96.
        EXPECT_EQ(p.vertices[1].z, double(k) + 0.2 * Surfaces[k].semiAperture * -1.0);
        EXPECT_TRUE(HasColor(p.vertices[0], 1));
    }
}

TEST_F(SceneDrawing, ReleasedRingArraysAreNotRead) {
    LastRaySegment = 4;
    FirstRaySegment = 0;
    ShowNormals = 1;
    for (RayTable* t :
         {&DisplayBundlePattern2, &FieldBundlesPattern2[0], &FieldBundlesPattern2[3]}) {
        // Taken by reference, so that the null lands in the table itself; a copy would leave the
        // table pointing at freed memory.
        for (RayRecord*& ring : t->rings) {
            std::free(ring);  // released, as ReleaseRayTables leaves a table's arrays
            ring = nullptr;
        }
    }
    DrawRays();
    for (const GlPrimitive& p : RayLines()) {
        EXPECT_NE(p.vertices[0].x, 100.0);
        EXPECT_NE(p.vertices[0].x, 0.0);
        EXPECT_NE(p.vertices[0].x, 3.0);
    }
}

TEST_F(SceneDrawing, CrossBundleShowsBothDiameters) {
    BundlePattern = 3;
    LastRaySegment = 4;
    auto make = [](double x) {
        return [x](int r, int j) { return StraightRay(x, 10.0 * r + j, 0.0); };
    };
    FillTable(DisplayBundlePattern3, 2, 3, make(100.0));
    for (int c = 0; c < kFieldBundleCount; ++c) FillTable(FieldBundlesPattern3[c], 2, 3, make(c));
    DrawRays();
    const auto lines = RayLines();
    // Six bundles, two rings, three rays, one segment each: 36. Unlike pattern 2, rings 0 and 1
    // are drawn here.
    ASSERT_EQ(lines.size(), 6u * 2u * 3u);
    for (const GlPrimitive& p : lines) {
        const int ring = int(p.vertices[0].y) / 10;
        const double x = p.vertices[0].x;
        EXPECT_TRUE(HasColor(p.vertices[0], x == 100.0 ? 0 : x == 0.0 ? 8 : ring));
    }
}

TEST_F(SceneDrawing, SingleRayPatternShowsDirectionsAndNormals) {
    BundlePattern = 1;
    FillTable(SingleRay, 1, 1, [](int, int) { return StraightRay(7, 0, 0); });
    FillTable(FieldBundlePattern1, 1, 1, [](int, int) { return StraightRay(3, 0, 0); });
    DrawRays();
    const auto lines = RayLines();
    ASSERT_EQ(lines.size(), 5u + 4u);
    // One length per stage: 0.3 at stage 0, 0.4 semi-apertures at stages 1 to 3 and 0.6 at stage
    // 4. The long literal is 0.1 * 3 as a double, which the exact comparison needs.
    const double directionLength[5] = {0.3, 0.4 * 0.1, 0.4 * 0.2, 0.4 * 0.30000000000000004,
                                       0.6 * 0.4};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(lines[k].vertices[1].z, k + directionLength[k] * 1.0) << "direction " << k;
        EXPECT_TRUE(HasColor(lines[k].vertices[0], 0));
        EXPECT_EQ(lines[k].lineWidth, 1.0);
    }
    for (int k = 1; k <= 4; ++k) {
        const GlPrimitive& p = lines[4 + k];
        EXPECT_EQ(p.vertices[1].z, k + 0.4 * Surfaces[k].semiAperture * -1.0) << "normal " << k;
        EXPECT_TRUE(HasColor(p.vertices[0], 13));
        EXPECT_EQ(p.lineWidth, 2.0);
    }
}

TEST_F(SceneDrawing, ProfileFanPatternDrawsEverySampledRaySegmentBySegment) {
    BundlePattern = 0;
    // The last argument, 0, is what marks a ray as lost in the ring bundles; the fan's rays are
    // drawn all the same, and whatever the segment range says.
    FillTable(ProfileFan, 1, 10, [](int, int j) { return StraightRay(j, 0, 0, 0); });
    ProfileFan.stride = 4;  // rays 0, 4, 8
    DrawRays();
    const auto lines = RayLines();
    ASSERT_EQ(lines.size(), 5u * 3u);
    const int segmentColor[5] = {10, 7, 3, 2, 11};
    for (size_t i = 0; i < lines.size(); ++i) {
        // Segment is the outer loop and ray the inner one: i = 7 is segment 2 of the second
        // sampled ray, at x = 4.
        const int k = int(i) / 3;
        EXPECT_EQ(lines[i].vertices[0].x, 4.0 * (i % 3));
        EXPECT_EQ(lines[i].vertices[0].z, double(k));
        EXPECT_TRUE(HasColor(lines[i].vertices[0], segmentColor[k]));
    }
}

// Kept outside the test because the callback takes no arguments; the test sets it to 0 before
// drawing.
int Swaps = 0;
void CountSwap() {
    ++Swaps;
    // The picture is complete when the swap comes.
    EXPECT_GT(CountGlCalls("glEnd"), 0);
}

TEST_F(SceneDrawing, DrawSceneClearsDrawsAndSwapsOnce) {
    SetSceneBufferSwap(CountSwap);
    Swaps = 0;
    DrawScene();
    // Takes the callback out again, so that the second DrawScene below, and later tests, do not
    // call it.
    SetSceneBufferSwap(nullptr);
    EXPECT_EQ(Swaps, 1);
    ASSERT_FALSE(RecordedGlCalls().empty());
    EXPECT_EQ(RecordedGlCalls().front().name, "glClear");
    EXPECT_EQ(RecordedGlCalls().front().args[0], double(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    DrawScene();  // no swap installed: draws only
    EXPECT_EQ(Swaps, 1);
}

}  // namespace
