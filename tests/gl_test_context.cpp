// The test context: EGL_PLATFORM_SURFACELESS_MESA, desktop OpenGL with the
// compatibility profile (immediate mode), and a framebuffer object made with
// the entry points that EGL hands out.
#include "tests/gl_test_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// Framebuffer object entry points, looked up at run time through EGL. The constructor and the
// destructor each load their own table, so the class stores no function pointers.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
};

template <typename F>
void Load(F& f, const char* name) {
    // eglGetProcAddress returns a generic function pointer; F, deduced from the field, supplies
    // the signature to cast to.
    f = reinterpret_cast<F>(eglGetProcAddress(name));
}

FramebufferCalls LoadFramebufferCalls() {
    FramebufferCalls c;
    Load(c.genFramebuffers, "glGenFramebuffers");
    Load(c.bindFramebuffer, "glBindFramebuffer");
    Load(c.genRenderbuffers, "glGenRenderbuffers");
    Load(c.bindRenderbuffer, "glBindRenderbuffer");
    Load(c.renderbufferStorage, "glRenderbufferStorage");
    Load(c.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    Load(c.checkFramebufferStatus, "glCheckFramebufferStatus");
    Load(c.deleteFramebuffers, "glDeleteFramebuffers");
    Load(c.deleteRenderbuffers, "glDeleteRenderbuffers");
    return c;
}

}  // namespace

// Each step needs the one before it. A failure leaves its reason in error_ and returns with ok_
// still false, without throwing. Handles are stored as soon as they are obtained, so the
// destructor can release a partly built context.
GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error_ = "no surfaceless EGL display";
        return;
    }
    // Stored only after eglInitialize succeeds; until then the destructor has nothing to do.
    display_ = display;
    // Must come before eglCreateContext, which makes a context for the bound API, and EGL's
    // default is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error_ = "EGL has no desktop OpenGL";
        return;
    }
    // The surface type is named because EGL otherwise asks for window support, which a surfaceless
    // platform doesn't offer.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config;
    EGLint configs = 0;
    // eglChooseConfig can succeed with no match, so the count is checked too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
        error_ = "no EGL config for desktop OpenGL";
        return;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error_ = "no compatibility-profile context";
        return;
    }
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error_ = "cannot make the context current without a surface";
        return;
    }
    const FramebufferCalls fb = LoadFramebufferCalls();
    if (!fb.genFramebuffers || !fb.checkFramebufferStatus) {
        error_ = "no framebuffer objects";
        return;
    }
    // GL object calls act on the current context, hence after eglMakeCurrent. Storage and
    // attachment calls act on whatever is bound, so each renderbuffer is bound before it is sized
    // and attached.
    fb.genFramebuffers(1, &framebuffer_);
    fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    fb.genRenderbuffers(1, &colour_);
    fb.bindRenderbuffer(GL_RENDERBUFFER, colour_);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    fb.genRenderbuffers(1, &depth_);
    fb.bindRenderbuffer(GL_RENDERBUFFER, depth_);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (fb.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "incomplete framebuffer";
        return;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // With no surface at eglMakeCurrent, the viewport has no window size to start from, so it is
    // set to the framebuffer's.
    glViewport(0, 0, width, height);
    ok_ = true;
}

// GL objects go first, while the context they belong to can still be used; it must be current on
// this thread. The context is then released before it is destroyed. A zero framebuffer_ means
// construction stopped before making any objects.
GlTestContext::~GlTestContext() {
    if (!display_) return;
    if (context_) {
        if (framebuffer_) {
            const FramebufferCalls fb = LoadFramebufferCalls();
            fb.deleteRenderbuffers(1, &colour_);
            fb.deleteRenderbuffers(1, &depth_);
            fb.deleteFramebuffers(1, &framebuffer_);
        }
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // NOTE: the display is not terminated: Mesa would unload its driver with
    // blocks still allocated, which the leak checker then reports from an
    // unknown module. eglGetPlatformDisplay hands the same display to the next
    // context of the process.
}

std::vector<std::uint8_t> GlTestContext::ReadPixels() const {
    // The cast comes first so the product is computed in size_t rather than int. A 4 by 3
    // framebuffer needs 48 bytes, and Pixel(rgba, 1, 2) then points at byte (2 * 4 + 1) * 4 = 36.
    std::vector<std::uint8_t> rgba(std::size_t(width_) * height_ * 4);
    glFinish();
    // Keeps rows tightly packed, as the buffer size and Pixel assume. With an alignment of 8 left
    // by other code, a 3-pixel row of 12 bytes would be padded to 16 and later rows would shift.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}
