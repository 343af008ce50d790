// A backend without native windows or GL, so the shared core (queue, dispatch, classes,
// menus, device contexts) is tested on its own: every window has a fixed client size.
#include "tests/platform_fake_backend.h"
#include "platform/backend.h"

namespace backend {
bool Start(std::string&) { return true; }
void CreateNativeWindow(WindowRecord&) {}
void ShowNativeWindow(WindowRecord&) {}
void DestroyNativeWindow(WindowRecord&) {}
void ShowStatusText(WindowRecord&) {}
void ClientSize(const WindowRecord& window, int& width, int& height) {
    width = window.width;
    height = window.height;
}
ScreenSize Screen() { return ScreenSize{1280, 1024}; }
void ProcessPendingEvents() {}
void WaitForEvents() { WaitUntilMessageQueued(); }
void WakeEventLoop() {}
// A small limit, so that clamping shows without allocating anything.
bool ProbeOpenGL(std::string&, int& maxViewportSide) {
    maxViewportSide = FakeMaxViewportSide;
    return true;
}
bool SupportsFormat(const PixelFormatDescriptor& descriptor) {
    return descriptor.pixelType == PixelTypeRgba;
}
void* CreateContext(WindowRecord&) { return nullptr; }
bool MakeCurrent(WindowRecord*, void*) { return true; }
void DeleteContext(void*) {}
bool Swap(WindowRecord&) { return true; }
void ShowMessageBox(WindowRecord*, const std::string&, const std::string&) {}
void SetNativeTitle(WindowRecord&) {}
void SetBusyCursor(bool) {}
bool ChooseFile(WindowRecord*, const std::string&, const std::string&, bool, std::string&) {
    return false;
}
}  // namespace backend
