// The steps of a model build that BuildTelescopeModel (pipeline/model_build.h)
// runs, the unchecked sequence of them that the tests build with, the return
// of the per-build state to its start, and the return of the model, view and
// spot view records to their state before start-up.
#pragma once

struct StartupOptions {
    int pattern = 2;          // BundlePattern: 2 (the viewer's concentric rings), 0, 1 or 3
    bool centreScene = true;  // end with FitScene; false leaves the model in model coordinates
    int lanes = 1;            // threads of the independent traces; every count gives the same bits
};

// The two halves of the build before the centring, so that generated mirrors
// can be checked before any bundle is traced through them. GenerateMirrors:
// the parameters of the selected design, the ray tables of BundlePattern, the
// profile fan and the four meshes. TraceBundles: the display bundle and the
// field bundles, traced through those mirrors.
void GenerateMirrors(int lanes = 1);
void TraceBundles(int lanes = 1);

// Sets BundlePattern, the design parameters and the ray tables, then builds the
// profile fan, the four meshes, the display bundle and the field bundles, each
// step reading what the steps before produced, and (with centreScene) centres
// the scene. Returns the initial zoom half-width FitScene gives, or 0 when the
// scene is left uncentred. Call it once after ResetModelState (or at process
// start): the scene is centred once per build.
double BuildModel(const StartupOptions& options = StartupOptions{});

// The state that every build starts from: every ray table released (whatever
// BundlePattern says), the trace log at zero, no recorded tone, and the
// scene not centred. The design, the searches and the view stay as they are.
void ResetBuildState();

// Frees every ray array that is allocated, whatever BundlePattern says, and
// returns the model record (model/records.h: the built-in design selected,
// nothing built, idle trace log, no recorded tones), the view record
// (view3d/view_record.h) and the spot view record (spot/spot_view.h) to their
// starts, each by one assignment.
void ResetModelState();
