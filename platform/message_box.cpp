// Message boxes: every box is recorded (tests read the record), then the backend shows
// it, modally, or does nothing when there is nobody to show it to.
#include <mutex>

#include "platform/backend.h"

namespace {
std::mutex boxMutex;
std::vector<MessageBoxRecord> boxes;
}  // namespace

int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned) {
    {
        std::lock_guard<std::mutex> lock(boxMutex);
        boxes.push_back(MessageBoxRecord{text, caption});
    }
    backend::ShowMessageBox(IsWindow(owner) ? owner : nullptr, text, caption);
    return MessageBoxResultOk;
}

std::vector<MessageBoxRecord> RecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(boxMutex);
    return boxes;
}

void ClearRecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(boxMutex);
    boxes.clear();
}
