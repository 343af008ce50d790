// The design the viewer shows: where it came from (a design file, or none for
// the built-in design), whether it has changed since, and the rebuilding of
// the whole model and every open window when it changes.
#pragma once

#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/design_label.h"
#include "platform/platform.h"

// The file the design was read from or last saved to; empty for the built-in
// design.
const std::string& DesignPath();
// The design on screen, with its name and notes.
const DesignFile& ShownDesign();
// True when the design on screen differs from its file (or from the built-in
// design).
bool DesignModified();
// What names the design on screen in the report, the figures and the About
// box: its file's name and path (or the built-in design), and whether it has
// unsaved changes.
DesignLabel ShownDesignLabel();

// "Catoptrix" for the built-in design; otherwise it names the design file and
// marks unsaved changes.
std::string MainWindowTitle();

// Reads `path` and checks the design and the mirrors generated from it,
// without keeping anything: the start-up design of `catoptrix --design`. On
// success the model built at the main window's creation is that design's.
// On failure returns the messages (the first names the file); on success
// sets `warnings` (if given) to what the design loses without being wrong.
std::vector<std::string> SelectStartUpDesign(const std::string& path,
                                             std::vector<std::string>* warnings = nullptr);

// Rebuilds the model, the scene and the open spot windows for `design`,
// keeping the rotation, pan and zoom of the view. If the design fails its
// checks, the model on screen stays as it was and the messages say why.
std::vector<std::string> ShowDesign(const TelescopeDesign& design);

// Before the design on screen is thrown away (quitting, opening another):
// true when that may go ahead. With unsaved changes the desktop asks whether
// to save them (Save Design As, and on only when it saved), discard them, or
// cancel; without changes, or without a desktop to ask, it goes ahead at once.
bool MayDiscardDesign(WindowHandle owner);

// File > "Open Design…": asks for a file, reads and shows it; a bad file or
// design gets a message box and the model on screen stays.
void OpenDesign(WindowHandle owner);
// File > "Save Design As…": asks for a file and writes the design on screen
// to it; a failed save gets a message box.
void SaveDesignAs(WindowHandle owner);

// Called after every rebuild, successful or not (the messages say why not),
// and after every open or save: the design dialog and any window that shows
// figures of the model listen.
using DesignListener = void (*)(const std::vector<std::string>& messages);
void AddDesignListener(DesignListener listener);

// The design dialog, when the program has one (the desktop viewer does).
using DesignDialogOpener = void (*)(WindowHandle owner);
void SetDesignDialogOpener(DesignDialogOpener opener);
void OpenDesignDialog(WindowHandle owner);

// A change asked for while the user types: kept and rebuilt once the message
// queue reaches it, so a burst of changes rebuilds once, with the last.
void RequestDesign(const TelescopeDesign& design);
// The main window's handling of that request.
void ShowRequestedDesign();
