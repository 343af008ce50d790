// The one entry point of a model build. Every build, the viewer's start-up,
// its rebuilds for a changed or opened design, the report tool's run and the
// benchmarks', goes through BuildTelescopeModel: check the design, return every
// per-build state to its start, generate the mirrors, check them, trace the
// bundles, take the figures in model coordinates and (on request) centre the
// scene.
#pragma once

#include <string>
#include <vector>

#include "model/telescope_design.h"
#include "pipeline/build_figures.h"

// What becomes of the self-checks' tones during the build.
enum class BuildTones {
    // Heard as they come and recorded (RecordedTones), each also kept in the
    // result with the field ray that sounded it.
    Sound,
    // Kept in the result, neither heard nor recorded yet: SoundBuildTones
    // sounds them later, in order. The viewer's early build holds them until
    // its window's creation, where they belong.
    Hold,
    // Nothing heard, recorded or kept: only a listener already installed
    // (SetToneListener) is told.
    Mute,
    // Kept in the result with their field rays, never heard: a rebuild that
    // the user asked for is silent, and its report still names its tones.
    Record,
};

struct BuildRequest {
    TelescopeDesign design = BuiltinDesign();
    int pattern = 2;          // BundlePattern: 2 (the viewer's concentric rings), 0, 1 or 3
    int lanes = 1;            // threads of the independent traces; every count gives the same bits
    bool centreScene = true;  // false leaves the model in model coordinates (CentreModelBuild)
    BuildTones tones = BuildTones::Sound;
};

struct BuildResult {
    bool ok = false;
    // False when the design was refused before anything changed.
    bool modelReplaced = false;
    std::vector<std::string> messages;  // the failed checks; empty when ok
    std::vector<std::string> warnings;  // what the design loses without being wrong
    // Parameters, surfaces, tones and trace counts in model coordinates; the
    // centre, initial zoom and Airy radii once the scene is centred.
    StartupFigures figures{};
};

// A design that fails its checks before generation leaves every global as it
// was. Otherwise the build starts from scratch (every ray table released, the
// trace log, the recorded tones and the centring mark cleared) and the
// selected design becomes request.design; a design whose generated mirrors
// fail leaves those mirrors and tables in place, with no bundle traced.
// Only an ok result becomes LastModelBuild.
BuildResult BuildTelescopeModel(const BuildRequest& request);

// Centres the scene of the last build made without centring (the viewer's
// early build is centred by its window's creation), fills in that build's
// centre, initial zoom and Airy radii, and returns the zoom.
double CentreModelBuild();

// Sounds the tones a build held, in the order the build sounded them.
void SoundBuildTones(const BuildResult& result);

// The last build that succeeded: the figures of the model on screen.
const BuildResult& LastModelBuild();
