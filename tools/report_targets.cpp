// The folder options are made when missing (a picture folder is the
// tool's own output, like its files) and checked as folders first, so a
// folder that cannot be used is named once rather than for each picture.
#include "tools/report_targets.h"

#include <fmt/format.h>

#include "analysis/mirror_export_files.h"
#include "analysis/report_figures.h"
#include "analysis/wavefront_figures.h"
#include "files/output_target.h"
#include "tools/viewer_pictures.h"

// Lists the files a run will write and vets that list before any work starts. ReportTargets
// expands each folder option into one path per file, using name lists from the modules that own
// the pictures and the mirror export. CheckReportTargets makes and checks the folders first, then
// checks each file, then compares the files with each other. The first problem ends the check and
// is returned as text; warnings collect separately.
std::vector<ReportTarget> ReportTargets(const ReportOptions& o) {
    std::vector<ReportTarget> targets;
    if (!o.spotsCsv.empty()) targets.push_back({"--spots-csv", o.spotsCsv});
    if (!o.pdfFile.empty()) targets.push_back({"--pdf", o.pdfFile});
    if (!o.wavefrontCsv.empty()) targets.push_back({"--wavefront-csv", o.wavefrontCsv});
    std::vector<std::string> figures = ReportFigureNames();
    if (o.wavefront) {
        for (const std::string& name : WavefrontFigureNames()) figures.push_back(name);
    }
    if (!o.pngDir.empty()) {
        for (const std::string& name : figures)
            targets.push_back({"--png", o.pngDir + "/" + name + ".png"});
        for (const std::string& name : ViewerPictureNames())
            targets.push_back({"--png", o.pngDir + "/" + name});
    }
    if (!o.svgDir.empty()) {
        for (const std::string& name : figures)
            targets.push_back({"--svg", o.svgDir + "/" + name + ".svg"});
    }
    if (!o.exportDir.empty()) {
        for (const std::string& name : MirrorExportFileNames())
            targets.push_back({"--export-mirrors", o.exportDir + "/" + name});
    }
    return targets;
}

// An empty result means the run may go on.
std::string CheckReportTargets(const ReportOptions& o, std::vector<std::string>* warnings) {
    for (const auto& [option, folder] :
         {std::pair{"--png", o.pngDir}, {"--svg", o.svgDir}, {"--export-mirrors", o.exportDir}}) {
        if (folder.empty()) continue;
        // Comes before the file checks, since a target in a folder that does not exist yet would
        // be refused.
        std::string problem = MakeMissingFolders(folder);
        if (problem.empty()) problem = FolderProblem(folder);
        if (!problem.empty()) return fmt::format("{}: {}", option, problem);
    }
    const std::vector<ReportTarget> targets = ReportTargets(o);
    std::vector<TargetIdentity> identities;
    for (const ReportTarget& t : targets) {
        const std::string problem = TargetProblem(t.path);
        if (!problem.empty()) return fmt::format("{}: {}", t.option, problem);
        // Pushed once per target in list order, so identities[i] belongs to targets[i] in the
        // loops below.
        identities.push_back(IdentifyTarget(t.path));
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        // Looking only at earlier entries compares each pair once and names the options in list
        // order, such as "--spots-csv and --pdf both write out.dat".
        for (size_t j = 0; j < i; ++j) {
            if (!SameTarget(identities[i], identities[j])) continue;
            if (targets[i].option == targets[j].option)
                return fmt::format("{} writes {} twice", targets[i].option, targets[i].path);
            return fmt::format("{} and {} both write {}: give each output its own file",
                               targets[j].option, targets[i].option, targets[i].path);
        }
        if (identities[i].exists && identities[i].links > 1) {
            warnings->push_back(
                fmt::format("warning: {}: {} has {} names; the others keep the old contents",
                            targets[i].option, targets[i].path, identities[i].links));
        }
    }
    return {};
}
