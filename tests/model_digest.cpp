// FNV-1a over the fields themselves (never over padding), so two equal models
// give equal digests whatever the bytes between their fields hold.
#include "tests/model_digest.h"

#include <cstring>
#include <initializer_list>

#include "model/ray_tables.h"
#include "model/records.h"

namespace {

// A running hash: each call folds its bytes into value, so the order of the calls matters as much
// as the data. Reordering fields changes every digest, though digests made by one build stay
// comparable.
class Digest {
  public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    // Hashes the bytes as stored, so 0.0 and -0.0 differ. Use it for plain numbers; a struct goes
    // in member by member, as in Point.
    template <typename T>
    void Field(const T& field) {
        Bytes(&field, sizeof field);
    }
    void Point(const Vec3& v) {
        Field(v.x);
        Field(v.y);
        Field(v.z);
    }
    void Table(const RayTable* table) {
        // A missing table still adds a zero, so its absence leaves a mark in the digest.
        if (!table) return Field(0);
        Field(table->count);
        Field(table->used);
        Field(table->stride);
        // The sizes are hashed as they stand, but the loop also stops at kMaxRings to stay inside
        // the array.
        for (int r = 0; r < table->count && r < kMaxRings; ++r) {
            if (!table->rings[r]) continue;
            for (int i = 0; i < table->used; ++i) {
                const RayRecord& ray = table->rings[r][i];
                Field(ray.status);
                for (const Stage& stage : ray.stages) {
                    Point(stage.position);
                    Point(stage.normal);
                    Point(stage.direction);
                }
            }
        }
    }
    std::uint64_t value = 14695981039346656037ull;
};

}  // namespace

std::uint64_t ModelDigest() {
    Digest d;
    for (double parameter : {F1Z, PathToF1, F1ToF2, RelayPath, ExitAperture, PrimaryFocusZ,
                             PrimaryCentreZ, F1NominalZ, F2NominalZ, ProfileMaxHeight})
        d.Field(parameter);
    d.Field(BundlePattern);
    for (const SurfaceRecord& s : Surfaces) {
        d.Field(s.rings);
        d.Field(s.sectors);
        d.Field(s.triangleCount);
        d.Point(s.vertex);
        d.Field(s.semiAperture);
        d.Field(s.rimZ);
        d.Field(s.innerRadius);
        d.Field(s.innerZ);
        d.Field(s.sideFlag);
        // Triangles beyond the count are left out, so remains of an earlier, larger mesh do not
        // change the digest.
        for (int t = 0; t < s.triangleCount && t < kTriangleCapacity; ++t)
            for (const Vec3& v : s.triangles[t].v) d.Point(v);
    }
    d.Bytes(Construction.constructionY, sizeof Construction.constructionY);
    d.Bytes(Construction.constructionZ, sizeof Construction.constructionZ);
    d.Table(&ProfileFan);
    d.Table(&SingleRay);
    d.Table(ActiveDisplayBundle());
    for (int c = 0; c < kFieldBundleCount; ++c) d.Table(ActiveFieldBundle(c));
    return d.value;
}
