// The helpers of the end-to-end tests around one run of the viewer.
#include "tests/gui/viewer_session.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "xharness/x_grab.h"

#ifndef CATOPTRIX_VIEWER
#error "CATOPTRIX_VIEWER must name the viewer executable"
#endif

// Runs the viewer in an X session of its own, drives it with synthetic keys and mouse clicks, and
// reads the results back from screen pixels, window properties, the clipboard and files. Nothing
// signals that a drawing is finished, so nearly every step polls a condition until a time limit. A
// test starts the viewer, focuses a window, takes a picture, sends input and waits for a changed
// picture that has settled. ViewerRun carries the session, process id, main window and client
// rectangle from start to stop.
void StartViewer(ViewerRun* run, bool withWindowManager, const char* failPixelFormat,
                 const std::string& screen, const std::vector<std::string>& arguments) {
    StartViewerProgram(run, CATOPTRIX_VIEWER, withWindowManager, failPixelFormat, screen,
                       arguments);
}

// The assertions return only from this function, so a caller has to check HasFatalFailure() before
// it uses run->mainWindow or run->client.
void StartViewerProgram(ViewerRun* run, const std::string& program, bool withWindowManager,
                        const char* failPixelFormat, const std::string& screen,
                        const std::vector<std::string>& arguments) {
    ASSERT_TRUE(StartXSession(&run->session, withWindowManager, screen)) << "Xvfb did not start";
    // The child inherits the environment at launch, so the variable is set or cleared before
    // LaunchProgram and cleared again after it, which keeps one test's value out of the next
    // launch.
    if (failPixelFormat)
        setenv("CATOPTRIX_FAIL_PIXEL_FORMAT", failPixelFormat, 1);
    else
        unsetenv("CATOPTRIX_FAIL_PIXEL_FORMAT");
    run->pid = LaunchProgram(program, arguments);
    unsetenv("CATOPTRIX_FAIL_PIXEL_FORMAT");
    // With a forced pixel format failure no main window is awaited: run->mainWindow and
    // run->client keep their earlier values, and the caller watches the process itself.
    if (failPixelFormat) return;
    // The title names the design file when one is given.
    run->mainWindow = WaitForWindow("Catoptrix( - .*)?", 60);
    ASSERT_NE(run->mainWindow, 0u) << "the main window did not appear";
    run->client = WindowRect(run->mainWindow);
    // The model is built before the window shows; wait for the first frame.
    const ScreenRect client = run->client;
    ASSERT_TRUE(WaitUntil([&] { return CountColour(Grab(client), 255, 0, 0, 10) > 1000; }, 60,
                          "the first picture (the red primary) on the screen"));
}

// A viewer that has already ended is not killed, and the pid is zeroed so that a second call
// cannot hit a reused process id. The program goes before the X server it is connected to.
void StopViewer(ViewerRun* run) {
    if (run->pid > 0 && IsRunning(run->pid)) KillProgram(run->pid);
    run->pid = 0;
    StopXSession(&run->session);
}

// The menu bar and its status text are widgets Qt paints into the top-level
// window itself; the GL surface is the one native child window the frame
// embeds (a window container). Should the toolkit ever add a small helper
// window beside it, the GL window is still the largest mapped child.
ScreenRect DrawingArea(unsigned long window) {
    // The rectangle is a snapshot in screen coordinates, so it has to be asked for again after the
    // window moves or is resized. On a timeout the failure is recorded without ending the test,
    // and the empty rectangle is returned.
    ScreenRect area;
    PollUntil(
        [&] {
            for (const ScreenRect& child : MappedChildRects(window))
                if (child.width * child.height > area.width * area.height) area = child;
            return area.width > 0 && area.height > 0;
        },
        20, 0.05);
    if (area.width == 0 || area.height == 0)
        ADD_FAILURE() << "no drawing area found: window " << window
                      << " has no mapped child window (the GL view) within 20 s";
    return area;
}

