#include "design/design_checks.h"

#include <fmt/format.h>

#include <cmath>

#include "design/quaternary_shadow.h"
#include "model/records.h"

namespace {

constexpr double kPrimaryVertexZ = 1.0;
constexpr double kPrimaryFocusZ = 0.5;
constexpr double kPathTolerance = 1e-11;
constexpr double kSineTolerance = 1e-12;
// A pinned optical path may differ from the axial path of the vertices by
// rounding only. The axial ray keeps its own path, so a pin further off would
// move the secondary's axial point from its vertex (by half the difference,
// for the path to F1) or make the relay's path differ along the fan by the
// whole difference (for the relay path): half the path tolerance keeps both
// well inside what the generated mirrors are held to.
constexpr double kPinnedPathTolerance = 0.5 * kPathTolerance;

const char* const kMirrorNames[kSurfaceCount] = {"entrance plane", "primary",    "secondary",
                                                 "tertiary",       "quaternary", "plane of F2"};

// A length of the telescope that is plainly not one: the whole instrument is
// a few radii of curvature long.
constexpr double kMaxCoordinate = 10.0;

// A computed figure in a message: a number, or what it is when it is none
// (fmt writes a NaN as "nan" or "-nan", which tells a designer nothing).
std::string Shown(double value) {
    if (std::isnan(value)) return "undefined (not a number)";
    if (std::isinf(value)) return value > 0 ? "infinite" : "minus infinite";
    return fmt::format("{}", value);
}

// What fixes F2's position: the distance from F1, or a position of its own.
const char* F2Source(const TelescopeDesign& d) {
    return d.hasF2Z ? "foci.f2_z" : "foci.f1_z + foci.f1_to_f2";
}

struct NamedValue {
    const char* key;
    double value;
};

void CheckFinite(const TelescopeDesign& d, std::vector<std::string>& messages) {
    const NamedValue values[] = {
        {"foci.f1_z", d.f1Z},
        {d.hasF2Z ? "foci.f2_z" : "foci.f1_to_f2", d.hasF2Z ? d.f2Z : d.f1ToF2},
        {"mirrors.secondary_z", d.secondaryZ},
        {"mirrors.tertiary_z", d.tertiaryZ},
        {"mirrors.quaternary_z", d.quaternaryZ},
        {"aperture.entrance_radius", d.entranceRadius},
        {"aperture.exit_aperture", d.exitAperture},
        {"paths.path_to_f1", d.hasPathToF1 ? d.pathToF1 : 0.0},
        {"paths.relay_path", d.hasRelayPath ? d.relayPath : 0.0},
    };
    for (const NamedValue& v : values) {
        if (std::isnan(v.value)) {
            messages.push_back(fmt::format("{} is not a finite number", v.key));
        } else if (std::isinf(v.value)) {
            messages.push_back(fmt::format("{} = {} is not a finite number", v.key, v.value));
        } else if (std::fabs(v.value) > kMaxCoordinate) {
            messages.push_back(fmt::format("{} = {} is outside the telescope (|value| > {})", v.key,
                                           v.value, kMaxCoordinate));
        }
    }
    for (int c = 0; c < kFieldBundleCount; ++c) {
        const double a = d.fieldAnglesArcmin[c];
        if (std::isnan(a)) {
            messages.push_back(fmt::format("field.angles_arcmin[{}] is not a finite number", c));
        } else if (std::isinf(a)) {
            messages.push_back(
                fmt::format("field.angles_arcmin[{}] = {} is not a finite number", c, a));
        }
    }
}

// Light enters at z = 0, meets the primary (vertex z = 1), converges past its
// focus (z = 0.5) to the concave secondary, which sends it forward to F1 and
// through the primary's central hole to the tertiary behind the primary; the
// tertiary sends it back to the quaternary, and the quaternary forward to F2,
// which lies between the two. F2 comes after F1 on the way of the light; a
// design with F2 before F1 is refused for that alone, since the places of
// the relay mirrors are only meaningful about an F2 beyond F1.
void CheckOrder(const TelescopeDesign& d, double f2Z, std::vector<std::string>& messages) {
    struct Order {
        bool holds;
        std::string message;
    };
    const Order order[] = {
        {d.secondaryZ > 0.0,
         fmt::format("mirrors.secondary_z = {} must lie behind the entrance plane (z > 0)",
                     d.secondaryZ)},
        {d.secondaryZ < kPrimaryFocusZ,
         fmt::format("mirrors.secondary_z = {} must lie before the primary's focus (z < 0.5): "
                     "the secondary is concave and images that focus onto F1",
                     d.secondaryZ)},
        {d.f1Z > kPrimaryFocusZ,
         fmt::format("foci.f1_z = {} must lie beyond the primary's focus (z > 0.5)", d.f1Z)},
        {d.tertiaryZ > kPrimaryVertexZ,
         fmt::format("mirrors.tertiary_z = {} must lie behind the primary's vertex (z > 1)",
                     d.tertiaryZ)},
        {d.tertiaryZ > d.f1Z,
         fmt::format("mirrors.tertiary_z = {} must lie beyond F1 (foci.f1_z = {})", d.tertiaryZ,
                     d.f1Z)},
        {d.quaternaryZ > d.f1Z,
         fmt::format("mirrors.quaternary_z = {} must lie beyond F1 (foci.f1_z = {})", d.quaternaryZ,
                     d.f1Z)},
    };
    for (const Order& o : order) {
        if (!o.holds) messages.push_back(o.message);
    }
    if (!(f2Z > d.f1Z)) {
        messages.push_back(
            d.hasF2Z ? fmt::format("foci.f2_z = {} must lie beyond F1 (foci.f1_z = {})", f2Z, d.f1Z)
                     : fmt::format("foci.f1_to_f2 = {} must be positive: F2 lies beyond F1, "
                                   "here at z = {} before foci.f1_z = {}",
                                   d.f1ToF2, f2Z, d.f1Z));
        return;
    }
    const Order aroundF2[] = {
        {d.quaternaryZ < f2Z,
         fmt::format("mirrors.quaternary_z = {} must lie before F2 (z = {}): F2 is at {}",
                     d.quaternaryZ, f2Z, F2Source(d))},
        {f2Z < d.tertiaryZ,
         fmt::format("F2 (z = {}) must lie before the tertiary (mirrors.tertiary_z = {}): F2 is "
                     "at {}",
                     f2Z, d.tertiaryZ, F2Source(d))},
    };
    for (const Order& o : aroundF2) {
        if (!o.holds) messages.push_back(o.message);
    }
}

void CheckApertures(const TelescopeDesign& d, std::vector<std::string>& messages) {
    if (!(d.entranceRadius > 0.0 && d.entranceRadius <= 0.4)) {
        messages.push_back(fmt::format(
            "aperture.entrance_radius = {} is out of range: it must lie in (0, 0.4] (the "
            "primary is a sphere of radius 1)",
            d.entranceRadius));
    }
    if (!(d.exitAperture > 0.0 && d.exitAperture <= 0.5)) {
        messages.push_back(
            fmt::format("aperture.exit_aperture = {} is out of range: it must lie in (0, 0.5]",
                        d.exitAperture));
    }
    for (int c = 0; c < kFieldBundleCount; ++c) {
        const double a = d.fieldAnglesArcmin[c];
        if (!(a >= 0.0 && a <= 30.0)) {
            messages.push_back(fmt::format(
                "field.angles_arcmin[{}] = {} is out of range: it must lie in [0, 30]", c, a));
        }
    }
}

// The scale and the wavelength do not shape the mirrors, but every figure
// of the analysis in mm, µm or waves follows from them.
void CheckScale(const TelescopeDesign& d, std::vector<std::string>& messages) {
    const struct {
        const char* key;
        double value, largest;
    } scale[] = {{"scale.radius_mm", d.radiusMm, kLargestRadiusMm},
                 {"scale.wavelength_nm", d.wavelengthNm, kLargestWavelengthNm}};
    for (const auto& s : scale) {
        if (!(s.value > 0.0 && s.value <= s.largest)) {
            messages.push_back(fmt::format("{} = {} is out of range: it must lie in (0, {:g}]",
                                           s.key, Shown(s.value), s.largest));
        }
    }
}

void CheckPinnedPaths(const TelescopeDesign& d, std::vector<std::string>& messages) {
    if (d.hasPathToF1 && !(std::fabs(d.pathToF1 - AxialPathToF1(d)) <= kPinnedPathTolerance)) {
        messages.push_back(fmt::format(
            "paths.path_to_f1 = {} differs from the axial path of the vertices ({}) by more "
            "than {}: the secondary would not pass through its vertex (mirrors.secondary_z)",
            d.pathToF1, AxialPathToF1(d), kPinnedPathTolerance));
    }
    if (d.hasRelayPath && !(std::fabs(d.relayPath - AxialRelayPath(d)) <= kPinnedPathTolerance)) {
        messages.push_back(fmt::format(
            "paths.relay_path = {} differs from the axial path of the vertices ({}) by more "
            "than {}: the path from F1 to F2 could not be the same along the axis and off it",
            d.relayPath, AxialRelayPath(d), kPinnedPathTolerance));
    }
}

// ---------------------------------------------------------------------------
// After generation.

const Stage* FanStages(int i) { return ProfileFan.rings[0][i].stages; }

double Distance(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The fan is respaced so that its rays meet the secondary at evenly spaced
// heights, by an iteration that takes the secondary's height as growing in
// proportion to the entrance height. Just before the primary's focus the
// beam's spherical aberration makes it grow far faster than that towards
// the rim, and the iteration runs away: the entrance heights stop
// increasing along the fan and the outermost one ends up below the axis.
// Everything generated from such a fan is wrong, so this one message says
// why instead of the conditions it breaks downstream.
bool CheckRespacing(const TelescopeDesign& d, std::vector<std::string>& messages) {
    const double R = Surfaces[1].semiAperture;
    int diverged = -1;
    for (int i = 1; i < ProfileFan.capacity && diverged < 0; ++i) {
        if (!(FanStages(i)[0].position.y > FanStages(i - 1)[0].position.y)) diverged = i;
    }
    if (diverged < 0 && ProfileMaxHeight > R && ProfileMaxHeight <= 1.0) return true;
    std::string where = diverged < 0
                            ? std::string()
                            : fmt::format(
                                  "fan ray {} starts at entrance height {}, not above the {} of "
                                  "the ray before; ",
                                  diverged, Shown(FanStages(diverged)[0].position.y),
                                  Shown(FanStages(diverged - 1)[0].position.y));
    messages.push_back(fmt::format(
        "mirrors.secondary_z = {} lies too close to the primary's focus (z = 0.5) for the "
        "design rays to be spaced evenly on the secondary: the respacing diverged ({}the "
        "largest fan height came out as {}, where it must lie between "
        "aperture.entrance_radius = {} and 1)",
        d.secondaryZ, where, Shown(ProfileMaxHeight), R));
    return false;
}

// The secondary and the relay are generated ray by ray from the ray before,
// so next to the axis each step is a difference of nearly equal lengths. When
// the first design rays start close together (a narrow entrance, or a
// secondary whose respacing bunches them near the axis) the step drowns in
// rounding: the path comes out wrong, or not at all, within the first few
// rays and nowhere else. Said beside a failure there, with the figure that
// spaces them.
constexpr int kNearAxisRays = 10;

std::string NearAxisCause(int ray) {
    if (ray < 1 || ray >= kNearAxisRays) return "";
    return fmt::format(
        "; next to the axis the design rays start only {} apart, too close together to be "
        "generated to this precision (a wider aperture.entrance_radius than {} spaces them "
        "further apart)",
        Shown(FanStages(1)[0].position.y), Surfaces[1].semiAperture);
}

void CheckConstructionColumn(std::vector<std::string>& messages) {
    for (int i = 1; i < ProfileFan.capacity; ++i) {
        const double before = Construction.constructionY[i - 1];
        const double here = Construction.constructionY[i];
        if (!std::isfinite(here)) {
            messages.push_back(fmt::format(
                "the tertiary's construction column is not a finite number at fan ray {}: the "
                "relay cannot be generated from these figures{}",
                i, NearAxisCause(i)));
            return;
        }
        if (!(here < before)) {
            messages.push_back(fmt::format(
                "the tertiary's construction column does not strictly decrease at fan ray {} "
                "(y = {} after {}): the relay cannot be generated from these figures{}",
                i, here, before, NearAxisCause(i)));
            return;
        }
    }
}

bool CheckSemiApertures(std::vector<std::string>& messages) {
    bool finite = true;
    for (int k = 2; k <= 4; ++k) {
        const double a = Surfaces[k].semiAperture;
        if (!std::isfinite(a)) {
            messages.push_back(
                fmt::format("the {}'s semi-aperture is not a finite number", kMirrorNames[k]));
            finite = false;
        } else if (!(a > 0.0)) {
            messages.push_back(
                fmt::format("the {}'s semi-aperture came out as {}", kMirrorNames[k], a));
            finite = false;
        }
    }
    if (!std::isfinite(ProfileMaxHeight)) {
        messages.push_back("the outermost design ray's height is not a finite number");
        finite = false;
    }
    return finite;
}

// The worst deviation over the fan and the ray where it occurs; a NaN is the
// worst of all.
struct Worst {
    double deviation = 0.0;
    int ray = -1;
    void Add(double d, int i) {
        if (std::isnan(deviation)) return;
        if (ray < 0 || std::isnan(d) || d > deviation) {
            deviation = d;
            ray = i;
        }
    }
    bool Within(double tolerance) const { return ray < 0 || deviation <= tolerance; }
};

void CheckPathsAndSineCondition(std::vector<std::string>& messages) {
    const Vec3 f1 = {0, 0, F1Z};
    const Vec3 f2 = {0, 0, Surfaces[5].vertex.z};
    const double R = Surfaces[1].semiAperture;
    Worst toF1, relay, sine;
    for (int i = 0; i < ProfileFan.capacity; ++i) {
        const Stage* s = FanStages(i);
        // From the entrance plane z = 0, parallel to the axis.
        const double pathToF1 =
            s[1].position.z + Distance(s[1].position, s[2].position) + Distance(s[2].position, f1);
        const double relayPath = Distance(f1, s[3].position) +
                                 Distance(s[3].position, s[4].position) +
                                 Distance(s[4].position, f2);
        toF1.Add(std::fabs(pathToF1 - PathToF1), i);
        relay.Add(std::fabs(relayPath - RelayPath), i);
        // The sine of the arriving ray's angle with the axis.
        sine.Add(std::fabs(std::fabs(s[4].direction.y) - ExitAperture * s[0].position.y / R), i);
    }
    if (!toF1.Within(kPathTolerance)) {
        messages.push_back(fmt::format(
            "the optical path to F1 is not constant: fan ray {} differs by {} (tolerance {}){}",
            toF1.ray, Shown(toF1.deviation), kPathTolerance, NearAxisCause(toF1.ray)));
    }
    if (!relay.Within(kPathTolerance)) {
        messages.push_back(
            fmt::format("the optical path from F1 to F2 is not constant: fan ray {} differs by {} "
                        "(tolerance {})",
                        relay.ray, Shown(relay.deviation), kPathTolerance));
    }
    if (!sine.Within(kSineTolerance)) {
        messages.push_back(fmt::format(
            "the sine condition at F2 does not hold: fan ray {} misses it by {} (tolerance {})",
            sine.ray, Shown(sine.deviation), kSineTolerance));
    }
}

// A mirror of revolution has one height per radius only if its meridional
// profile moves steadily outwards along the fan, on one side of the axis.
void CheckSingleValuedProfiles(std::vector<std::string>& messages) {
    for (int k = 2; k <= 4; ++k) {
        const double side = Surfaces[k].sideFlag ? 1.0 : -1.0;
        for (int i = 1; i < ProfileFan.used; ++i) {
            const double before = side * FanStages(i - 1)[k].position.y;
            const double here = side * FanStages(i)[k].position.y;
            if (!(here > before)) {
                messages.push_back(fmt::format(
                    "the {}'s profile folds back over its aperture: at fan ray {} its radius "
                    "{} does not exceed the radius {} of the ray before",
                    kMirrorNames[k], i, Shown(here), Shown(before)));
                break;
            }
        }
    }
}

// Where the segment a -> b crosses the primary's sphere (radius 1 about the
// origin) on the mirror's side (z > 0), its distance from the axis; -1 when
// it does not cross.
double CrossingRadiusOfPrimary(const Vec3& a, const Vec3& b) {
    const Vec3 d = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double qa = d.x * d.x + d.y * d.y + d.z * d.z;
    const double qb = 2 * (a.x * d.x + a.y * d.y + a.z * d.z);
    const double qc = a.x * a.x + a.y * a.y + a.z * a.z - 1.0;
    const double discriminant = qb * qb - 4 * qa * qc;
    if (!(qa > 0.0) || !(discriminant >= 0.0)) return -1.0;
    const double root = std::sqrt(discriminant);
    for (const double t : {(-qb - root) / (2 * qa), (-qb + root) / (2 * qa)}) {
        if (t < 0.0 || t > 1.0) continue;
        const Vec3 p = {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z};
        if (p.z > 0.0) return std::sqrt(p.x * p.x + p.y * p.y);
    }
    return -1.0;
}

// Which figure puts a leg of the beam across the primary outside its hole.
// From the secondary the beam converges to F1 and opens again towards the
// tertiary behind the primary, so it is narrowest at the hole when F1 lies
// near the primary's vertex. The later legs cross the primary only when
// their mirror or F2 stands in front of its vertex.
std::string LegCause(const TelescopeDesign& d, int leg) {
    const double f2Z = F2ZOf(d);
    if (leg == 2) {
        return fmt::format(
            ": F1 (foci.f1_z = {}) lies too far before the primary's vertex (z = 1) for the "
            "beam from the secondary to narrow into the hole",
            d.f1Z);
    }
    if (leg == 3 && d.quaternaryZ < kPrimaryVertexZ) {
        return fmt::format(
            ": the quaternary (mirrors.quaternary_z = {}) stands in front of the primary's "
            "vertex (z = 1), so the beam to it crosses the primary",
            d.quaternaryZ);
    }
    if (leg == 4 && f2Z < kPrimaryVertexZ) {
        return fmt::format(
            ": F2 (z = {}, at {}) lies in front of the primary's vertex (z = 1), so the beam "
            "to it crosses the primary",
            f2Z, F2Source(d));
    }
    return "";
}

void CheckPrimaryHole(const TelescopeDesign& d, std::vector<std::string>& messages) {
    const double hole = Surfaces[1].innerRadius;
    const double rim = Surfaces[1].semiAperture;
    const char* const legs[] = {"", "", "between the secondary and the tertiary",
                                "between the tertiary and the quaternary",
                                "between the quaternary and F2"};
    for (int i = 0; i < ProfileFan.used; ++i) {
        const Stage* s = FanStages(i);
        for (int k = 2; k <= 4; ++k) {
            const Vec3 end = k < 4 ? s[k + 1].position : Vec3{0, 0, Surfaces[5].vertex.z};
            const double r = CrossingRadiusOfPrimary(s[k].position, end);
            if (r > hole && r <= rim) {
                messages.push_back(fmt::format(
                    "the beam to F2 does not clear the primary's central hole: fan ray {} "
                    "meets the primary {} at radius {} (the hole's radius is {}){}",
                    i, legs[k], r, hole, LegCause(d, k)));
                return;
            }
        }
    }
}

// The quaternary faces the tertiary with its back to F1, so it stands in the
// relay beam on its way to the tertiary. Its shadow is harmless as long as it
// falls on rays the secondary has already stopped at the entrance (those
// within the secondary's radius); a ray outside that radius that passes
// behind the quaternary is lost light the design does not account for.
void CheckQuaternaryShadow(std::vector<std::string>& messages) {
    for (int i = 0; i < ProfileFan.used; ++i) {
        if (!ShadowedByQuaternary(i)) continue;
        messages.push_back(fmt::format(
            "the quaternary shadows the relay beam beyond the secondary's central "
            "obstruction: fan ray {} (entrance height {}) passes behind it at radius {} "
            "(its semi-aperture is {})",
            i, FanStages(i)[0].position.y, RelayCrossingRadiusAtQuaternary(i),
            Surfaces[4].semiAperture));
        return;
    }
}

}  // namespace

std::vector<std::string> CheckDesign(const TelescopeDesign& design) {
    std::vector<std::string> messages;
    CheckFinite(design, messages);
    if (!messages.empty()) return messages;
    CheckOrder(design, F2ZOf(design), messages);
    // The axial paths of vertices out of order say nothing about a pin.
    const bool inOrder = messages.empty();
    CheckApertures(design, messages);
    CheckScale(design, messages);
    if (inOrder) CheckPinnedPaths(design, messages);
    return messages;
}

std::vector<std::string> DesignWarnings() {
    std::vector<std::string> warnings;
    CheckQuaternaryShadow(warnings);
    return warnings;
}

std::vector<std::string> CheckGeneratedMirrors() {
    std::vector<std::string> messages;
    if (!CheckRespacing(SelectedDesign, messages)) return messages;
    CheckConstructionColumn(messages);
    if (!CheckSemiApertures(messages)) return messages;
    CheckPathsAndSineCondition(messages);
    CheckSingleValuedProfiles(messages);
    CheckPrimaryHole(SelectedDesign, messages);
    return messages;
}
