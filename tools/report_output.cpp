// Lost output must not pass for success: a full disk, a closed descriptor or
// a reader that went away (EPIPE once SIGPIPE is ignored) all surface here.
#include "tools/report_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/printable_text.h"

namespace {

// Turns failures of standard output into one line of text for the caller. The report is written
// first and closed last, because stdio buffers: a write can succeed and its bytes still fail to
// leave at the flush or close. Separately, ProgressLine keeps one line on standard error.
std::string Reason(const char* what) {
    return std::string("cannot write ") + what + " to standard output: " + std::strerror(errno);
}

}  // namespace

bool StandardOutputIsOpen() { return fcntl(STDOUT_FILENO, F_GETFD) != -1; }

bool WriteStandardOutput(const std::string& text, std::string* error) {
    // Cleared so that Reason does not quote an error left by an earlier call.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::ferror(stdout)) {
        *error = Reason("the report");
        return false;
    }
    return true;
}

bool CloseStandardOutput(std::string* error) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        *error = Reason("the report");
        return false;
    }
    if (std::fclose(stdout) != 0) {
        *error = Reason("the end of the report");
        return false;
    }
    return true;
}

ProgressLine::ProgressLine(bool quiet) : enabled_(!quiet && isatty(STDERR_FILENO)) {}

void ProgressLine::Step(const std::string& what) {
    if (!enabled_) return;
    // The carriage return and erase sequence wipe the previous step, so a shorter text leaves no
    // tail.
    std::fprintf(stderr, "\r\033[Kcatoptrix-report: %s ...", PrintableText(what).c_str());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressLine::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}
