// The helpers of the end-to-end tests around one run of the viewer.
#include "tests/gui/viewer_session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#ifndef CATOPTRIX_VIEWER
#error "CATOPTRIX_VIEWER must name the viewer executable"
#endif

void StartViewer(ViewerRun* run, bool withWindowManager, const char* failPixelFormat,
                 const std::string& screen, const std::vector<std::string>& arguments) {
    ASSERT_TRUE(StartXSession(&run->session, withWindowManager, screen)) << "Xvfb did not start";
    if (failPixelFormat)
        setenv("CATOPTRIX_FAIL_PIXEL_FORMAT", failPixelFormat, 1);
    else
        unsetenv("CATOPTRIX_FAIL_PIXEL_FORMAT");
    run->pid = LaunchProgram(CATOPTRIX_VIEWER, arguments);
    unsetenv("CATOPTRIX_FAIL_PIXEL_FORMAT");
    if (failPixelFormat) return;
    // The title names the design file when one is given.
    run->mainWindow = WaitForWindow("Catoptrix( - .*)?", 60);
    ASSERT_NE(run->mainWindow, 0u) << "the main window did not appear";
    run->client = WindowRect(run->mainWindow);
    // The model is built before the window shows; wait for the first frame.
    for (int i = 0; i < 100; ++i) {
        if (CountColour(Crop(TakeScreenshot(""), run->client), 255, 0, 0, 10) > 1000) return;
        Pause(0.2);
    }
    FAIL() << "the first picture never appeared";
}

void StopViewer(ViewerRun* run) {
    if (run->pid > 0 && IsRunning(run->pid)) KillProgram(run->pid);
    run->pid = 0;
    StopXSession(&run->session);
}

Image StillPicture(const ScreenRect& rect, const std::string& name) {
    Image last = Crop(TakeScreenshot(""), rect);
    for (int i = 0; i < 60; ++i) {
        Pause(0.25);
        Image now =
            Crop(TakeScreenshot(name.empty() ? "" : ShotDirectory() + "/" + name + ".png"), rect);
        if (CountDifferentPixels(now, last) == 0) return now;
        last = now;
    }
    return last;
}

void Focus(unsigned long window) {
    const std::string id = std::to_string(window);
    // With a window manager activation raises and focuses; without one the
    // focus is set directly.
    Xdotool("windowactivate --sync " + id);
    Xdotool("windowfocus --sync " + id);
    Pause(0.1);
}

void PressKeys(const std::string& keys, int repeat) {
    Xdotool("key --delay 15 --repeat " + std::to_string(repeat) + " " + keys);
}

void TypeText(const std::string& text) { Xdotool("type --delay 15 '" + text + "'"); }

void ClickAt(int x, int y) {
    Xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    Xdotool("click 1");
}

namespace {

// Mapped override-redirect windows: the open menus (and any tooltip).
int OpenPopups() {
    int n = 0;
    std::istringstream ids(RunCapture("xwininfo -root -children | grep -o '^ *0x[0-9a-f]*'"));
    for (std::string id; ids >> id;) {
        const std::string info = RunCapture("xwininfo -id " + id);
        if (info.find("IsViewable") != std::string::npos &&
            info.find("Override Redirect State: yes") != std::string::npos)
            ++n;
    }
    return n;
}

// Waits until `holds` or about ten seconds have passed.
template <typename Predicate>
bool WaitUntil(Predicate holds) {
    for (int i = 0; i < 200; ++i) {
        if (holds()) return true;
        Pause(0.05);
    }
    return false;
}

}  // namespace

bool ChooseMenu(unsigned long window, int menu, int item) {
    Focus(window);
    const int popups = OpenPopups();
    // Alt selects the first menu of the bar (nothing shows until a menu opens).
    std::string keys = " alt";
    for (int i = 0; i < menu; ++i) keys += " Right";
    Xdotool("key --delay 40" + keys + " Down");
    if (!WaitUntil([&] { return OpenPopups() > popups; })) return false;
    keys.clear();
    for (int i = 0; i < item; ++i) keys += " Down";
    Xdotool("key --delay 40" + keys + " Return");
    return WaitUntil([&] { return OpenPopups() <= popups; });
}

FrameExtents FrameExtentsOf(unsigned long window) {
    FrameExtents e;
    const std::string out =
        RunCapture("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    const size_t eq = out.find('=');
    if (eq != std::string::npos)
        sscanf(out.c_str() + eq + 1, " %d, %d, %d, %d", &e.left, &e.right, &e.top, &e.bottom);
    return e;
}

TemporaryHome::TemporaryHome() {
    char pattern[] = "/tmp/catoptrix-home-XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
    setenv("HOME", path.c_str(), 1);
}

TemporaryHome::~TemporaryHome() {
    if (!path.empty()) RunCapture("rm -rf '" + path + "'");
}

bool FileAppears(const std::string& path, double seconds) {
    for (int i = 0; i < int(seconds / 0.1); ++i) {
        if (access(path.c_str(), R_OK) == 0) return true;
        Pause(0.1);
    }
    return false;
}

ScreenRect OuterRect(unsigned long window, const ScreenRect& client) {
    const FrameExtents e = FrameExtentsOf(window);
    return {client.x - e.left, client.y - e.top, client.width + e.left + e.right,
            client.height + e.top + e.bottom};
}

bool IsAbove(unsigned long window) {
    return RunCapture("xprop -id " + std::to_string(window) + " _NET_WM_STATE")
               .find("_NET_WM_STATE_ABOVE") != std::string::npos;
}

static bool Matches(const uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - b) <= 24;
}

bool Centroid(const Image& image, int r, int g, int b, double* x, double* y) {
    double sx = 0, sy = 0;
    long n = 0;
    for (int j = 0; j < image.height; ++j)
        for (int i = 0; i < image.width; ++i)
            if (Matches(image.At(i, j), r, g, b)) {
                sx += i;
                sy += j;
                ++n;
            }
    if (n == 0) return false;
    *x = sx / n;
    *y = sy / n;
    return true;
}

ScreenRect ColourBox(const Image& image, int r, int g, int b) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int j = 0; j < image.height; ++j)
        for (int i = 0; i < image.width; ++i)
            if (Matches(image.At(i, j), r, g, b)) {
                x0 = std::min(x0, i);
                y0 = std::min(y0, j);
                x1 = std::max(x1, i);
                y1 = std::max(y1, j);
            }
    ScreenRect box;
    if (x1 < 0) return box;
    box.x = x0;
    box.y = y0;
    box.width = x1 - x0 + 1;
    box.height = y1 - y0 + 1;
    return box;
}
