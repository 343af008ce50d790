// The real viewer in its own X server under 2,000 events of real input from a
// seeded generator: keys bound and unbound, characters, left drags over the
// view (from where no spot window covers it) and across its edges, both spot
// windows opened from the menu and closed by "Close", Up, Down and R in them.
// Resident memory and the X windows of the session are measured before, halfway
// and after; the view still answers, and Escape then ends the program with code 0
// within a second.
// Every run prints its seed; CATOPTRIX_GUI_SOAK_SEED replays it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gui/viewer_session.h"

namespace {

long ResidentKilobytesOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Every window the X server holds (the viewer's, the window manager's frames).
int XWindowCount() {
    std::istringstream tree(RunCapture("xwininfo -root -tree 2>/dev/null"));
    int count = 0;
    for (std::string line; std::getline(tree, line);)
        if (line.find("0x") != std::string::npos) ++count;
    return count;
}

// One line of the viewer's resource log.
struct ResourceLine {
    bool found = false;
    int windows = 0;
    long contextsLive = 0, contextsCreated = 0, contextsDeleted = 0;
};

ResourceLine ReadResourceLine(const std::string& path, const std::string& moment) {
    std::ifstream log(path);
    ResourceLine line;
    for (std::string text; std::getline(log, text);) {
        std::istringstream fields(text);
        std::string name, word;
        fields >> name;
        if (name != moment) continue;
        line.found = true;
        while (fields >> word) {
            if (word == "windows")
                fields >> line.windows;
            else if (word == "contexts-live")
                fields >> line.contextsLive;
            else if (word == "contexts-created")
                fields >> line.contextsCreated;
            else if (word == "contexts-deleted")
                fields >> line.contextsDeleted;
        }
    }
    return line;
}

bool Contains(const ScreenRect& rect, int x, int y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// The open spot windows on the screen, each with the frame the window manager
// put around it.
std::vector<ScreenRect> SpotWindowRects() {
    std::vector<ScreenRect> rects;
    for (const char* title : {"F1 Spot Diagram", "F2 Spot Diagram"})
        for (unsigned long window : FindWindows(title))
            rects.push_back(OuterRect(window, WindowRect(window)));
    return rects;
}

const char* const kKeys[] = {"Left", "Right", "Up",      "Down",   "F1", "F2", "F3", "F4",
                             "M",    "m",     "X",       "x",      "Y",  "y",  "Z",  "z",
                             "r",    "Home",  "c",       "a",      "q",  "1",  "F5", "F12",
                             "Tab",  "space", "Page_Up", "Insert", "R",  "b"};

class SoakGui : public ::testing::Test {
  protected:
    void TearDown() override { StopViewer(&run); }

    // `count` key presses to the window that has the focus, in one xdotool call.
    int Keys(std::mt19937& random, int count) {
        std::string keys;
        for (int i = 0; i < count; ++i)
            keys += std::string(" ") + kKeys[random() % (sizeof kKeys / sizeof kKeys[0])];
        Xdotool("key --delay 2" + keys);
        return count;
    }

    // A left drag of `steps` moves that starts in the view, 20 pixels or more
    // inside its edges and on a part no spot window covers, and wanders in
    // random steps, sometimes out of it and back (the view keeps the pointer
    // while the button is down). The spot windows stay above the main window
    // and may lie over its view: a press there is theirs, and on a menu bar it
    // opens the menu, whose items the release and the keys that follow choose
    // (a modal "Print" dialog, a "Close"), which is no storm of the view.
    int Drag(std::mt19937& random, int steps) {
        const ScreenRect view = DrawingArea(run.mainWindow);
        const std::vector<ScreenRect> covers = SpotWindowRects();
        int x = 0, y = 0;
        do {
            x = view.x + 20 + int(random() % unsigned(view.width - 40));
            y = view.y + 20 + int(random() % unsigned(view.height - 40));
        } while (std::any_of(covers.begin(), covers.end(),
                             [&](const ScreenRect& r) { return Contains(r, x, y); }));
        std::string command =
            "mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
        for (int i = 0; i < steps; ++i) {
            x += int(random() % 81) - 40;
            y += int(random() % 81) - 40;
            command += " mousemove " + std::to_string(x) + " " + std::to_string(y);
        }
        Xdotool(command + " mouseup 1");
        return steps + 2;
    }

    int SpotWindows(std::mt19937& random) {
        const bool f1 = random() % 2;
        const std::string title = f1 ? "F1 Spot Diagram" : "F2 Spot Diagram";
        const std::vector<unsigned long> open = FindWindows(title);
        if (open.empty()) {
            EXPECT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, f1 ? kF1SpotItem : kF2SpotItem))
                << "Windows > " << title;
            return 4;
        }
        Focus(open[0]);
        const char* spotKeys[] = {"Up", "Down", "Up", "R"};
        std::string keys;
        for (int i = 0; i < 10; ++i) keys += std::string(" ") + spotKeys[random() % 4];
        Xdotool("key --delay 2" + keys);
        if (random() % 2) {
            EXPECT_TRUE(ChooseMenu(open[0], kFileMenu, kSpotCloseItem)) << title << " File > Close";
        }
        Focus(run.mainWindow);
        return 14;
    }

    // Resident memory at a quiet moment: both spot windows closed, the main
    // window focused and its picture still.
    long SettledResident() {
        for (const char* title : {"F1 Spot Diagram", "F2 Spot Diagram"}) {
            for (unsigned long w : FindWindows(title))
                EXPECT_TRUE(ChooseMenu(w, kFileMenu, kSpotCloseItem)) << title << " File > Close";
            EXPECT_TRUE(WaitForNoWindow(title));
        }
        Focus(run.mainWindow);
        StillPicture(run.client);
        return ResidentKilobytesOf(run.pid);
    }

