// Command-line parsing with CLI11. Numbers are checked by their own validators
// so every bad value gets one plain sentence; output folders and files are
// checked before the model is built, so a bad path fails at once.
#include "tools/report_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include "files/printable_text.h"
#include "model/worker_pool.h"

namespace {

constexpr const char* kProgram = "catoptrix-report";

// A finite number above 0 and at most `largest`, written in full.
CLI::Validator PositiveLength(const char* what, double largest) {
    return CLI::Validator(
        [what, largest](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(begin, &end);
            if (text.empty() || end == begin || *end != '\0' || errno == ERANGE ||
                !std::isfinite(value)) {
                return "'" + text + "' is not a number";
            }
            if (!(value > 0.0) || value > largest) {
                return fmt::format("{} must be above 0 and at most {:g}, not {}", what, largest,
                                   text);
            }
            return {};
        },
        "NUMBER");
}

CLI::Validator LaneCount() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int lanes = 0;
            if (ParseLaneCount(text.c_str(), &lanes)) return {};
            return fmt::format("takes a whole number from 1 to {}, not '{}'", kMaxLanes, text);
        },
        "N");
}

CLI::Validator PatternValue() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return {};
            return "takes 0, 1, 2 or 3, not '" + text + "'";
        },
        "0|1|2|3");
}

bool IsFolder(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The folder a file would be written into.
std::string FolderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// One line on standard error when an output folder or file cannot be written.
bool CheckOutputFolder(const char* option, const std::string& folder) {
    if (folder.empty()) return true;
    if (!IsFolder(folder)) {
        std::fprintf(stderr, "%s: %s: no such folder: %s\n", kProgram, option,
                     PrintableText(folder).c_str());
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "%s: %s: cannot write into %s: %s\n", kProgram, option,
                     PrintableText(folder).c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool CheckOutputFile(const char* option, const std::string& file) {
    if (file.empty()) return true;
    if (IsFolder(file) || file.back() == '/') {
        std::fprintf(stderr, "%s: %s: %s is a folder, not a file\n", kProgram, option,
                     PrintableText(file).c_str());
        return false;
    }
    struct stat s;
    if (lstat(file.c_str(), &s) == 0 && !S_ISREG(s.st_mode)) {
        std::fprintf(stderr, "%s: %s: %s is not a regular file\n", kProgram, option,
                     PrintableText(file).c_str());
        return false;
    }
    return CheckOutputFolder(option, FolderOf(file));
}

const char* kExamples = R"(
Examples:
  catoptrix-report                              the design report as text
  catoptrix-report --json > report.json         the same figures as one JSON object
  catoptrix-report --radius-mm 2000             lengths also in mm, spots in µm, angles in ″
  catoptrix-report --through-focus              RMS radius across focus, and the best planes
  catoptrix-report --f2-range 5e-5 --f2-step 2e-6 --through-focus
  catoptrix-report --spots-csv spots.csv        every spot at F1 and F2 as CSV
  catoptrix-report --png pictures/              spot diagrams, through focus, section, 3D view
  catoptrix-report --pdf report.pdf             the same pictures as one PDF
  catoptrix-report --pattern 3 --json           the bundles of two crossed diameters
  catoptrix-report --design mine.toml           the report of a design file
Lengths of the options are in R, the primary's radius of curvature.
)";

}  // namespace

int ParseReportOptions(int argc, char** argv, ReportOptions* o) {
    CLI::App app{
        "Runs the Catoptrix start-up computation without a window and reports the design, "
        "the spot statistics and the pictures.",
        kProgram};
    app.set_version_flag("--version", std::string(kProgram) + " " + CATOPTRIX_VERSION);
    app.footer(kExamples);
    app.add_flag("--json", o->json, "print one JSON object instead of the text report");
    app.add_option("--pattern", o->pattern,
                   "bundle pattern: 0 none, 1 one ray, 2 rings (default), 3 diameters")
        ->check(PatternValue());
    o->threads = HardwareThreads();
    app.add_option(
           "--threads", o->threads,
           "threads of the model build (default: every core); every count gives the same bits")
        ->check(LaneCount());
    app.add_option("--design", o->designFile, "build the telescope of a design file (TOML)")
        ->type_name("FILE");
    app.add_option("--radius-mm", o->units.radiusMm,
                   "the primary's radius of curvature in mm: lengths also in mm, spot sizes in µm")
        ->check(PositiveLength("the radius", 1e9));
    app.add_flag("--through-focus", o->throughFocus,
                 "RMS and geometric radius across focus, and the plane of smallest RMS per bundle");
    app.add_option("--f1-range", o->sweep.f1.halfRange, "half range of the F1 sweep [R]")
        ->check(PositiveLength("the F1 range", 1.0));
    app.add_option("--f1-step", o->sweep.f1.step, "step of the F1 sweep [R]")
        ->check(PositiveLength("the F1 step", 1.0));
    app.add_option("--f2-range", o->sweep.f2.halfRange, "half range of the F2 sweep [R]")
        ->check(PositiveLength("the F2 range", 1.0));
    app.add_option("--f2-step", o->sweep.f2.step, "step of the F2 sweep [R]")
        ->check(PositiveLength("the F2 step", 1.0));
    app.add_option("--spots-csv", o->spotsCsv, "write every spot at both nominal planes to FILE")
        ->type_name("FILE");
    app.add_option("--png", o->pngDir, "write the pictures as PNG files into DIR")
        ->type_name("DIR");
    app.add_option("--svg", o->svgDir, "write the figures as SVG files into DIR")->type_name("DIR");
    app.add_option("--pdf", o->pdfFile, "write the figures as one multi-page PDF FILE")
        ->type_name("FILE");
    app.add_flag("--quiet", o->quiet, "no progress line on standard error");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, PrintableText(e.what()).c_str(),
                     kProgram);
        return 2;
    }
    o->sweep.enabled = o->throughFocus;
    for (const FocusSweep* s : {&o->sweep.f1, &o->sweep.f2}) {
        const double range = s->halfRange, step = s->step;
        if (range > 0.0 && step > range) {
            std::fprintf(stderr, "%s: a sweep step (%g) must not exceed its range (%g)\n", kProgram,
                         step, range);
            return 2;
        }
    }
    const bool pathsOk =
        CheckOutputFolder("--png", o->pngDir) && CheckOutputFolder("--svg", o->svgDir) &&
        CheckOutputFile("--pdf", o->pdfFile) && CheckOutputFile("--spots-csv", o->spotsCsv);
    return pathsOk ? -1 : 2;
}
