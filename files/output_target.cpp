// lstat, never stat, on the target: a symbolic link is judged as itself, not
// as the file it points to. The folder is followed (a link to a folder is a
// folder a user chose).
#include "files/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string FolderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string NameOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string FolderProblem(const std::string& folder) {
    struct stat s;
    if (stat(folder.c_str(), &s) != 0) {
        // Only a missing folder is "no such folder": a name too long or a
        // folder on the way that cannot be searched keeps its own reason.
        if (errno == ENOENT || errno == ENOTDIR) return "no such folder: " + folder;
        return folder + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(s.st_mode)) return "no such folder: " + folder;
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write into " + folder + ": " + std::strerror(errno);
    return {};
}

std::string MakeMissingFolders(const std::string& folder) {
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string prefix = folder.substr(0, end);
        struct stat s;
        // A name that exists, folder or not, is left as it is: only what is
        // missing is made, so nothing a user has is ever replaced.
        if (!prefix.empty() && stat(prefix.c_str(), &s) != 0 && mkdir(prefix.c_str(), 0777) != 0 &&
            errno != EEXIST) {
            return "cannot make folder " + prefix + ": " + std::strerror(errno);
        }
        if (end == std::string::npos) return {};
    }
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

}  // namespace

std::string TargetProblem(const std::string& path) {
    if (path.empty()) return "no file name given";
    if (path.back() == '/') return path + " is a folder, not a file";
    struct stat s;
    if (lstat(path.c_str(), &s) == 0) {
        if (S_ISDIR(s.st_mode)) return path + " is a folder, not a file";
        if (!S_ISREG(s.st_mode)) return path + " is not a regular file (" + KindOf(s.st_mode) + ")";
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return path + ": " + std::strerror(errno);
    }
    return FolderProblem(FolderOf(path));
}

TargetIdentity IdentifyTarget(const std::string& path) {
    TargetIdentity id;
    struct stat s;
    if (stat(FolderOf(path).c_str(), &s) != 0) return id;
    id.known = true;
    id.folderDevice = s.st_dev;
    id.folderInode = s.st_ino;
    id.name = NameOf(path);
    if (lstat(path.c_str(), &s) == 0) {
        id.exists = true;
        id.fileDevice = s.st_dev;
        id.fileInode = s.st_ino;
        id.links = s.st_nlink;
    }
    return id;
}

bool SameTarget(const TargetIdentity& a, const TargetIdentity& b) {
    if (!a.known || !b.known) return false;
    if (a.folderDevice == b.folderDevice && a.folderInode == b.folderInode && a.name == b.name)
        return true;
    return a.exists && b.exists && a.fileDevice == b.fileDevice && a.fileInode == b.fileInode;
}