    ViewerRun run;
};

TEST_F(SoakGui, TwoThousandEventsLeaveMemoryAndWindowsFlatAndEscapeEndsItInASecond) {
    const char* given = std::getenv("CATOPTRIX_GUI_SOAK_SEED");
    const unsigned seed =
        given ? unsigned(std::strtoul(given, nullptr, 0)) : std::random_device()();
    std::printf("GUI soak seed %u (replay with CATOPTRIX_GUI_SOAK_SEED=%u)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    // The viewer appends what it holds of the platform at its first frame and at
    // its end: the rendering contexts it holds are read from there.
    char logName[] = "/tmp/catoptrix-soak-resources-XXXXXX";
    const int logFd = mkstemp(logName);
    ASSERT_GE(logFd, 0);
    close(logFd);
    const std::string resourceLog = logName;
    setenv("CATOPTRIX_RESOURCE_LOG", resourceLog.c_str(), 1);
    // The software renderer starts a thread per core, and every thread's first
    // allocation opens an arena of its own: pinned, the resident figures below
    // mean the same on a 2-core machine and a 64-core one.
    setenv("LP_NUM_THREADS", "4", 1);
    StartViewer(&run, true);
    unsetenv("LP_NUM_THREADS");
    unsetenv("CATOPTRIX_RESOURCE_LOG");
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    // One round of everything first, so that what is built once (the spot
    // windows' first opening, the menus' popups) is in the "before" figures.
    ChooseMenu(run.mainWindow, kWindowsMenu, kF1SpotItem);
    ChooseMenu(run.mainWindow, kWindowsMenu, kF2SpotItem);
    for (const char* title : {"F1 Spot Diagram", "F2 Spot Diagram"}) {
        for (unsigned long w : FindWindows(title)) ChooseMenu(w, kFileMenu, kSpotCloseItem);
        EXPECT_TRUE(WaitForNoWindow(title));
    }
    Focus(run.mainWindow);
    StillPicture(run.client);
    const long residentBefore = ResidentKilobytesOf(run.pid);
    const int windowsBefore = XWindowCount();

    const auto start = std::chrono::steady_clock::now();
    int events = 0;
    long residentHalfway = 0;
    while (events < 2000) {
        ASSERT_TRUE(IsRunning(run.pid)) << "ended after " << events << " events";
        switch (random() % 4) {
            case 0:
            case 1: events += Keys(random, 40); break;
            case 2: events += Drag(random, 20); break;
            default: events += SpotWindows(random); break;
        }
        if (residentHalfway == 0 && events >= 1000) residentHalfway = SettledResident();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long residentAfter = SettledResident();
    const int windowsAfter = XWindowCount();
    std::printf(
        "GUI soak: %d events in %.1f s; resident %ld kB before, %ld kB halfway, %ld kB after; "
        "X windows %d before, %d after\n",
        events, seconds, residentBefore, residentHalfway, residentAfter, windowsBefore,
        windowsAfter);
    EXPECT_EQ(windowsAfter, windowsBefore) << "X windows left behind";
    // The first thousand events meet states for the first time, and Qt and the GL
    // driver keep something of each (runs here grow 3 to 9 MB over them, more on
    // a busy machine); the second thousand meet the same states again, so a
    // steady program stays flat over them. The faults this guards against grew
    // by tens of megabytes, about evenly over the run.
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized viewer's quarantine keeps freed memory resident on purpose;
    // leaks are its leak check's to find, at the exit below.
    std::printf("GUI soak: resident memory not checked under AddressSanitizer\n");
#else
    EXPECT_LE(residentAfter - residentHalfway, 4096) << "resident memory grew in the second half";
    EXPECT_LE(residentAfter - residentBefore, 16384) << "resident memory grew";
#endif

    // The view still answers, and Escape ends the program at once.
    PressKeys("Home");
    const Image before = StillPicture(run.client, "soak-after-home");
    PressKeys("Right", 10);
    EXPECT_GT(CountDifferentPixels(ChangedPicture(before, run.client), before), 200);
    const auto escape = std::chrono::steady_clock::now();
    PressKeys("Escape");
    int code = -1;
    ASSERT_TRUE(WaitForExit(run.pid, 10, &code)) << "Escape did not end the program";
    const double toExit =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - escape).count();
    std::printf("GUI soak: exit %.2f s after Escape\n", toExit);
    run.pid = 0;
    EXPECT_EQ(code, 0);
    EXPECT_LT(toExit, 1.0);

    // With the spot windows closed again, the viewer holds what it held at its
    // first frame: its one window with one rendering context, however many
    // contexts the storm's resizes and openings made and deleted.
    const ResourceLine atFirstFrame = ReadResourceLine(resourceLog, "first-frame");
    const ResourceLine atExit = ReadResourceLine(resourceLog, "exit");
    unlink(resourceLog.c_str());
    std::printf(
        "GUI soak: rendering contexts live %ld at the first frame, %ld at the end; "
        "%ld created and %ld deleted in all\n",
        atFirstFrame.contextsLive, atExit.contextsLive, atExit.contextsCreated,
        atExit.contextsDeleted);
    ASSERT_TRUE(atFirstFrame.found && atExit.found) << "no resource log in " << resourceLog;
    EXPECT_EQ(atExit.windows, atFirstFrame.windows);
    EXPECT_EQ(atExit.contextsLive, atFirstFrame.contextsLive) << "rendering contexts kept";
    EXPECT_GT(atExit.contextsCreated, atFirstFrame.contextsCreated);
}

}  // namespace
