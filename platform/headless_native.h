// Private state of the headless backend, shared by its two files: a window is an
// EGL pbuffer of its client size on Mesa's surfaceless platform.
#pragma once

#include <EGL/egl.h>

struct HeadlessWindow {
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0, height = 0;  // client size in pixels
};

bool StartHeadlessGL(std::string& error);
EGLSurface CreateHeadlessSurface(int width, int height);
void DestroyHeadlessSurface(EGLSurface surface);
// Rebinds whatever is current on the old surface to the new one.
void ReplaceHeadlessSurface(HeadlessWindow& window, EGLSurface replacement);
