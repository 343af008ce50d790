// The Qt backend in a real X server: starts its own Xvfb, runs the demo program of the
// layer with Mesa's software renderer and drives it with xdotool. Checks placement and
// size (xwininfo), key-down and characters, a mouse press in client pixels, menu
// commands and the pixels of a root-window screenshot.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "xharness/x_session.h"

namespace {
// Runs the command through the shell and waits for it to end. Only its output comes back: the exit
// status is dropped, and a pipe that can't be opened reads as empty output.
std::string Capture(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The exec makes the shell replace itself with the command, so the returned pid is the one that
// later signals and waitpid must reach, with no shell in between.
pid_t Spawn(const std::string& command) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers and stdio
        // flushes the child copied from the test process.
        _exit(127);
    }
    return pid;
}

// Polls (with a generous deadline, not a timing check) until the predicate holds.
bool WaitFor(const std::function<bool()>& holds) { return PollUntil(holds, 15, 0.1); }

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

// Reads the number after the first occurrence of the label: stoi skips the blanks and stops at the
// first non-digit, so "Width: 400" gives 400. A missing label gives -1.
int Field(const std::string& info, const std::string& label) {
    const std::size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size()));
}

// A root-window screenshot as RGB rows, from ImageMagick's binary PPM.
struct Screenshot {
    int width = 0, height = 0;
    std::string rgb;
    // Three bytes a pixel, rows without padding: in a 1280-wide shot (230, 300) starts at byte
    // (300 * 1280 + 230) * 3 = 1152690. The pointer is into rgb, so it lasts only as long as the
    // Screenshot.
    const unsigned char* At(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(&rgb[(std::size_t(y) * width + x) * 3]);
    }
};

// For a wanted 255 a channel may be 248 to 255, for a wanted 0 it may be 0 to 7.
bool Near(const unsigned char* pixel, int r, int g, int b) {
    return std::abs(pixel[0] - r) < 8 && std::abs(pixel[1] - g) < 8 && std::abs(pixel[2] - b) < 8;
}

// GoogleTest builds a new fixture object for each test, so the session and the demo process are
// static to outlive them.
class DemoOnXvfb : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A display Xvfb picks itself and a private runtime folder (DISPLAY and
        // XDG_RUNTIME_DIR are set for the programs started here).
        ASSERT_TRUE(StartXSession(&session, false)) << "Xvfb did not start";
        env = "env ";
        log = session.runtimeDir + "/demo.log";
        demo = Spawn(env + "LIBGL_ALWAYS_SOFTWARE=1 " PLATFORM_DEMO " " + log + " 2>/dev/null");
        ASSERT_TRUE(WaitFor([] { return Log().find("client") != std::string::npos; })) << Log();
        ASSERT_TRUE(WaitFor([] { return !Window("Platform Demo").empty(); }));
        ASSERT_TRUE(WaitFor([] { return Near(Shoot("").At(230, 300), 0, 0, 255); }))
            << "the first frame never appeared";
    }
    // The pid check matters because kill(-1, ...) would signal every process this user may signal;
    // demo is -1 before the start and again once the Escape test has reaped it.
    static void TearDownTestSuite() {
        if (demo > 0) {
            kill(demo, SIGTERM);
            waitpid(demo, nullptr, 0);
        }
        StopXSession(&session);
    }

    // Reads the file afresh on each call, and gives an empty string while it does not exist yet,
    // so it can be polled.
    static std::string Log() {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The newlines on both sides demand a whole line, so "key 7" does not match "key 77". The
    // search covers the log from its start: a line already logged earlier matches at once.
    static bool Logged(const std::string& line) {
        return WaitFor([&] { return Log().find("\n" + line + "\n") != std::string::npos; });
    }
    // xdotool takes the title as a regular expression, hence the anchors. An empty result means no
    // such window yet; the newline is stripped so that the id can be put into a command line.
    static std::string Window(const std::string& title) {
        std::string id =
            Capture(env + "xdotool search --name '^" + title + "$' 2>/dev/null | head -n 1");
        while (!id.empty() && id.back() == '\n') id.pop_back();
        return id;
    }
    static Geometry GeometryOf(const std::string& id) {
        const std::string info = Capture(env + "xwininfo -id " + id);
        return Geometry{Field(info, "Absolute upper-left X:"),
                        Field(info, "Absolute upper-left Y:"), Field(info, "Width:"),
                        Field(info, "Height:")};
    }
    static void Xdotool(const std::string& arguments) {
        Capture(env + "xdotool " + arguments + " 2>&1");
    }
    // The screen, kept as <name>.png in the shot folder when named.
    static Screenshot Shoot(const std::string& name) {
        const std::string keep =
            name.empty() ? session.runtimeDir + "/shot.png" : ShotDirectory() + "/" + name + ".png";
        Capture(env + "import -window root " + keep);
        // The PPM is a short text header, then raw pixels; -depth 8 keeps one byte per channel.
        std::istringstream in(Capture("convert " + keep + " -depth 8 ppm:-"));
        Screenshot shot;
        std::string magic;
        int maximum = 0;
        in >> magic >> shot.width >> shot.height >> maximum;
        // Exactly one whitespace byte ends the header. Skipping more could eat pixels whose value
        // happens to be a blank or newline.
        in.get();
        shot.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return shot;
    }

    // Chooses item `item` of menu `menu` (both from 0) by keyboard: Alt, Right
    // along the bar, Down into the menu, Down to the item, Return.
    static void ChooseMenu(int menu, int item) {
        // The first Down opens the menu on its item 0, so (0, 0) sends "alt Down Return" and (1,
        // 0) sends "alt Right Down Return".
        std::string keys = "alt";
        for (int i = 0; i < menu; ++i) keys += " Right";
        keys += " Down";
        for (int i = 0; i < item; ++i) keys += " Down";
        Xdotool("key --delay 120 " + keys + " Return");
    }

    static XSession session;
    static std::string env, log;
    static pid_t demo;
};
XSession DemoOnXvfb::session;
std::string DemoOnXvfb::env, DemoOnXvfb::log;
pid_t DemoOnXvfb::demo = -1;

}  // namespace

