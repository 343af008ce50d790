// The mirrors as surfaces of revolution z(r) about the optical axis, in model
// coordinates (the primary's centre of curvature at the origin). The primary
// is its sphere; mirrors 2 to 4 exist only as the profile fan's hit points, so
// each is the cubic Hermite interpolant in r through those points, with the
// slope at each point from the law of reflection of its design ray. A ray
// meets such a surface where a bracketed Newton iteration finds it.
#pragma once

#include <cstddef>
#include <vector>

#include "model/records.h"

class GeneratedSurface {
  public:
    // The sphere of radius 1 centred at the origin, its half towards +z.
    static GeneratedSurface PrimarySphere();
    // Mirror `stage` (2-4) from the fan rays of `model`, whose positions are
    // taken in model coordinates by adding `centre` (the scene centre once the
    // model is centred, 0 before). The profile ends at the last fan ray whose
    // radius still grows: beyond it the mirror does not exist.
    static GeneratedSurface FromProfileFan(const ModelRecord& model, int stage, const Vec3& centre);

    // The surface's axial coordinate and slope dz/dr at radius r (within the
    // profile; beyond it the last cubic is continued).
    double Height(double r) const;
    double Slope(double r) const;
    // The unit normal at a point of the surface, pointing towards -z for the
    // primary and the tertiary and +z for the secondary and the quaternary
    // (the side the light comes from is irrelevant to a reflection).
    Vec3 Normal(const Vec3& point) const;
    // The largest radius at which the surface exists.
    double MaxRadius() const { return maxRadius_; }

    // The first point where the ray p + t d, t > tMin, meets the surface
    // within its radius; false when it does not. *t receives the parameter.
    bool Intersect(const Vec3& p, const Vec3& d, double tMin, double* t) const;

  private:
    bool sphere_ = false;
    double maxRadius_ = 0.0;
    double zLow_ = 0.0, zHigh_ = 0.0;  // the profile's axial extent
    std::vector<double> r_, z_, slope_;
    // A search index over r_: equal buckets of bucketWidth_ from r_[0], each
    // with the first point beyond its lower edge, a guess a step or two from
    // the interval of any r in it (the profile's points lie nearly evenly).
    double bucketWidth_ = 0.0;
    std::vector<std::size_t> firstAbove_;
    void IndexProfile();
    bool IntersectProfile(const Vec3& p, const Vec3& d, double tMin, double* t) const;
    // The profile's interval [r_i, r_i+1] about r (the first below r_0), and
    // the Hermite cubic's height and slope on it (beyond the last point, the
    // last cubic continued as Height and Slope say).
    std::size_t SegmentOf(double r) const;
    double HeightOn(std::size_t i, double r) const;
    double SlopeOn(std::size_t i, double r) const;
};

// Reflection of the unit direction d at the unit normal n: d - 2 (d.n) n.
Vec3 Reflect(const Vec3& d, const Vec3& n);
