// The start-up computation of the main window's creation, without a window:
// builds the design, the profile fan, the meshes, the display and field
// bundles, and centres the scene. Shared by the main window and the tools.
#pragma once

// Parameters, ray tables, profile fan, meshes, display and field bundles for
// the current BundlePattern (the caller sets it first). The scene is still in
// model coordinates afterwards: FitScene centres it. The independent traces
// run on `lanes` threads; every lane count gives the bits of one lane, the
// sequential reference.
void BuildOpticalModel(int lanes = 1);

// The two halves of BuildOpticalModel, so that the generated mirrors can be
// checked before any bundle is traced through them.
// Parameters of the selected design, ray tables, profile fan and meshes.
void GenerateMirrors(int lanes = 1);
// The display bundle and the field bundles, traced through those mirrors.
void TraceBundles(int lanes = 1);