namespace {

// The steady clock never jumps when the system time is set, so differences between two calls are
// true durations.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A picture counts as still once the screen has shown it unchanged for this
// long: several times the gap between two frames of one answer to the keys,
// even on a loaded machine.
constexpr double kStillSeconds = 0.4;
// No answer of the viewer takes longer than this to draw.
constexpr double kSettleSeconds = 20;

// Saves the whole screen and not only the rectangle under test; an empty name means no screenshot.
void SaveScreen(const std::string& name) {
    if (!name.empty()) TakeScreenshot(ShotDirectory() + "/" + name + ".png");
}

}  // namespace

::testing::AssertionResult WaitUntil(const std::function<bool()>& holds, double seconds,
                                     const std::string& what) {
    if (PollUntil(holds, seconds)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << seconds << " s in vain for: " << what;
}

::testing::AssertionResult HoldsThroughout(const std::function<bool()>& holds, double seconds,
                                           const std::string& what) {
    const double end = Seconds() + seconds;
    // Polls for the opposite condition, so success is a poll that runs out of time. If the
    // condition breaks 0.3 s into a 1 s watch, end - Seconds() is 0.7 and the message reports 0.3
    // s.
    const bool broke = PollUntil([&] { return !holds(); }, seconds);
    if (!broke) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no longer so after " << seconds - (end - Seconds()) << " s: " << what;
}

Image Grab(const ScreenRect& rect) { return GrabScreenRect(rect); }

// Each differing grab becomes the new reference and restarts the quiet period: if the last change
// is seen at 0.3 s, the picture is returned no sooner than 0.7 s. If it never settles, the test is
// marked failed and the latest grab is still returned.
Image StillPicture(const ScreenRect& rect, const std::string& name) {
    Image last = Grab(rect);
    double since = Seconds();
    const bool still = PollUntil(
        [&] {
            Image now = Grab(rect);
            if (now.rgb != last.rgb) {
                last = std::move(now);
                since = Seconds();
            }
            return Seconds() - since >= kStillSeconds;
        },
        kSettleSeconds);
    EXPECT_FALSE(last.rgb.empty()) << "the screen could not be read";
    EXPECT_TRUE(still) << "the picture" << (name.empty() ? "" : " " + name) << " never settled";
    SaveScreen(name);
    return last;
}

// `before` must show the same rectangle and be taken before the input is sent. The first differing
// grab may be halfway through the answer, so StillPicture then waits for the end of it. Input that
// alters nothing costs the full 20 s and fails.
Image ChangedPicture(const Image& before, const ScreenRect& rect, const std::string& name) {
    EXPECT_TRUE(
        WaitUntil([&] { return Grab(rect).rgb != before.rgb; }, kSettleSeconds,
                  "the picture" + (name.empty() ? "" : " " + name) + " to change after the input"));
    return StillPicture(rect, name);
}

::testing::AssertionResult NoChangeFor(const Image& before, const ScreenRect& rect,
                                       double seconds) {
    return HoldsThroughout([&] { return Grab(rect).rgb == before.rgb; }, seconds,
                           "the picture stays as it was");
}

Image DrawnWindow(unsigned long window, const std::string& name) {
    return StillPicture(WindowRect(window), name);
}

::testing::AssertionResult WaitForNoWindow(const std::string& name, double seconds) {
    return WaitUntil([&] { return FindWindows(name).empty(); }, seconds,
                     "no window \"" + name + "\" on the screen");
}

::testing::AssertionResult WaitForFocus(unsigned long window, double seconds) {
    const std::string id = std::to_string(window);
    // xdotool prints the decimal window id followed by a newline, so the newline is part of the
    // comparison.
    return WaitUntil([&] { return Xdotool("getwindowfocus") == id + "\n"; }, seconds,
                     "the keyboard focus on window " + id);
}

void Focus(unsigned long window) {
    const std::string id = std::to_string(window);
    // With a window manager activation raises and focuses; without one the
    // focus is set directly.
    Xdotool("windowactivate --sync " + id);
    Xdotool("windowfocus --sync " + id);
    EXPECT_TRUE(WaitForFocus(window));
}

// Several keys separated by spaces form one sequence, and the repeat count applies to the whole
// sequence.
void PressKeys(const std::string& keys, int repeat) {
    Xdotool("key --delay 15 --repeat " + std::to_string(repeat) + " " + keys);
}

// The single quotes keep spaces and shell characters literal, so the text itself must not contain
// a single quote.
void TypeText(const std::string& text) { Xdotool("type --delay 15 '" + text + "'"); }

void ClickAt(int x, int y) {
    Xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    Xdotool("click 1");
}

// The marker makes a fresh copy recognisable: anything on the clipboard that is neither empty nor
// the marker came after the keys. Without it, text left from an earlier copy could pass for the
// new one.
std::string CopiedText(unsigned long window, const std::string& keys) {
    const std::string marker = "catoptrix-test-clipboard-marker";
    auto clipboard = [] { return RunCapture("xclip -o -selection clipboard 2>/dev/null"); };
    // xclip keeps serving the marker in the background until the viewer takes
    // the clipboard over (or the X server ends).
    RunCapture("printf %s " + marker + " | xclip -i -selection clipboard >/dev/null 2>&1");
    EXPECT_TRUE(WaitUntil([&] { return clipboard() == marker; }, kSettleSeconds,
                          "the marker on the clipboard"));
    Focus(window);
    PressKeys(keys);
    std::string text;
    EXPECT_TRUE(WaitUntil(
        [&] {
            text = clipboard();
            return !text.empty() && text != marker;
        },
        kSettleSeconds, "the copied text on the clipboard after " + keys));
    return text == marker ? std::string() : text;
}

// Mapped override-redirect windows: the open menus (and any tooltip).
int OpenPopups() {
    int n = 0;
    // Override-redirect windows are not reparented by the window manager, so they are direct
    // children of the root. The pattern takes only lines that begin with an id, which leaves out
    // the heading lines.
    std::istringstream ids(RunCapture("xwininfo -root -children | grep -o '^ *0x[0-9a-f]*'"));
    for (std::string id; ids >> id;) {
        const std::string info = RunCapture("xwininfo -id " + id);
        if (info.find("IsViewable") != std::string::npos &&
            info.find("Override Redirect State: yes") != std::string::npos)
            ++n;
    }
    return n;
}

::testing::AssertionResult WaitForPopup(int before, const ScreenRect& rect) {
    ::testing::AssertionResult opened =
        WaitUntil([&] { return OpenPopups() > before; }, kSettleSeconds, "a popup menu open");
    // The popup counts as open once it is mapped, which can be before it is painted, so the
    // rectangle is left to settle too.
    if (opened) StillPicture(rect);
    return opened;
}

// Both indices count from zero. Menu 1, item 2 sends alt, Right, Down to open the menu on its
// first entry, then Down, Down, Return. False means that the menu did not open or did not close
// again.
bool ChooseMenu(unsigned long window, int menu, int item) {
    Focus(window);
    // Popups are compared with the number already there, so a tooltip that stays up is not taken
    // for the menu.
    const int popups = OpenPopups();
    // Alt selects the first menu of the bar (nothing shows until a menu opens).
    std::string keys = " alt";
    for (int i = 0; i < menu; ++i) keys += " Right";
    Xdotool("key --delay 40" + keys + " Down");
    // The item keys wait for the menu, since without it they would go to the view, where arrow
    // keys have a meaning of their own.
    if (!PollUntil([&] { return OpenPopups() > popups; }, 10, 0.05)) return false;
    keys.clear();
    for (int i = 0; i < item; ++i) keys += " Down";
    Xdotool("key --delay 40" + keys + " Return");
    return PollUntil([&] { return OpenPopups() <= popups; }, 10, 0.05);
}

// Returns as soon as Return is sent; the caller waits for the output file and for the dialog to
// go.
void AcceptPrintDialog(unsigned long window) {
    Focus(window);
    ASSERT_TRUE(ChooseMenu(window, kFileMenu, kPrintItem));
    const unsigned long dialog = WaitForWindow("Print", 20);
    ASSERT_NE(dialog, 0u) << "no print dialog";
    Focus(dialog);
    PressKeys("Return");
}

FrameExtents FrameExtentsOf(unsigned long window) {
    FrameExtents e;
    const std::string out =
        RunCapture("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    // The values follow the equals sign in the order left, right, top, bottom. Without the
    // property there is no equals sign, and `e` stays as constructed.
    const size_t eq = out.find('=');
    if (eq != std::string::npos)
        sscanf(out.c_str() + eq + 1, " %d, %d, %d, %d", &e.left, &e.right, &e.top, &e.bottom);
    return e;
}

TemporaryHome::TemporaryHome() {
    // mkdtemp writes the final name into this array, so it has to be writable. If it fails, `path`
    // stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/catoptrix-home-XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
    home_ = std::make_unique<ScopedVariable>("HOME", path);
}

TemporaryHome::~TemporaryHome() {
    home_.reset();  // HOME given back before its folder goes
    if (!path.empty()) RunCapture("rm -rf '" + path + "'");
}

// The path should not exist beforehand, because FileAppears accepts a file that is already there.
// The typed path has to replace the dialog's suggested name, so the dialog must have the focus
// first.
void SaveThroughDialog(unsigned long window, const std::string& keys, const std::string& title,
                       const std::string& path, const std::string& shot) {
    Focus(window);
    PressKeys(keys);
    const unsigned long dialog = WaitForWindow(title, 20);
    ASSERT_NE(dialog, 0u) << "no \"" << title << "\" dialog";
    if (!shot.empty()) DrawnWindow(dialog, shot);
    ASSERT_TRUE(WaitForFocus(dialog));
    TypeText(path);
    PressKeys("Return");
    ASSERT_TRUE(FileAppears(path, 20));
    ASSERT_TRUE(WaitForNoWindow(title));
}

void SaveDesignThroughMenu(unsigned long mainWindow, const std::string& path) {
    ASSERT_TRUE(ChooseMenu(mainWindow, kFileMenu, kSaveDesignAsItem));
    const unsigned long chooser = WaitForWindow("Save Design As", 20);
    ASSERT_NE(chooser, 0u) << "no file chooser";
    ASSERT_TRUE(WaitForFocus(chooser));
    TypeText(path);
    PressKeys("Return");
    ASSERT_TRUE(FileAppears(path, 20));
}

::testing::AssertionResult FileAppears(const std::string& path, double seconds) {
    // Readable does not mean complete: the program may still be writing. FileEndsWith checks for
    // the end of the content.
    return WaitUntil([&] { return access(path.c_str(), R_OK) == 0; }, seconds, "the file " + path);
}

::testing::AssertionResult FileEndsWith(const std::string& path, const std::string& ending,
                                        double seconds) {
    // Reads the file afresh on each poll; a missing file reads as empty. Trailing white space is
    // dropped, so "%%EOF" also matches a file ending in "%%EOF" and a newline, and `ending` must
    // not itself end in white space.
    auto complete = [&] {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        return text.size() >= ending.size() &&
               text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    };
    return WaitUntil(complete, seconds, "the file " + path + " complete, ending in " + ending);
}

// A client at (10, 30) of 400 x 360 with extents 1, 1, 20, 5 gives an outer rectangle at (9, 10)
// of 402 x 385.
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
    // The tolerance is per channel and inclusive: for pure red, (231, 24, 24) matches and (230, 0,
    // 0) does not.
    return std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - b) <= 24;
}

