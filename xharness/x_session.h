// A private X server for end-to-end tests: starts Xvfb on a free display
// (optionally with openbox), launches the real viewer in it, drives it with
// xdotool and reads the screen back with ImageMagick's `import`.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct XSession {
    pid_t serverPid = 0;
    pid_t windowManagerPid = 0;
    std::string display;     // ":N"
    std::string runtimeDir;  // XDG_RUNTIME_DIR of the session's programs (its sound server)
};

// Starts Xvfb with a 24-bit screen of `screen` ("1280x1024" unless told) on a
// display it picks itself, sets DISPLAY for this process (children inherit it)
// and, if asked, openbox on top. XDG_RUNTIME_DIR is set to a fresh private
// folder, removed by StopXSession, so no sound server or socket is shared.
bool StartXSession(XSession* session, bool withWindowManager,
                   const std::string& screen = "1280x1024");
void StopXSession(XSession* session);

// Starts `path` with LIBGL_ALWAYS_SOFTWARE=1 in the session; returns its pid.
pid_t LaunchProgram(const std::string& path, const std::vector<std::string>& arguments = {});
// Waits up to `seconds` for the process to end; true with its exit code if it
// did. A process that died from a signal reports 128 + signal.
bool WaitForExit(pid_t pid, double seconds, int* exitCode);
// Ends a process that is still running (SIGKILL) and reaps it.
void KillProgram(pid_t pid);
bool IsRunning(pid_t pid);

// Runs a shell command and returns what it printed on stdout.
std::string RunCapture(const std::string& command);
// `xdotool ...` with the given arguments; returns its stdout.
std::string Xdotool(const std::string& arguments);

// The first mapped window whose name is exactly `name`, waiting up to
// `seconds`; 0 if none appeared.
unsigned long WaitForWindow(const std::string& name, double seconds);
// All mapped windows whose name is exactly `name`.
std::vector<unsigned long> FindWindows(const std::string& name);

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// Position on the root window and size of a window, from xwininfo.
ScreenRect WindowRect(unsigned long window);

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // row-major, three bytes per pixel
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Screenshot of the whole root window; also written as PNG to `pngPath` when
// that is not empty, for a human to look at.
Image TakeScreenshot(const std::string& pngPath);
Image Crop(const Image& image, const ScreenRect& rect);
// Reads a picture file of any format ImageMagick knows (a PNG, say).
bool ReadImageFile(const std::string& path, Image* image);

// Pixels within `tolerance` (per channel) of the colour (r, g, b), 0-255.
int CountColour(const Image& image, int r, int g, int b, int tolerance = 24);
// Pixels that are not black.
int CountNonBlack(const Image& image);
// Pixels whose colour differs between two images of the same size.
int CountDifferentPixels(const Image& a, const Image& b);

// Where screenshots of this run are kept, for a person to look at.
std::string ShotDirectory();
// A private folder of this process for screen grabs that are only read back.
std::string ScratchDirectory();

// Asks `holds` every `interval` seconds until it is true or `seconds` have
// passed; true if it came true. The one way these tests wait: on something
// they can see, never for a fixed time.
bool PollUntil(const std::function<bool()>& holds, double seconds, double interval = 0.02);
