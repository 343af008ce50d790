// Window classes, menus as data and windows: the neutral half of creation, showing
// and destruction, and the default procedure. Records of windows are kept for the
// whole run, so a handle of a closed window stays safe to pass (it is ignored).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/backend.h"

void DropMessagesOf(WindowHandle window);

namespace {
std::map<std::string, WindowClass> classes;
std::map<std::string, std::unique_ptr<MenuDescription>> menus;
// Window records live as long as the process (handles stay safe to pass after a
// window is gone), and so does the list: it is never destroyed, so a window still
// open at exit keeps its backend state reachable instead of leaking it.
std::vector<std::unique_ptr<WindowRecord>>& windows =
    *new std::vector<std::unique_ptr<WindowRecord>>;
bool started = false;
std::string startError;
enum class GLProbe { NotYet, Works, Fails };
GLProbe glProbe = GLProbe::NotYet;
int maxWindowSide = kWindowSideLimit;

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}
}  // namespace

void ReportPlatformFailure(const std::string& what) {
    static std::mutex reportMutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(reportMutex);
    if (reported.insert(what).second)
        std::fprintf(stderr, "catoptrix platform: %s\n", what.c_str());
}

bool StartPlatform() {
    if (started) return true;
    ReturnLargeBuffersToTheSystem();
    started = backend::Start(startError);
    return started;
}

bool CheckOpenGL() {
    if (!StartPlatform()) return false;
    if (glProbe == GLProbe::NotYet) {
        int viewport = 0;
        glProbe = backend::ProbeOpenGL(startError, viewport) ? GLProbe::Works : GLProbe::Fails;
        if (viewport > 0) maxWindowSide = std::min(viewport, kWindowSideLimit);
    }
    return glProbe == GLProbe::Works;
}

// Without a working GL the limit stays at its ceiling: nothing is drawn anyway.
int MaxWindowSide() {
    CheckOpenGL();
    return maxWindowSide;
}

const char* PlatformError() { return startError.c_str(); }

void RegisterMenu(const MenuDescription& menu) {
    menus[UpperCase(menu.name)] = std::make_unique<MenuDescription>(menu);
}

const MenuDescription* FindMenu(const std::string& name) {
    const auto it = menus.find(UpperCase(name));
    return it == menus.end() ? nullptr : it->second.get();
}

bool RegisterWindowClass(const WindowClass& windowClass) {
    if (!windowClass.procedure || windowClass.name.empty()) return false;
    return classes.emplace(UpperCase(windowClass.name), windowClass).second;
}

WindowHandle CreateWindow(unsigned exStyle, const std::string& className, const std::string& title,
                          unsigned style, int x, int y, int width, int height) {
    const auto it = classes.find(UpperCase(className));
    if (it == classes.end()) {
        ReportPlatformFailure("no window class \"" + className + "\" is registered");
        return nullptr;
    }
    if (!StartPlatform()) return nullptr;
    windows.push_back(std::make_unique<WindowRecord>());
    WindowHandle window = windows.back().get();
    window->title = title;
    window->procedure = it->second.procedure;
    window->menu = it->second.menuName.empty() ? nullptr : FindMenu(it->second.menuName);
    if (!it->second.menuName.empty() && !window->menu)
        ReportPlatformFailure("no menu \"" + it->second.menuName + "\" is registered");
    window->exStyle = exStyle;
    window->style = style;
    window->x = x;
    window->y = y;
    // A renderer cannot draw a surface larger than its largest viewport (Mesa's
    // software renderer crashes on one), so no window is ever made larger.
    const int largest = MaxWindowSide();
    window->width = std::clamp(width, 1, largest);
    window->height = std::clamp(height, 1, largest);
    backend::CreateNativeWindow(*window);
    window->state = WindowRecord::Alive;
    if (SendMessage(window, MsgCreate, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if ((style & StyleVisible) && IsWindow(window)) ShowWindow(window);
    return window;
}

void ShowWindow(WindowHandle window) {
    if (!IsWindow(window)) return;
    backend::ShowNativeWindow(*window);
    int width = 0, height = 0;
    backend::ClientSize(*window, width, height);
    InputSize(window, SizeRestored, width, height);
}

void UpdateWindow(WindowHandle) {}

bool IsWindow(WindowHandle window) {
    if (!window) return false;
    const int state = window->state.load();
    return state == WindowRecord::Alive || state == WindowRecord::Destroying ||
           state == WindowRecord::Creating;
}

void DestroyWindow(WindowHandle window) {
    if (!window) return;
    int expected = WindowRecord::Alive;
    if (!window->state.compare_exchange_strong(expected, WindowRecord::Destroying)) return;
    SendMessage(window, MsgDestroy, 0, 0);
    backend::DestroyNativeWindow(*window);
    window->state = WindowRecord::Destroyed;
    DropMessagesOf(window);
}

LResult DefaultWindowProcedure(WindowHandle window, unsigned message, WParam, LParam) {
    if (message == MsgClose) DestroyWindow(window);
    return 0;
}

bool GetClientRect(WindowHandle window, Rect& rect) {
    rect = Rect{0, 0, 0, 0};
    if (!IsWindow(window)) return false;
    backend::ClientSize(*window, rect.right, rect.bottom);
    return true;
}

void SetStatusText(WindowHandle window, const std::string& text) {
    if (!IsWindow(window) || window->statusText == text) return;
    window->statusText = text;
    backend::ShowStatusText(*window);
}

std::string StatusText(WindowHandle window) { return window ? window->statusText : ""; }

ScreenSize GetScreenSize() {
    if (!StartPlatform()) return ScreenSize{0, 0};
    return backend::Screen();
}

std::vector<WindowHandle> LiveWindows() {
    std::vector<WindowHandle> live;
    for (const auto& window : windows)
        if (IsWindow(window.get())) live.push_back(window.get());
    return live;
}

PlatformResources CountPlatformResources() {
    PlatformResources counts;
    counts.windowsAlive = int(LiveWindows().size());
    CountGLResources(counts);
    return counts;
}
