// A file that appears only when complete. The bytes go into an unnamed file
// in the target's folder (O_TMPFILE), which is linked into place once every
// byte, the flush and the sync have succeeded; a file that replaces another
// is linked under a short temporary name and renamed over it, with the name
// guarded against signals for those two system calls. A process that dies
// while writing leaves nothing: an unnamed file vanishes with its descriptor.
// Where the file system has no unnamed files, a named temporary holds the
// bytes instead, guarded the same way for the whole write.
//
// The target follows one policy (files/output_target.h): a regular file or
// none. A file replaced keeps its permission bits, its owner and group where
// the caller may set them (root: both; anyone else: the group, if a member),
// and its extended attributes (ACLs among them) where they can be set. A
// replaced file with other hard links is separated from them: the other names
// keep the previous contents, since writing in place could leave a partial
// file (linksSeparated() says it happened).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

class TemporaryNameGuard;

class FileWriter {
  public:
    // How the bytes are held until the file is complete: unnamed where the
    // file system allows it (the default), or always under a guarded name
    // (the fallback, chosen here by its tests).
    enum class Temporary { kUnnamedIfPossible, kNamed };
    explicit FileWriter(std::string path, Temporary temporary = Temporary::kUnnamedIfPossible);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // False (with the reason in error()) when the target is refused or the
    // file could not be begun.
    bool ok() const { return file_ != nullptr; }
    bool Write(const void* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Flushes, syncs and puts the file in place; false with the reason in
    // error() on any failure, and then the target is as it was.
    bool Commit();
    const std::string& error() const { return error_; }
    // The file replaced had other names, which still hold the old contents.
    bool linksSeparated() const { return linksSeparated_; }

  private:
    bool BeginUnnamed();
    bool BeginNamed();
    void KeepAttributesOfReplaced();
    bool LinkIntoPlace();
    bool RenameOverTarget(const char* temporary);
    void Fail(const char* what);

    std::string path_, name_, error_;
    int folder_ = -1;  // the target's folder, for every *at call
    FILE* file_ = nullptr;
    bool unnamed_ = false;
    std::string temporary_;                      // the named temporary, when there is one
    std::unique_ptr<TemporaryNameGuard> guard_;  // while a temporary has a name
    bool replacing_ = false;
    mode_t replacedMode_ = 0;
    uid_t replacedOwner_ = 0;
    gid_t replacedGroup_ = 0;
    bool linksSeparated_ = false;
    bool failed_ = false;
};

// Writes `text` to `path` through a FileWriter; false with one line in *error.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);
