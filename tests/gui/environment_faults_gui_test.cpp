// The real viewer started where it cannot work: a display that cannot be reached in
// each form of its name, or a display without OpenGL. Each gives one clear message and
// a non-zero exit, never Qt's abort; the report tool, which needs no GL, still works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/gui/viewer_session.h"

#ifndef CATOPTRIX_REPORT
#error "CATOPTRIX_REPORT must name the report tool"
#endif

namespace {

struct DisplayCase {
    const char* name;
    const char*
        environment;   // assignments for env(1), after DISPLAY and WAYLAND_DISPLAY are cleared
    const char* says;  // part of the one line the viewer prints
};

class UnreachableDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(UnreachableDisplay, SaysSoInOneLineAndExitsWithOne) {
    const DisplayCase c = GetParam();
    // No runtime folder of the caller's: the Wayland cases look in an empty one,
    // of this process's own (the cases run side by side, each in its own process).
    const std::string runtime = ScratchDirectory() + "/empty-runtime";
    RunCapture("mkdir -p " + runtime);
    const std::string output = RunCapture(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=" + runtime + " " +
        c.environment + " " CATOPTRIX_VIEWER " 2>&1; echo exit=$?");
    const std::string printed = output.substr(0, output.rfind("exit="));
    EXPECT_NE(output.find("exit=1\n"), std::string::npos) << output;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << output;
    EXPECT_NE(printed.find(c.says), std::string::npos) << output;
    EXPECT_EQ(printed.find("Reinstalling"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UnreachableDisplay,
    ::testing::Values(
        DisplayCase{"TcpPortWithNoServer", "DISPLAY=localhost:999", "cannot be reached"},
        DisplayCase{"LostSshForwarding", "DISPLAY=localhost:10.0", "SSH"},
        DisplayCase{"UnixSocketWithNoServer", "DISPLAY=unix:999", "cannot be reached"},
        DisplayCase{"NotADisplayName", "DISPLAY=garbage", "not an X display name"},
        DisplayCase{"WaylandWithNoCompositor", "WAYLAND_DISPLAY=catoptrix-none",
                    "no compositor listens"},
        DisplayCase{"WaylandPluginWithNoCompositor",
                    "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=catoptrix-none",
                    "no compositor listens"},
        DisplayCase{"NoDisplayAtAll", "", "DISPLAY is not set"}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

#if defined(__SANITIZE_ADDRESS__)
// A GL driver that Mesa loads and then gives up on is unloaded again with what it
// allocated still held; with its module gone, the leak checker can name no library
// to suppress. The leak check is left off for these runs only: what they test is
// the box and the exit code, and every other run of the viewer keeps it.
#define WITHOUT_LEAK_CHECK "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
#else
#define WITHOUT_LEAK_CHECK ""
#endif

struct GLCase {
    const char* name;
    const char* variable;
    const char* value;
};

class WithoutOpenGL : public ::testing::TestWithParam<GLCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(StartXSession(&session, true)) << "Xvfb did not start"; }
    void TearDown() override {
        unsetenv(GetParam().variable);
        StopXSession(&session);
    }
    XSession session;
};

TEST_P(WithoutOpenGL, ABoxSaysWhatIsMissingAndTheViewerExitsWithOne) {
    const GLCase c = GetParam();
    setenv(c.variable, c.value, 1);
    // The viewer runs in the background so that its standard error is read whole
    // while the box is answered here.
    std::string output;
    std::thread viewer([&output] {
        output = RunCapture(WITHOUT_LEAK_CHECK "LIBGL_ALWAYS_SOFTWARE=1 " CATOPTRIX_VIEWER
                                               " 2>&1; echo exit=$?");
    });
    const unsigned long box = WaitForWindow("Error", 60);
    EXPECT_NE(box, 0u) << c.name;
    if (box) {
        DrawnWindow(box, std::string("no_gl_") + c.name);
        EXPECT_TRUE(FindWindows("Catoptrix").empty()) << "no black main window";
        Focus(box);
        PressKeys("Return");
    }
    viewer.join();
    EXPECT_NE(output.find("exit=1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("OpenGL is not available"), std::string::npos) << output;
    EXPECT_NE(output.find("libgl1-mesa-dri"), std::string::npos) << output;

    // The report computes everything without GL, and draws the pictures that need none.
    const std::string report = RunCapture(CATOPTRIX_REPORT " --json 2>&1; echo exit=$?");
    EXPECT_NE(report.find("exit=0\n"), std::string::npos) << report;
    EXPECT_EQ(report.front(), '{') << report;
    const std::string pictures = ShotDirectory() + "/no_gl_pictures_" + c.name;
    RunCapture("rm -rf " + pictures + " && mkdir -p " + pictures +
               " && " CATOPTRIX_REPORT " --quiet --png " + pictures + " >/dev/null 2>&1");
    EXPECT_NE(RunCapture("ls " + pictures).find(".png"), std::string::npos) << pictures;
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, WithoutOpenGL,
    ::testing::Values(GLCase{"NoDriverFolder", "LIBGL_DRIVERS_PATH", "/nonexistent"},
                      GLCase{"BogusGalliumDriver", "GALLIUM_DRIVER", "bogus"},
                      GLCase{"NoQtGLIntegration", "QT_XCB_GL_INTEGRATION", "none"},
                      // Mesa then reports OpenGL 1.0, older than the drawing needs.
                      GLCase{"OpenGLOlderThan11", "MESA_GL_VERSION_OVERRIDE", "1.0"}),
    [](const ::testing::TestParamInfo<GLCase>& info) { return std::string(info.param.name); });

}  // namespace