// The tests run in the order written, each on the state the previous one left.
TEST_F(DemoOnXvfb, TheWindowLandsWherePlacedWithTheAskedSizeAndAClientAreaUnderTheMenuBar) {
    const Geometry frame = GeometryOf(Window("Platform Demo"));
    EXPECT_EQ(frame.x, 30);
    EXPECT_EQ(frame.y, 10);
    EXPECT_EQ(frame.width, 400);
    EXPECT_EQ(frame.height, 400);
    EXPECT_NE(Log().find("screen 1280 1024"), std::string::npos);
    // The trailing space ends the number, so a width of 4000 would not match.
    EXPECT_NE(Log().find("size 0 400 "), std::string::npos) << Log();
    const Screenshot shot = Shoot("demo_start");
    ASSERT_EQ(shot.width, 1280);
    EXPECT_TRUE(Near(shot.At(230, 300), 0, 0, 255)) << "the drawing area is cleared to blue";
    EXPECT_TRUE(Near(shot.At(600, 600), 0, 0, 0)) << "the root stays black";
}

TEST_F(DemoOnXvfb, TypedKeysArriveAsKeyDownAndAsCharactersThatKeepTheirCase) {
    // x is 100 - 30 = 70; y is 200 - 10 = 190, and the expected 171 leaves 19 pixels for the menu
    // bar.
    Xdotool("mousemove 100 200 click 1");
    EXPECT_TRUE(Logged("down 70 171"))
        << "client pixels: screen (100, 200) minus origin (30, 10) and menu bar\n"
        << Log();
    Xdotool("key M");
    EXPECT_TRUE(Logged("key 77"));
    EXPECT_TRUE(Logged("char 77"));
    // The key lines carry key codes, 112 for F1 and 38 for Up, while the char lines carry the
    // character itself: 77 for M, 109 for m.
    Xdotool("key m F1 Up");
    EXPECT_TRUE(Logged("char 109"));
    EXPECT_TRUE(Logged("key 112"));
    EXPECT_TRUE(Logged("key 38"));
}

TEST_F(DemoOnXvfb, AMenuItemChosenByKeyboardPostsItsCommandAndTheRedrawShows) {
    ChooseMenu(0, 0);  // File > "Green"
    EXPECT_TRUE(Logged("command 2")) << Log();
    // The command is logged independently of the repaint reaching the screen, so the pixel is
    // polled too.
    EXPECT_TRUE(WaitFor([] { return Near(Shoot("").At(230, 300), 0, 255, 0); }))
        << "the command redrew the area green";
    Shoot("demo_green");
}

TEST_F(DemoOnXvfb, ASecondTopmostWindowOpensAtItsPlaceAndKeysStillReachTheProgram) {
    ChooseMenu(1, 0);  // Windows > "Topmost"
    EXPECT_TRUE(Logged("command 3")) << Log();
    ASSERT_TRUE(WaitFor([] { return !Window("Demo Topmost").empty(); }));
    // The window can be found by title before it has its final size, so the width is awaited
    // before the geometry is compared.
    ASSERT_TRUE(WaitFor([] { return GeometryOf(Window("Demo Topmost")).width == 300; }));
    const Geometry second = GeometryOf(Window("Demo Topmost"));
    EXPECT_EQ(second.x, 700);
    EXPECT_EQ(second.y, 100);
    EXPECT_EQ(second.width, 300);
    EXPECT_EQ(second.height, 300);
    Xdotool("key x");
    EXPECT_TRUE(Logged("char 120")) << "no focus loop swallows the keys";
}

TEST_F(DemoOnXvfb, EscapeEndsTheMessageLoopWithCodeZero) {
    Xdotool("mousemove 100 200 click 1");
    Xdotool("key Escape");
    EXPECT_TRUE(Logged("quit 0")) << Log();
    int status = -1;
    // With WNOHANG waitpid returns 0 while the demo still runs, so a demo that hangs fails at the
    // deadline instead of blocking the test.
    ASSERT_TRUE(WaitFor([&] { return waitpid(demo, &status, WNOHANG) == demo; }));
    // The process is reaped and its pid may be reused, so the teardown must not signal it.
    demo = -1;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DesktopBackend, SaysNoDisplayAndExitsNonZeroInsteadOfAborting) {
    const struct {
        const char* environment;
        const char* says;
    } cases[] = {{"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "no display"},
                 {"env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97", "cannot be reached"}};
    for (const auto& c : cases) {
        // Capture returns only output, so the shell prints the demo's exit status into it, and
        // 2>&1 brings in the error message.
        const std::string output =
            Capture(std::string(c.environment) + " " PLATFORM_DEMO " /dev/null 2>&1; echo exit=$?");
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_NE(output.find("exit=1"), std::string::npos) << output;
    }
}
