// The view flags of the 3D view, switched by F1 to F4 in the main window.
// Globals of the view (scene coordinates play no part here):
//   written at start-up by SetStartUpViewFlags (main window creation), then
//   only by the F1-F4 key handlers; read by DrawScene.
#pragma once

extern int FillMirrors;  // non-zero: mirror faces filled in black before the wireframe
extern int ShowNormals;  // non-zero: field-bundle rays show the normals at surfaces 1-4
// First segment of the field-bundle rays: 4 (start-up, from the quaternary) or
// 0 (F3, from the entrance plane). The axis line is drawn only while it is not 0.
extern int FirstRaySegment;
// Last segment of all bundle rays: -1 (start-up, none) or 4 (F4, up to F2).
extern int LastRaySegment;
// 0 (the start): field rays in the colour of their ring, the on-axis bundle in
// white; 1 (key c): every ray of a field bundle in that field's colour.
extern int ColourRaysByField;

constexpr int kRaysFromQuaternary = 4;  // FirstRaySegment at start-up
constexpr int kRaysFromEntrance = 0;    // FirstRaySegment after F3
constexpr int kNoRaySegments = -1;      // LastRaySegment at start-up
constexpr int kRaysToFinalFocus = 4;    // LastRaySegment after F4

// Faces filled, no normals, field rays from the quaternary, no ray segments.
void SetStartUpViewFlags();
