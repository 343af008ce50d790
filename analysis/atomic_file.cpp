// Temporary file beside the target (same folder, so the rename stays on one
// file system and replaces the target in one step), then rename.
#include "analysis/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    // Only a regular file is replaced: renaming over a device or a folder would
    // destroy it rather than write to it.
    struct stat existing;
    if (lstat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        error_ = path_ + ": not a regular file";
        return;
    }
    temporary_ = path_ + ".tmp-XXXXXX";
    const int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        error_ = path_ + ": " + std::strerror(errno);
        temporary_.clear();
        return;
    }
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        error_ = path_ + ": " + std::strerror(errno);
        close(fd);
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

AtomicFile::~AtomicFile() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
}

void AtomicFile::Fail(const char* what) {
    if (!failed_) error_ = path_ + ": " + what + ": " + std::strerror(errno);
    failed_ = true;
}

bool AtomicFile::Write(const void* data, size_t size) {
    if (!file_ || failed_) return false;
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) Fail("write failed");
    return !failed_;
}

bool AtomicFile::Commit() {
    if (!file_ || failed_) return false;
    if (std::fflush(file_) != 0) Fail("write failed");
    if (!failed_ && fsync(fileno(file_)) != 0 && errno != EINVAL) Fail("write failed");
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (!failed_ && closed != 0) Fail("write failed");
    if (failed_) return false;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        Fail("cannot replace the file");
        return false;
    }
    temporary_.clear();
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    AtomicFile file(path);
    if (file.ok() && file.Write(text) && file.Commit()) return true;
    *error = file.error();
    return false;
}