bool WindowShowsPicture(unsigned long window, const Image& picture, int differentPixels) {
    const ScreenRect area = WindowRect(window);
    Focus(window);
    const Image screen = StillPicture(area);
    // The picture's place in the window is unknown, so it is tried at each height and at left
    // offsets up to 12. In a 400 x 300 window a 390 x 200 picture is tried at dy 0 to 100 and dx 0
    // to 10. A picture larger than the window is never compared, and the result is false.
    for (int dy = 0; dy + picture.height <= area.height; ++dy)
        for (int dx = 0; dx + picture.width <= area.width && dx <= 12; ++dx)
            if (CountDifferentPixels(Crop(screen, {dx, dy, picture.width, picture.height}),
                                     picture) <= differentPixels)
                return true;
    return false;
}

// The mean is taken over pixel indices within the image, so matches in columns 4 and 5 of one row
// give x = 4.5. With no match the outputs are left untouched.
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
    // The starting box is inside out, so the first match sets all four edges, and x1 still at -1
    // means that nothing matched.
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
    // Both edges are inclusive, hence the added one: columns 10 to 14 are 5 wide. A single stray
    // matching pixel is enough to stretch the box.
    box.width = x1 - x0 + 1;
    box.height = y1 - y0 + 1;
    return box;
}
