// The Design dialog's "Optimise…": the design search of the report tool
// (catoptrix-report --optimise) on the design on screen, with the figures to
// set free and their bounds, the merit, the constraint and the method chosen
// in a dialog. The search runs in a process of its own, so the model on
// screen stays as it is while thousands of trial designs are built; the
// dialog shows its evaluations and best merit, Stop ends it as Ctrl+C does,
// and "Show Best Design" puts the best design found on screen as an unsaved
// change.
#pragma once

#include "platform/platform.h"

// Opens the dialog, or brings it forward if it is open.
void ShowOptimiseDialog(WindowHandle owner);
