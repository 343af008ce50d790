// A long session on the headless platform: a seeded storm of messages to every
// window the program has open (keys, characters and menu commands, bound and
// unbound; left drags across the edges of the drag bands; size messages of any
// size and type; moves; redraw requests; spot windows opened and closed by
// "Close", by the close box and by destruction), checked every 1,000 messages:
// no GL error in any context, no more rendering contexts than windows, a finite
// camera, the model as start-up left it and resident memory flat. Escape or
// "Exit" then ends the program with redraw requests still queued, and nothing
// draws after it.
//
// CATOPTRIX_SOAK_SEED replays a run (the seed of every run is printed);
// CATOPTRIX_SOAK_MESSAGES changes its length (20,000 by default).
#include <GL/gl.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_context.h"
#include "app/spot_window.h"
#include "app/win_main.h"
#include "model/model_state.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "spot/spot_view.h"
#include "tests/app_fixture.h"
#include "tests/resident_memory.h"
#include "view3d/camera.h"

namespace {

std::uint64_t SoakSeed() {
    if (const char* text = std::getenv("CATOPTRIX_SOAK_SEED"))
        return std::strtoull(text, nullptr, 0);
    std::random_device device;
    return (std::uint64_t(device()) << 32) | device();
}

long SoakMessages() {
    const char* text = std::getenv("CATOPTRIX_SOAK_MESSAGES");
    return text ? std::strtol(text, nullptr, 10) : 20000;
}

// Every GL error of the context, drained; GL_NO_ERROR when there was none.
GLenum FirstGLError(DeviceContext dc, RenderContext rc) {
    if (!MakeCurrent(dc, rc)) return GL_INVALID_OPERATION;
    GLenum first = GL_NO_ERROR;
    for (int i = 0; i < 32; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = error;
    }
    return first;
}

bool AllFinite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// The generator of the storm. Each Step posts one message (a drag posts its
// moves one Step at a time) or closes a window from outside; the queue is run
// every few Steps, so handlers meet both single messages and bursts.
class Storm {
  public:
    explicit Storm(std::uint64_t seed) : random(seed) {}

    void Step() {
        if (dragMovesLeft > 0) return DragMove();
        switch (Below(21)) {
            case 0:
            case 1:
            case 2: return Key();
            case 3:
            case 4:
            case 5: return Character();
            case 6:
            case 7: return Command();
            case 8:
            case 9: return StartDrag();
            case 10: return Resize();
            case 11: return SizeMessage();
            case 12: return Post(AnyWindow(), MsgMove, 0, MakeLParam(Below(1280), Below(1024)));
            case 13: return Post(AnyWindow(), MsgCommand, IDM_REDRAW, 0);
            case 14: return Post(AnyWindow(), MsgPaint, 0, 0);
            case 15: return Post(MainWindow, MsgCommand, Below(2) ? IDM_F1SPOT : IDM_F2SPOT, 0);
            case 16: return CloseAWindow();
            case 17:
                return Post(AnyWindow(), MsgMouseWheel, MakeWheelWParam(int(Below(1201)) - 600), 0);
            default: return SpotKey();
        }
    }

    // Every drawing state once, before the storm, within its first 1,000
    // messages: the GL driver compiles and keeps code for each state it meets,
    // and memory counts as flat only once each has been met.
    void Tour() {
        for (unsigned command : {IDM_F1SPOT, IDM_F2SPOT}) Post(MainWindow, MsgCommand, command, 0);
        for (unsigned flags = 0; flags < 32; ++flags) {
            for (unsigned key : {KeyF1, KeyF2, KeyF3, KeyF4})
                if (flags & (1u << (key - KeyF1))) Post(MainWindow, MsgKeyDown, key, 0);
            for (unsigned character : {'M', 'X', 'm', 'Y', 'Z', 'R'})
                Post(MainWindow, MsgChar, character, 0);
            quits += PumpMessages();
        }
        for (WindowHandle window : {F1SpotWindow, F2SpotWindow})
            for (unsigned key : {KeyUp, KeyDown, KeyUp}) Post(window, MsgKeyDown, key, 0);
        for (int side : {1, 2, 1600, 400}) {
            for (WindowHandle window : LiveWindows()) {
                ResizeHeadlessWindow(window, side, side);
                ++posted;
            }
            quits += PumpMessages();
        }
        Post(F1SpotWindow, MsgCommand, IDM_CLOSE, 0);
        Post(F2SpotWindow, MsgClose, 0, 0);
        quits += PumpMessages();
    }

