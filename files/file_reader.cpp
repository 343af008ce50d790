// Opens with O_NONBLOCK so that open() itself returns at once on a FIFO
// without a writer, then decides on what fstat says of the descriptor opened:
// the check and the read are of the same file.
#include "files/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "files/printable_text.h"

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// Hands back the failure it was given, so a caller sets the error and returns in one statement.
// The strerror text is built before this body runs, so nothing here can disturb errno first.
ReadFailure Fail(ReadFailure failure, const std::string& path, const std::string& what,
                 std::string& error) {
    error = PrintableText(path) + ": " + what;
    return failure;
}

// Closes the descriptor on every way out of the reader. Copying is deleted because two owners
// would close the same number twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

ReadFailure ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                            std::string& error) {
    // O_NOCTTY keeps a terminal named by path from becoming the controlling one; O_CLOEXEC keeps
    // the descriptor out of programs started by exec.
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        return Fail(ReadFailure::cannotOpen, path,
                    std::string("cannot open: ") + std::strerror(errno), error);
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0) {
        return Fail(ReadFailure::cannotOpen, path,
                    std::string("cannot open: ") + std::strerror(errno), error);
    }
    if (!S_ISREG(status.st_mode)) {
        return Fail(ReadFailure::notRegular, path,
                    std::string("not a regular file (") + KindOf(status.st_mode) + ")", error);
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        // A signal that interrupts the read before any data arrives is no failure, so the read is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            return Fail(ReadFailure::cannotRead, path,
                        std::string("cannot read: ") + std::strerror(errno), error);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        // Counts bytes actually read rather than trusting st_size, which a growing file can
        // outrun. With maxBytes 5000, a 5000-byte file passes and a 5001-byte one fails on the
        // second full read; content overshoots by at most one buffer.
        if (content.size() > maxBytes) {
            return Fail(ReadFailure::tooLarge, path,
                        "larger than " + std::to_string(maxBytes) + " bytes", error);
        }
    }
    // The caller's text changes only here, so every failure leaves it as it was.
    text = std::move(content);
    return ReadFailure::none;
}
