// catoptrix-report: runs the start-up computation of the main window's
// creation without a window (design, profile fan, meshes, display and field
// bundles, scene centring) and prints its figures: a short summary, or with
// --json one JSON object whose doubles read back bit for bit.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/model_startup.h"
#include "model/field_bundles.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/spot_rule.h"
#include "model/trace_log.h"
#include "platform/tone.h"
#include "spot/spot_view.h"
#include "tools/report_json.h"
#include "view3d/fit_scene.h"

namespace {

// A tone and the field ray being traced when it sounded.
struct AttributedTone {
    ToneEvent tone;
    int bundle, ring, ray, surface;
};

void RecordTone(const ToneEvent& tone, void* context) {
    auto* tones = static_cast<std::vector<AttributedTone>*>(context);
    tones->push_back({tone, Trace.bundle, Trace.ring, Trace.ray, Trace.surface});
}

struct SurfaceFigures {
    double vertexZ, semiAperture, rimZ, innerRadius, innerZ;
    int sideFlag, triangleCount;
};

// What the report prints, in model coordinates where the scene centring would
// move it.
struct StartupFigures {
    double parameters[9];
    double profileMaxHeight;
    SurfaceFigures surfaces[kSurfaceCount];
    double initialZoomHalfWidth;
    SceneCentre centre;
    double airyF1, airyF2;
    std::vector<AttributedTone> tones;
    long long traceCalls[kTracePhaseCount];
};

constexpr const char* kParameterNames[9] = {
    "F1Z",           "PathToF1",       "F1ToF2",     "RelayPath", "ExitAperture",
    "PrimaryFocusZ", "PrimaryCentreZ", "F1NominalZ", "F2NominalZ"};

void SnapshotModelCoordinates(StartupFigures& f) {
    const double values[9] = {F1Z,           PathToF1,       F1ToF2,     RelayPath, ExitAperture,
                              PrimaryFocusZ, PrimaryCentreZ, F1NominalZ, F2NominalZ};
    for (int i = 0; i < 9; ++i) f.parameters[i] = values[i];
    f.profileMaxHeight = ProfileMaxHeight;
    for (int k = 0; k < kSurfaceCount; ++k) {
        const SurfaceRecord& s = Surfaces[k];
        f.surfaces[k] = {s.vertex.z, s.semiAperture, s.rimZ,         s.innerRadius,
                         s.innerZ,   s.sideFlag,     s.triangleCount};
    }
}

StartupFigures RunStartup() {
    StartupFigures f{};
    ResetTraceLog();
    SetToneListener(RecordTone, &f.tones);
    BundlePattern = 2;
    BuildOpticalModel();
    SnapshotModelCoordinates(f);
    f.initialZoomHalfWidth = FitScene();
    f.centre = LastSceneCentre;
    SetToneListener(nullptr, nullptr);
    f.airyF1 = ComputeAiryRadiusF1();
    f.airyF2 = ComputeAiryRadiusF2();
    for (int p = 0; p < kTracePhaseCount; ++p) f.traceCalls[p] = Trace.traceRayCalls[p];
    return f;
}

// The ray sets in the spot diagrams' drawing order: the display bundle (-1),
// then field bundles 0-4.
template <typename Visit>
void ForEachSpotSet(Visit visit) {
    visit(-1, *ActiveDisplayBundle());
    for (int c = 0; c < kFieldBundleCount; ++c) visit(c, *ActiveFieldBundle(c));
}

void WriteSurfaces(JsonWriter& json, const StartupFigures& f) {
    json.Key("surfaces");
    json.BeginArray();
    for (int k = 0; k < kSurfaceCount; ++k) {
        const SurfaceFigures& s = f.surfaces[k];
        json.BeginObject();
        json.IntegerField("index", k);
        json.NumberField("vertexZ", s.vertexZ);
        json.NumberField("semiAperture", s.semiAperture);
        json.NumberField("rimZ", s.rimZ);
        json.NumberField("innerRadius", s.innerRadius);
        json.NumberField("innerZ", s.innerZ);
        json.IntegerField("sideFlag", s.sideFlag);
        json.IntegerField("triangleCount", s.triangleCount);
        json.EndObject();
    }
    json.EndArray();
}

void WriteBundles(JsonWriter& json) {
    json.Key("bundles");
    json.BeginArray();
    ForEachSpotSet([&](int bundle, const RayTable& table) {
        const FieldSpec field = bundle < 0 ? FieldSpec{0.0, 0.0} : FieldOfBundle(bundle);
        json.BeginObject();
        json.IntegerField("bundle", bundle);
        json.NumberField("fieldAngleDeg", field.thetaDegrees);
        json.NumberField("azimuth", field.azimuth);
        json.IntegerField("rays", static_cast<long long>(table.count) * table.used);
        json.Key("lost");
        json.BeginArray();
        for (int r = 0; r < table.count; ++r) {
            for (int j = 0; j < table.used; ++j) {
                if (table.rings[r][j].status != 0) continue;
                json.BeginArray();
                json.Integer(r);
                json.Integer(j);
                json.EndArray();
            }
        }
        json.EndArray();
        json.EndObject();
    });
    json.EndArray();
}

void WriteTones(JsonWriter& json, const StartupFigures& f) {
    json.Key("tones");
    json.BeginArray();
    for (const AttributedTone& t : f.tones) {
        json.BeginObject();
        json.IntegerField("frequency", t.tone.frequencyHz);
        json.IntegerField("durationMs", t.tone.durationMs);
        json.IntegerField("bundle", t.bundle);
        json.IntegerField("ring", t.ring);
        json.IntegerField("ray", t.ray);
        json.IntegerField("surface", t.surface);
        json.EndObject();
    }
    json.EndArray();
}

// Every spot on the nominal plane of one focus, in drawing order.
void WriteSpots(JsonWriter& json, int index, double modelPlaneZ, double scenePlaneZ) {
    const int g = SpotStageOf(index);
    json.BeginObject();
    json.NumberField("plane", modelPlaneZ);
    json.Key("points");
    json.BeginArray();
    ForEachSpotSet([&](int bundle, const RayTable& table) {
        for (int r = 0; r < table.count; ++r) {
            for (int j = 0; j < table.used; ++j) {
                const RayRecord& ray = table.rings[r][j];
                if (ray.status == 0) continue;
                const SpotPoint spot = SpotOnPlane(ray.stages[g], scenePlaneZ);
                json.BeginArray();
                json.Integer(bundle);
                json.Integer(r);
                json.Integer(j);
                json.Number(spot.x);
                json.Number(spot.y);
                json.EndArray();
            }
        }
    });
    json.EndArray();
    json.EndObject();
}

void WriteJson(const StartupFigures& f) {
    JsonWriter json;
    json.BeginObject();
    json.Key("parameters");
    json.BeginObject();
    for (int i = 0; i < 9; ++i) json.NumberField(kParameterNames[i], f.parameters[i]);
    json.EndObject();
    json.NumberField("profileMaxHeight", f.profileMaxHeight);
    WriteSurfaces(json, f);

    json.Key("scene");
    json.BeginObject();
    json.Key("centre");
    json.BeginArray();
    json.Number(f.centre.cx);
    json.Number(f.centre.cy);
    json.Number(f.centre.cz);
    json.EndArray();
    json.NumberField("initialZoomHalfWidth", f.initialZoomHalfWidth);
    json.EndObject();

    json.Key("airyRadius");
    json.BeginObject();
    json.NumberField("F1", f.airyF1);
    json.NumberField("F2", f.airyF2);
    json.EndObject();

    WriteBundles(json);
    WriteTones(json, f);

    json.Key("spots");
    json.BeginObject();
    json.Key("F1");
    WriteSpots(json, 1, f.parameters[7], F1NominalZ);
    json.Key("F2");
    WriteSpots(json, 2, f.parameters[8], F2NominalZ);
    json.EndObject();

    json.Key("traceCalls");
    json.BeginObject();
    json.IntegerField("fanPass1", f.traceCalls[static_cast<int>(TracePhase::FanPass1)]);
    json.IntegerField("respacing", f.traceCalls[static_cast<int>(TracePhase::Respacing)]);
    json.IntegerField("fanPass2", f.traceCalls[static_cast<int>(TracePhase::FanPass2)]);
    json.IntegerField("displayBundle", f.traceCalls[static_cast<int>(TracePhase::DisplayBundle)]);
    json.IntegerField("fieldBundles", f.traceCalls[static_cast<int>(TracePhase::FieldBundles)]);
    json.EndObject();
    json.EndObject();
    std::printf("%s\n", json.Text().c_str());
}

void WriteSummary(const StartupFigures& f) {
    std::printf("Catoptrix start-up computation (model coordinates)\n");
    std::printf("  largest fan start height  %.10g\n", f.profileMaxHeight);
    std::printf("  surface  vertex z      semi-aperture  rim z          side  triangles\n");
    for (int k = 1; k <= 4; ++k) {
        const SurfaceFigures& s = f.surfaces[k];
        std::printf("  %d        %-13.10g %-14.10g %-14.10g %d     %d\n", k, s.vertexZ,
                    s.semiAperture, s.rimZ, s.sideFlag, s.triangleCount);
    }
    std::printf("  scene centre z %.15g, initial zoom half-width %.15g\n", f.centre.cz,
                f.initialZoomHalfWidth);
    std::printf("  Airy radius F1 %.6g, F2 %.6g\n", f.airyF1, f.airyF2);
    int lost = 0;
    ForEachSpotSet([&](int, const RayTable& table) {
        for (int r = 0; r < table.count; ++r)
            for (int j = 0; j < table.used; ++j) lost += table.rings[r][j].status == 0;
    });
    std::printf("  rays lost %d, tones %zu\n", lost, f.tones.size());
    long long total = 0;
    for (long long calls : f.traceCalls) total += calls;
    std::printf("  design traces %lld (field bundles %lld)\n", total,
                f.traceCalls[static_cast<int>(TracePhase::FieldBundles)]);
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else {
            std::fprintf(stderr, "usage: %s [--json]\n", argv[0]);
            return 2;
        }
    }
    const StartupFigures figures = RunStartup();
    if (json) {
        WriteJson(figures);
    } else {
        WriteSummary(figures);
    }
    ReleaseRayTables();
    return 0;
}
