// Runs the shared start-up sequence with a tone listener attached, so each tone
// is kept with the field ray that the trace log says was being traced.
#include "analysis/startup_figures.h"

#include "design/design_build.h"
#include "model/startup.h"
#include "spot/spot_view.h"

// The order has to match the values array in SnapshotModelCoordinates, since entry i names
// parameters[i]; adding a parameter means changing both lists and kParameterCount together.
const char* const kParameterNames[kParameterCount] = {
    "F1Z",           "PathToF1",       "F1ToF2",     "RelayPath", "ExitAperture",
    "PrimaryFocusZ", "PrimaryCentreZ", "F1NominalZ", "F2NominalZ"};

namespace {

// The context is the tones vector that RunStartup registers. The position is copied from Trace at
// the moment of the tone, because tracing then moves on.
void RecordTone(const ToneEvent& tone, void* context) {
    auto* tones = static_cast<std::vector<AttributedTone>*>(context);
    tones->push_back({tone, Trace.bundle, Trace.ring, Trace.ray, Trace.surface});
}

void SnapshotModelCoordinates(StartupFigures& f) {
    const double values[kParameterCount] = {F1Z,          PathToF1,      F1ToF2,         RelayPath,
                                            ExitAperture, PrimaryFocusZ, PrimaryCentreZ, F1NominalZ,
                                            F2NominalZ};
    for (int i = 0; i < kParameterCount; ++i) f.parameters[i] = values[i];
    f.profileMaxHeight = ProfileMaxHeight;
    for (int k = 0; k < kSurfaceCount; ++k) {
        const SurfaceRecord& s = Surfaces[k];
        f.surfaces[k] = {s.vertex.z, s.semiAperture, s.rimZ,         s.innerRadius,
                         s.innerZ,   s.sideFlag,     s.triangleCount};
    }
}

}  // namespace

bool RunStartup(int pattern, int threads, const TelescopeDesign* design, StartupFigures& f,
                std::vector<std::string>& messages) {
    // Clears what an earlier run left in f, and has to come before the listener is given the
    // address of f.tones.
    f = StartupFigures{};
    f.pattern = pattern;
    ResetTraceLog();
    SetToneListener(RecordTone, &f.tones);
    BundlePattern = pattern;
    if (design) {
        messages = BuildDesignModel(*design, threads);
        if (!messages.empty()) {
            // The listener holds a pointer into the caller's f, so it is detached on this early
            // return as well as after the scene is fitted.
            SetToneListener(nullptr, nullptr);
            return false;
        }
    } else {
        BuildModel(StartupOptions{pattern, false, threads});  // centred after the snapshot
    }
    // Must run before FitScene, which centres the scene and so moves these coordinates.
    SnapshotModelCoordinates(f);
    f.initialZoomHalfWidth = FitScene();
    f.centre = LastSceneCentre;
    SetToneListener(nullptr, nullptr);
    f.airyF1 = ComputeAiryRadiusF1();
    f.airyF2 = ComputeAiryRadiusF2();
    for (int p = 0; p < kTracePhaseCount; ++p) f.traceCalls[p] = Trace.traceRayCalls[p];
    return true;
}