    // Runs the queue now and then; a quit on the way is a failure of the run.
    void MaybePump() {
        if (Below(4) == 0) quits += PumpMessages();
    }

    long posted = 0;
    int quits = 0;

  private:
    unsigned Below(unsigned n) { return unsigned(random() % n); }

    void Post(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
        PostMessage(window, message, wParam, lParam);
        ++posted;
    }

    WindowHandle AnyWindow() {
        const std::vector<WindowHandle> live = LiveWindows();
        return live.empty() ? MainWindow : live[Below(unsigned(live.size()))];
    }

    WindowHandle AnyOtherWindow() {
        std::vector<WindowHandle> others;
        for (WindowHandle w : LiveWindows())
            if (w != MainWindow) others.push_back(w);
        return others.empty() ? nullptr : others[Below(unsigned(others.size()))];
    }

    // Any virtual key, bound or not, except Escape in the main window (it ends the run).
    void Key() {
        const WindowHandle window = AnyWindow();
        unsigned key = Below(256);
        if (window == MainWindow && key == KeyEscape) key = KeyF1;
        Post(window, MsgKeyDown, key, 0);
    }

    // Any character: ASCII, Latin-1 and a few beyond.
    void Character() {
        const unsigned character = Below(8) == 0 ? 0x100 + Below(0x2000) : Below(256);
        Post(AnyWindow(), MsgChar, character, 0);
    }

    // A command of the window's own menus (whatever they hold), the redraw
    // request, or a number no menu uses. "Exit" is kept for the end of the run.
    void Command() {
        const WindowHandle window = AnyWindow();
        std::vector<unsigned> commands = {IDM_REDRAW, 5 + Below(250), 256 + Below(0xFF00)};
        if (window->menu)
            for (const MenuPopup& popup : window->menu->popups)
                for (const MenuItem& item : popup.items)
                    if (!item.separator) commands.push_back(unsigned(item.command));
        unsigned command = commands[Below(unsigned(commands.size()))];
        if (window == MainWindow && command == IDM_EXIT) command = IDM_PRINT;
        Post(window, MsgCommand, command, 0);
    }

    // Up, Down and R (and now and then anything else) in a spot window.
    void SpotKey() {
        const WindowHandle window = AnyOtherWindow();
        if (!window) return Post(MainWindow, MsgCommand, IDM_F1SPOT + Below(2), 0);
        switch (Below(5)) {
            case 0:
            case 1: return Post(window, MsgKeyDown, KeyUp, 0);
            case 2:
            case 3: return Post(window, MsgKeyDown, KeyDown, 0);
            default: return Post(window, MsgChar, Below(2) ? 'R' : 'r', 0);
        }
    }

    // A press anywhere near the main window's drawing area, then moves that walk
    // in random steps, out of the bands and back in, then the release.
    void StartDrag() {
        dragX = int(Below(unsigned(MainWidth) + 40)) - 20;
        dragY = int(Below(unsigned(MainHeight) + 40)) - 20;
        dragMovesLeft = 1 + int(Below(40));
        Post(MainWindow, MsgLButtonDown, 0, Mouse());
    }

    void DragMove() {
        dragX += int(Below(41)) - 20;
        dragY += int(Below(41)) - 20;
        if (--dragMovesLeft > 0)
            Post(MainWindow, MsgMouseMove, 0, Mouse());
        else
            Post(MainWindow, MsgLButtonUp, 0, Mouse());
    }

    // Mouse positions are unsigned 16-bit halves: a pointer left of the window
    // arrives as a large x, as it would from the platform.
    LParam Mouse() const { return MakeLParam(unsigned(dragX), unsigned(dragY)); }

    int AnySide() {
        switch (Below(6)) {
            case 0: return 1;
            case 1: return 2;
            default: return 1 + int(Below(1600));
        }
    }

