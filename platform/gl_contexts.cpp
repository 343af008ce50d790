// Device contexts, pixel formats and rendering contexts: the checks and bookkeeping
// shared by the backends. A window has one GL surface; its device contexts are tickets
// to it, its pixel format is set once per window and every context draws on it.
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend.h"

namespace {
// Records live for the whole run (a few bytes a resize), so a stale handle is
// recognised instead of dereferencing freed memory.
std::vector<std::unique_ptr<DeviceRecord>> devices;
std::vector<std::unique_ptr<RenderRecord>> contexts;
PixelFormatFailure injectedFailure = PixelFormatFailure::None;
long swapCount = 0;

PixelFormatFailure RequestedFailure() {
    if (injectedFailure != PixelFormatFailure::None) return injectedFailure;
    const char* fromEnvironment = std::getenv("CATOPTRIX_FAIL_PIXEL_FORMAT");
    if (!fromEnvironment) return PixelFormatFailure::None;
    if (std::strcmp(fromEnvironment, "choose") == 0) return PixelFormatFailure::Choose;
    if (std::strcmp(fromEnvironment, "set") == 0) return PixelFormatFailure::Set;
    return PixelFormatFailure::None;
}

bool Usable(DeviceContext dc) { return dc && !dc->released && IsWindow(dc->window); }
}  // namespace

void InjectPixelFormatFailure(PixelFormatFailure failure) { injectedFailure = failure; }

DeviceContext GetDC(WindowHandle window) {
    if (!IsWindow(window)) return nullptr;
    devices.push_back(std::make_unique<DeviceRecord>());
    devices.back()->window = window;
    return devices.back().get();
}

bool ReleaseDC(WindowHandle window, DeviceContext dc) {
    if (!dc || dc->released || dc->window != window) return false;
    dc->released = true;
    return true;
}

int ChoosePixelFormat(DeviceContext dc, const PixelFormatDescriptor& descriptor) {
    if (!Usable(dc) || RequestedFailure() == PixelFormatFailure::Choose) return 0;
    // There is a single format per backend: RGBA 8/8/8/8, depth 16, no stencil, double
    // buffered. No accumulation buffer is to be had, so accumBits is not looked at.
    return backend::SupportsFormat(descriptor) ? 1 : 0;
}

bool SetPixelFormat(DeviceContext dc, int format, const PixelFormatDescriptor& descriptor) {
    if (!Usable(dc) || format != 1 || RequestedFailure() == PixelFormatFailure::Set) return false;
    if (!backend::SupportsFormat(descriptor)) return false;
    dc->window->pixelFormat = format;
    return true;
}

RenderContext CreateGLContext(DeviceContext dc) {
    if (!Usable(dc) || dc->window->pixelFormat == 0) return nullptr;
    void* native = backend::CreateContext(*dc->window);
    if (!native) return nullptr;
    contexts.push_back(std::make_unique<RenderRecord>());
    RenderContext context = contexts.back().get();
    context->window = dc->window;
    context->native = native;
    return context;
}

bool MakeCurrent(DeviceContext dc, RenderContext context) {
    if (!context) return backend::MakeCurrent(nullptr, nullptr);
    if (!Usable(dc) || context->deleted) return false;
    if (!backend::MakeCurrent(dc->window, context->native)) return false;
    if (!context->viewportSet) {
        // The drawing code never sets a viewport: a new context starts with the
        // whole client area, whatever surface the backend first bound it to.
        int width = 0, height = 0;
        backend::ClientSize(*dc->window, width, height);
        glViewport(0, 0, width, height);
        context->viewportSet = true;
    }
    return true;
}

bool DeleteGLContext(RenderContext context) {
    if (!context || context->deleted) return false;
    backend::DeleteContext(context->native);
    context->native = nullptr;
    context->deleted = true;
    return true;
}

bool SwapBuffers(DeviceContext dc) {
    if (!Usable(dc)) return false;
    ++swapCount;
    return backend::Swap(*dc->window);
}

void CountGLResources(PlatformResources& counts) {
    counts.contextsCreated = long(contexts.size());
    counts.contextsDeleted = 0;
    for (const auto& context : contexts) counts.contextsDeleted += context->deleted ? 1 : 0;
    counts.deviceContextsLive = 0;
    for (const auto& dc : devices) counts.deviceContextsLive += Usable(dc.get()) ? 1 : 0;
    counts.swaps = swapCount;
}
