// The one message queue of the program: post appends (from any thread), send calls the
// procedure at once, get waits without spinning until something is queued. Backends
// feed native events in through InputMessage and InputSize.
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/backend.h"

namespace {
std::mutex queueMutex;
std::condition_variable queued;
std::deque<WindowMessage> queue;

bool Accepts(WindowHandle window) {
    if (!window) return false;
    const int state = window->state.load();
    return state != WindowRecord::Destroyed;
}

void Append(const WindowMessage& message) {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.push_back(message);
    }
    queued.notify_all();
    backend::WakeEventLoop();
}

bool PopFront(WindowMessage& message) {
    std::lock_guard<std::mutex> lock(queueMutex);
    if (queue.empty()) return false;
    message = queue.front();
    queue.pop_front();
    if (message.message == MsgPaint && message.window) message.window->paintPending = false;
    return true;
}
}  // namespace

bool PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (!Accepts(window)) return false;
    Append(WindowMessage{window, message, wParam, lParam});
    return true;
}

LResult SendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (!Accepts(window) || !window->procedure) return 0;
    return window->procedure(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) { Append(WindowMessage{nullptr, MsgQuit, WParam(exitCode), 0}); }

bool PeekMessage(WindowMessage& message) {
    backend::ProcessPendingEvents();
    return PopFront(message);
}

bool GetMessage(WindowMessage& message) {
    // Native events go first, so that a window posting to itself cannot starve input.
    backend::ProcessPendingEvents();
    while (!PopFront(message)) backend::WaitForEvents();
    return message.message != MsgQuit;
}

void TranslateMessage(const WindowMessage&) {}

LResult DispatchMessage(const WindowMessage& message) {
    if (message.message == MsgQuit) return 0;
    return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

QueuedForWindow PeekQueuedFor(WindowHandle window, unsigned redrawCommand) {
    QueuedForWindow queuedFor;
    std::lock_guard<std::mutex> lock(queueMutex);
    for (const WindowMessage& m : queue) {
        if (m.window != window) continue;
        switch (m.message) {
            case MsgKeyDown:
            case MsgChar:
            case MsgMouseMove:
            case MsgLButtonDown:
            case MsgLButtonUp: queuedFor.input = true; break;
            case MsgPaint: queuedFor.redraw = true; break;
            case MsgCommand:
                if (LowWord(m.wParam) == redrawCommand) queuedFor.redraw = true;
                break;
            default: break;
        }
        if (queuedFor.input && queuedFor.redraw) break;
    }
    return queuedFor;
}

void WaitUntilMessageQueued() {
    std::unique_lock<std::mutex> lock(queueMutex);
    queued.wait(lock, [] { return !queue.empty(); });
}

void DropMessagesOf(WindowHandle window) {
    std::lock_guard<std::mutex> lock(queueMutex);
    for (auto it = queue.begin(); it != queue.end();)
        it = (it->window == window) ? queue.erase(it) : it + 1;
}

void InputMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (!Accepts(window)) return;
    if (message == MsgPaint && window->paintPending.exchange(true)) return;
    Append(WindowMessage{window, message, wParam, lParam});
}

void InputSize(WindowHandle window, unsigned sizeType, int clientWidth, int clientHeight) {
    if (!Accepts(window)) return;
    if (window->sizeReported && window->reportedSizeType == sizeType &&
        window->reportedWidth == clientWidth && window->reportedHeight == clientHeight)
        return;
    window->sizeReported = true;
    window->reportedSizeType = sizeType;
    window->reportedWidth = clientWidth;
    window->reportedHeight = clientHeight;
    SendMessage(window, MsgSize, sizeType,
                MakeLParam(unsigned(clientWidth), unsigned(clientHeight)));
}