    // A real resize of the window's surface (1 x 1 up to 1600 x 1600).
    void Resize() {
        const WindowHandle window = AnyWindow();
        ResizeHeadlessWindow(window, AnySide(), AnySide());
        ++posted;
    }

    // A size message as a window manager might send it: restored, minimised or
    // maximised, with any size including 0 x 0 and 1 x 1.
    void SizeMessage() {
        static const unsigned types[] = {SizeRestored, SizeMinimized, SizeMaximized};
        const unsigned type = types[Below(3)];
        const unsigned side = Below(3);
        const unsigned width = side == 0 ? 0 : side == 1 ? 1 : Below(2000);
        const unsigned height = side == 0 ? 0 : side == 1 ? 1 : Below(2000);
        Post(AnyWindow(), MsgSize, type, MakeLParam(width, height));
    }

    // "Close", the close box, or destruction from outside.
    void CloseAWindow() {
        const WindowHandle window = AnyOtherWindow();
        if (!window) return Post(MainWindow, MsgCommand, IDM_F2SPOT - Below(2), 0);
        switch (Below(3)) {
            case 0: return Post(window, MsgCommand, IDM_CLOSE, 0);
            case 1: return Post(window, MsgClose, 0, 0);
            default:
                DestroyWindow(window);
                ++posted;
                return;
        }
    }

    std::mt19937_64 random;
    int dragX = 0, dragY = 0, dragMovesLeft = 0;
};

// Resident memory with both spot windows open and every window at a reference
// size: each context and surface holds memory of its own, a surface in
// proportion to its area, so only like is compared with like.
long ResidentInReferenceState() {
    SendMessage(MainWindow, MsgCommand, IDM_F1SPOT, 0);
    SendMessage(MainWindow, MsgCommand, IDM_F2SPOT, 0);
    for (WindowHandle window : LiveWindows()) {
        if (window == MainWindow)
            ResizeHeadlessWindow(window, 1000, 980);
        else
            ResizeHeadlessWindow(window, 64, 64);
    }
    PumpMessages();
    // Free pages that the allocator keeps between live blocks would make the
    // figure depend on the order of the storm's allocations; they go back first.
    malloc_trim(0);
    return ResidentKilobytes();
}

// The growth that a least-squares line through the readings gives from the
// first checkpoint to the last. The GL driver's pools make single readings
// jitter by two or three megabytes either way whatever the program does; a
// leak raises the line, jitter does not.
// Runs of 20,000 messages give trends of -2.8 to +2.4 MB with the driver's
// jitter when a dozen or more run side by side (56 fresh seeds; -1.2 to +1.5
// MB for 14 alone), so a 3 MB bound failed now and then under a full-width
// test run. The fault this guards against grew 20 MB every 1,000 messages,
// about 400 MB over a run: twice the jitter still catches it sixty times over.
constexpr double kResidentTrendLimitKilobytes = 6144;

double TrendOverRun(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = x.size();
    if (n < 3) return 0;
    double meanX = 0, meanY = 0;
    for (std::size_t i = 0; i < n; ++i) {
        meanX += x[i] / double(n);
        meanY += y[i] / double(n);
    }
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (x[i] - meanX) * (y[i] - meanY);
        sxx += (x[i] - meanX) * (x[i] - meanX);
    }
    return sxy / sxx * (x[n - 1] - x[0]);
}

// The checks of every 1,000 messages.
void CheckSession(const std::vector<unsigned char>& modelAtStart, long message) {
    SCOPED_TRACE("after " + std::to_string(message) + " messages");
    const PlatformResources counts = CountPlatformResources();
    EXPECT_LE(counts.contextsCreated - counts.contextsDeleted, counts.windowsAlive);
    EXPECT_EQ(FirstGLError(MainDC, MainRC), GLenum(GL_NO_ERROR)) << "main window";
    for (SpotWindowState* state : {&F1SpotState, &F2SpotState}) {
        if (!state->renderingContext) continue;
        EXPECT_EQ(FirstGLError(state->deviceContext, state->renderingContext), GLenum(GL_NO_ERROR))
            << (state == &F1SpotState ? "F1" : "F2");
    }
    MakeMainContextCurrent();
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    EXPECT_TRUE(AllFinite(projection, 16)) << "projection";
    EXPECT_TRUE(AllFinite(View.viewMatrix, 16)) << "view matrix";
    const double camera[] = {View.panX, View.panY, View.zoomHalfWidth, View.zoomRatio, View.aspect};
    EXPECT_TRUE(AllFinite(camera, 5)) << "pan, zoom or aspect";
    EXPECT_TRUE(AllFinite(observationPlaneZ, 3)) << "observation planes";
    EXPECT_EQ(FirstModelStateDifference(modelAtStart, ModelStateBytes()), "")
        << "the model changed";
}

