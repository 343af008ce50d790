// Headless backend, windows and events: no display, no native events. Input is posted
// by the caller, the screen size is a setting, message boxes are only recorded and a
// window is an offscreen surface that a test can resize and read back.
#include <string>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/headless_native.h"

namespace {
ScreenSize screen{1280, 1024};

HeadlessWindow& Native(const WindowRecord& window) {
    return *static_cast<HeadlessWindow*>(window.native);
}
}  // namespace

namespace backend {
bool Start(std::string& error) { return StartHeadlessGL(error); }

void CreateNativeWindow(WindowRecord& window) {
    auto* native = new HeadlessWindow;
    native->width = window.width;
    native->height = window.height - (window.menu ? HeadlessMenuBarHeight : 0);
    if (native->height < 1) native->height = 1;
    native->surface = CreateHeadlessSurface(native->width, native->height);
    window.native = native;
}

void ShowNativeWindow(WindowRecord&) {}

// The record outlives its window (handles stay safe to pass), so its native
// part is freed here and later calls find none.
void DestroyNativeWindow(WindowRecord& window) {
    if (!window.native) return;
    HeadlessWindow& native = Native(window);
    const EGLSurface surface = native.surface;
    ReplaceHeadlessSurface(native, EGL_NO_SURFACE);
    DestroyHeadlessSurface(surface);
    delete &native;
    window.native = nullptr;
}

void ClientSize(const WindowRecord& window, int& width, int& height) {
    width = height = 0;
    if (!window.native) return;
    width = Native(window).width;
    height = Native(window).height;
}

// The text is kept in the record; a headless window has no room for it.
void ShowStatusText(WindowRecord&) {}

ScreenSize Screen() { return screen; }

void ProcessPendingEvents() {}
void WaitForEvents() { WaitUntilMessageQueued(); }
void WakeEventLoop() {}

void ShowMessageBox(WindowRecord*, const std::string&, const std::string&) {}
}  // namespace backend

void SetHeadlessScreenSize(int width, int height) { screen = ScreenSize{width, height}; }

void ResizeHeadlessWindow(WindowHandle window, int clientWidth, int clientHeight) {
    if (!IsWindow(window) || clientWidth < 1 || clientHeight < 1) return;
    HeadlessWindow& native = Native(*window);
    const EGLSurface old = native.surface;
    native.width = clientWidth;
    native.height = clientHeight;
    ReplaceHeadlessSurface(native, CreateHeadlessSurface(clientWidth, clientHeight));
    DestroyHeadlessSurface(old);
    InputSize(window, SizeRestored, clientWidth, clientHeight);
}
