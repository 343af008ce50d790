// The X server, process and screenshot plumbing behind the end-to-end tests.
// Xvfb picks its own free display (-displayfd), so parallel runs never clash.
#include "xharness/x_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

// Runs end-to-end tests against a private X server by forking child processes, calling
// command-line tools through the shell and parsing what they print or write. StartXSession has to
// come first: it puts DISPLAY and XDG_RUNTIME_DIR into this process's environment, where later
// launches and tool calls pick them up. Waits for windows and exits share PollUntil. Pictures pass
// through a PPM file in the scratch folder, which ReadPpm loads into an Image for cropping and
// counting.
int launchedPrograms = 0;
std::map<pid_t, std::string> errorLogs;  // launched program -> its error output

// The end of what a launched program wrote to its error output, on ours.
void PrintErrorLogOf(pid_t pid) {
    const auto log = errorLogs.find(pid);
    if (log == errorLogs.end()) return;
    std::ifstream in(log->second);
    std::deque<std::string> tail;
    for (std::string line; std::getline(in, line);) {
        tail.push_back(line);
        // The 81st line pushes out the first, so memory stays bounded however long the log is.
        if (tail.size() > 80) tail.pop_front();
    }
    if (tail.empty()) return;
    std::fprintf(stderr, "--- the end of %s ---\n", log->second.c_str());
    for (const std::string& line : tail) std::fprintf(stderr, "%s\n", line.c_str());
}

// Starts argv with its output silenced, or with its error output in
// `errorLog` when one is named.
pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1,
            const std::string& errorLog = std::string()) {
    // The parent returns here with the child's pid, or -1 when fork failed; everything below runs
    // in the child.
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Child: silence the output unless it is the descriptor we hand over.
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    if (!errorLog.empty()) {
        // If the log cannot be opened, the error output stays on /dev/null. The copy made by dup2
        // does not inherit O_CLOEXEC, so it survives the exec.
        const int log = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log >= 0) dup2(log, STDERR_FILENO);
    }
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when the exec failed. _exit skips the atexit handlers copied by fork; with
    // exit, the one from ScratchDirectory would delete the folder the parent still uses.
    _exit(127);
}

// The steady clock keeps PollUntil's deadlines right when the system time is changed.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool ReadPpm(const std::string& path, Image* image) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    int w = 0, h = 0, maxValue = 0;
    // A maximum of 255 means one byte per channel, the layout Image expects; callers get it by
    // passing -depth 8 to ImageMagick.
    bool ok = fscanf(f, "P6 %d %d %d", &w, &h, &maxValue) == 3 && maxValue == 255;
    fgetc(f);  // the single whitespace after the header
    if (ok) {
        image->width = w;
        image->height = h;
        image->rgb.resize(size_t(w) * h * 3);
        // The size is already set when the data falls short, so only the return value tells a full
        // picture from a partial one.
        ok = fread(image->rgb.data(), 1, image->rgb.size(), f) == image->rgb.size();
    }
    fclose(f);
    return ok;
}

}  // namespace

bool StartXSession(XSession* session, bool withWindowManager, const std::string& screen) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/catoptrix-gui-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    // Recorded before the later steps can fail, so StopXSession can remove the folder after a
    // failed start too.
    session->runtimeDir = pattern;
    setenv("XDG_RUNTIME_DIR", session->runtimeDir.c_str(), 1);
    int fds[2];
    if (pipe(fds) != 0) return false;
    session->serverPid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                screen + "x24", "-nolisten", "tcp", "-noreset"},
                               fds[1]);
    // The parent must drop its write end: otherwise the read below would never see end of file,
    // and would hang, if Xvfb died before reporting a display.
    close(fds[1]);
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    session->display = ":" + number;
    setenv("DISPLAY", session->display.c_str(), 1);
    if (withWindowManager) {
        session->windowManagerPid = Spawn({"openbox"});
        // openbox names its check window on the root once it manages the screen.
        PollUntil(
            [] {
                return RunCapture("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                           .find("window id") != std::string::npos;
            },
            10, 0.05);
    }
    return true;
}

