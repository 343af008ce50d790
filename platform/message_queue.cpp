// The one message queue of the program: post appends (from any thread), send calls the
// procedure at once, get waits without spinning until something is queued. Backends
// feed native events in through InputMessage and InputSize.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"

namespace {
std::mutex queueMutex;
std::condition_variable queued;
std::deque<WindowMessage> queue;

// What each window has in the queue, kept as messages come and go, so that a
// window asking what waits behind the message it handles gets its answer at
// once however long the queue: a burst of a million keys is not a million
// walks through a million messages.
struct QueuedTally {
    long input = 0;
    long paints = 0;
    std::map<unsigned, long> commands;  // by command identifier
};
std::unordered_map<WindowHandle, QueuedTally> tallies;

bool IsInput(unsigned message) {
    switch (message) {
        case MsgKeyDown:
        case MsgChar:
        case MsgMouseMove:
        case MsgLButtonDown:
        case MsgLButtonUp:
        // A wheel notch changes the view as a key does: a burst of them is
        // drawn once, after the last.
        case MsgMouseWheel: return true;
        default: return false;
    }
}

// Counts a message in (+1) or out (-1) of the queue; under queueMutex.
void Tally(const WindowMessage& m, long change) {
    if (!m.window) return;
    QueuedTally& tally = tallies[m.window];
    if (IsInput(m.message)) tally.input += change;
    if (m.message == MsgPaint) tally.paints += change;
    if (m.message == MsgCommand) {
        long& count = tally.commands[LowWord(m.wParam)];
        count += change;
        if (count == 0) tally.commands.erase(LowWord(m.wParam));
    }
    if (tally.input == 0 && tally.paints == 0 && tally.commands.empty()) tallies.erase(m.window);
}

bool Accepts(WindowHandle window) {
    if (!window) return false;
    const int state = window->state.load();
    return state != WindowRecord::Destroyed;
}

void Append(const WindowMessage& message) {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.push_back(message);
        Tally(message, +1);
    }
    queued.notify_all();
    backend::WakeEventLoop();
}

bool PopFront(WindowMessage& message) {
    std::lock_guard<std::mutex> lock(queueMutex);
    if (queue.empty()) return false;
    message = queue.front();
    queue.pop_front();
    Tally(message, -1);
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
    const auto it = tallies.find(window);
    if (it == tallies.end()) return queuedFor;
    queuedFor.input = it->second.input > 0;
    queuedFor.redraw = it->second.paints > 0 || it->second.commands.count(redrawCommand) > 0;
    return queuedFor;
}

void DispatchQueuedPaints() {
    std::vector<WindowMessage> paints;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->message != MsgPaint) {
                ++it;
                continue;
            }
            paints.push_back(*it);
            Tally(*it, -1);
            if (it->window) it->window->paintPending = false;
            it = queue.erase(it);
        }
    }
    for (const WindowMessage& paint : paints) DispatchMessage(paint);
}

void WaitUntilMessageQueued() {
    std::unique_lock<std::mutex> lock(queueMutex);
    queued.wait(lock, [] { return !queue.empty(); });
}

void DropMessagesOf(WindowHandle window) {
    std::lock_guard<std::mutex> lock(queueMutex);
    std::deque<WindowMessage> kept;
    for (const WindowMessage& m : queue)
        if (m.window != window) kept.push_back(m);
    queue.swap(kept);
    tallies.erase(window);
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
