// Command-line parsing with CLI11. Numbers are checked by their own validators
// so every bad value gets one plain sentence; every output file is checked
// before the model is built, so a bad path fails at once and nothing is
// written.
#include "tools/report_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include "analysis/field_samples.h"
#include "files/printable_text.h"
#include "model/worker_pool.h"
#include "tools/report_targets.h"

namespace {

// Turns the command line into a ReportOptions, or into an exit code that ends the run. Small
// factories build the validators that CLI11 runs on the option texts while parsing; an empty
// string from a validator accepts the text, anything else is the reason shown to the user. Rules
// that involve more than one option are checked after the parse, and the output targets last,
// since that check makes missing folders. ApplyScaleOptions is a separate, later step: it needs
// the parsed options and a loaded design, and brings the two to one radius and wavelength.
constexpr const char* kProgram = "catoptrix-report";

// A finite number above 0 and at most `largest`, written in full.
CLI::Validator PositiveLength(const char* what, double largest) {
    // The lambda keeps the pointer `what`, not a copy of its text, so callers must pass a string
    // that outlives the parse, such as a literal. The validator only judges the text; CLI11 does
    // its own conversion into the bound double afterwards.
    return CLI::Validator(
        [what, largest](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(begin, &end);
            // strtod stops at the first character it cannot use, so `end` tells a whole number
            // from a partial one: "550nm" leaves "nm" and is refused. It also reads "inf" and
            // "nan", which isfinite turns away, and 1e999 sets ERANGE, which is why errno is
            // cleared first.
            if (text.empty() || end == begin || *end != '\0' || errno == ERANGE ||
                !std::isfinite(value)) {
                return "'" + text + "' is not a number";
            }
            // The upper limit itself is allowed: with `largest` 1, "1" passes while "0", "-0.5"
            // and "1.01" get the range message.
            if (!(value > 0.0) || value > largest) {
                return fmt::format("{} must be above 0 and at most {:g}, not {}", what, largest,
                                   text);
            }
            return {};
        },
        "NUMBER");
}

// `lanes` is thrown away: ParseLaneCount serves here only as the test, with kMaxLanes named in the
// message.
CLI::Validator LaneCount() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int lanes = 0;
            if (ParseLaneCount(text.c_str(), &lanes)) return {};
            return fmt::format("takes a whole number from 1 to {}, not '{}'", kMaxLanes, text);
        },
        "N");
}

// The single-character test refuses other spellings of the same number, such as "02" or "+2".
CLI::Validator PatternValue() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return {};
            return "takes 0, 1, 2 or 3, not '" + text + "'";
        },
        "0|1|2|3");
}

// A whole number from `least` to `most`, in digits only (no sign, no
// point, no spaces).
CLI::Validator CountValue(int least, int most) {
    return CLI::Validator(
        [least, most](std::string& text) -> std::string {
            // Nine digits at most keep the value at or below 999999999, so atol cannot overflow.
            // Longer texts are refused even when leading zeros make their value small.
            const bool digits = !text.empty() && text.size() <= 9 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            // -1 stands for a malformed text and fails the range test only while `least` is not
            // negative; the callers here pass 0 and 8.
            const long value = digits ? std::atol(text.c_str()) : -1;
            if (value >= least && value <= most) return {};
            return fmt::format("takes a whole number from {} to {}, not '{}'", least, most, text);
        },
        "N");
}

// The dense pupil's grid: n x n points, n from 8 to 1024 (even or odd: an
// odd n puts a point on the axis).
constexpr int kFewestPupilSamples = 8;
constexpr int kMostPupilSamples = 1024;
CLI::Validator PupilSampleCount() { return CountValue(kFewestPupilSamples, kMostPupilSamples); }

// An even whole number from the lowest to the highest fit order.
CLI::Validator FitOrderValue() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const bool digits = !text.empty() && text.size() <= 2 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            // A malformed text becomes -1, which is odd and so fails the parity test whatever the
            // lowest order is. "10" passes, "7" fails on parity, and "010" fails on its three
            // characters.
            const int order = digits ? std::atoi(text.c_str()) : -1;
            if (order >= kLowestFitOrder && order <= kHighestFitOrder && order % 2 == 0) return {};
            return fmt::format("takes an even number from {} to {}, not '{}'", kLowestFitOrder,
                               kHighestFitOrder, text);
        },
        "N");
}

// An empty name is a mistake, not "no output".
CLI::Validator FileName() {
    // The empty description adds no value hint of its own to the help; the option's type name,
    // FILE, already says what is expected.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return text.empty() ? "takes a file name, not an empty one" : "";
        },
        "");
}

