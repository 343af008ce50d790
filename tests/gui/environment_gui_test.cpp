// The real viewer against faults of its environment, each in a private X
// server: the X server killed under it (it ends at once with a message and a
// non-zero code), no home folder, a working folder it cannot write to, and a
// sound server that accepts connections but never answers (start-up and exit
// as without one). Each case ends with Escape and code 0 where the program
// can run at all.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/silent_socket.h"
#include "xharness/x_session.h"

#include <gtest/gtest.h>

#ifndef CATOPTRIX_VIEWER
#error "CATOPTRIX_VIEWER must name the viewer executable"
#endif

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the viewer with its standard error in `errorPath`; `prepare` runs in
// the child before the program (to change its environment, folder or user).
pid_t LaunchViewer(const std::string& errorPath, const std::function<void()>& prepare) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int out = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, STDERR_FILENO);
        dup2(out, STDOUT_FILENO);
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    prepare();
    execl(CATOPTRIX_VIEWER, CATOPTRIX_VIEWER, static_cast<char*>(nullptr));
    _exit(127);
}

class EnvironmentGui : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartXSession(&session, false)) << "Xvfb did not start";
        errorPath = session.runtimeDir + "/viewer-stderr.txt";
    }
    void TearDown() override {
        if (pid > 0 && IsRunning(pid)) KillProgram(pid);
        StopXSession(&session);
    }
    // Starts the viewer and waits for its main window.
    void Start(const std::function<void()>& prepare) {
        pid = LaunchViewer(errorPath, prepare);
        ASSERT_NE(WaitForWindow("Catoptrix", 60), 0u)
            << "no main window; the viewer said: " << ReadFile(errorPath);
    }
    // Escape in the main window ends the program at once with code 0.
    void EscapeEndsWithZero() {
        const unsigned long window = WaitForWindow("Catoptrix", 5);
        Xdotool("windowfocus --sync " + std::to_string(window));
        Xdotool("key Escape");
        int code = -1;
        ASSERT_TRUE(WaitForExit(pid, 10, &code)) << "still running after Escape";
        EXPECT_EQ(code, 0) << ReadFile(errorPath);
        pid = 0;
    }
    XSession session;
    std::string errorPath;
    pid_t pid = 0;
};

TEST_F(EnvironmentGui, TheXServerKilledUnderItEndsItAtOnceWithAMessageAndNonZero) {
    Start([] {});
    kill(session.serverPid, SIGKILL);
    waitpid(session.serverPid, nullptr, 0);
    session.serverPid = 0;
    int code = -1;
    ASSERT_TRUE(WaitForExit(pid, 10, &code)) << "the viewer hangs without its X server";
    pid = 0;
    EXPECT_GT(code, 0);
    EXPECT_LT(code, 128) << "ended by a signal, not by its own exit";
    EXPECT_NE(ReadFile(errorPath).find("X11"), std::string::npos) << ReadFile(errorPath);
}

TEST_F(EnvironmentGui, WithoutAHomeFolderItRunsAndEscapeEndsIt) {
    Start([] { unsetenv("HOME"); });
    EscapeEndsWithZero();
}

// As an ordinary user (root writes anywhere), in a folder that user cannot write to.
TEST_F(EnvironmentGui, InAReadOnlyWorkingFolderItRunsAndEscapeEndsIt) {
    const std::string folder = session.runtimeDir + "/read-only";
    ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    chmod(session.runtimeDir.c_str(), 0755);
    Start([folder] {
        if (chdir(folder.c_str()) != 0) _exit(126);
        unsetenv("XDG_RUNTIME_DIR");
        setenv("HOME", folder.c_str(), 1);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
    });
    EscapeEndsWithZero();
}

// A sound server that accepts connections and never answers.
TEST_F(EnvironmentGui, ASoundServerThatNeverAnswersDelaysNeitherStartNorExit) {
    const std::string path = session.runtimeDir + "/silent-sound-server";
    const int listener = ListenWithoutAnswering(path);
    ASSERT_GE(listener, 0) << "cannot listen on " << path;
    Start([path] { setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1); });
    EscapeEndsWithZero();
    close(listener);
}

}  // namespace
