// The model built ahead of its window. The start-up computation needs nothing
// of the platform, so the viewer starts it on a thread of its own as the
// program starts, while Qt, the window and the GL driver load, and the main
// window's creation waits for it where it would have built it. Its tones are
// held until then, so the program sounds and shows everything in the order of
// a build at window creation.
#pragma once

#include "pipeline/model_build.h"

// The lanes of the model build (1: the sequential reference) and whether it
// starts early; the viewer sets them from its environment.
// The bundle pattern of the viewer's start-up: concentric rings.
constexpr int kStartUpBundlePattern = 2;

struct ModelBuildPlan {
    int lanes = 1;
    bool early = false;
};
extern ModelBuildPlan ModelBuild;

// Starts the build of the model for `pattern` now, on a thread of its own
// (when ModelBuild.early is set).
void StartModelBuildEarly(int pattern);

// The model for `pattern` (which becomes BundlePattern), ready when this
// returns: the build made ahead, waited for and its tones sounded, or a
// build made now. Left in model coordinates: CentreModelBuild centres it.
void CompleteModelBuild(int pattern);

// Builds the model for `pattern` now, on this thread, its tones held like
// those of an early build: the start-up model of a design chosen on the
// command line, built once and checked, mirrors and all, before anything is
// shown. Not ok, with the checks' messages, when the design fails.
const BuildResult& BuildModelAhead(int pattern);

// Waits for an early build that nothing asked for (the window never came).
void AbandonEarlyModelBuild();

// Reads CATOPTRIX_THREADS (a whole number from 1 to 1024, default: every
// core) and CATOPTRIX_MODEL_START ("early", the default, or "late": at the
// window's creation) into ModelBuild. False, with the reason in `error`,
// for a value that is not one of those.
bool ReadModelBuildPlan(const char* threads, const char* start, ModelBuildPlan& plan,
                        const char** error);
