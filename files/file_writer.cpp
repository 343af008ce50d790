// Every system call on the target goes through the folder's descriptor, so a
// path longer than PATH_MAX in total still names a file its folder can hold,
// and the temporary's short name never lengthens the target's (a valid
// 255-byte name stays valid).
#include "files/file_writer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "files/output_target.h"
#include "files/temporary_name_guard.h"

namespace {

// ".catoptrix-" and six random letters: short, hidden, and never a name the
// programs write on purpose.
std::string TemporaryName() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761ul ^
                                  static_cast<unsigned long>(time(nullptr));
        for (size_t i = 0; i < sizeof random; ++i) random[i] = (mix >> (5 * i)) & 0xff;
    }
    std::string name = ".catoptrix-";
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

// The unnamed file's link into `name`: through /proc (any user) or by
// descriptor (a caller with CAP_DAC_READ_SEARCH, such as root without /proc).
int LinkDescriptor(int fd, int folder, const char* name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return -1;
    return linkat(fd, "", folder, name, AT_EMPTY_PATH);
}

bool CanLinkDescriptor(int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return access(self.c_str(), F_OK) == 0 || geteuid() == 0;
}

// Copies every extended attribute it can read from `from` onto `to`; one that
// the caller may not set (security.* for a user, say) is left behind.
void CopyExtendedAttributes(int from, int to) {
    const ssize_t size = flistxattr(from, nullptr, 0);
    if (size <= 0) return;
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t got = flistxattr(from, names.data(), names.size());
    if (got <= 0) return;
    for (const char* name = names.data(); name < names.data() + got;
         name += std::strlen(name) + 1) {
        const ssize_t length = fgetxattr(from, name, nullptr, 0);
        if (length < 0) continue;
        std::vector<char> value(static_cast<size_t>(length) + 1);
        const ssize_t read = fgetxattr(from, name, value.data(), value.size());
        if (read >= 0) fsetxattr(to, name, value.data(), static_cast<size_t>(read), 0);
    }
}

}  // namespace

FileWriter::FileWriter(std::string path, Temporary temporary) : path_(std::move(path)) {
    const std::string problem = TargetProblem(path_);
    if (!problem.empty()) {
        error_ = problem.rfind(path_, 0) == 0 ? problem : path_ + ": " + problem;
        return;
    }
    name_ = NameOf(path_);
    folder_ = open(FolderOf(path_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        error_ = path_ + ": " + std::strerror(errno);
        return;
    }
    struct stat existing;
    if (fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode)) {
        replacing_ = true;
        replacedMode_ = existing.st_mode & 07777;
        replacedOwner_ = existing.st_uid;
        replacedGroup_ = existing.st_gid;
        linksSeparated_ = existing.st_nlink > 1;
    }
    const bool unnamed = temporary == Temporary::kUnnamedIfPossible && BeginUnnamed();
    if (!unnamed && error_.empty()) BeginNamed();
    if (file_ && replacing_) KeepAttributesOfReplaced();
}

FileWriter::~FileWriter() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) unlinkat(folder_, temporary_.c_str(), 0);
    guard_.reset();
    if (folder_ >= 0) close(folder_);
}

// False without an error when the file system has no unnamed files.
bool FileWriter::BeginUnnamed() {
    // The mode is a new file's (0666 less the umask); a replaced file's comes after.
    const int fd = openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
        error_ = path_ + ": " + std::strerror(errno);
        return false;
    }
    if (!CanLinkDescriptor(fd)) {
        close(fd);
        return false;
    }
    file_ = fdopen(fd, "w+b");
    if (!file_) {
        error_ = path_ + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    unnamed_ = true;
    return true;
}

bool FileWriter::BeginNamed() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        auto guard = std::make_unique<TemporaryNameGuard>(folder_, name.c_str());
        const int fd = openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error_ = path_ + ": " + std::strerror(errno);
            return false;
        }
        temporary_ = name;
        guard_ = std::move(guard);
        file_ = fdopen(fd, "w+b");
        if (!file_) {
            error_ = path_ + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        return true;
    }
    error_ = path_ + ": no free temporary name in its folder";
    return false;
}

// Owner first: a change of owner clears the set-user-ID bits that the mode
// then puts back. Only what the caller may set is set; the rest stays new.
void FileWriter::KeepAttributesOfReplaced() {
    const int fd = fileno(file_);
    if (fchown(fd, replacedOwner_, replacedGroup_) != 0) fchown(fd, -1, replacedGroup_);
    const int old = openat(folder_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old >= 0) {
        CopyExtendedAttributes(old, fd);
        close(old);
    }
    fchmod(fd, replacedMode_);
}

void FileWriter::Fail(const char* what) {
    if (!failed_) error_ = path_ + ": " + what + ": " + std::strerror(errno);
    failed_ = true;
}

bool FileWriter::Write(const void* data, size_t size) {
    if (!file_ || failed_) return false;
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) Fail("write failed");
    return !failed_;
}

// `temporary` holds the complete file: it replaces the target in one step.
bool FileWriter::RenameOverTarget(const char* temporary) {
    struct stat now;
    if (fstatat(folder_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(now.st_mode)) {
        errno = EEXIST;
        Fail("something other than a file took its place");
        return false;
    }
    if (renameat(folder_, temporary, folder_, name_.c_str()) != 0) {
        Fail("cannot replace the file");
        return false;
    }
    return true;
}

bool FileWriter::LinkIntoPlace() {
    const int fd = fileno(file_);
    // A new file: its own name, in one step, with nothing to clean up.
    if (!replacing_) {
        if (LinkDescriptor(fd, folder_, name_.c_str()) == 0) return true;
        if (errno != EEXIST) {
            Fail("cannot create the file");
            return false;
        }
        // Made by someone else meanwhile: replaced like any other file.
    }
    // Replacing: a name for the few system calls between link and rename,
    // guarded against catchable signals. SIGKILL in that window leaves it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        TemporaryNameGuard guard(folder_, name.c_str());
        if (LinkDescriptor(fd, folder_, name.c_str()) != 0) {
            if (errno == EEXIST) continue;
            Fail("cannot create the file");
            return false;
        }
        const bool renamed = RenameOverTarget(name.c_str());
        if (!renamed) unlinkat(folder_, name.c_str(), 0);
        return renamed;
    }
    errno = EEXIST;
    Fail("no free temporary name in its folder");
    return false;
}

bool FileWriter::Commit() {
    if (!file_ || failed_) return false;
    if (std::fflush(file_) != 0) Fail("write failed");
    if (!failed_ && fsync(fileno(file_)) != 0 && errno != EINVAL) Fail("write failed");
    if (!failed_) {
        if (unnamed_ ? LinkIntoPlace() : RenameOverTarget(temporary_.c_str())) {
            temporary_.clear();
            guard_.reset();
        }
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (!failed_ && closed != 0) Fail("write failed");
    return !failed_;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    FileWriter file(path);
    if (file.ok() && file.Write(text) && file.Commit()) return true;
    *error = file.error();
    return false;
}
