// Standard output with every write, the flush and the close checked, and the
// progress line on standard error.
#pragma once

#include <string>

// False when file descriptor 1 is not open (the report would be lost).
bool StandardOutputIsOpen();
// Writes all of `text`; false with one line in *error on a failed write.
bool WriteStandardOutput(const std::string& text, std::string* error);
// Flushes and closes standard output; false with one line in *error.
bool CloseStandardOutput(std::string* error);

// "catoptrix-report: building the model ..." on one line of a terminal,
// overwritten by each step and cleared at the end; silent when asked or when
// standard error is not a terminal.
class ProgressLine {
  public:
    explicit ProgressLine(bool quiet);
    ~ProgressLine() { Clear(); }
    void Step(const std::string& what);
    void Clear();

  private:
    bool enabled_;
    bool shown_ = false;
};
