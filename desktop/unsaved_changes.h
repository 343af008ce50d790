// The question asked before unsaved design changes would be thrown away (on
// quitting or opening another design): save them, discard them, or cancel.
#pragma once

#include "app/desktop_services.h"

UnsavedChangesChoice AskAboutUnsavedChanges();
