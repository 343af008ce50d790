// catoptrix-report --optimise SEARCH: the design search of a search file,
// its progress on standard error, its account on standard output and its
// best design written as a design file.
#pragma once

#include "tools/report_options.h"

// Runs the search the options name and returns the exit code: 0 when the
// best design is written (a search ended by SIGINT too), 1 when no trial
// built or the result cannot be written, 2 for a search file that cannot be
// read.
int RunDesignSearchReport(const ReportOptions& options);
