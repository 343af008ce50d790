// Reading a file a user names: a regular file is read whole; a FIFO, a
// device, a folder or a socket is refused at once with one line naming what
// it is; a file over the limit is refused; a missing one says why.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "files/file_reader.h"
#include "tests/report_tool_run.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A listening Unix socket at `path`, closed when the case ends.
class SocketAt {
  public:
    explicit SocketAt(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~SocketAt() { close(fd_); }
    SocketAt(const SocketAt&) = delete;
    SocketAt& operator=(const SocketAt&) = delete;

  private:
    int fd_;
};

TEST(FileReader, ReadsARegularFileWhole) {
    const TempFolder folder;
    const std::string text = std::string("a = 1\n") + '\0' + "\xff tail";
    WriteText(folder.path() + "/f", text);
    std::string read, error;
    EXPECT_EQ(ReadRegularFile(folder.path() + "/f", 100, read, error), ReadFailure::none) << error;
    EXPECT_EQ(read, text);
    WriteText(folder.path() + "/empty", "");
    read = "stale";
    EXPECT_EQ(ReadRegularFile(folder.path() + "/empty", 100, read, error), ReadFailure::none);
    EXPECT_EQ(read, "");
    // Exactly at the limit is still a file to read.
    WriteText(folder.path() + "/ten", "0123456789");
    EXPECT_EQ(ReadRegularFile(folder.path() + "/ten", 10, read, error), ReadFailure::none);
    EXPECT_EQ(read, "0123456789");
}

TEST(FileReader, RefusesWhatIsNoRegularFileWithoutWaitingOnIt) {
    const TempFolder folder;
    const std::string& at = folder.path();
    ASSERT_EQ(mkfifo((at + "/fifo").c_str(), 0600), 0);
    const SocketAt socket(at + "/socket");
    WriteText(at + "/big", std::string(11, 'x'));
    ASSERT_EQ(symlink("fifo", (at + "/link").c_str()), 0);
    struct Case {
        std::string path;
        std::size_t limit;
        ReadFailure failure;
        std::string message;  // the whole line
    } cases[] = {
        {at + "/fifo", 100, ReadFailure::notRegular, at + "/fifo: not a regular file (a FIFO)"},
        {at + "/link", 100, ReadFailure::notRegular, at + "/link: not a regular file (a FIFO)"},
        {"/dev/null", 100, ReadFailure::notRegular,
         "/dev/null: not a regular file (a character device)"},
        {at, 100, ReadFailure::notRegular, at + ": not a regular file (a folder)"},
        // A socket cannot be opened at all; either way it is refused.
        {at + "/socket", 100, ReadFailure::cannotOpen,
         at + "/socket: cannot open: No such device or address"},
        {at + "/missing", 100, ReadFailure::cannotOpen,
         at + "/missing: cannot open: No such file or directory"},
        {at + "/big", 10, ReadFailure::tooLarge, at + "/big: larger than 10 bytes"},
        {at + "/big/x", 100, ReadFailure::cannotOpen, at + "/big/x: cannot open: Not a directory"},
        {at + "/\x1b[2J", 100, ReadFailure::cannotOpen,
         at + "/\\x1B[2J: cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string text = "kept", error;
        EXPECT_EQ(ReadRegularFile(c.path, c.limit, text, error), c.failure) << c.path;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(text, "kept") << c.path << ": nothing read on a failure";
    }
}

// Root reads a file whatever its mode bits, as the kernel allows it; anyone
// else is told why not.
TEST(FileReader, AnUnreadableFileSaysWhyUnlessTheCallerIsRoot) {
    const TempFolder folder;
    const std::string path = folder.path() + "/secret";
    WriteText(path, "x");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    std::string text, error;
    const ReadFailure failure = ReadRegularFile(path, 100, text, error);
    if (geteuid() == 0) {
        EXPECT_EQ(failure, ReadFailure::none) << error;
        EXPECT_EQ(text, "x");
    } else {
        EXPECT_EQ(failure, ReadFailure::cannotOpen);
        EXPECT_EQ(error, path + ": cannot open: Permission denied");
    }
}

}  // namespace
