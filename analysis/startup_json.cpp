// The members of the report's JSON object that describe the start-up
// computation: parameters, surfaces, scene, Airy radii, bundles and lost rays,
// tones, spots on the nominal planes, what each spot window shows when it
// opens and its frame at the aspect of its client area, the camera's first
// matrices and the trace counts.
#include "analysis/startup_json.h"

#include <algorithm>

#include "model/field_bundles.h"
#include "model/records.h"
#include "model/spot_rule.h"
#include "spot/spot_view.h"
#include "view3d/camera.h"

namespace {

// The design parameters in the report's order, under their globals' names.
struct NamedParameter {
    const char* name;
    double ParameterFigures::*value;
};
constexpr NamedParameter kParameters[] = {
    {"F1Z", &ParameterFigures::F1Z},
    {"PathToF1", &ParameterFigures::PathToF1},
    {"F1ToF2", &ParameterFigures::F1ToF2},
    {"RelayPath", &ParameterFigures::RelayPath},
    {"ExitAperture", &ParameterFigures::ExitAperture},
    {"PrimaryFocusZ", &ParameterFigures::PrimaryFocusZ},
    {"PrimaryCentreZ", &ParameterFigures::PrimaryCentreZ},
    {"F1NominalZ", &ParameterFigures::F1NominalZ},
    {"F2NominalZ", &ParameterFigures::F2NominalZ},
};

// The ray sets in the spot diagrams' drawing order: the display bundle (-1),
// then field bundles 0-4.
// Pattern 0 has no ray set at all.
template <typename Visit>
void ForEachSpotSet(const Scene& scene, Visit visit) {
    if (!scene.displayBundle) return;
    visit(-1, *scene.displayBundle);
    for (int c = 0; c < kFieldBundleCount; ++c) visit(c, *scene.fieldBundles[c]);
}

// Every used ray of a table, ring by ring, lost ones included.
template <typename Visit>
void ForEachRay(const RayTable& table, Visit visit) {
    for (int r = 0; r < table.count; ++r)
        for (int j = 0; j < table.used; ++j) visit(r, j, table.rings[r][j]);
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

void WriteBundles(JsonWriter& json, const Scene& scene) {
    json.Key("bundles");
    json.BeginArray();
    ForEachSpotSet(scene, [&](int bundle, const RayTable& table) {
        const FieldSpec field = bundle < 0 ? FieldSpec{0.0, 0.0} : FieldOfBundle(bundle);
        json.BeginObject();
        json.IntegerField("bundle", bundle);
        json.NumberField("fieldAngleDeg", field.thetaDegrees);
        json.NumberField("azimuth", field.azimuth);
        json.IntegerField("rays", static_cast<long long>(table.count) * table.used);
        json.Key("lost");
        json.BeginArray();
        ForEachRay(table, [&](int r, int j, const RayRecord& ray) {
            if (ray.status != 0) return;
            json.BeginArray();
            json.Integer(r);
            json.Integer(j);
            json.EndArray();
        });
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
void WriteSpots(JsonWriter& json, const Scene& scene, int index, double modelPlaneZ,
                double scenePlaneZ) {
    const int g = SpotStageOf(index);
    json.BeginObject();
    json.NumberField("plane", modelPlaneZ);
    json.Key("points");
    json.BeginArray();
    ForEachSpotSet(scene, [&](int bundle, const RayTable& table) {
        ForEachRay(table, [&](int r, int j, const RayRecord& ray) {
            if (ray.status == 0) return;
            const SpotPoint spot = SpotOnPlane(ray.stages[g], scenePlaneZ);
            json.BeginArray();
            json.Integer(bundle);
            json.Integer(r);
            json.Integer(j);
            json.Number(spot.x);
            json.Number(spot.y);
            json.EndArray();
        });
    });
    json.EndArray();
    json.EndObject();
}

void WriteNumbers(JsonWriter& json, const char* name, const double* values, int n) {
    json.Key(name);
    json.BeginArray();
    for (int i = 0; i < n; ++i) json.Number(values[i]);
    json.EndArray();
}

void WriteIntegerPair(JsonWriter& json, const char* name, long long a, long long b) {
    json.Key(name);
    json.BeginArray();
    json.Integer(a);
    json.Integer(b);
    json.EndArray();
}

// A spot window's 2D projection box: left, right, bottom, top.
void WriteFrame(JsonWriter& json, const SpotFrame& frame) {
    const double ortho[4] = {frame.left, frame.right, frame.bottom, frame.top};
    WriteNumbers(json, "frame", ortho, 4);
}

void WriteAiryCircle(JsonWriter& json, double radius) {
    SpotSegment segments[kAiryCircleSegments];
    AiryCircleSegments(0.0, 0.0, radius, segments);
    json.BeginArray();
    for (const SpotSegment& s : segments) {
        const double ends[4] = {s.from.x, s.from.y, s.to.x, s.to.y};
        for (double e : ends) json.Number(e);
    }
    json.EndArray();
}

// What spot window `index` shows when it opens: its observation plane at the
// nominal focus, the box of the spots, the frame fitted around them for a
// square client area (aspect 1; the frame's width scales with the aspect), the
// marker cross of each ray set and the chords of its Airy circles. Scene
// coordinates, as the window draws them.
void WriteSpotWindow(JsonWriter& json, const Scene& scene, int index) {
    const double nominalZ = OpeningSpotPlane(scene, index);
    json.BeginObject();
    json.NumberField("plane", nominalZ);
    const SpotBox spots = OpeningSpotBox(scene, index);
    const double box[4] = {spots.xMin, spots.xMax, spots.yMin, spots.yMax};
    WriteNumbers(json, "bounds", box, 4);
    WriteFrame(json, OpeningSpotFrame(scene, index, 1.0));
    json.Key("crosses");
    json.BeginArray();
    ForEachSpotSet(scene, [&](int bundle, const RayTable& table) {
        SpotPoint centre;
        json.BeginArray();
        json.Integer(bundle);
        if (MarkerCrossCentre(table.rings[0][0], SpotStageOf(index), nominalZ, &centre)) {
            json.Number(centre.x);
            json.Number(centre.y);
        }
        json.EndArray();
    });
    json.EndArray();
    json.Key("airyCircles");
    json.BeginArray();
    if (index == 1) WriteAiryCircle(json, scene.airyF1);
    WriteAiryCircle(json, scene.airyF2);
    json.EndArray();
    json.EndObject();
}

void WriteSpotWindows(JsonWriter& json, const Scene& scene) {
    json.Key("spotWindows");
    json.BeginObject();
    if (scene.displayBundle) {  // pattern 0 opens no spot window
        json.Key("F1");
        WriteSpotWindow(json, scene, 1);
        json.Key("F2");
        WriteSpotWindow(json, scene, 2);
    }
    json.EndObject();
}

// The spot windows open square, their side 400/1024 of the smaller screen
// side; the client area, whose aspect widens the frame, is that square less
// the menu bar. The screens are those the viewer is tried on; the menu bar is
// 19 pixels high as Qt lays it out with its default fonts (measured on Xvfb),
// 20 on the headless platform. A window manager's frame would take its pixels
// from the square too, so these are the clients without one.
void WriteSpotWindowFrames(JsonWriter& json, const Scene& scene) {
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{1280, 1024}, {1024, 768}, {1920, 1080}};
    const int menuBarHeights[] = {19, 20};
    json.Key("spotWindowFrames");
    json.BeginObject();
    if (scene.displayBundle) {
        json.StringField("client",
                         "the square window less its menu bar, without a window manager's frame");
        for (int index : {1, 2}) {
            json.Key(index == 1 ? "F1" : "F2");
            json.BeginArray();
            for (const Screen& screen : screens) {
                const double m = std::min(screen.width, screen.height);
                const int side = int(m * kSpotWindowSideFraction);
                for (int menuBar : menuBarHeights) {
                    const int clientHeight = side - menuBar;
                    const double aspect = double(side) / double(clientHeight);
                    json.BeginObject();
                    WriteIntegerPair(json, "screen", screen.width, screen.height);
                    WriteIntegerPair(json, "window", side, side);
                    json.IntegerField("menuBar", menuBar);
                    WriteIntegerPair(json, "client", side, clientHeight);
                    json.NumberField("aspect", aspect);
                    WriteFrame(json, OpeningSpotFrame(scene, index, aspect));
                    json.EndObject();
                }
            }
            json.EndArray();
        }
    }
    json.EndObject();
}

// The camera as the main window sets it up, its projection for a square
// client area, and the matrix after each rotation key and after a drag step
// that turns about all three axes at once. The steps are taken on the view
// itself, from a fresh one, which is given back as it was: the figures do not
// depend on what the caller's view went through, and the view is left alone.
void WriteCamera(JsonWriter& json, const StartupFigures& f) {
    const ViewState callers = View;
    View = ViewState{};
    View.initialZoomHalfWidth = f.initialZoomHalfWidth;
    View.zoomHalfWidth = f.initialZoomHalfWidth;
    View.zoomRatio = 1.0;
    View.aspect = 1.0;
    SetStartUpViewMatrix();
    json.Key("camera");
    json.BeginObject();
    WriteNumbers(json, "viewMatrix", View.viewMatrix, 16);
    const OrthoBox box = ViewProjectionBox(View.zoomHalfWidth);
    const double ortho[6] = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
    WriteNumbers(json, "projection", ortho, 6);

    struct Turn {
        const char* name;
        int yStep, xStep, zStep;
    };
    const Turn turns[] = {{"Y", 6, 0, 0}, {"X", 0, 6, 0}, {"Z", 0, 0, -6}};
    double matrix[16];
    for (const Turn& t : turns) {
        for (int i = 0; i < 16; ++i) matrix[i] = View.viewMatrix[i];
        RotateViewMatrix(matrix, t.yStep, t.xStep, t.zStep, View.zoomRatio);
        WriteNumbers(json, t.name, matrix, 16);
    }
    // Y, X and then one step about all three axes at a zoom ratio away from 1.
    for (int i = 0; i < 16; ++i) matrix[i] = View.viewMatrix[i];
    RotateViewMatrix(matrix, 6, 0, 0, 1.0);
    RotateViewMatrix(matrix, 0, 6, 0, 1.0);
    RotateViewMatrix(matrix, -3, 2, 5, kZoomInFactor);
    WriteNumbers(json, "combined", matrix, 16);

    ApplyPan(PanDirection::Right);
    ApplyPan(PanDirection::Up);
    ApplyZoom(kZoomOutFactor);
    const double panZoom[4] = {View.panX, View.panY, View.zoomHalfWidth, View.zoomRatio};
    WriteNumbers(json, "panRightUpZoomOut", panZoom, 4);
    json.EndObject();
    View = callers;
}

// The TraceRay calls of each start-up phase.
void WriteTraceCalls(JsonWriter& json, const StartupFigures& f) {
    struct Phase {
        const char* name;
        TracePhase phase;
    };
    const Phase phases[] = {{"fanPass1", TracePhase::FanPass1},
                            {"respacing", TracePhase::Respacing},
                            {"fanPass2", TracePhase::FanPass2},
                            {"displayBundle", TracePhase::DisplayBundle},
                            {"fieldBundles", TracePhase::FieldBundles}};
    json.Key("traceCalls");
    json.BeginObject();
    for (const Phase& p : phases)
        json.IntegerField(p.name, f.traceCalls[static_cast<int>(p.phase)]);
    json.EndObject();
}

}  // namespace

void WriteStartupMembers(JsonWriter& json, const StartupFigures& f, const Scene& scene) {
    json.IntegerField("pattern", f.pattern);
    json.Key("parameters");
    json.BeginObject();
    for (const NamedParameter& p : kParameters) json.NumberField(p.name, f.parameters.*p.value);
    json.EndObject();
    json.NumberField("profileMaxHeight", f.profileMaxHeight);
    WriteSurfaces(json, f);

    json.Key("scene");
    json.BeginObject();
    const double centre[3] = {f.centre.cx, f.centre.cy, f.centre.cz};
    WriteNumbers(json, "centre", centre, 3);
    json.NumberField("initialZoomHalfWidth", f.initialZoomHalfWidth);
    json.EndObject();

    json.Key("airyRadius");
    json.BeginObject();
    json.NumberField("F1", f.airyF1);
    json.NumberField("F2", f.airyF2);
    json.EndObject();

    WriteBundles(json, scene);
    WriteTones(json, f);

    json.Key("spots");
    json.BeginObject();
    json.Key("F1");
    WriteSpots(json, scene, 1, f.parameters.F1NominalZ, scene.f1NominalZ);
    json.Key("F2");
    WriteSpots(json, scene, 2, f.parameters.F2NominalZ, scene.f2NominalZ);
    json.EndObject();

    WriteSpotWindows(json, scene);
    WriteSpotWindowFrames(json, scene);
    WriteCamera(json, f);

    WriteTraceCalls(json, f);
}
