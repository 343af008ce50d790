// What may stand at a path that a program is about to write, and whether two
// output paths name the same file. One policy for every writer: a regular
// file (replaced) or nothing (created); a symbolic link, a folder, a FIFO or a
// device node is refused, so a save never follows a link to another file,
// never blocks on a pipe and never replaces a device.
#pragma once

#include <sys/types.h>
#include <string>

// The folder a file would be written into ("." for a bare name).
std::string FolderOf(const std::string& file);
// The last component of `file`.
std::string NameOf(const std::string& file);

// Empty when `folder` exists and files may be made in it; else the reason in
// a few words: "no such folder: F" when it is missing or not a folder, the
// system's reason otherwise ("File name too long", "Permission denied").
std::string FolderProblem(const std::string& folder);
// Makes `folder` and the folders above it that are missing, as mkdir -p does.
// Empty when they now exist (or a name on the way is not a folder, which
// FolderProblem then names); else "cannot make folder F: reason".
std::string MakeMissingFolders(const std::string& folder);
// Empty when `path` may be written under the policy above (its folder
// included); else one line naming the path and the reason.
std::string TargetProblem(const std::string& path);

// Where an output lands: its folder's identity and its name in it, and the
// file's own identity when it already exists (a hard link is the same file).
struct TargetIdentity {
    bool known = false;  // the folder could be examined
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    std::string name;
    bool exists = false;
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
    nlink_t links = 0;  // names of the existing file
};
TargetIdentity IdentifyTarget(const std::string& path);
// True when writing one path would overwrite what was written to the other:
// the same name in the same folder ("x" and "./x", "D//f" and "D/f") or two
// names of one existing file.
bool SameTarget(const TargetIdentity& a, const TargetIdentity& b);
