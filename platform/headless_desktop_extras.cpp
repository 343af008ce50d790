// Headless backend: no title bar, no cursor, nobody to ask for a file (only
// the answers a test queues reach the program).
#include "platform/backend.h"

namespace backend {
void SetNativeTitle(WindowRecord&) {}
void SetBusyCursor(bool) {}
bool ChooseFile(WindowRecord*, const std::string&, const std::string&, bool, std::string&) {
    return false;
}
}  // namespace backend
