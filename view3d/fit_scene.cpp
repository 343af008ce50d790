// Centring the scene: the bounding box of the meshes (in their places) and of
// the traced rays' hit points, then one translation of the whole model so that
// the box's centre is the origin. Nothing is traced after this.
#include "view3d/fit_scene.h"

#include <cstdio>

#include "model/constants.h"
#include "model/ray_tables.h"
#include "model/records.h"

namespace {

// The initial zoom half-width over half the scene's largest side.
constexpr double kZoomMargin = 1.12;

struct Box {
    double lo[3] = {kEmptyBound, kEmptyBound, kEmptyBound};
    double hi[3] = {-kEmptyBound, -kEmptyBound, -kEmptyBound};

    void Add(double x, double y, double z) {
        const double p[3] = {x, y, z};
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] < lo[axis]) lo[axis] = p[axis];
            if (p[axis] > hi[axis]) hi[axis] = p[axis];
        }
    }
};

// Calls visit(ray) for each ray of the active pattern whose positions move
// with the scene: the display bundle and the field bundles, each ray once.
template <typename Visit>
void ForEachBundleRay(Visit visit) {
    if (BundlePattern == 1) {
        visit(SingleRay.rings[0][0]);
        visit(FieldBundlePattern1.rings[0][0]);
        return;
    }
    if (BundlePattern != 2 && BundlePattern != 3) return;
    auto visitTable = [&](const RayTable& table) {
        for (int r = 0; r < table.count; ++r)
            for (int j = 0; j < table.used; ++j) visit(table.rings[r][j]);
    };
    visitTable(*ActiveDisplayBundle());
    for (int c = 0; c < kFieldBundleCount; ++c) visitTable(*ActiveFieldBundle(c));
}

void MeasureMeshes(Box& box) {
    for (int k = 1; k <= 4; ++k) {
        const SurfaceRecord& surface = Surfaces[k];
        for (int t = 0; t < surface.triangleCount; ++t)
            for (const Vec3& v : surface.triangles[t].v)
                box.Add(v.x + surface.vertex.x, v.y + surface.vertex.y, v.z + surface.vertex.z);
    }
}

void MeasureRays(Box& box) {
    ForEachBundleRay([&](const RayRecord& ray) {
        if (ray.status == 0) return;
        for (int s = 1; s <= 5; ++s) {
            const Vec3& p = ray.stages[s].position;
            box.Add(p.x, p.y, p.z);
        }
    });
}

void MoveRay(RayRecord& ray, const SceneCentre& c) {
    for (Stage& stage : ray.stages) {
        stage.position.x -= c.cx;
        stage.position.y -= c.cy;
        stage.position.z -= c.cz;
    }
}

void MoveModel(const SceneCentre& c) {
    for (int k = 1; k <= 4; ++k) {
        SurfaceRecord& surface = Surfaces[k];
        const double dx = surface.vertex.x - c.cx;
        const double dy = surface.vertex.y - c.cy;
        const double dz = surface.vertex.z - c.cz;
        for (int t = 0; t < surface.triangleCount; ++t) {
            for (Vec3& v : surface.triangles[t].v) {
                v.x += dx;
                v.y += dy;
                v.z += dz;
            }
        }
        surface.vertex.z -= c.cz;
        surface.rimZ -= c.cz;
        surface.innerZ -= c.cz;
    }
    ForEachBundleRay([&](RayRecord& ray) { MoveRay(ray, c); });
    for (int i = 0; i < ProfileFan.capacity; ++i) MoveRay(ProfileFan.rings[0][i], c);

    F1Z -= c.cz;
    F1ToF2 -= c.cz;  // like a position: F2SceneZ (model/records.h) relies on this
    PrimaryFocusZ -= c.cz;
    PrimaryCentreZ -= c.cz;
    F1NominalZ -= c.cz;
    F2NominalZ -= c.cz;
}

// The zoom the centring of the current build gave, for a refused second call.
double zoomOfThisBuild = 0.0;

double CentreScene() {
    Box box;
    MeasureMeshes(box);
    MeasureRays(box);
    // An empty scene (impossible with the built-in design) would leave the box
    // at its start values; centre on the origin and keep a unit zoom then.
    if (box.lo[0] > box.hi[0]) {
        LastSceneCentre = {0, 0, 0};
        return 0.5 * kZoomMargin;
    }
    const SceneCentre c = {(box.lo[0] + box.hi[0]) * 0.5, (box.lo[1] + box.hi[1]) * 0.5,
                           (box.lo[2] + box.hi[2]) * 0.5};
    MoveModel(c);
    LastSceneCentre = c;

    double e = box.hi[0] - box.lo[0];
    if (box.hi[1] - box.lo[1] > e) e = box.hi[1] - box.lo[1];
    if (box.hi[2] - box.lo[2] > e) e = box.hi[2] - box.lo[2];
    return (e * 0.5) * kZoomMargin;
}

}  // namespace

// A real check, not an assert: release builds, which define NDEBUG, would
// otherwise move a centred model a second time and lose its centre.
double FitScene() {
    if (SceneCentred) {
        std::fprintf(stderr,
                     "catoptrix: the scene of this build is centred already; it stays where it "
                     "is\n");
        return zoomOfThisBuild;
    }
    SceneCentred = true;
    zoomOfThisBuild = CentreScene();
    return zoomOfThisBuild;
}
