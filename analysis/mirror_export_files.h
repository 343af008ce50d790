// The files of the mirror export: each mirror's sag table and the fits as CSV,
// everything as one JSON object, the comparison of the fitted system with the
// generated one as CSV, and the sequential prescription as plain text.
#pragma once

#include <string>
#include <vector>

#include "analysis/units.h"
#include "prescription/mirror_export.h"

struct ExportFile {
    std::string name;  // in the export folder
    std::string text;
};

// The names the export writes, in the order MirrorExportFiles returns them.
std::vector<std::string> MirrorExportFileNames();

// The files of `e`. Lengths in R, and also in mm (residuals in nm) when the
// units give R in mm; `designName` heads the prescription.
std::vector<ExportFile> MirrorExportFiles(const MirrorExport& e, const ReportUnits& units,
                                          const std::string& designName);
