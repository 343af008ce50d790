// Every file the report tool is asked to write, checked before the model is
// built and before the first is written: each target under the writers'
// policy (a regular file or none, in a folder that exists), and no two
// outputs on the same file.
#pragma once

#include <string>
#include <vector>

#include "tools/report_options.h"

struct ReportTarget {
    std::string option;  // "--png", ...
    std::string path;
};

// The files the options name, the pictures of --png and --svg one by one.
std::vector<ReportTarget> ReportTargets(const ReportOptions& options);
// Makes the missing picture folders, then: empty when every target may be
// written; else one line for the user.
// `warnings` gets a line for each file with other hard links (replacing it
// separates them).
std::string CheckReportTargets(const ReportOptions& options, std::vector<std::string>* warnings);
