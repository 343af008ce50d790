// Building the model of a chosen design, checked before and after its
// mirrors are generated.
#pragma once

#include <string>
#include <vector>

#include "model/telescope_design.h"

// Checks `design`; if it passes, selects it, generates its mirrors (the ray
// tables are allocated for the current BundlePattern), checks them and, if
// they pass, traces the display and field bundles. Returns the messages of
// the failed checks, empty when the model is built (still in model
// coordinates: FitScene centres it).
// A design that fails before generation leaves every global as it was; one
// whose mirrors fail leaves SelectedDesign, its tables and its fan in place
// (release them with ReleaseRayTables as usual) but traces no bundle.
// The independent traces run on `lanes` threads, with the bits of one.
std::vector<std::string> BuildDesignModel(const TelescopeDesign& design, int lanes = 1);

// The warnings (DesignWarnings) of the design BuildDesignModel last built;
// empty after a design that failed.
const std::vector<std::string>& LastDesignWarnings();
