// Small hand-filled ray tables for the drawing and spot tests: rings of rays
// whose stages are written explicitly, everything else NaN as in freshly
// allocated tables.
#pragma once

#include <cmath>
#include <cstdlib>
#include <limits>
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

// Gives `table` `count` rings of `used` rays made by make(ring, ray), in place
// of the arrays it had. The arrays are allocated as AllocateRayTables
// allocates them, so the table owns them and ResetModelState (the tests'
// ModelStateTest) frees them.
template <typename Make>
void FillTable(RayTable& table, int count, int used, Make make) {
    for (RayRecord*& rays : table.rings) {  // a table filled again drops its old arrays
        std::free(rays);
        rays = nullptr;
    }
    table.count = count;
    table.used = used;
    table.capacity = used;
    table.stride = 1;
    for (int r = 0; r < count; ++r) {
        auto* rays = static_cast<RayRecord*>(std::malloc(sizeof(RayRecord) * used));
        for (int j = 0; j < used; ++j) rays[j] = make(r, j);
        table.rings[r] = rays;
    }
}

// Tables filled in a scope of their own (a loop over cases): freed and emptied
// when the fixture goes, so the next case starts from empty tables.
class BundleFixture {
  public:
    BundleFixture() = default;
    BundleFixture(const BundleFixture&) = delete;
    BundleFixture& operator=(const BundleFixture&) = delete;
    ~BundleFixture() {
        for (RayTable* table : filled_) {
            for (RayRecord*& rays : table->rings) {
                std::free(rays);
                rays = nullptr;
            }
            *table = RayTable{};
        }
    }

    template <typename Make>
    void Fill(RayTable& table, int count, int used, Make make) {
        FillTable(table, count, used, make);
        filled_.push_back(&table);
    }

  private:
    std::vector<RayTable*> filled_;
};
