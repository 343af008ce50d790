// Runs the report tool (or any shell command) and collects its standard
// output, standard error and exit code apart, for the report tool's tests.
#pragma once

#include <string>

struct ToolRun {
    std::string out, err;
    int exitCode;  // -1 when the command did not exit normally
};

// Runs `command` through /bin/sh with its output and error in temporary files.
ToolRun RunShell(const std::string& command);
// Runs the report tool with `arguments` (shell words).
ToolRun RunReport(const std::string& arguments);

std::string ReadWholeFile(const std::string& path);
// A fresh empty folder under the test's temporary folder.
std::string MakeTempFolder();

// A fresh folder removed with all it holds when the test leaves its scope,
// however it leaves it.
class TempFolder {
  public:
    TempFolder() : path_(MakeTempFolder()) {}
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
// The names in a folder, sorted, without "." and "..".
std::string FolderListing(const std::string& folder);
