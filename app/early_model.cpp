// The early build's thread and the hand-over to the main window's creation:
// the creation joins the thread, then sounds the tones the build held back.
#include "app/early_model.h"

#include <string>
#include <thread>

#include "app/startup_timeline.h"
#include "model/records.h"
#include "model/telescope_design.h"
#include "model/worker_pool.h"
#include "pipeline/model_build.h"

ModelBuildPlan ModelBuild;

namespace {
std::thread earlyBuild;
// The pattern of the model built ahead of the window (-1: none), and its
// result with the tones it holds.
int builtPattern = -1;
BuildResult built;

// The start-up build of the selected design (the built-in one, or the one
// SelectStartUpDesign chose), left in model coordinates for the window's
// creation to centre.
BuildResult BuildStartUpModel(int pattern, int lanes, BuildTones tones) {
    BuildRequest request;
    request.design = SelectedDesign;
    request.pattern = pattern;
    request.lanes = lanes;
    request.centreScene = false;
    request.tones = tones;
    return BuildTelescopeModel(request);
}

// The held tones of a build ahead of the window, sounded once.
void SoundHeldStartUpTones() {
    SoundBuildTones(built);
    built.figures.tones.clear();
}

}  // namespace

void StartModelBuildEarly(int pattern) {
    if (!ModelBuild.early || earlyBuild.joinable() || builtPattern >= 0) return;
    builtPattern = pattern;
    const int lanes = ModelBuild.lanes;
    MarkStartupStep(StartupStep::ModelStarted);
    // Centred by the window's creation, which waits for it.
    earlyBuild = std::thread([pattern, lanes] {
        built = BuildStartUpModel(pattern, lanes, BuildTones::Hold);
        MarkStartupStep(StartupStep::ModelBuilt);
    });
}

const BuildResult& BuildModelAhead(int pattern) {
    AbandonEarlyModelBuild();
    MarkStartupStep(StartupStep::ModelStarted);
    built = BuildStartUpModel(pattern, ModelBuild.lanes, BuildTones::Hold);
    MarkStartupStep(StartupStep::ModelBuilt);
    builtPattern = built.ok ? pattern : -1;
    return built;
}

void CompleteModelBuild(int pattern) {
    MarkStartupStep(StartupStep::ModelWait);
    if (earlyBuild.joinable()) earlyBuild.join();
    const bool ready = builtPattern == pattern && built.ok;
    if (builtPattern >= 0) SoundHeldStartUpTones();
    builtPattern = -1;
    if (ready) return;
    // Nothing built ahead, or for another pattern than the window asks for:
    // build now, the tones heard as they come.
    MarkStartupStep(StartupStep::ModelStarted);
    BuildStartUpModel(pattern, ModelBuild.lanes, BuildTones::Sound);
    MarkStartupStep(StartupStep::ModelBuilt);
}

void AbandonEarlyModelBuild() {
    if (!earlyBuild.joinable()) return;
    earlyBuild.join();
    SoundHeldStartUpTones();
    builtPattern = -1;
}

bool ReadModelBuildPlan(const char* threads, const char* start, ModelBuildPlan& plan,
                        const char** error) {
    plan.lanes = HardwareThreads();
    plan.early = true;
    if (threads && !ParseLaneCount(threads, &plan.lanes)) {
        *error = "CATOPTRIX_THREADS takes a whole number from 1 to 1024";
        return false;
    }
    if (start) {
        const std::string when = start;
        if (when != "early" && when != "late") {
            *error = "CATOPTRIX_MODEL_START takes \"early\" or \"late\"";
            return false;
        }
        plan.early = when == "early";
    }
    return true;
}
