// The design tracer. Stages 2-4 are constructed in the meridional plane of the
// ray, in coordinates (u, y) with u = z - F1Z: F1 is the origin and F2 the
// point (S, 0). NOTE: every expression keeps the order of its derivation;
// the results are compared bit for bit.
#include "model/ray_tracer.h"

#include <cmath>

#include "model/constants.h"
#include "model/trace_lane.h"
#include "model/trace_log.h"

ReferenceSearch ReferenceSearchMode = ReferenceSearch::Bisection;
void (*ObserveReferenceLookup)(double yX, int index) = nullptr;

namespace {

constexpr int kLastFanRay = kFanRayCount - 1;

bool constructionColumnDecreases = false;

// Largest j in 1..7000 with constructionY[j] > yX, else 0. The predicate is
// true on a prefix of the strictly decreasing column and false after it (NaN
// makes it false everywhere), so bisection finds the prefix's end.
int BisectReference(double yX) {
    const double* column = Construction.constructionY;
    int lo = 0;                // predicate known true on 1..lo
    int hi = kLastFanRay + 1;  // predicate known false on hi..7000
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (column[mid] > yX) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// What one call keeps between the tertiary and the quaternary: the
// construction point X = (uX, yX) and the half-angle w.
struct TertiaryConstruction {
    double uX, yX, w;
};

// Stage 1: the primary, a sphere of radius 1 centred at the origin.
void TracePrimary(const Stage& in, Stage& out) {
    const double x = in.position.x;
    const double y = in.position.y;
    out.position = {x, y, std::sqrt(1 - y * y)};
    const double a = std::asin(y);  // angle of incidence
    const double dz = -std::cos(2 * a);
    const double dy = -std::sqrt(1 - dz * dz);
    out.direction = {0, dy, dz};
    out.normal = {0, -std::sin(a), -std::cos(a)};  // inward normal of the sphere
}

// The unit direction in the meridional plane from (y, z) towards the axial
// point zTarget.
Vec3 AimAtAxialPoint(double y, double z, double zTarget) {
    const double L = std::sqrt((zTarget - z) * (zTarget - z) + y * y);
    const double dy = -y / L;
    const double dz = std::sqrt(1 - dy * dy);
    return {0, dy, dz};
}

// Stage 2: the secondary point on the ellipse with foci at the primary point
// and at F1 whose focal distances add up to the optical path still available.
void TraceSecondary(const Stage& in, Stage& out) {
    const double x1 = in.position.x;
    const double y1 = in.position.y;
    const double z1 = in.position.z;
    if (x1 == 0 && y1 == 0) {
        out.position = {x1, 0, 1 - (PathToF1 - F1Z) * 0.5};
    } else {
        const double twiceIncidence = 2 * std::asin(y1);
        const double zc = z1 - y1 / std::tan(twiceIncidence);  // reflected ray meets the axis
        const double u1 = z1 - F1Z;
        const double Y = (zc - F1Z) * y1 / ((zc - F1Z) - u1);  // its height at u = 0
        const double d = std::sqrt(y1 * y1 + u1 * u1);         // F1 to the primary point
        const double e = PathToF1 - std::sqrt(1 - y1 * y1);    // path left to reach F1
        const double k = d / e;
        const double theta = std::atan2(y1, u1);
        const double psi = theta - twiceIncidence;
        const double beta =
            std::asin((2 * d * std::sin(psi) / e) / (2 - (1 - k * k) / (1 - k * std::cos(psi))));
        const double T1 = std::tan(kPi - (beta + psi) + theta);  // slope of F1 -> secondary point
        const double t = Y / (T1 - std::tan(twiceIncidence));
        out.position = {x1, T1 * t, t + F1Z};
    }
    out.direction = AimAtAxialPoint(out.position.y, out.position.z, F1Z);
}

// Stage 3: the tertiary point, built from the perpendicular bisectors that fix
// equal optical path Q from F1 to F2 and the sine condition at F2, and from the
// tangent through the reference fan ray's construction.
void TraceTertiary(const Stage& in, Stage& out, double r, int fanIndex, int build,
                   TertiaryConstruction& kept) {
    const double S = F1ToF2;
    const double Q = RelayPath;
    const double R = Surfaces[1].semiAperture;
    const double z3v = Surfaces[3].vertex.z;
    const double x2 = in.position.x;
    const double y2 = in.position.y;
    if (x2 == 0 && y2 == 0) {
        out.position = {x2, y2, z3v};
        out.direction = {0, 0, -1};
        if (build) {
            Construction.constructionZ[fanIndex] = z3v - F1Z;
            Construction.constructionY[fanIndex] = 1e50;
        }
        return;
    }
    const double g = std::acos(in.direction.z);        // ray through F1 against the axis
    const double h = std::asin(ExitAperture * r / R);  // angle required at F2
    const double w = (g + h) * 0.5;

    // A at optical path Q from F1 along the ray; L1 bisects A and F2.
    const double QsinG = Q * std::sin(g);
    const double QcosG = Q * std::cos(g);
    const double m1 = -1 / (QsinG / (QcosG - S));
    const double b1 = QsinG * 0.5 - (QcosG + S) * 0.5 * m1;
    // B at optical path Q from F2 back along the arriving ray; L2 bisects F1 and B.
    const double QsinH = Q * std::sin(h);
    const double QcosH = Q * std::cos(h);
    const double m2 = -1 / (QsinH / (S - QcosH));
    const double b2 = QsinH * 0.5 - (S - QcosH) * 0.5 * m2;

    const double uX = (b2 - b1) / (m1 - m2);
    const double yX = m2 * uX + b2;

    int j;
    if (build) {
        Construction.constructionZ[fanIndex] = uX;
        Construction.constructionY[fanIndex] = yX;
        j = fanIndex - 1;
    } else {
        j = FindReferenceRay(yX);
        if (ObserveReferenceLookup) ObserveReferenceLookup(yX, j);
    }
    const double uRp = Construction.constructionZ[j];
    const double yRp = Construction.constructionY[j];
    const Stage* reference = ProfileFan.rings[0][j].stages;

    double uP, yP;  // intermediate point on the previous tangent
    if (reference[3].position.x == 0 && reference[3].position.y == 0) {
        uP = z3v - F1Z;
        yP = uP * std::tan(g / 2);
    } else {
        const double uj = reference[3].position.z - F1Z;
        const double yj = reference[3].position.y;
        const double gj = std::acos(reference[2].direction.z);
        const double tm = std::tan((gj + g) * 0.5);
        const double sl = (yRp - yj) / (uRp - uj);
        uP = (yRp - sl * uRp) / (tm - sl);
        yP = uP * tm;
    }

    // The tangent through P and X meets the ray y = u tan g through F1.
    const double s = (yX - yP) / (uX - uP);
    const double bq = yX - s * uX;
    const double u3 = bq / (std::tan(g) - s);
    const double y3 = u3 * std::tan(g);
    out.position = {x2, y3, u3 + F1Z};
    const double alpha = std::atan2(yX - yP, uX - uP);
    out.direction = {0, std::sin(2 * alpha - g), std::cos(2 * alpha - g)};
    kept = {uX, yX, w};
}

// Stage 4: the quaternary point on the line through X at angle alpha - w,
// from which the ray is aimed at F2.
void TraceQuaternary(const Stage& secondary, const Stage& in, Stage& out,
                     const TertiaryConstruction& kept) {
    const double S = F1ToF2;
    const double x3 = in.position.x;
    const double y3 = in.position.y;
    const double z3 = in.position.z;
    if (x3 == 0 && y3 == 0) {
        out.position = {x3, y3, Surfaces[4].vertex.z};
        out.direction = {0, 0, 1};
        return;
    }
    const double u3 = z3 - F1Z;
    const double alpha = std::atan2(kept.yX - y3, kept.uX - u3);
    const double g = std::acos(secondary.direction.z);
    const double T = std::tan(2 * alpha - g);  // the ray leaving mirror 3: y = T u + b3
    const double b3 = y3 - T * u3;
    const double t4 = std::tan(alpha - kept.w);
    const double b4 = kept.yX - t4 * kept.uX;
    const double u4 = (b4 - b3) / (T - t4);
    const double y4 = T * u4 + b3;
    out.position = {x3, y4, u4 + F1Z};
    out.direction = AimAtAxialPoint(y4, u4, S);
}

}  // namespace

int ScanReferenceDownward(double yX) {
    for (int j = kLastFanRay; j > 0; --j) {
        if (Construction.constructionY[j] > yX) return j;
    }
    return 0;
}

int FindReferenceRay(double yX) {
    const bool bisect =
        ReferenceSearchMode == ReferenceSearch::Bisection && constructionColumnDecreases;
    return bisect ? BisectReference(yX) : ScanReferenceDownward(yX);
}

void PrepareReferenceSearch() {
    constructionColumnDecreases = true;
    for (int j = 1; j < kFanRayCount; ++j) {
        if (!(Construction.constructionY[j] < Construction.constructionY[j - 1])) {
            constructionColumnDecreases = false;
            return;
        }
    }
}

Stage TraceRay(RayRecord* record, int firstStage, int lastStage, int fanIndex, int build) {
    TraceLog& log = CurrentTraceLog();
    ++log.traceRayCalls[static_cast<int>(log.phase)];
    Stage* stages = record->stages;

    // Into the ray's meridional plane: the start moves onto the +y half-axis.
    Vec3& start = stages[firstStage].position;
    const double x0 = start.x;
    const double y0 = start.y;
    double phi, r;
    if (std::fabs(x0) < 1e-14 && std::fabs(y0) < 1e-14) {
        start.x = 0;
        start.y = 0;
        phi = 0;
        r = 0;
    } else {
        phi = kPi / 2 - std::atan2(y0, x0);
        r = std::sqrt(x0 * x0 + y0 * y0);
        start.x = 0;
        start.y = r;
    }

    TertiaryConstruction kept{};
    for (int s = firstStage + 1; s <= lastStage; ++s) {
        const Stage& in = stages[s - 1];
        Stage& out = stages[s];
        switch (s) {
            case 1: TracePrimary(in, out); break;
            case 2: TraceSecondary(in, out); break;
            case 3: TraceTertiary(in, out, r, fanIndex, build, kept); break;
            case 4: TraceQuaternary(stages[2], in, out, kept); break;
            case 5:
                out.position = {0, 0, F1Z + F1ToF2};
                out.direction = stages[4].direction;
                break;
        }
    }
    Stage result = stages[lastStage];

    // Back to the ray's own azimuth; the stage-1 normal stays meridional.
    if (firstStage < lastStage) {
        const double c = std::cos(-phi);
        const double sn = std::sin(-phi);
        for (int s = firstStage; s <= lastStage; ++s) {
            Vec3& p = stages[s].position;
            const double px = p.x;
            p.x = px * c - p.y * sn;
            p.y = px * sn + p.y * c;
            Vec3& d = stages[s].direction;
            const double dx = d.x;
            d.x = dx * c - d.y * sn;
            d.y = dx * sn + d.y * c;
        }
        NoteTurnedRecord(record, lastStage, c, sn);
    }
    return result;
}
