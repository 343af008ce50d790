// The camera's arithmetic: the start-up orientation, the rotation steps about
// the screen axes, pan and zoom. Plain doubles, no GL, so it can be checked
// bit for bit; camera.cpp hands the results to OpenGL.
#include "view3d/camera.h"

#include <cmath>

namespace {

// A 3 x 3 matrix in rows, as the step rotations are written.
struct Matrix3 {
    double m[3][3];
};

// a . b, each entry summed over k = 0, 1, 2 in that order.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 p;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
        }
    }
    return p;
}

// The upper-left block of a column-major 4 x 4 matrix: row r, column c is entry 4c + r.
Matrix3 RotationBlock(const double matrix[16]) {
    Matrix3 r;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) r.m[row][col] = matrix[4 * col + row];
    }
    return r;
}

void StoreRotationBlock(const Matrix3& r, double matrix[16]) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) matrix[4 * col + row] = r.m[row][col];
    }
}

// Cosine and sine of one step: (1, 0) for no step, else (c, sign x scale x s).
struct StepTurn {
    double cosine, sine;
};
StepTurn TurnOf(int step, double scale) {
    if (step == 0) return {1.0, 0.0};
    const double sign = step > 0 ? 1.0 : -1.0;
    return {kRotationStepCosine, sign * scale * kRotationStepSine};
}

}  // namespace

void SetStartUpViewMatrix() {
    for (double& entry : View.viewMatrix) entry = 0.0;
    View.viewMatrix[2] = -1.0;
    View.viewMatrix[5] = 1.0;
    View.viewMatrix[8] = 1.0;
    View.viewMatrix[15] = 1.0;
}

void SetStartUpView(double initialZoomHalfWidth) {
    View.zoomRatio = 1.0;
    View.initialZoomHalfWidth = initialZoomHalfWidth;
    View.zoomHalfWidth = initialZoomHalfWidth;
    View.panX = 0.0;
    View.panY = 0.0;
    SetStartUpViewMatrix();
}

double StepZoomRatio(double zoomRatio) {
    double k = zoomRatio;
    if (k < kMinStepZoomRatio) k = kMinStepZoomRatio;
    if (k > kMaxStepZoomRatio) k = kMaxStepZoomRatio;
    return k;
}

void RotateViewMatrix(double matrix[16], int yStep, int xStep, int zStep, double zoomRatio) {
    const double k = StepZoomRatio(zoomRatio);
    // NOTE: the x and y sines are scaled by the zoom ratio while the cosines stay
    // cos 0.5 degrees, so away from ratio 1 a step also scales R slightly; R is never
    // re-orthonormalised. The z step is never scaled.
    const StepTurn y = TurnOf(yStep, k);
    const StepTurn x = TurnOf(xStep, k);
    const StepTurn z = TurnOf(zStep, 1.0);

    const Matrix3 ry = {{{y.cosine, 0.0, y.sine}, {0.0, 1.0, 0.0}, {-y.sine, 0.0, y.cosine}}};
    const Matrix3 rx = {{{1.0, 0.0, 0.0}, {0.0, x.cosine, -x.sine}, {0.0, x.sine, x.cosine}}};
    const Matrix3 rz = {{{z.cosine, -z.sine, 0.0}, {z.sine, z.cosine, 0.0}, {0.0, 0.0, 1.0}}};

    // NOTE: R <- Rz . Ry . Rx . R is evaluated as Rz . (Ry . (Rx . R)): each step is a
    // left multiplication of the accumulated rotation, Rx first, then Ry, then Rz, so
    // every step turns the scene about a screen axis whatever the current orientation.
    // Grouping the step matrices first, ((Rz . Ry) . Rx) . R, would round differently.
    const Matrix3 r = RotationBlock(matrix);
    StoreRotationBlock(Multiply(rz, Multiply(ry, Multiply(rx, r))), matrix);
}

void StepViewMatrix(int yStep, int xStep, int zStep, double panX, double panY) {
    // Away from ratio 1 every step scales the matrix a little (see RotateViewMatrix);
    // a step that would take an entry past kMaxViewMatrixEntry is not taken, so
    // that no number of steps overflows the GL's single-precision matrices.
    double rotated[16];
    for (int i = 0; i < 16; ++i) rotated[i] = View.viewMatrix[i];
    RotateViewMatrix(rotated, yStep, xStep, zStep, View.zoomRatio);
    bool bounded = true;
    for (double entry : rotated) bounded = bounded && std::fabs(entry) <= kMaxViewMatrixEntry;
    if (bounded)
        for (int i = 0; i < 16; ++i) View.viewMatrix[i] = rotated[i];
    View.viewMatrix[12] = panX;
    View.viewMatrix[13] = panY;
}

void ApplyPan(PanDirection direction) {
    const double d = View.zoomHalfWidth * kPanStepFraction;
    switch (direction) {
        case PanDirection::Left: View.panX = View.panX - d; break;
        case PanDirection::Right: View.panX = View.panX + d; break;
        case PanDirection::Up: View.panY = View.panY + d; break;
        case PanDirection::Down: View.panY = View.panY - d; break;
    }
}

void ApplyZoom(double factor) {
    // The GL holds its matrices in single precision: an orthographic box of a
    // width near 1e38 or 1e-38 units would make the projection infinite or NaN.
    // Long before that, a step that would leave the zoom ratio's range is not taken.
    const double ratio = View.zoomRatio * factor;
    if (!(ratio >= kMinZoomRatio && ratio <= kMaxZoomRatio)) return;
    View.zoomHalfWidth = View.zoomHalfWidth * factor;
    View.zoomRatio = ratio;
}

void ApplyReset() {
    View.zoomHalfWidth = View.initialZoomHalfWidth;
    View.zoomRatio = 1.0;
    View.panX = 0.0;
    View.panY = 0.0;
}

OrthoBox ViewProjectionBox(double halfHeight) {
    const double w = View.aspect * halfHeight;
    // The depth range follows the start-up zoom only, so zooming never changes
    // which parts of the scene are clipped in depth.
    return {-w,
            w,
            -halfHeight,
            halfHeight,
            -2.0 * View.initialZoomHalfWidth,
            2.0 * View.initialZoomHalfWidth};
}
