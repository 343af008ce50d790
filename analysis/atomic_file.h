// A file written under a temporary name beside its final path and renamed into
// place by Commit once every byte, the flush and the close have succeeded.
// Destroyed without a successful Commit it removes the temporary file, so the
// final path never holds a partial file.
#pragma once

#include <cstdio>
#include <string>

class AtomicFile {
  public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False (with the reason in error()) when the temporary file could not be made.
    bool ok() const { return file_ != nullptr; }
    bool Write(const void* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Flushes, closes and renames; false with the reason in error() on any failure.
    bool Commit();
    const std::string& error() const { return error_; }

  private:
    void Fail(const char* what);
    std::string path_, temporary_, error_;
    FILE* file_ = nullptr;
    bool failed_ = false;
};

// Writes `text` to `path` through an AtomicFile; false with one line in *error.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);
