// The seam between the shared core of the windowing layer and a backend. The core
// owns the records, the queue and the dispatch; a backend implements the functions of
// namespace backend and turns its native events into messages through the Input* calls.
#pragma once

#include <atomic>
#include <string>

#include "platform/platform.h"

struct WindowRecord {
    std::string title;
    WindowProcedure procedure = nullptr;
    const MenuDescription* menu = nullptr;
    unsigned exStyle = 0;
    unsigned style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // as asked at creation (device pixels)

    enum State : int { Creating, Alive, Destroying, Destroyed };
    std::atomic<int> state{Creating};
    std::atomic<bool> paintPending{false};
    int pixelFormat = 0;        // 0 until SetPixelFormat succeeds
    bool sizeReported = false;  // a MsgSize has been sent
    unsigned reportedSizeType = SizeRestored;
    int reportedWidth = 0, reportedHeight = 0;
    std::string statusText;  // the status text, "" for none
    void* native = nullptr;  // backend state, private to the backend
};

struct DeviceRecord {
    WindowHandle window = nullptr;
    bool released = false;
};

struct RenderRecord {
    WindowHandle window = nullptr;  // the window whose device context created it
    void* native = nullptr;         // backend context, private to the backend
    bool deleted = false;
    bool viewportSet = false;  // the first make-current sets the viewport
};

// Prints a failure of the platform once per distinct text (to standard error).
void ReportPlatformFailure(const std::string& what);

// Neutral entry points for a backend's native events (GUI thread only).
// Queues a message; MsgPaint is dropped while one is pending for that window.
void InputMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
// Sends MsgSize when the size type or the client size differs from the last one sent.
void InputSize(WindowHandle window, unsigned sizeType, int clientWidth, int clientHeight);
// Takes every queued MsgPaint out of the queue and sends it to its window, the
// rest staying in order: what a modal dialog's own loop does for the program's
// windows while the program's loop waits behind the dialog.
void DispatchQueuedPaints();
// Blocks until a message is queued (used by a backend without native events).
void WaitUntilMessageQueued();
// Makes freed surface-sized buffers go back to the system (called at start).
void ReturnLargeBuffersToTheSystem();
// Fills the device-context, rendering-context and swap counts of CountPlatformResources.
void CountGLResources(PlatformResources& counts);

namespace backend {
bool Start(std::string& error);

void CreateNativeWindow(WindowRecord& window);  // built hidden, placed and sized
void ShowNativeWindow(WindowRecord& window);
void DestroyNativeWindow(WindowRecord& window);
void ClientSize(const WindowRecord& window, int& width, int& height);
void ShowStatusText(WindowRecord& window);  // shows window.statusText
ScreenSize Screen();

void ProcessPendingEvents();  // never blocks
void WaitForEvents();         // blocks until a native event or WakeEventLoop
void WakeEventLoop();         // from any thread, after a post

// Makes a context current on a hidden surface of its own and reads GL_MAX_VIEWPORT_DIMS
// (the smaller of the two). False with the reason when OpenGL cannot draw.
bool ProbeOpenGL(std::string& error, int& maxViewportSide);
bool SupportsFormat(const PixelFormatDescriptor& descriptor);
void* CreateContext(WindowRecord& window);
bool MakeCurrent(WindowRecord* window, void* context);  // (nullptr, nullptr) releases
void DeleteContext(void* context);
bool Swap(WindowRecord& window);

void ShowMessageBox(WindowRecord* owner, const std::string& text, const std::string& caption);
}  // namespace backend

namespace backend {
void SetNativeTitle(WindowRecord& window);
void SetBusyCursor(bool busy);
// A modal file chooser; false when cancelled.
bool ChooseFile(WindowRecord* owner, const std::string& caption, const std::string& filter,
                bool forSaving, std::string& path);
}  // namespace backend
