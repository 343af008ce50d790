// Catoptrix's windowing layer: window classes and windows driven by window procedures,
// one message queue (post, send, get, dispatch, quit), menus described as data, device
// contexts with pixel formats and OpenGL rendering contexts, message boxes and a 15-bit
// pseudo-random generator. The queue and dispatch are shared code; a backend (Qt 6 on a
// desktop, Mesa EGL offscreen for tests and tools) is chosen at link time and only feeds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- handles (opaque; 0 / nullptr is "no window", "no context") -----------------------
struct WindowRecord;
struct DeviceRecord;
struct RenderRecord;
using WindowHandle = WindowRecord*;
using DeviceContext = DeviceRecord*;
using RenderContext = RenderRecord*;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// ---- start and stop -------------------------------------------------------------------
// Opens the backend (the desktop one needs a display). Returns false when it cannot,
// with the reason in PlatformError(), e.g. "no display"; nothing else may be called then.
bool StartPlatform();
const char* PlatformError();

// ---- OpenGL: whether it draws here, and its limits ------------------------------------
// Makes an OpenGL context current on a small hidden surface and reads the implementation's
// limits; done once, after StartPlatform. False when OpenGL cannot draw on this display,
// with the reason in PlatformError().
bool CheckOpenGL();
// The largest width or height of any window, in device pixels: the GL implementation's
// largest viewport (GL_MAX_VIEWPORT_DIMS), and never more than kWindowSideLimit. Larger
// sizes, asked at creation or imposed from outside, are clamped to it.
constexpr int kWindowSideLimit = 16384;
int MaxWindowSide();

// ---- messages -------------------------------------------------------------------------
enum Message : unsigned {
    MsgNull = 0,
    MsgCreate,       // sent inside CreateWindow, before it returns
    MsgDestroy,      // sent by DestroyWindow while the window still exists
    MsgMove,         // lParam: client-area origin on screen, x low word, y high word
    MsgSize,         // wParam: SizeType; lParam: client width low word, height high word
    MsgPaint,        // the window was exposed (posted, at most one pending per window)
    MsgClose,        // the user asked to close; the default procedure destroys the window
    MsgQuit,         // never dispatched: GetMessage returns false on it, wParam = exit code
    MsgKeyDown,      // wParam: VirtualKey
    MsgChar,         // wParam: the character typed (so 'M' and 'm' differ)
    MsgMouseMove,    // lParam: client x low word, y high word (device pixels)
    MsgLButtonDown,  // as MsgMouseMove
    MsgLButtonUp,    // as MsgMouseMove
    MsgCommand,      // wParam: command id of a menu item (or any posted command)
    MsgMouseWheel,   // wParam: WheelDelta (120 a notch, positive away from the user);
                     // lParam: client x low word, y high word
};

// The signed wheel turn of a MsgMouseWheel, in 1/120 notches.
inline int WheelDelta(WParam wParam) { return int(std::int32_t(std::uint32_t(wParam))); }
inline WParam MakeWheelWParam(int delta) { return WParam(std::uint32_t(std::int32_t(delta))); }

enum SizeType : unsigned { SizeRestored = 0, SizeMinimized = 1, SizeMaximized = 2 };

// Virtual keys of MsgKeyDown. Letters and digits arrive as their upper-case ASCII code.
enum VirtualKey : unsigned {
    KeyEscape = 0x1B,
    KeyHome = 0x24,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeyF1 = 0x70,
    KeyF2 = 0x71,
    KeyF3 = 0x72,
    KeyF4 = 0x73,
};

// lParam packing: two unsigned 16-bit halves.
inline unsigned LowWord(std::uintptr_t value) { return unsigned(value & 0xFFFF); }
inline unsigned HighWord(std::uintptr_t value) { return unsigned((value >> 16) & 0xFFFF); }
inline LParam MakeLParam(unsigned low, unsigned high) {
    return LParam((low & 0xFFFF) | ((std::uintptr_t(high) & 0xFFFF) << 16));
}

struct WindowMessage {
    WindowHandle window;  // 0 for MsgQuit
    unsigned message;
    WParam wParam;
    LParam lParam;
};

using WindowProcedure = LResult (*)(WindowHandle window, unsigned message, WParam wParam,
                                    LParam lParam);

