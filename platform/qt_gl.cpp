// Qt backend, GL: one QOpenGLContext per rendering context, compatibility profile, on
// the window's embedded native GL window. Swaps happen only while that window is
// exposed; the viewport of a new context is set by the core on its first make-current.
#include <GL/gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/qt_frame.h"

namespace {
QtFrame* Frame(const WindowRecord& window) { return static_cast<QtFrame*>(window.native); }
}  // namespace

namespace backend {
// A context of the windows' own format on a hidden surface: when this cannot draw,
// no window can (no driver, a driver that fails to load, GL integration switched off).
bool ProbeOpenGL(std::string& error, int& maxViewportSide) {
    QOffscreenSurface surface;
    surface.setFormat(CatoptrixSurfaceFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(CatoptrixSurfaceFormat());
    if (!context.create()) {
        error = "no OpenGL context can be created on this display";
        return false;
    }
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        error = "an OpenGL context cannot be made current on this display";
        return false;
    }
    GLint dimensions[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dimensions);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    const bool draws = version != nullptr;
    if (draws) std::sscanf(version, "%d.%d", &major, &minor);
    context.doneCurrent();
    if (!draws) {
        error = "the OpenGL driver answers no query";
        return false;
    }
    // Every picture is drawn with OpenGL 1.1 (polygon modes, edge flags, double
    // matrices): an older implementation cannot draw them.
    if (major < 1 || (major == 1 && minor < 1)) {
        error = "OpenGL 1.1 or later is needed; the display offers OpenGL " +
                std::to_string(major) + "." + std::to_string(minor);
        return false;
    }
    maxViewportSide = std::min(dimensions[0], dimensions[1]);
    return true;
}

bool SupportsFormat(const PixelFormatDescriptor& d) {
    return d.pixelType == PixelTypeRgba && d.redBits <= 8 && d.greenBits <= 8 && d.blueBits <= 8 &&
           d.alphaBits <= 8 && d.depthBits <= 24 && d.stencilBits <= 8;
}

void* CreateContext(WindowRecord&) {
    auto* context = new QOpenGLContext;
    context->setFormat(CatoptrixSurfaceFormat());
    if (!context->create()) {
        ReportPlatformFailure("cannot create an OpenGL context");
        delete context;
        return nullptr;
    }
    return context;
}

bool MakeCurrent(WindowRecord* window, void* native) {
    if (!window) {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        return true;
    }
    QtFrame* frame = Frame(*window);
    if (!frame || frame->NativeWindowLost()) return false;
    if (!frame->glWindow->handle()) frame->glWindow->create();
    auto* context = static_cast<QOpenGLContext*>(native);
    if (!context->makeCurrent(frame->glWindow)) return false;
    frame->glWindow->lastContext = context;
    return true;
}

void DeleteContext(void* native) {
    auto* context = static_cast<QOpenGLContext*>(native);
    if (QOpenGLContext::currentContext() == context) context->doneCurrent();
    for (QWindow* window : QGuiApplication::allWindows())
        if (auto* glWindow = dynamic_cast<QtGLWindow*>(window);
            glWindow && glWindow->lastContext == context)
            glWindow->lastContext = nullptr;
    delete context;
}

bool Swap(WindowRecord& window) {
    QtFrame* frame = Frame(window);
    if (!frame || frame->NativeWindowLost() || !frame->glWindow->isExposed()) return false;
    QtGLWindow* surface = frame->glWindow;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current && current->surface() == surface) {
        current->swapBuffers(surface);
        return true;
    }
    // Another window's context is current: swap with this window's own, then restore.
    QOpenGLContext* own = surface->lastContext;
    if (!own) return false;
    QSurface* currentSurface = current ? current->surface() : nullptr;
    own->makeCurrent(surface);
    own->swapBuffers(surface);
    if (current && currentSurface)
        current->makeCurrent(currentSurface);
    else
        own->doneCurrent();
    return true;
}
}  // namespace backend