void StopXSession(XSession* session) {
    if (session->windowManagerPid > 0) KillProgram(session->windowManagerPid);
    if (session->serverPid > 0) KillProgram(session->serverPid);
    // Cleared pids and an empty folder name make a second call do nothing, rather than kill a
    // process that has since been given the same pid.
    session->windowManagerPid = session->serverPid = 0;
    if (!session->runtimeDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(session->runtimeDir, ignored);
        session->runtimeDir.clear();
    }
}

pid_t LaunchProgram(const std::string& path, const std::vector<std::string>& arguments) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The program's error output goes to a file in the session's runtime
    // folder, so that a run which ends badly (a sanitizer's report, a fatal
    // message) can say why in the test's output.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string errorLog;
    if (runtime && *runtime)
        errorLog =
            std::string(runtime) + "/program-" + std::to_string(++launchedPrograms) + ".stderr";
    const pid_t pid = Spawn(argv, -1, errorLog);
    // A pid that the system hands out again replaces the older entry. A failed exec still gets
    // here with a valid pid and shows up later as exit code 127.
    if (pid > 0 && !errorLog.empty()) errorLogs[pid] = errorLog;
    return pid;
}

bool WaitForExit(pid_t pid, double seconds, int* exitCode) {
    bool ended = false, gone = false;
    PollUntil(
        [&] {
            int status = 0;
            // With WNOHANG this returns 0 while the child runs, its pid once it has ended and -1
            // if there is no such child. Success also reaps the child, so its status can be
            // fetched only once.
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                ended = true;
                // Deaths by signal are non-zero too, such as 128 + 11 = 139 for a segmentation
                // fault, so they print their log as well.
                if (*exitCode != 0) PrintErrorLogOf(pid);
            }
            gone = r < 0;  // not our child (any more): nothing to wait for
            return ended || gone;
        },
        seconds);
    // PollUntil's own result would not do, as it is also true when the child is gone; exitCode is
    // left untouched in that case.
    return ended;
}

void KillProgram(pid_t pid) {
    // For kill, 0 means the caller's own process group and -1 every process it may signal, so
    // neither must get through.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
}

bool IsRunning(pid_t pid) {
    int status;
    // If the child has ended, this call reaps it, and a later WaitForExit can no longer get its
    // exit code.
    return waitpid(pid, &status, WNOHANG) == 0;
}

std::string RunCapture(const std::string& command) {
    std::string out;
    // The exit status is not passed on, so a command that fails silently looks the same as one
    // with nothing to print.
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

std::string Xdotool(const std::string& arguments) {
    return RunCapture("xdotool " + arguments + " 2>/dev/null");
}

std::vector<unsigned long> FindWindows(const std::string& name) {
    std::vector<unsigned long> ids;
    // xdotool takes the name as a regular expression; the anchors make it match the whole title.
    // The name sits inside single quotes in a shell command, so it must not contain one.
    std::istringstream lines(Xdotool("search --onlyvisible --name '^" + name + "$'"));
    unsigned long id;
    while (lines >> id) ids.push_back(id);
    return ids;
}

unsigned long WaitForWindow(const std::string& name, double seconds) {
    unsigned long window = 0;
    PollUntil(
        [&] {
            const std::vector<unsigned long> ids = FindWindows(name);
            if (!ids.empty()) window = ids.front();
            return window != 0;
        },
        seconds, 0.05);
    return window;
}

ScreenRect WindowRect(unsigned long window) {
    ScreenRect r;
    std::istringstream lines(RunCapture("xwininfo -id " + std::to_string(window)));
    std::string line;
    // The leading blank in each pattern skips the indentation. When no line matches, the rectangle
    // stays all zero.
    while (std::getline(lines, line)) {
        int v;
        if (sscanf(line.c_str(), " Absolute upper-left X: %d", &v) == 1) r.x = v;
        if (sscanf(line.c_str(), " Absolute upper-left Y: %d", &v) == 1) r.y = v;
        if (sscanf(line.c_str(), " Width: %d", &v) == 1) r.width = v;
        if (sscanf(line.c_str(), " Height: %d", &v) == 1) r.height = v;
    }
    return r;
}

Image TakeScreenshot(const std::string& pngPath) {
    Image image;
    const std::string ppm = ScratchDirectory() + "/last.ppm";
    RunCapture("import -window root -depth 8 ppm:" + ppm + " 2>/dev/null");
    ReadPpm(ppm, &image);
    if (!pngPath.empty()) RunCapture("convert " + ppm + " " + pngPath + " 2>/dev/null");
    return image;
}

bool ReadImageFile(const std::string& path, Image* image) {
    const std::string ppm = ScratchDirectory() + "/read.ppm";
    RunCapture("convert '" + path + "' -depth 8 -alpha off ppm:" + ppm + " 2>/dev/null");
    return ReadPpm(ppm, image);
}

Image Crop(const Image& image, const ScreenRect& rect) {
    Image out;
    // Clips to the image: x = -10 with width 50 gives x0 = 0 and x1 = 40, so the result is 40
    // wide, not 50.
    int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.width, image.width);
    int y1 = std::min(rect.y + rect.height, image.height);
    if (x1 <= x0 || y1 <= y0) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.rgb.resize(size_t(out.width) * out.height * 3);
    for (int y = y0; y < y1; ++y)
        memcpy(&out.rgb[(size_t(y - y0) * out.width) * 3], image.At(x0, y), size_t(out.width) * 3);
    return out;
}

