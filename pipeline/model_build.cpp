#include "pipeline/model_build.h"

#include "design/design_checks.h"
#include "design/lost_bundles.h"
#include "model/trace_log.h"
#include "pipeline/startup.h"
#include "platform/tone.h"
#include "spot/spot_view.h"
#include "view3d/fit_scene.h"

namespace {

BuildResult lastBuild;

void AttributeTone(const ToneEvent& tone, void* context) {
    auto* tones = static_cast<std::vector<AttributedTone>*>(context);
    tones->push_back({tone, Trace.bundle, Trace.ring, Trace.ray, Trace.surface});
}

// The tone handling of one build, undone when the build ends however it ends.
// A build that keeps its tones mutes the player and listens: the listener
// runs while the trace log still names the field ray being traced, which the
// platform's own holding of tones would not tell it. Held tones are then
// sounded from the result (SoundBuildTones).
class ToneCapture {
  public:
    ToneCapture(BuildTones how, std::vector<AttributedTone>& tones)
        : keeps(how != BuildTones::Mute), silent(how != BuildTones::Sound) {
        if (keeps) SetToneListener(AttributeTone, &tones);
        if (silent) MuteTones(true);
    }
    ~ToneCapture() {
        if (keeps) SetToneListener(nullptr, nullptr);
        if (silent) MuteTones(false);
    }
    ToneCapture(const ToneCapture&) = delete;
    ToneCapture& operator=(const ToneCapture&) = delete;

  private:
    bool keeps, silent;
};

void FinishCentring(StartupFigures& f, double zoom) {
    f.initialZoomHalfWidth = zoom;
    f.centre = LastSceneCentre;
    f.airyF1 = ComputeAiryRadiusF1();
    f.airyF2 = ComputeAiryRadiusF2();
}

}  // namespace

BuildResult BuildTelescopeModel(const BuildRequest& request) {
    BuildResult result;
    result.figures.pattern = request.pattern;
    result.messages = CheckDesign(request.design);
    if (!result.messages.empty()) return result;

    ResetBuildState();
    result.modelReplaced = true;
    BundlePattern = request.pattern;
    SelectedDesign = request.design;
    {
        ToneCapture capture(request.tones, result.figures.tones);
        GenerateMirrors(request.lanes);
        result.messages = CheckGeneratedMirrors();
        if (!result.messages.empty()) return result;
        result.warnings = DesignWarnings();
        TraceBundles(request.lanes);
        for (std::string& w : LostBundleWarnings()) result.warnings.push_back(std::move(w));
    }
    SnapshotModelCoordinates(result.figures);
    for (int p = 0; p < kTracePhaseCount; ++p)
        result.figures.traceCalls[p] = Trace.traceRayCalls[p];
    if (request.centreScene) FinishCentring(result.figures, FitScene());
    result.ok = true;
    lastBuild = result;
    return result;
}

double CentreModelBuild() {
    const double zoom = FitScene();
    FinishCentring(lastBuild.figures, zoom);
    return zoom;
}

void SoundBuildTones(const BuildResult& result) {
    for (const AttributedTone& t : result.figures.tones)
        Beep(t.tone.frequencyHz, t.tone.durationMs);
}

const BuildResult& LastModelBuild() { return lastBuild; }
