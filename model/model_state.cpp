// Writing the model state field by field, with the start of each record
// noted so that a difference between two states can be named.
#include "model/model_state.h"

#include <utility>

#include "model/records.h"
#include "model/trace_log.h"

namespace {

// The bytes, and where each record's bytes begin (for naming a difference).
struct StateWriter {
    // Grows only at its end, so the starts kept in `sections` are in ascending order.
    std::vector<unsigned char> bytes;
    std::vector<std::pair<size_t, std::string>> sections;

    // Copies the value's memory as it stands, in the machine's byte order, so 0.0 and -0.0 differ
    // while a NaN equals another with the same bits. Pass scalars only: a struct would bring its
    // padding along, which is why Vec3 has its own overload.
    template <typename T>
    void Put(const T& value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
    void Put(const Vec3& v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }
    // Call before the record's first Put, since the current size becomes its start.
    void Section(std::string name) { sections.emplace_back(bytes.size(), std::move(name)); }
};

void PutTable(StateWriter& w, const char* name, const RayTable& table) {
    w.Section(name);
    w.Put(table.count);
    w.Put(table.used);
    w.Put(table.capacity);
    w.Put(table.stride);
    // A ring without an array adds neither a section nor bytes; the kMaxRings bound keeps a bad
    // count from reading past `rings`.
    for (int ring = 0; ring < table.count && ring < kMaxRings; ++ring) {
        if (!table.rings[ring]) continue;
        w.Section(std::string(name) + " ring " + std::to_string(ring));
        // Runs to capacity, not used, so the fan rays past the 4849 used ones are compared too.
        // Each ray takes 1 + 6 * 72 = 433 bytes.
        for (int i = 0; i < table.capacity; ++i) {
            const RayRecord& ray = table.rings[ring][i];
            w.Put(ray.status);
            for (const Stage& stage : ray.stages) {
                w.Put(stage.position);
                w.Put(stage.normal);
                w.Put(stage.direction);
            }
        }
    }
}

// The order of the writes here is the byte layout. Both the snapshot and the naming of a
// difference go through this function, so their offsets agree.
StateWriter WriteState() {
    StateWriter w;
    w.Section("design parameters");
    for (double p : {F1Z, PathToF1, F1ToF2, RelayPath, ExitAperture, PrimaryFocusZ, PrimaryCentreZ,
                     F1NominalZ, F2NominalZ})
        w.Put(p);
    for (int k = 0; k < kSurfaceCount; ++k) {
        const SurfaceRecord& s = Surfaces[k];
        w.Section("surface " + std::to_string(k));
        w.Put(s.rings);
        w.Put(s.sectors);
        w.Put(s.triangleCount);
        w.Put(s.vertex);
        w.Put(s.semiAperture);
        w.Put(s.rimZ);
        w.Put(s.innerRadius);
        w.Put(s.innerZ);
        w.Put(s.sideFlag);
        // Slots past triangleCount are left out, so stale triangles there cannot show as a
        // difference.
        for (int t = 0; t < s.triangleCount && t < kTriangleCapacity; ++t)
            for (const Vec3& v : s.triangles[t].v) w.Put(v);
    }
    PutTable(w, "ProfileFan", ProfileFan);
    PutTable(w, "SingleRay", SingleRay);
    PutTable(w, "DisplayBundlePattern2", DisplayBundlePattern2);
    PutTable(w, "DisplayBundlePattern3", DisplayBundlePattern3);
    PutTable(w, "FieldBundlePattern1", FieldBundlePattern1);
    for (int c = 0; c < kFieldBundleCount; ++c) {
        PutTable(w, ("FieldBundlesPattern2 " + std::to_string(c)).c_str(), FieldBundlesPattern2[c]);
        PutTable(w, ("FieldBundlesPattern3 " + std::to_string(c)).c_str(), FieldBundlesPattern3[c]);
    }
    w.Section("construction table");
    for (double y : Construction.constructionY) w.Put(y);
    for (double z : Construction.constructionZ) w.Put(z);
    w.Section("ProfileMaxHeight and BundlePattern");
    w.Put(ProfileMaxHeight);
    w.Put(BundlePattern);
    w.Section("trace log");
    // The cast fixes the written width at that of int, whatever type underlies the enum.
    w.Put(static_cast<int>(Trace.phase));
    for (long long calls : Trace.traceRayCalls) w.Put(calls);
    w.Put(Trace.bundle);
    w.Put(Trace.ring);
    w.Put(Trace.ray);
    w.Put(Trace.surface);
    return w;
}

}  // namespace

std::vector<unsigned char> ModelStateBytes() { return WriteState().bytes; }

// Empty input gives the starting value; the multiplication wraps modulo 2^64.
uint64_t DigestOf(const std::vector<unsigned char>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string FirstModelStateDifference(const std::vector<unsigned char>& a,
                                      const std::vector<unsigned char>& b) {
    // Where one state is a prefix of the other, `at` ends at the shorter length and that is
    // reported as the difference.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    if (at == a.size() && at == b.size()) return "";
    // The layout is that of the current model; name the record by it.
    const StateWriter layout = WriteState();
    std::string where = "the end";
    // The last section starting at or before `at` wins. The nine design parameters fill bytes
    // 0-71, so at = 80 gives "surface 0, byte 8", its triangleCount. Names fit only while the live
    // model has the mesh sizes and ring arrays of the compared states.
    for (const auto& [start, name] : layout.sections) {
        if (start <= at) where = name + ", byte " + std::to_string(at - start);
    }
    return "first difference at byte " + std::to_string(at) + " (" + where + ")";
}