TEST(Soak, TwentyThousandRandomMessagesLeaveTheProgramSoundAndEscapeStillEndsIt) {
    const std::uint64_t seed = SoakSeed();
    const long messages = SoakMessages();
    std::printf("soak seed %llu (replay with CATOPTRIX_SOAK_SEED=%llu), %ld messages\n",
                (unsigned long long)seed, (unsigned long long)seed, messages);
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));

    EnsureMainWindow();
    const std::vector<unsigned char> modelAtStart = ModelStateBytes();
    Storm storm(seed);
    storm.Tour();
    long residentAfterFirstThousand = 0, peakResident = 0;
    std::vector<double> checkpoints, residents;
    for (long checkpoint = 1000; storm.posted < messages; checkpoint += 1000) {
        while (storm.posted < checkpoint && storm.posted < messages) {
            storm.Step();
            storm.MaybePump();
        }
        storm.quits += PumpMessages();
        ASSERT_EQ(storm.quits, 0) << "the program asked to quit during the storm";
        CheckSession(modelAtStart, storm.posted);
        if (HasFailure()) break;
        const long resident = ResidentInReferenceState();
        if (checkpoint == 1000) residentAfterFirstThousand = resident;
        peakResident = std::max(peakResident, resident);
        checkpoints.push_back(double(storm.posted));
        residents.push_back(double(resident));
        if (std::getenv("CATOPTRIX_SOAK_VERBOSE"))
            std::printf("soak: %ld messages, resident %ld kB\n", storm.posted, resident);
    }
    const PlatformResources beforeEnd = CountPlatformResources();
    std::printf(
        "soak: %ld messages; resident %ld kB after the first 1,000, peak %ld kB, now %ld "
        "kB; %ld contexts created, %ld deleted; %d windows open\n",
        storm.posted, residentAfterFirstThousand, peakResident, ResidentKilobytes(),
        beforeEnd.contextsCreated, beforeEnd.contextsDeleted, beforeEnd.windowsAlive);
    const double growth = TrendOverRun(checkpoints, residents);
    std::printf("soak: resident memory trend over the run %+.0f kB\n", growth);
    if (!ResidentMemoryIsMeaningful())
        std::printf(
            "soak: resident memory not checked (the sanitizer's quarantine holds freed "
            "memory)\n");
    else
        EXPECT_LE(growth, kResidentTrendLimitKilobytes)
            << "resident memory grows with the number of messages (peak "
            << peakResident - residentAfterFirstThousand << " kB above the first 1,000)";

    // The end: Escape (or "Exit") first in the queue, redraw requests for every
    // window behind it. None of them may draw.
    const bool byEscape = seed % 2 == 0;
    if (byEscape)
        PostMessage(MainWindow, MsgKeyDown, KeyEscape, 0);
    else
        PostMessage(MainWindow, MsgCommand, IDM_EXIT, 0);
    for (int i = 0; i < 20; ++i) {
        for (WindowHandle window : LiveWindows()) {
            PostMessage(window, MsgCommand, IDM_REDRAW, 0);
            PostMessage(window, MsgPaint, 0, 0);
        }
    }
    const long swapsAtTheEnd = CountPlatformResources().swaps;
    EXPECT_EQ(RunMessageLoop(), 0) << (byEscape ? "Escape" : "Exit");
    const PlatformResources after = CountPlatformResources();
    EXPECT_EQ(after.swaps, swapsAtTheEnd) << "something drew after the end";
    EXPECT_EQ(after.windowsAlive, 0);
    EXPECT_EQ(after.contextsCreated, after.contextsDeleted);
    EXPECT_EQ(after.deviceContextsLive, 0);
    EXPECT_EQ(PumpMessages(), 0);
}

}  // namespace
