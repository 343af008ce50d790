// Reading a small file that a user names: a design, or any other input the
// program takes by path. Only a regular file is read; anything else (a FIFO, a
// device, a folder, a socket) is refused in one line without waiting on it.
#pragma once

#include <cstddef>
#include <string>

enum class ReadFailure { none, cannotOpen, notRegular, tooLarge, cannotRead };

// Reads the whole regular file at `path`, at most `maxBytes` of it. The file is
// opened without blocking and checked after opening, so a FIFO that no one
// writes to never stalls the caller and a path swapped between a check and
// the open cannot slip through. On failure sets `error` to one printable line
// that names the file ("PATH: cannot open: REASON", "PATH: not a regular file
// (a FIFO)", "PATH: larger than N bytes", "PATH: cannot read: REASON") and
// says which failure it was.
ReadFailure ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                            std::string& error);
