// Pictures through the window's own context and the same GL calls as the
// window's drawing: in its back buffer at the window's size, in a framebuffer
// object at a larger one.
#include "app/picture_capture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "app/main_context.h"
#include "palette/stroke_scale.h"
#include "view3d/scene_drawing.h"

namespace {

// Reads the bound read buffer, bottom row first as GL gives it, into a picture
// with rows from the top.
void ReadPicture(int width, int height, RgbaPicture& picture) {
    std::vector<std::uint8_t> bottomUp(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(bottomUp.size());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&picture.rgba[std::size_t(y) * row],
                    &bottomUp[std::size_t(height - 1 - y) * row], row);
    // The windows have no destination alpha: their pictures are opaque.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
}

// At the window's own size the picture is drawn in the window's back buffer and
// read from there before any swap: a framebuffer object may break rasterisation
// ties (a line exactly between two pixel rows) the other way, and the picture
// must be the window's to the pixel. The next draw of the window clears it.
bool RenderInBackBuffer(int width, int height, void (*draw)(void*), void* context,
                        RgbaPicture& picture) {
    draw(context);
    glReadBuffer(GL_BACK);
    ReadPicture(width, height, picture);
    return true;
}

}  // namespace

bool RenderOffscreen(int width, int height, void (*draw)(void* context), void* context,
                     RgbaPicture& picture) {
    picture = RgbaPicture{};
    if (width < 1 || height < 1) return false;
    GLint shown[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, shown);
    if (width == shown[2] && height == shown[3])
        return RenderInBackBuffer(width, height, draw, context, picture);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) return false;

    GLint previousFramebuffer = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);

    GLuint framebuffer = 0, buffers[2] = {0, 0};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, buffers);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, width, height);
        // Lines and points as many times wider as the picture is larger than
        // the window (the same aspect, so the widths' ratio is the scale).
        const ScopedStrokeScale strokes(shown[2] > 0 ? float(width) / float(shown[2]) : 1.0f);
        draw(context);
        ReadPicture(width, height, picture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDeleteRenderbuffers(2, buffers);
    glDeleteFramebuffers(1, &framebuffer);
    return complete;
}

namespace {

// The scene as DrawScene draws it, without presenting it on the window.
void DrawSceneOnly(void*) {
    SetSceneBufferSwap(nullptr);
    DrawScene();
    SetSceneBufferSwap(SwapMainBuffers);
}

}  // namespace

bool CaptureScenePicture(int width, int height, RgbaPicture& picture) {
    MakeMainContextCurrent();
    return RenderOffscreen(width, height, DrawSceneOnly, nullptr, picture);
}
