// The camera of the 3D view: an orthographic view whose state is one ViewState
// (rotation matrix, pan, zoom). The matrix arithmetic in camera_matrix.cpp
// needs no GL; camera.cpp sends the results to the current GL context.
#pragma once

#include "view3d/view_record.h"

// The camera is View3D.camera, `View` (view_record.h: who writes it, when).

enum class PanDirection { Left, Right, Up, Down };

// Rotation step 0.5 degrees: its sine and cosine, and the bounds of the zoom
// ratio that scales the x and y steps.
constexpr double kRotationStepSine = 0.008726535498373935;
constexpr double kRotationStepCosine = 0.9999619230641713;
constexpr double kMinStepZoomRatio = 0.4;
constexpr double kMaxStepZoomRatio = 2.5;
constexpr double kPanStepFraction = 0.013;  // of zoomHalfWidth per pan step
constexpr double kZoomOutFactor = 1.02;
constexpr double kZoomInFactor = 0.9803921568627451;  // 1 / 1.02
// The zoom ratio stays within [1e-6, 1e6] (about 700 steps of M or m from the
// start-up zoom): a further step in that direction is not taken. Beyond it the
// single-precision vertices of the GL show nothing more, and far beyond it the
// projection would overflow.
constexpr double kMinZoomRatio = 1e-6;
constexpr double kMaxZoomRatio = 1e6;
// The largest entry a rotation step may leave in the view matrix.
constexpr double kMaxViewMatrixEntry = 1e12;

// ---- pure arithmetic on View (no GL) -------------------------------------
// All sixteen entries 0, then a +90 degree turn about y: model (x, y, z) is
// shown at eye (z, y, -x), so the optical axis runs to the right.
void SetStartUpViewMatrix();
// The whole camera as the main window's creation leaves it: zoom and initial
// zoom `initialZoomHalfWidth`, zoom ratio 1, no pan, the start-up matrix. The
// aspect is the client area's and is set with the first context.
void SetStartUpView(double initialZoomHalfWidth);
// The zoom ratio as the x and y rotation steps use it: clamped to [0.4, 2.5].
double StepZoomRatio(double zoomRatio);
// R <- Rz Ry Rx R on the 3 x 3 block of `matrix`; only the signs of the steps count.
void RotateViewMatrix(double matrix[16], int yStep, int xStep, int zStep, double zoomRatio);
// The matrix part of UpdateViewMatrix: rotates View.viewMatrix and writes the pan
// into entries 12 and 13.
void StepViewMatrix(int yStep, int xStep, int zStep, double panX, double panY);
// The state changes of PanView, ZoomView and ResetView, without their GL calls.
void ApplyPan(PanDirection direction);
void ApplyZoom(double factor);
void ApplyReset();

// glOrtho arguments of SetViewProjection(halfHeight) for the current View.
struct OrthoBox {
    double left, right, bottom, top, nearZ, farZ;
};
OrthoBox ViewProjectionBox(double halfHeight);

// ---- GL (the main window's context must be current) ----------------------
// Steps the rotation, writes the pan and loads the matrix into GL_MODELVIEW.
void UpdateViewMatrix(int yStep, int xStep, int zStep, double panX, double panY);
// Orthographic projection of half-height `halfHeight`; leaves GL_MODELVIEW selected.
void SetViewProjection(double halfHeight);
void PanView(PanDirection direction);
void ZoomView(double factor);
// Restores zoom and pan to their start-up values; the rotation is kept.
void ResetView();
