// Small hand-filled ray tables for the drawing and spot tests: rings of rays
// whose stages are written explicitly, everything else NaN as in freshly
// allocated tables. Restores every table it touched to empty on destruction.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "model/records.h"

inline Stage NaNStage() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}};
}

// A ray of the given status, all stages NaN.
inline RayRecord UnwrittenRay(uint8_t status) {
    RayRecord ray;
    ray.status = status;
    for (Stage& s : ray.stages) s = NaNStage();
    return ray;
}

// A traced ray whose stage k sits at (x, y, z0 + k) heading along +z with unit
// normal -z, so segment k runs from z0 + k to z0 + k + 1.
inline RayRecord StraightRay(double x, double y, double z0, uint8_t status = 1) {
    RayRecord ray;
    ray.status = status;
    for (int k = 0; k < kStageCount; ++k) {
        ray.stages[k].position = {x, y, z0 + k};
        ray.stages[k].normal = {0.0, 0.0, -1.0};
        ray.stages[k].direction = {0.0, 0.0, 1.0};
    }
    return ray;
}

class BundleFixture {
  public:
    BundleFixture() { Reset(); }
    ~BundleFixture() { Reset(); }

    // Gives `table` `count` rings of `used` rays made by make(ring, ray).
    template <typename Make>
    void Fill(RayTable& table, int count, int used, Make make) {
        table.count = count;
        table.used = used;
        table.capacity = used;
        table.stride = 1;
        for (int r = 0; r < count; ++r) {
            storage_.push_back(std::make_unique<RayRecord[]>(used));
            for (int j = 0; j < used; ++j) storage_.back()[j] = make(r, j);
            table.rings[r] = storage_.back().get();
        }
    }

  private:
    static void Empty(RayTable& t) { t = RayTable{}; }
    void Reset() {
        Empty(ProfileFan);
        Empty(SingleRay);
        Empty(DisplayBundlePattern2);
        Empty(DisplayBundlePattern3);
        Empty(FieldBundlePattern1);
        for (RayTable& t : FieldBundlesPattern2) Empty(t);
        for (RayTable& t : FieldBundlesPattern3) Empty(t);
        for (SurfaceRecord& s : Surfaces) s.triangleCount = 0;
        storage_.clear();
    }
    std::vector<std::unique_ptr<RayRecord[]>> storage_;
};
