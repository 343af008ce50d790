// The early build's thread and the hand-over to the main window's creation:
// the creation joins the thread, then sounds the tones it held back.
#include "app/early_model.h"

#include <string>
#include <thread>

#include "app/startup_timeline.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/startup.h"
#include "model/worker_pool.h"
#include "platform/tone.h"

ModelBuildPlan ModelBuild;

namespace {
std::thread earlyBuild;
int earlyPattern = -1;
}  // namespace

void StartModelBuildEarly(int pattern) {
    if (!ModelBuild.early || earlyBuild.joinable()) return;
    earlyPattern = pattern;
    HoldTones();
    const int lanes = ModelBuild.lanes;
    MarkStartupStep(StartupStep::ModelStarted);
    // Centred by the window's creation, which waits for it.
    earlyBuild = std::thread([pattern, lanes] {
        BuildModel(StartupOptions{pattern, false, lanes});
        MarkStartupStep(StartupStep::ModelBuilt);
    });
}

void CompleteModelBuild(int pattern) {
    MarkStartupStep(StartupStep::ModelWait);
    if (earlyBuild.joinable()) {
        earlyBuild.join();
        ReleaseHeldTones();
        if (earlyPattern == pattern) return;
        // Built for another pattern than the window asks for: build again.
        ReleaseRayTables();
    }
    MarkStartupStep(StartupStep::ModelStarted);
    BuildModel(StartupOptions{pattern, false, ModelBuild.lanes});
    MarkStartupStep(StartupStep::ModelBuilt);
}

void AbandonEarlyModelBuild() {
    if (!earlyBuild.joinable()) return;
    earlyBuild.join();
    ReleaseHeldTones();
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
