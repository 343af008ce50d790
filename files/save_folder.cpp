// A remembered folder is used only while it still exists; the process's
// current folder is the last resort ("." if even that cannot be read).
#include "files/save_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "files/output_target.h"

namespace {

std::mutex guard;
std::string lastFolder;

bool IsFolder(const std::string& path) {
    struct stat s;
    return !path.empty() && stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

std::string ProposedSaveFolder(const std::string& lastUsed, const char* home,
                               const std::string& current) {
    if (IsFolder(lastUsed)) return lastUsed;
    if (home && IsFolder(home)) return home;
    return current.empty() ? "." : current;
}

std::string RememberedSaveFolder() {
    std::string last;
    {
        std::lock_guard<std::mutex> lock(guard);
        last = lastFolder;
    }
    return IsFolder(last) ? last : std::string();
}

std::string ProposedSaveFolder() {
    return ProposedSaveFolder(RememberedSaveFolder(), std::getenv("HOME"), CurrentFolder());
}

void RememberSaveFolder(const std::string& savedFile) {
    std::lock_guard<std::mutex> lock(guard);
    lastFolder = FolderOf(savedFile);
}