// Shown as the footer of --help, and kept in step with the options by hand. The 7 in the
// --field-samples example gives eighths because N angles placed between 0 and the largest cut the
// field into N + 1 parts.
const char* kExamples = R"(
Examples:
  catoptrix-report                              the design report as text
  catoptrix-report --json > report.json         the same figures as one JSON object
  catoptrix-report --radius-mm 2000             lengths also in mm, spots in µm, angles in ″
  catoptrix-report --wavelength-nm 656.3        the analysis at another wavelength
  catoptrix-report --through-focus              RMS radius across focus, and the best planes
  catoptrix-report --f2-range 5e-5 --f2-step 2e-6 --through-focus
  catoptrix-report --spots-csv spots.csv        every spot at F1 and F2 as CSV
  catoptrix-report --wavefront-csv opd.csv      the optical path difference of each of those rays
  catoptrix-report --png pictures/              spot diagrams, through focus, section, 3D view
  catoptrix-report --pdf report.pdf             the same pictures as one PDF
  catoptrix-report --optimise search.toml       the best design within a search file's bounds
  catoptrix-report --pattern 3 --json           the bundles of two crossed diameters
  catoptrix-report --design mine.toml           the report of a design file
  catoptrix-report --wavefront --png pictures/  wavefront, Strehl, MTF, encircled energy, and their pictures
  catoptrix-report --wavefront --field-samples 7   the field curves every eighth of the field
  catoptrix-report --export-mirrors mirrors/ --radius-mm 220
                                                sag tables, fits and a prescription of the mirrors
Lengths of the options are in R, the primary's radius of curvature. Without
--radius-mm, lengths are in mm when the design file states its radius_mm.
From Python, the same figures as numpy arrays (scene.to_json() is --json):
  python3 -c 'import catoptrix; help(catoptrix)'
)";

}  // namespace

