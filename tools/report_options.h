// The report tool's command line: what to compute and where to write it.
#pragma once

#include <string>

#include "analysis/spot_analysis.h"
#include "analysis/units.h"
#include "prescription/mirror_fit.h"

struct ReportOptions {
    int pattern = 2;         // the viewer's start-up pattern
    int threads;             // lanes of the model build; 1 is the sequential reference
    std::string designFile;  // empty: the built-in design
    bool json = false;
    ReportUnits units;          // --radius-mm in units.radiusMm (0: not given); then the run's
    double wavelengthNm = 0.0;  // --wavelength-nm; 0: the design's
    bool throughFocus = false;
    SweepRequest sweep;  // ranges and steps given on the command line (0: default)
    std::string spotsCsv, pngDir, svgDir, pdfFile;
    bool quiet = false;
    bool wavefront = false;    // the wavefront, PSF, MTF and encircled-energy figures
    int fieldSamples = 0;      // field angles added between 0 and the largest
    std::string wavefrontCsv;  // the OPD of every spot of the spots CSV
    int pupilSamples = 64;     // the dense pupil's grid: n x n points over the entrance aperture
    std::string exportDir;     // --export-mirrors: the mirror export's folder
    int fitOrder = kDefaultFitOrder;
    std::string optimiseFile;  // a search file: run the design search instead of the report
};

// Parses the command line. Returns -1 to go on, or the exit code to end with
// at once: 0 after --help or --version (printed to standard output), 2 after
// one line on standard error for bad input.
int ParseReportOptions(int argc, char** argv, ReportOptions* options);

// The design with the scale and wavelength of the options in place of its own
// (for this run only), and the options' units set to the result's: lengths in
// mm when --radius-mm or the design's file states R.
void ApplyScaleOptions(ReportOptions* options, TelescopeDesign* design);
