// The 3D view's picture: the four mirrors as wireframes over optional black
// faces, the rays of the active bundle pattern, normals and axis markers.
// Draws in scene coordinates under the camera's matrices, with the main
// window's context current; keeps no state between frames.
#pragma once

#include "platform/platform.h"
#include "view3d/view_flags.h"

// The surface the 3D view is drawn on: double-buffered RGBA, 8 bits a
// channel, a 16-bit depth buffer (the accumulation buffer asked for is not
// provided by any backend).
PixelFormatDescriptor ScenePixelFormat();

// The fixed GL state of the 3D view, set on every new context: flat shading,
// black background, and a depth test that keeps the fragment farthest along
// the viewing direction (depth cleared to 0, GL_GEQUAL), which is what lets
// the black mirror faces mask the lines behind them.
void ApplySceneGLState();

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
