/*
 * Finds the installed designs by dropping the last two parts of the executable's path:
 * /usr/bin/catoptrix gives /usr/share/catoptrix/designs, or an empty string if that is no folder.
 */
#include "files/gallery_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "files/output_target.h"

std::string GalleryFolderBeside(const std::string& executable) {
    if (executable.find('/') == std::string::npos) return {};
    const std::string folder = FolderOf(FolderOf(executable)) + "/share/catoptrix/designs";
    struct stat s;
    return stat(folder.c_str(), &s) == 0 && S_ISDIR(s.st_mode) ? folder : std::string();
}

std::string GalleryFolder() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink writes no terminating NUL, so n sets the length.
    return GalleryFolderBeside(std::string(buffer, static_cast<size_t>(n)));
}
