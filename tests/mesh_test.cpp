// The mirror meshes: the grid's vertex order, the quoted first triangle, the
// inner edges and rims, and the degenerate parameters.
#include <cmath>

#include <gtest/gtest.h>

#include "mesh/meshes.h"
#include "model/records.h"
#include "tests/model_fixture.h"

namespace {

class MeshTest : public BuiltModelTest {
  protected:
    // Each test may change the parameters; the meshes are rebuilt from the
    // built-in ones afterwards, and must then be the shared build's again.
    void TearDown() override {
        Surfaces[1].rings = 12;
        for (int k = 1; k <= 4; ++k) Surfaces[k].sectors = 40;
        ProfileFan.used = 4849;
        ProfileFan.stride = 242;
        RebuildMeshes();
        BuiltModelTest::TearDown();
    }
    static void RebuildMeshes() {
        Surfaces[1].triangleCount = 0;
        BuildSphereMesh();
        BuildProfileMeshes();
    }
};

// The radii follow from the ring step: 0.208333 / 12 = 0.0173611, and the first annulus runs from
// 3 steps (0.0520833) to 4 (0.0694444). The comparisons are exact, so a change in rounding fails
// here too.
TEST_F(MeshTest, FirstTriangleOfThePrimaryIsTheQuotedOne) {
    const Triangle& t = Surfaces[1].triangles[0];
    EXPECT_EQ(t.v[0].x, 0.052083333333333336);
    EXPECT_EQ(t.v[0].y, 0.0);
    EXPECT_EQ(t.v[0].z, -0.0013572578800320478);
    EXPECT_EQ(t.v[1].x, 0.06944444444444445);
    EXPECT_EQ(t.v[1].y, 0.0);
    EXPECT_EQ(t.v[1].z, -0.0024141795635813645);
    EXPECT_EQ(Surfaces[1].innerRadius, 0.052083333333333336);
}

TEST_F(MeshTest, TriangleCountsAndInnerEdges) {
    // Each annulus has 40 sectors of two triangles. The primary has 12 - 3 = 9 annuli, giving 720;
    // the profiles have 4848 / 242 = 20 whole strides, giving 1600.
    const int counts[] = {720, 1600, 1600, 1600};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Surfaces[k].triangleCount, counts[k - 1]) << k;
    for (int k = 2; k <= 4; ++k) {
        EXPECT_EQ(Surfaces[k].innerRadius, 0.0);
        EXPECT_EQ(Surfaces[k].innerZ, Surfaces[k].vertex.z);
    }
}

// Triangles come in pairs, one pair per cell. The second runs along the shared edge in the
// opposite direction, which gives both the same winding.
TEST_F(MeshTest, SecondTriangleOfEveryCellSharesTheDiagonal) {
    for (int k = 1; k <= 4; ++k) {
        const SurfaceRecord& s = Surfaces[k];
        for (int t = 1; t < s.triangleCount; t += 2) {
            const Triangle& a = s.triangles[t - 1];
            const Triangle& b = s.triangles[t];
            ASSERT_TRUE(b.v[0].x == a.v[2].x && b.v[0].y == a.v[2].y && b.v[0].z == a.v[2].z &&
                        b.v[2].x == a.v[0].x && b.v[2].y == a.v[0].y && b.v[2].z == a.v[0].z)
                << "surface " << k << " triangle " << t;
        }
    }
}

TEST_F(MeshTest, EveryAnnulusStartsOnTheXAxis) {
    for (int k = 1; k <= 4; ++k) {
        const SurfaceRecord& s = Surfaces[k];
        // Two triangles per sector make 80 per annulus, so this step lands on the first triangle
        // of each. Only v[1], on the outer edge, is tested for its sign, because the innermost
        // radius of the profile meshes is 0.
        for (int t = 0; t < s.triangleCount; t += 2 * s.sectors) {
            const Triangle& first = s.triangles[t];
            EXPECT_EQ(first.v[0].y, 0.0);
            EXPECT_EQ(first.v[1].y, 0.0);
            // The secondary's radii are negative: it is met below the axis.
            if (k == 2) {
                EXPECT_LT(first.v[1].x, 0.0);
            } else {
                EXPECT_GT(first.v[1].x, 0.0);
            }
        }
    }
}

TEST_F(MeshTest, PrimaryFallsAwayFromItsVertexToItsRim) {
    const SurfaceRecord& s = Surfaces[1];
    for (int t = 0; t < s.triangleCount; ++t)
        for (const Vec3& v : s.triangles[t].v) ASSERT_LE(v.z, 0.0);
    const double R = s.semiAperture;
    EXPECT_NEAR(s.rimZ, 1 + std::sqrt(1 - R * R) - 1, 1e-15);
}

TEST_F(MeshTest, RimsAreTheAxialExtremesOfTheProfiles) {
    // The quaternary falls away from its vertex, so its extreme is the vertex.
    EXPECT_EQ(Surfaces[4].rimZ, 1.0679999999999998);
    EXPECT_GT(Surfaces[2].rimZ, Surfaces[2].vertex.z);
    EXPECT_LT(Surfaces[3].rimZ, Surfaces[3].vertex.z);
    // Stage k is compared with surface k. Every ray of the ring is tested, not just those a stride
    // apart that the mesh uses.
    for (int i = 0; i < ProfileFan.used; ++i) {
        ASSERT_LE(ProfileFan.rings[0][i].stages[2].position.z, Surfaces[2].rimZ);
        ASSERT_GE(ProfileFan.rings[0][i].stages[3].position.z, Surfaces[3].rimZ);
    }
}

TEST_F(MeshTest, DegenerateParametersBuildNoOrFewAnnuli) {
    struct Case {
        const char* what;
        int rings, sectors, used, stride;
        int sphereTriangles, profileTriangles;
    };
    // With 12 rings and 100 sectors the sphere has 9 * 200 = 1800 triangles. The profiles stop at
    // 15 * 200 = 3000, as a sixteenth annulus would need 3200. With 484 rays and stride 242 the
    // last index is 483, so just one whole stride fits: 80 triangles.
    const Case cases[] = {
        {"three radial divisions or fewer", 3, 40, 4849, 242, 0, 1600},
        {"no sectors", 12, 0, 4849, 242, 0, 0},
        {"fewer fan rays than the stride", 12, 40, 242, 242, 720, 0},
        {"between one and two strides", 12, 40, 484, 242, 720, 80},
        // 20 annuli of 200 triangles would overflow the 3040 in a record:
        // only whole annuli that fit are built.
        {"more than the record holds", 12, 100, 4849, 242, 1800, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surfaces[1].rings = c.rings;
        for (int k = 1; k <= 4; ++k) Surfaces[k].sectors = c.sectors;
        ProfileFan.used = c.used;
        ProfileFan.stride = c.stride;
        RebuildMeshes();
        EXPECT_EQ(Surfaces[1].triangleCount, c.sphereTriangles);
        for (int k = 2; k <= 4; ++k) EXPECT_EQ(Surfaces[k].triangleCount, c.profileTriangles);
        // The inner edges are stored whatever was built.
        EXPECT_EQ(Surfaces[1].innerRadius, 3 * (Surfaces[1].semiAperture / c.rings));
        EXPECT_EQ(Surfaces[2].innerZ, Surfaces[2].vertex.z);
        if (c.sphereTriangles == 0) {
            EXPECT_EQ(Surfaces[1].rimZ, Surfaces[1].vertex.z);
        }
    }
}

}  // namespace