int CountColour(const Image& image, int r, int g, int b, int tolerance) {
    int n = 0;
    // The bytes are widened to int before subtracting, so differences may be negative. With r =
    // 200 and tolerance 24, red from 176 to 224 passes, both ends included.
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        if (std::abs(image.rgb[i] - r) <= tolerance &&
            std::abs(image.rgb[i + 1] - g) <= tolerance &&
            std::abs(image.rgb[i + 2] - b) <= tolerance)
            ++n;
    return n;
}

int CountNonBlack(const Image& image) {
    int n = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        if (image.rgb[i] > 24 || image.rgb[i + 1] > 24 || image.rgb[i + 2] > 24) ++n;
    return n;
}

int CountDifferentPixels(const Image& a, const Image& b) {
    // Images of different size count as wholly different: 10x10 against 10x20 gives 100 + 200 =
    // 300.
    if (a.width != b.width || a.height != b.height) return a.width * a.height + b.width * b.height;
    int n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        if (memcmp(&a.rgb[i], &b.rgb[i], 3) != 0) ++n;
    return n;
}

// The screen grabs and conversions that tests only read back live in a folder
// of this process's own: the GUI test programs run side by side, and a shared
// file would hand one of them another X server's screen.
std::string ScratchDirectory() {
    static std::string dir = [] {
        char name[] = "/tmp/catoptrix-gui-scratch-XXXXXX";
        const char* made = mkdtemp(name);
        // The fallback folder holds shots meant to be kept, so it is not registered for removal.
        std::string d = made ? made : ShotDirectory();
        if (made) {
            // atexit takes a plain function that cannot capture, hence the static copy. It is
            // constructed before the handler is registered, so it is destroyed only after the
            // handler has run.
            static std::string toRemove = d;
            atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(toRemove, ignored);
            });
        }
        return d;
    }();
    return dir;
}

std::string ShotDirectory() {
    static std::string dir = [] {
        const char* base = getenv("CATOPTRIX_SHOT_DIR");
        std::string d = base ? base : "gui-shots";
        mkdir(d.c_str(), 0755);
        return d;
    }();
    return dir;
}

bool PollUntil(const std::function<bool()>& holds, double seconds, double interval) {
    // The condition is asked before the clock, so it is tried at least once even with 0 seconds,
    // and once more after the last sleep. A slow condition can overrun the limit, as it is never
    // interrupted.
    for (const double end = Seconds() + seconds;;) {
        if (holds()) return true;
        if (Seconds() > end) return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(interval));
    }
}
