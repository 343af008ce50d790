// The folder a save dialog proposes: the last folder a file was saved in this
// session, else the home folder, else the current folder. Never the file
// system's root just because HOME is unset or empty.
#pragma once

#include <string>

// `home` is HOME's value (nullptr when unset), `current` the current folder
// ("" when unknown), `lastUsed` the folder of the last save ("" before one).
std::string ProposedSaveFolder(const std::string& lastUsed, const char* home,
                               const std::string& current);
// The same from this process's environment and the folders remembered below.
std::string ProposedSaveFolder();
// The folder of the last save while it still exists, else "": a dialog with a
// default folder of its own (Pictures) yields to it.
std::string RememberedSaveFolder();
// Remembers the folder of a file just saved, for the next proposal.
void RememberSaveFolder(const std::string& savedFile);