// Appends to the queue and returns at once; safe from any thread.
bool PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
// Calls the window's procedure at once and returns its result (0 for a destroyed window).
LResult SendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
// Waits, without spinning, until a message is queued and removes it. Returns false
// when it is MsgQuit (message.wParam then holds the exit code).
bool GetMessage(WindowMessage& message);
// Removes the next queued message if there is one (native events are processed first).
bool PeekMessage(WindowMessage& message);
// Characters are delivered by the backend as MsgChar already; kept for the loop's shape.
void TranslateMessage(const WindowMessage& message);
LResult DispatchMessage(const WindowMessage& message);
// Queues MsgQuit with the exit code; messages posted before it are still delivered.
void PostQuitMessage(int exitCode);

// What is already queued for `window` behind the message being handled: input
// (keys, characters, mouse) and requests to draw it again (an exposure, or a
// MsgCommand whose wParam is `redrawCommand`). Lets a window skip a picture
// that the next one would overwrite.
struct QueuedForWindow {
    bool input = false;
    bool redraw = false;
};
QueuedForWindow PeekQueuedFor(WindowHandle window, unsigned redrawCommand);

// ---- menus (data the program registers; a class names its menu) ------------------------
struct MenuItem {
    std::string text;  // shown exactly as given (no mnemonic markers)
    int command = 0;   // posted as MsgCommand with wParam = command
    bool separator = false;
    std::string shortcut = "";  // e.g. "Ctrl+S": the key combination that also chooses it; "" none
};
inline MenuItem MenuSeparator() { return MenuItem{"", 0, true}; }
struct MenuPopup {
    std::string title;
    std::vector<MenuItem> items;
};
struct MenuDescription {
    std::string name;  // matched case-insensitively against WindowClass::menuName
    std::vector<MenuPopup> popups;
};
void RegisterMenu(const MenuDescription& menu);
// The registered menu of that name (case-insensitive), or nullptr.
const MenuDescription* FindMenu(const std::string& name);

// ---- window classes and windows ----------------------------------------------------
enum ClassStyle : unsigned { ClassHorizontalRedraw = 1, ClassVerticalRedraw = 2 };
enum WindowStyle : unsigned {
    StyleOverlappedWindow = 1,  // title bar, border, close/minimise/maximise
    StyleVisible = 2,           // shown (with a size message) right after MsgCreate
    StyleClipSiblings = 4,
};
enum ExtendedStyle : unsigned { ExStyleTopmost = 1 };

struct WindowClass {
    std::string name;  // matched case-insensitively
    WindowProcedure procedure = nullptr;
    unsigned style = 0;    // ClassStyle bits (accepted; every frame is redrawn by the program)
    std::string menuName;  // "" for none
};
bool RegisterWindowClass(const WindowClass& windowClass);

// Creates a window: (x, y) is the frame's top-left on screen and width x height the
// whole window, the window manager's frame and title bar included (without a window
// manager there is no frame: the menu bar and the drawing area fill it), all in device
// pixels. MsgCreate reaches the procedure before this returns; with StyleVisible the
// window is then shown.
WindowHandle CreateWindow(unsigned exStyle, const std::string& className, const std::string& title,
                          unsigned style, int x, int y, int width, int height);
// Shows the window; the first show (and any change of client size) sends MsgSize before
// it returns.
void ShowWindow(WindowHandle window);
// Delivers nothing by itself: the program draws when it chooses (kept for the call's shape).
void UpdateWindow(WindowHandle window);
// Sends MsgDestroy, then removes the window. A second call while the first runs, or on
// a destroyed window, does nothing.
void DestroyWindow(WindowHandle window);
// True while the window exists (not yet destroyed).
bool IsWindow(WindowHandle window);
// The default procedure: MsgClose destroys the window; everything else returns 0.
LResult DefaultWindowProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam);

struct Rect {
    int left, top, right, bottom;
};
// The drawing area under the menu bar: left = top = 0, right/bottom = width/height in device
// pixels.
bool GetClientRect(WindowHandle window, Rect& rect);
// A short line of text at the right end of the window's menu bar ("" removes
// it). It takes nothing from the drawing area, whenever it is set; a window
// without a menu keeps the text but shows none.
void SetStatusText(WindowHandle window, const std::string& text);
// The status text as last set ("" for none).
std::string StatusText(WindowHandle window);

struct ScreenSize {
    int width, height;
};
ScreenSize GetScreenSize();

