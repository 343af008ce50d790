// The report tool's command line: what to compute and where to write it.
#pragma once

#include <string>

#include "analysis/spot_analysis.h"
#include "analysis/units.h"

struct ReportOptions {
    int pattern = 2;         // the viewer's start-up pattern
    int threads;             // lanes of the model build; 1 is the sequential reference
    std::string designFile;  // empty: the built-in design
    bool json = false;
    ReportUnits units;
    bool throughFocus = false;
    SweepRequest sweep;  // ranges and steps given on the command line (0: default)
    std::string spotsCsv, pngDir, svgDir, pdfFile;
    bool quiet = false;
    std::string optimiseFile;  // a search file: run the design search instead of the report
};

// Parses the command line. Returns -1 to go on, or the exit code to end with
// at once: 0 after --help or --version (printed to standard output), 2 after
// one line on standard error for bad input.
int ParseReportOptions(int argc, char** argv, ReportOptions* options);
