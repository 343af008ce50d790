// Headless backend, GL: Mesa's surfaceless EGL platform with desktop OpenGL in the
// compatibility profile (immediate mode works), each window an RGBA8 + depth-16
// pbuffer. Pbuffers are single-buffered, so a swap is a finish and readback sees the frame.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <algorithm>
#include <string>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/headless_native.h"

namespace {
// Sets up one EGL display and one configuration, from which every context and every window's
// pbuffer is made, so any context here can be bound to any of these surfaces. StartHeadlessGL has
// to succeed before the rest is of use. Drawing goes through whatever context the program made
// current, while probing and pixel readback switch to a private context for a moment and then put
// the program's binding back.
EGLDisplay display = EGL_NO_DISPLAY;
EGLConfig config = nullptr;
EGLContext readContext = EGL_NO_CONTEXT;  // private: reads pixels without disturbing the program's

HeadlessWindow& Native(const WindowRecord& window) {
    return *static_cast<HeadlessWindow*>(window.native);
}

// The third argument names no context to share with, so textures and display lists made in one
// context do not exist in another.
EGLContext NewContext() {
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}
}  // namespace

bool StartHeadlessGL(std::string& error) {
    // The display is stored only after every step below has worked, so a second call after success
    // does nothing and one after a failure tries again.
    if (display != EGL_NO_DISPLAY) return true;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay candidate = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                                   EGL_DEFAULT_DISPLAY, nullptr)
                                              : EGL_NO_DISPLAY;
    if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, nullptr, nullptr)) {
        error = "no EGL surfaceless display (Mesa's EGL_MESA_platform_surfaceless is needed)";
        return false;
    }
    // EGL creates OpenGL ES contexts unless told otherwise, so this has to come before the first
    // NewContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL offers no desktop OpenGL";
        return false;
    }
    // EGL treats the colour and depth sizes as minimums, and only the first matching configuration
    // is taken.
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             16,
                             EGL_STENCIL_SIZE,
                             0,
                             EGL_NONE};
    EGLint found = 0;
    if (!eglChooseConfig(candidate, wanted, &config, 1, &found) || found < 1) {
        error = "EGL has no RGBA8 depth-16 pbuffer configuration";
        return false;
    }
    display = candidate;
    // A failure here does not fail the start; ProbeOpenGL finds the missing context and reports
    // it.
    readContext = NewContext();
    return true;
}

EGLSurface CreateHeadlessSurface(int width, int height) {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, attributes);
    if (surface == EGL_NO_SURFACE) ReportPlatformFailure("cannot create an offscreen surface");
    return surface;
}

void DestroyHeadlessSurface(EGLSurface surface) {
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
}

// The old surface is only unhooked, not destroyed: the caller keeps its handle and destroys it
// afterwards, when nothing is bound to it through this thread's current context.
void ReplaceHeadlessSurface(HeadlessWindow& window, EGLSurface replacement) {
    const EGLSurface old = window.surface;
    window.surface = replacement;
    // With another window's surface current, or none, the binding is left alone.
    if (old == EGL_NO_SURFACE || eglGetCurrentSurface(EGL_DRAW) != old) return;
    const EGLContext current = eglGetCurrentContext();
    // EGL refuses a context with no surface unless it supports surfaceless binding, so without a
    // replacement the context is released as well.
    if (replacement == EGL_NO_SURFACE)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    else
        eglMakeCurrent(display, replacement, replacement, current);
}

namespace backend {
// The private read context needs no surface (surfaceless EGL) to answer a query.
bool ProbeOpenGL(std::string& error, int& maxViewportSide) {
    // If nothing was current, these hold the EGL_NO_ values and the restoring call simply releases
    // the private context.
    const EGLContext savedContext = eglGetCurrentContext();
    const EGLSurface savedDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface savedRead = eglGetCurrentSurface(EGL_READ);
    if (readContext == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, readContext)) {
        error = "an EGL context cannot be made current";
        return false;
    }
    GLint dimensions[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dimensions);
    // Limits of 16384 by 8192 give 8192, a side that fits in either direction.
    maxViewportSide = std::min(dimensions[0], dimensions[1]);
    eglMakeCurrent(display, savedDraw, savedRead, savedContext);
    return true;
}

// Requested bits are upper bounds matched to the configuration chosen at start: a depth of 16 or
// less passes, 24 is refused, and so is any stencil.
bool SupportsFormat(const PixelFormatDescriptor& d) {
    return d.pixelType == PixelTypeRgba && d.redBits <= 8 && d.greenBits <= 8 && d.blueBits <= 8 &&
           d.alphaBits <= 8 && d.depthBits <= 16 && d.stencilBits == 0;
}

void* CreateContext(WindowRecord&) {
    EGLContext context = NewContext();
    if (context == EGL_NO_CONTEXT) ReportPlatformFailure("cannot create an EGL context");
    // The caller tests for nullptr, so EGL's own failure value is turned into it.
    return context == EGL_NO_CONTEXT ? nullptr : context;
}

bool MakeCurrent(WindowRecord* window, void* context) {
    if (!window) return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (!window->native) return false;  // the window is gone
    // The surface is looked up on each call because a resize replaces it.
    const EGLSurface surface = Native(*window).surface;
    if (surface == EGL_NO_SURFACE) return false;
    return eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(context));
}

void DeleteContext(void* context) {
    // EGL puts off destroying a context while it is current, so it is released first and its
    // resources go at once.
    if (eglGetCurrentContext() == context)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context));
}

bool Swap(WindowRecord& window) {
    // glFinish acts on the current context, so it is called only when that context draws on this
    // window; otherwise there is nothing to wait for and the swap still succeeds.
    if (window.native && eglGetCurrentSurface(EGL_DRAW) == Native(window).surface) glFinish();
    return true;
}
}  // namespace backend

bool ReadWindowPixels(WindowHandle window, WindowPixels& pixels) {
    if (!IsWindow(window) || !window->native || Native(*window).surface == EGL_NO_SURFACE)
        return false;
    const HeadlessWindow& native = Native(*window);
    const EGLContext savedContext = eglGetCurrentContext();
    const EGLSurface savedDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface savedRead = eglGetCurrentSurface(EGL_READ);
    // Switching contexts flushes the program's pending drawing, and the pixel-store setting below
    // then changes only the private context.
    if (!eglMakeCurrent(display, native.surface, native.surface, readContext)) return false;
    pixels.width = native.width;
    pixels.height = native.height;
    std::vector<std::uint8_t> bottomUp(std::size_t(native.width) * native.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, native.width, native.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; the record counts them from the top, like the mouse.
    const std::size_t row = std::size_t(native.width) * 4;
    pixels.rgba.resize(bottomUp.size());
    // For a height of 3, row 0 of the result comes from GL row 2, row 1 from row 1 and row 2 from
    // row 0.
    for (int y = 0; y < native.height; ++y)
        std::copy_n(&bottomUp[std::size_t(native.height - 1 - y) * row], row,
                    &pixels.rgba[std::size_t(y) * row]);
    eglMakeCurrent(display, savedDraw, savedRead, savedContext);
    return true;
}