// Each option is bound to a member of *o, so a member whose option is absent keeps the value it
// had on entry. After a return of 2, *o may hold part of the command line and is not meant for
// use. The steps run from cheap to costly: syntax and single values, then combinations, then the
// file system.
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
    // ReportOptions gives `threads` no initial value, so the default has to be stored here before
    // the parse; --threads then overwrites it.
    o->threads = HardwareThreads();
    app.add_option(
           "--threads", o->threads,
           "threads of the model build (default: every core); every count gives the same bits")
        ->check(LaneCount());
    app.add_option("--design", o->designFile, "build the telescope of a design file (TOML)")
        ->type_name("FILE");
    app.add_option("--radius-mm", o->units.radiusMm,
                   "the primary's radius of curvature in mm: lengths also in mm, spot sizes in µm")
        ->check(PositiveLength("the radius", kLargestRadiusMm));
    app.add_option("--wavelength-nm", o->wavelengthNm,
                   "the wavelength of the analysis in nm (default: the design's, 550 nm built in)")
        ->check(PositiveLength("the wavelength", kLargestWavelengthNm));
    app.add_flag("--through-focus", o->throughFocus,
                 "RMS and geometric radius across focus, and the plane of smallest RMS per bundle");
    // Sweep ranges and steps are in units of R, so the limit of 1.0 is one radius of curvature of
    // the primary. A value of 0 cannot be typed, which leaves 0 free to mean "not given".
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
    app.add_flag("--wavefront", o->wavefront,
                 "the wavefront (RMS, PV, Strehl, Zernike terms), PSF, MTF and encircled energy "
                 "per focus and field, through focus and across the field, with their pictures");
    app.add_option("--field-samples", o->fieldSamples,
                   "with --wavefront: N more field angles, evenly between 0 and the largest, for "
                   "the curves against field angle (default 0: the bundles' own)")
        ->check(CountValue(0, kMostFieldSamples));
    app.add_option(
           "--wavefront-csv", o->wavefrontCsv,
           "write the OPD (waves) of every ray of --spots-csv, with what blocks it, to FILE")
        ->type_name("FILE")
        ->check(FileName());
    app.add_option("--pupil-samples", o->pupilSamples,
                   "the dense pupil of the wavefront figures: N x N points (8 to 1024, default 64)")
        ->check(PupilSampleCount());
    // The pointer is kept for --fit-order below: needs() makes CLI11 refuse a fit order without a
    // mirror export, as a ParseError.
    CLI::Option* exportMirrors =
        app.add_option("--export-mirrors", o->exportDir,
                       "write each mirror's sag table and conic-plus-polynomial fit (CSV, JSON) "
                       "and the mirrors' prescription into DIR")
            ->type_name("DIR");
    app.add_option("--fit-order", o->fitOrder,
                   "highest even power of r in the mirror fits, 2 (the conic alone) to 16 "
                   "(default 10)")
        ->check(FitOrderValue())
        ->needs(exportMirrors);
    app.add_option("--optimise", o->optimiseFile,
                   "search for the best design as a search FILE (TOML) says, and write it as a "
                   "design file; takes --threads and --quiet only")
        ->type_name("FILE");

    try {
        // CLI11 reports help and version requests as exceptions too, and both types derive from
        // ParseError. Their handlers must stay ahead of the general one, or --help would print an
        // error and end with 2 instead of 0.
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
    // Tests whether the option was typed, not its value, so an explicit "--field-samples 0"
    // without --wavefront is refused as well.
    if (app.count("--field-samples") > 0 && !o->wavefront) {
        std::fprintf(stderr, "%s: --field-samples needs --wavefront (see %s --help)\n", kProgram,
                     kProgram);
        return 2;
    }
    for (const FocusSweep* s : {&o->sweep.f1, &o->sweep.f2}) {
        const double range = s->halfRange, step = s->step;
        // Only a range that was given is compared, as 0 means the default. Range 5e-5 with step
        // 2e-6 passes, range 5e-5 with step 1e-4 is refused, and a step equal to the range is
        // allowed. A step given alone is not judged here.
        if (range > 0.0 && step > range) {
            std::fprintf(stderr, "%s: a sweep step (%g) must not exceed its range (%g)\n", kProgram,
                         step, range);
            return 2;
        }
    }
    // An empty name is a mistake, not "no output": say so rather than skip it.
    const std::pair<const char*, const char*> named[] = {
        {"--design", "file"}, {"--spots-csv", "file"}, {"--png", "folder"},
        {"--svg", "folder"},  {"--pdf", "file"},       {"--export-mirrors", "folder"}};
    // count() tells an option typed with an empty name from one left out, which the empty string
    // in *o cannot. --wavefront-csv is missing from the table because its FileName validator has
    // already refused an empty name during the parse.
    for (const auto& [option, kind] : named) {
        if (app.count(option) > 0 && app[option]->as<std::string>().empty()) {
            std::fprintf(stderr, "%s: %s: takes a %s name, not an empty one\n", kProgram, option,
                         kind);
            return 2;
        }
    }
    // Has to come before the next test, where an empty name means "no search": the run would
    // otherwise go on as an ordinary report.
    if (app.count("--optimise") > 0 && o->optimiseFile.empty()) {
        std::fprintf(stderr, "%s: --optimise: takes a file name, not an empty one\n", kProgram);
        return 2;
    }
    if (!o->optimiseFile.empty()) {
        // Every option but these shapes a report, which a search does not write.
        for (const CLI::Option* other : app.get_options()) {
            const std::string name = other->get_name();
            // An option that was not typed has count 0 and is passed over, whatever its default.
            // "--optimise search.toml --threads 4" goes through; adding --json ends with 2 and a
            // message that names --json.
            if (other->count() == 0 || name == "--optimise" || name == "--threads" ||
                name == "--quiet")
                continue;
            std::fprintf(stderr, "%s: --optimise takes --threads and --quiet only, not %s\n",
                         kProgram, name.c_str());
            return 2;
        }
    }
    std::vector<std::string> warnings;
    // Kept after the checks of the options, because it creates missing folders: a refused
    // combination leaves no new folder behind. In a search run the output options are unset, so
    // there is nothing to check here; RunDesignSearchReport checks the result path from the search
    // file.
    const std::string problem = CheckReportTargets(*o, &warnings);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, PrintableText(problem).c_str());
        return 2;
    }
    // Warnings appear only once no target has a problem, and they do not stop the run.
    for (const std::string& w : warnings)
        std::fprintf(stderr, "%s: %s\n", kProgram, PrintableText(w).c_str());
    // Not an exit code: 0 would tell the caller to end at once, as after --help.
    return -1;
}

// A value of 0 means the option was not given, which is unambiguous because PositiveLength refuses
// a typed 0. The design's own radius or wavelength then stays as it is.
void ApplyScaleOptions(ReportOptions* o, TelescopeDesign* design) {
    if (o->units.radiusMm > 0.0) {
        design->hasRadiusMm = true;
        design->radiusMm = o->units.radiusMm;
    }
    if (o->wavelengthNm > 0.0) {
        design->hasWavelengthNm = true;
        design->wavelengthNm = o->wavelengthNm;
    }
    // Must come last, as it replaces the very units the radius was read from. With --radius-mm
    // 2000, the 2000 goes into the design first and the units are then derived from the design, so
    // both describe the same scale.
    o->units = ReportUnitsOf(*design);
}
