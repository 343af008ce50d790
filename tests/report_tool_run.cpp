/*
 * Runs a command line through the shell with its two output streams sent to files in a temporary
 * folder, then reads both files back and decodes the wait status. The folder vanishes with its
 * TempFolder object, so the files must be read before that object leaves its scope.
 */
#include "tests/report_tool_run.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string MakeTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/catoptrix-report-XXXXXX";
    // mkdtemp fills in the X's in place, so the string itself becomes the path.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

TempFolder::~TempFolder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
}

std::string FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& n : names) listing += n + "\n";
    return listing;
}

ToolRun RunShell(const std::string& command) {
    const TempFolder folder;
    const std::string out = folder.path() + "/out", err = folder.path() + "/err";
    // The braces make the redirections cover a whole command list, not just its last command; the
    // closing brace needs the line end before it.
    const std::string wrapped = "{ " + command + "\n} >" + out + " 2>" + err;
    const int status = std::system(wrapped.c_str());
    ToolRun run{ReadWholeFile(out), ReadWholeFile(err),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    return run;
}

ToolRun RunReport(const std::string& arguments) {
    return RunShell(std::string(CATOPTRIX_REPORT) + " " + arguments);
}
