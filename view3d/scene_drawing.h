// The 3D view's picture: the four mirrors as wireframes over optional black
// faces, the rays of the active bundle pattern, normals and axis markers.
// Draws in scene coordinates under the camera's matrices, with the main
// window's context current; keeps no state between frames.
#pragma once

// View flags, switched by F1 to F4 (start values are set by the main window).
extern int FillMirrors;  // non-zero: mirror faces filled in black before the wireframe
extern int ShowNormals;  // non-zero: field-bundle rays show the normals at surfaces 1-4
extern int
    FirstRaySegment;  // 4 or 0: first segment of field-bundle rays; non-zero draws the axis line
extern int LastRaySegment;  // -1 or 4: last segment of all bundle rays; -1 draws none
// 0 (the start): field rays in the colour of their ring, the on-axis bundle in
// white; 1: every ray of a field bundle in that field's colour (FieldRayColour).
extern int ColourRaysByField;
// Palette index of field bundle c when the rays are coloured by field.
int FieldRayColour(int c);

// Presents the finished frame on the main window. The application installs its
// buffer swap (of the main window's device context) here; with none installed
// DrawScene only draws (offscreen tests and benchmarks).
using SceneBufferSwap = void (*)();
void SetSceneBufferSwap(SceneBufferSwap swap);

// Clears colour and depth, draws the mirrors, then the rays, and swaps.
void DrawScene();
void DrawMirrors();
void DrawRays();