// ---- device contexts, pixel formats, rendering contexts ---------------------------------
// Each GetDC hands out a new device context for the window's GL surface; release it once.
DeviceContext GetDC(WindowHandle window);
bool ReleaseDC(WindowHandle window, DeviceContext dc);

enum PixelFormatFlags : unsigned {
    PixelDrawToWindow = 0x4,
    PixelSupportOpenGL = 0x20,
    PixelDoubleBuffer = 0x1,
    PixelSwapExchange = 0x200,
};
enum PixelType : unsigned { PixelTypeRgba = 0, PixelTypeColorIndex = 1 };
struct PixelFormatDescriptor {
    unsigned flags = 0;
    PixelType pixelType = PixelTypeRgba;
    int colorBits = 0;
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    int accumBits = 0;  // NOTE: no backend has an accumulation buffer; the request is ignored
    int depthBits = 0;
    int stencilBits = 0;
};
// Returns a format index (> 0) that serves the descriptor, or 0.
int ChoosePixelFormat(DeviceContext dc, const PixelFormatDescriptor& descriptor);
bool SetPixelFormat(DeviceContext dc, int format, const PixelFormatDescriptor& descriptor);

RenderContext CreateGLContext(DeviceContext dc);
// Makes the context current on the dc's window; (nullptr, nullptr) releases the current one.
// The first time a context is made current its viewport is set to the client size.
bool MakeCurrent(DeviceContext dc, RenderContext context);
// Deletes the context (releasing it first if it is current).
bool DeleteGLContext(RenderContext context);
// Presents the back buffer (skipped while the window is not exposed).
bool SwapBuffers(DeviceContext dc);

// Test hook: makes the next ChoosePixelFormat or SetPixelFormat calls fail. The
// environment variable CATOPTRIX_FAIL_PIXEL_FORMAT=choose|set does the same for a whole run.
enum class PixelFormatFailure { None, Choose, Set };
void InjectPixelFormatFailure(PixelFormatFailure failure);

// ---- resource accounting --------------------------------------------------------------
// What the program holds of the platform right now and has used since the start: long
// sessions and soak tests check that none of it grows with the number of messages.
struct PlatformResources {
    int windowsAlive = 0;      // created and not yet destroyed
    long contextsCreated = 0;  // rendering contexts
    long contextsDeleted = 0;
    long deviceContextsLive = 0;  // handed out by GetDC and not released
    long swaps = 0;               // SwapBuffers calls on a live device context
};
PlatformResources CountPlatformResources();
// Every window that exists, in order of creation.
std::vector<WindowHandle> LiveWindows();

// ---- message boxes ----------------------------------------------------------------------
enum MessageBoxStyle : unsigned { MessageBoxOk = 0 };
enum MessageBoxResult : int { MessageBoxResultOk = 1 };
// Shows a modal box with one OK button (recorded only, by the headless backend) and
// returns when it is dismissed. owner may be 0.
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned style);
struct MessageBoxRecord {
    std::string text;
    std::string caption;
};
// Every box shown since the start (or since ClearRecordedMessageBoxes), in order.
std::vector<MessageBoxRecord> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

// ---- pseudo-random numbers --------------------------------------------------------------
// A deterministic 15-bit generator, never seeded: the same sequence in every run.
constexpr int RandMax = 32767;
int Rand();

// ---- window titles, the busy cursor, file choosers ------------------------------------
// The title shown in the window's title bar.
void SetWindowTitle(WindowHandle window, const std::string& title);
std::string GetWindowTitle(WindowHandle window);
// A wait cursor over every window of the program while busy (calls nest).
void SetBusyCursor(bool busy);
// Asks the user for a file to open or to save to, with a filter such as
// "Designs (*.toml)". Returns false when the user cancels.
bool ChooseFileToOpen(WindowHandle owner, const std::string& caption, const std::string& filter,
                      std::string& path);
bool ChooseFileToSave(WindowHandle owner, const std::string& caption, const std::string& filter,
                      std::string& path);
// Where a file chooser for opening starts when the caller has no file of its
// own to start from (an empty path): the gallery of designs, say.
void SetFirstOpenFolder(const std::string& folder);
// Test hook: the next file chooser returns `path` at once (an empty path: the
// user cancels) instead of asking.
void QueueChosenFile(const std::string& path);
