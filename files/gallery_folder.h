// Where the gallery designs are installed: share/catoptrix/designs under the
// prefix of the running program (bin/catoptrix beside share/), so a package
// in /usr and an install under ~/.local find their own copy.
#pragma once

#include <string>

// The gallery folder for a program at `executable` ("" when there is none,
// as in a build folder).
std::string GalleryFolderBeside(const std::string& executable);
// The same for this process (through /proc/self/exe).
std::string GalleryFolder();
