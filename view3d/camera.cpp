// The camera's GL side: loads the view matrix and the orthographic projection
// into the current context (the main window's, between messages).
#include <GL/gl.h>

#include "view3d/camera.h"

void UpdateViewMatrix(int yStep, int xStep, int zStep, double panX, double panY) {
    glMatrixMode(GL_MODELVIEW);
    StepViewMatrix(yStep, xStep, zStep, panX, panY);
    glLoadMatrixd(View.viewMatrix);
}

void SetViewProjection(double halfHeight) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const OrthoBox box = ViewProjectionBox(halfHeight);
    glOrtho(box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ);
    glMatrixMode(GL_MODELVIEW);
}

void PanView(PanDirection direction) {
    ApplyPan(direction);
    UpdateViewMatrix(0, 0, 0, View.panX, View.panY);
}

void ZoomView(double factor) {
    // The matrix is not touched: the new ratio scales the next rotation step.
    ApplyZoom(factor);
    SetViewProjection(View.zoomHalfWidth);
}

void ResetView() {
    ApplyReset();
    SetViewProjection(View.zoomHalfWidth);
    UpdateViewMatrix(0, 0, 0, 0.0, 0.0);
}
