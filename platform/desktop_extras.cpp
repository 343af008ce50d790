// Window titles, the busy cursor and the file choosers: the shared half, with
// the answers a test queues for the choosers.
#include <deque>
#include <mutex>

#include "platform/backend.h"

namespace {
// Guards chosenFiles alone; firstOpenFolder and busyDepth are accessed without a lock.
std::mutex chosenMutex;
std::deque<std::string> chosenFiles;
std::string firstOpenFolder;
int busyDepth = 0;

bool Choose(WindowHandle owner, const std::string& caption, const std::string& filter,
            bool forSaving, std::string& path) {
    {
        // The lock ends with this block, so a modal chooser left open below doesn't stall
        // QueueChosenFile on another thread.
        std::lock_guard<std::mutex> lock(chosenMutex);
        if (!chosenFiles.empty()) {
            path = chosenFiles.front();
            chosenFiles.pop_front();
            // A queued empty path plays a cancelled chooser: path is overwritten with it and the
            // result is false.
            return !path.empty();
        }
    }
    return backend::ChooseFile(IsWindow(owner) ? owner : nullptr, caption, filter, forSaving, path);
}
}  // namespace

void SetWindowTitle(WindowHandle window, const std::string& title) {
    if (!IsWindow(window)) return;
    window->title = title;
    backend::SetNativeTitle(*window);
}

std::string GetWindowTitle(WindowHandle window) { return IsWindow(window) ? window->title : ""; }

void SetBusyCursor(bool busy) {
    const int before = busyDepth;
    // Calls nest: true, true, false, false takes the depth through 1, 2, 1, 0, and the backend
    // hears only the first and the last. An extra false at 0 stays at 0, so it can't cancel a
    // later true.
    busyDepth += busy ? 1 : (busyDepth > 0 ? -1 : 0);
    if ((before == 0) != (busyDepth == 0)) backend::SetBusyCursor(busyDepth > 0);
}

void SetFirstOpenFolder(const std::string& folder) { firstOpenFolder = folder; }

// A path the caller passes in wins over the first folder. After a cancel, path may still hold that
// folder, so use it only when the result is true.
bool ChooseFileToOpen(WindowHandle owner, const std::string& caption, const std::string& filter,
                      std::string& path) {
    // The trailing slash makes the chooser show the folder, not select it.
    if (path.empty() && !firstOpenFolder.empty()) path = firstOpenFolder + "/";
    return Choose(owner, caption, filter, false, path);
}

bool ChooseFileToSave(WindowHandle owner, const std::string& caption, const std::string& filter,
                      std::string& path) {
    return Choose(owner, caption, filter, true, path);
}

void QueueChosenFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(chosenMutex);
    chosenFiles.push_back(path);
}
