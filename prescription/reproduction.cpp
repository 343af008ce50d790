// The comparison. The reference sphere of a field is centred on the generated
// bundle's centroid on F2's nominal plane and passes through the quaternary's
// vertex, so both wavefronts are measured on one sphere about one point and
// their difference shows the fit's own error, not a choice of reference.
#include "prescription/reproduction.h"

#include <cmath>

#include "model/field_bundles.h"
#include "model/ray_tables.h"
#include "model/spot_rule.h"

namespace {

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Distance(const Vec3& a, const Vec3& b) { return std::sqrt(Dot(Minus(a, b), Minus(a, b))); }

// Wraps one hit of a fitted ray in a Stage, so that fitted and generated rays meet the plane by
// the same SpotOnPlane rule. Only position and direction are set; the other members stay zero.
SpotPoint FittedSpot(const FittedRay& ray, int mirror, double planeZ) {
    Stage s{};
    s.position = ray.position[mirror];
    s.direction = ray.direction[mirror];
    return SpotOnPlane(s, planeZ);
}

double SpotDistance(const SpotPoint& a, const SpotPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The RMS about the mean of `values`.
double RmsAboutMean(const std::vector<double>& values) {
    // Divides by the count, not by the count less one: 1, 2, 3 give sqrt(2 / 3), about 0.816. An
    // empty list gives 0 instead of dividing by zero.
    if (values.empty()) return 0.0;
    double mean = 0.0;
    for (double v : values) mean += v;
    mean /= static_cast<double>(values.size());
    double sum = 0.0;
    for (double v : values) sum += (v - mean) * (v - mean);
    return std::sqrt(sum / static_cast<double>(values.size()));
}

// Retraces a bundle's generated rays through the fitted mirrors and compares them ray by ray. The
// centroid needs a first pass over the rays, because the sphere must be fixed before a path can be
// measured.
FieldReproduction CompareBundle(const FittedSystem& system, const RayTable& table, int bundle) {
    FieldReproduction f{bundle, FieldOfBundle(bundle).thetaDegrees, 0, 0, 0.0, 0.0, 0.0, 0.0};
    std::vector<const RayRecord*> generated;
    for (int r = 0; r < table.count; ++r) {
        for (int j = 0; j < table.used; ++j) {
            // Only rays of status 1 enter the centroid and the comparison.
            if (table.rings[r][j].status == 1) generated.push_back(&table.rings[r][j]);
        }
    }
    f.rays = static_cast<int>(generated.size());
    // The centroid below divides by this count; with no rays the differences stay zero.
    if (generated.empty()) return f;

    Vec3 centre{0.0, 0.0, F2NominalZ};
    for (const RayRecord* g : generated) {
        const SpotPoint s = SpotOnPlane(g->stages[kQuaternaryStage], F2NominalZ);
        centre.x += s.x;
        centre.y += s.y;
    }
    centre.x /= static_cast<double>(generated.size());
    centre.y /= static_cast<double>(generated.size());
    const double radius = Distance(centre, {0.0, 0.0, system.mirrors[kLastMirror].vertexZ});

    double sumF1 = 0.0, sumF2 = 0.0;
    std::vector<double> pathsGenerated, pathsFitted;
    for (const RayRecord* g : generated) {
        // Starts from the generated ray's own start and direction, so the two paths part only at
        // the mirrors.
        const FittedRay fitted =
            TraceFittedRay(system, g->stages[0].position, g->stages[0].direction);
        // A lost ray is skipped before either path list grows, so index i means the same ray in
        // both.
        if (!fitted.ok) {
            ++f.lost;
            continue;
        }
        const double d1 = SpotDistance(FittedSpot(fitted, 2, F1NominalZ),
                                       SpotOnPlane(g->stages[kSecondaryStage], F1NominalZ));
        const double d2 = SpotDistance(FittedSpot(fitted, 4, F2NominalZ),
                                       SpotOnPlane(g->stages[kQuaternaryStage], F2NominalZ));
        sumF1 += d1 * d1;
        sumF2 += d2 * d2;
        Vec3 hits[kMirrorCount + 1];
        for (int k = 0; k <= kLastMirror; ++k) hits[k] = g->stages[k].position;
        pathsGenerated.push_back(PathToSphere(
            hits, g->stages[0].direction, g->stages[kQuaternaryStage].direction, centre, radius));
        pathsFitted.push_back(PathToSphere(fitted.position, fitted.direction[0],
                                           fitted.direction[kLastMirror], centre, radius));
    }
    // The means run over the rays that got through: of 100 with 3 lost, the sums are divided by
    // 97.
    const int carried = f.rays - f.lost;
    if (carried == 0) return f;
    f.spotDifferenceF1 = std::sqrt(sumF1 / carried);
    f.spotDifferenceF2 = std::sqrt(sumF2 / carried);
    std::vector<double> difference;
    for (size_t i = 0; i < pathsFitted.size(); ++i)
        difference.push_back(pathsFitted[i] - pathsGenerated[i]);
    // Taking the mean away drops an offset common to the bundle: differences of 3, 3, 3 give 0.
    f.wavefrontDifference = RmsAboutMean(difference);
    f.generatedWavefront = RmsAboutMean(pathsGenerated);
    return f;
}

}  // namespace

// Both directions must be of unit length, or the dot products are not distances. The start,
// position[0], is not read. The result is NaN when the last ray's line misses the sphere.
double PathToSphere(const Vec3 (&position)[kMirrorCount + 1], const Vec3& enteringDirection,
                    const Vec3& lastDirection, const Vec3& centre, double radius) {
    // Up to the primary: the distance from the entering wavefront, a plane
    // normal to the direction through the origin.
    double path = Dot(enteringDirection, position[kFirstMirror]);
    for (int k = kFirstMirror + 1; k <= kLastMirror; ++k)
        path += Distance(position[k], position[k - 1]);
    // |P + t d - C| = radius: t = -b -+ sqrt(b^2 - q), the root nearer P.
    const Vec3 fromCentre = Minus(position[kLastMirror], centre);
    const double b = Dot(lastDirection, fromCentre);
    const double q = Dot(fromCentre, fromCentre) - radius * radius;
    const double root = std::sqrt(b * b - q);
    // The step is signed, so a sphere already passed shortens the path. With the centre at the
    // origin, radius 10, P at z = -9.9 and direction +z, b = -9.9 and root = 10: the candidates
    // are -0.1 and 19.9, and -0.1 is taken.
    const double t = std::fabs(-b - root) < std::fabs(-b + root) ? -b - root : -b + root;
    return path + t;
}

std::vector<FieldReproduction> CompareWithGenerated(const FittedSystem& system) {
    std::vector<FieldReproduction> fields;
    // Any other pattern yields an empty list, not an error.
    if (BundlePattern < 1 || BundlePattern > 3) return fields;
    // Pattern 1 has one bundle to compare; 2 and 3 have one for each field, and results keep
    // bundle order.
    const int bundles = BundlePattern == 1 ? 1 : kFieldBundleCount;
    for (int c = 0; c < bundles; ++c)
        fields.push_back(CompareBundle(system, *ActiveFieldBundle(c), c));
    return fields;
}
