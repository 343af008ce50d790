// catoptrix-report: runs the start-up computation of the main window's
// creation without a window (design, profile fan, meshes, display and field
// bundles, scene centring), analyses the spots, and prints the design report:
// tables as text, or with --json one JSON object whose doubles read back bit
// for bit. On request it writes the spots as CSV, a through-focus analysis,
// and pictures (PNG, SVG, PDF) drawn with Cairo and through the viewer's own
// drawing on the headless backend. --design FILE reports a design file
// instead of the built-in design. Every output is checked: a failed write
// ends with one line on standard error and exit code 1.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/analysis_json.h"
#include "analysis/cairo_canvas.h"
#include "analysis/mirror_export_files.h"
#include "analysis/report_figures.h"
#include "analysis/report_json.h"
#include "analysis/report_text.h"
#include "analysis/spot_analysis.h"
#include "analysis/spots_csv.h"
#include "analysis/startup_json.h"
#include "analysis/wavefront_analysis.h"
#include "analysis/wavefront_assembly.h"
#include "analysis/wavefront_csv.h"
#include "analysis/wavefront_figures.h"
#include "analysis/wavefront_json.h"
#include "analysis/wavefront_text.h"
#include "design/design_file.h"
#include "design/design_label.h"
#include "files/file_writer.h"
#include "files/printable_text.h"
#include "model/ray_tables.h"
#include "pipeline/model_build.h"
#include "pipeline/scene.h"
#include "prescription/mirror_export.h"
#include "tools/report_optimise.h"
#include "tools/report_options.h"
#include "tools/report_output.h"
#include "tools/viewer_pictures.h"

namespace {

constexpr const char* kProgram = "catoptrix-report";
constexpr int kMostSweepPlanes = 4001;

// Every message is one line on standard error, whatever a file put in it.
int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "%s: %s\n", kProgram, PrintableText(message).c_str());
    return code;
}

std::string JsonReport(const DesignLabel& design, const StartupFigures& figures, const Scene& scene,
                       const SpotAnalysis& spots, const WavefrontAnalysis* wavefront,
                       const ReportOptions& o) {
    JsonWriter json;
    json.BeginObject();
    WriteStartupMembers(json, figures, scene);
    WriteDesignMember(json, design);
    WriteAnalysisMembers(json, spots, o.units, o.throughFocus);
    if (wavefront) WriteWavefrontMember(json, *wavefront, o.units);
    json.EndObject();
    return json.Text() + "\n";
}

// Too fine a sweep would run for hours or run out of memory: refuse it before
// it starts, counting its planes (2 n + 1) without building them.
bool CheckSweepSize(const ReportOptions& o, std::string* error) {
    for (int focus = 1; focus <= 2; ++focus) {
        const FocusSweep s =
            EffectiveSweep(focus == 1 ? o.sweep.f1 : o.sweep.f2, DefaultFocusSweep(focus));
        const double steps = SweepStepsEitherSide(s);
        if (!(2.0 * steps + 1.0 <= kMostSweepPlanes)) {
            *error = std::string("the ") + FocusName(focus) +
                     " sweep would have more than 4001 planes: take a larger step";
            return false;
        }
    }
    return true;
}

// The wavefront figures of every focus and field, at the design's wavelength.
WavefrontAnalysis TraceWavefronts(const SpotAnalysis& spots, const ReportOptions& o) {
    WavefrontRequest request;
    request.pupilSamples = o.pupilSamples;
    request.fieldSamples = o.fieldSamples;
    request.wavelength = o.units.wavelengthR();
    request.wavelengthNm = o.units.wavelengthNm;
    request.scaleMm = o.units.scaleMm;
    request.lanes = o.threads;
    return AnalyseWavefront(spots, request);
}

bool WriteFigures(const ReportOptions& o, const std::vector<NamedFigure>& figures,
                  ProgressLine& progress, std::string* error) {
    for (const NamedFigure& f : figures) {
        progress.Step("drawing " + f.name);
        if (!o.pngDir.empty() && !WritePngFigure(o.pngDir + "/" + f.name + ".png", f.page, error)) {
            return false;
        }
        if (!o.svgDir.empty() && !WriteSvgFigure(o.svgDir + "/" + f.name + ".svg", f.page, error)) {
            return false;
        }
    }
    if (!o.pdfFile.empty()) {
        progress.Step("writing " + o.pdfFile);
        std::vector<FigurePage> pages;
        for (const NamedFigure& f : figures) pages.push_back(f.page);
        if (!WritePdfFigures(o.pdfFile, pages, error)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (`| head`) is a failed write with its one line
    // and exit code 1, not a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    ReportOptions o;
    const int parsed = ParseReportOptions(argc, argv, &o);
    std::string error;
    if (parsed >= 0) {
        if (parsed == 0 && !CloseStandardOutput(&error)) return Fail(error);
        return parsed;
    }
    if (!StandardOutputIsOpen()) return Fail("standard output is closed: the report would be lost");
    if (!o.optimiseFile.empty()) return RunDesignSearchReport(o);

    DesignFile design{"", "", BuiltinDesign()};
    if (!o.designFile.empty() && !ReadDesignFile(o.designFile, design, error))
        return Fail(error, 2);
    ApplyScaleOptions(&o, &design.design);
    const DesignLabel label =
        o.designFile.empty() ? BuiltinDesignLabel() : FileDesignLabel(design, o.designFile);

    ProgressLine progress(o.quiet);
    progress.Step("building the model");
    BuildRequest request;
    request.design = design.design;
    request.pattern = o.pattern;
    request.lanes = o.threads;
    request.tones = BuildTones::Record;
    // The mirror export is taken in model coordinates, so that build is
    // centred after it, to the same bits as a build centred at once.
    request.centreScene = o.exportDir.empty();
    const BuildResult build = BuildTelescopeModel(request);
    if (!build.ok) {
        progress.Clear();
        for (const std::string& m : build.messages) Fail(o.designFile + ": " + m);
        ReleaseRayTables();
        return 1;
    }
    std::optional<MirrorExport> exported;
    if (!o.exportDir.empty()) {
        progress.Step("fitting the mirrors");
        exported = ExportMirrors(o.fitOrder);
        CentreModelBuild();
    }
    const StartupFigures& figures = exported ? LastModelBuild().figures : build.figures;
    const Scene scene = ModelScene();
    if (!o.designFile.empty()) {
        for (const std::string& w : build.warnings) {
            progress.Clear();
            std::fprintf(stderr, "%s: %s\n", kProgram,
                         PrintableText(o.designFile + ": warning: " + w).c_str());
        }
    }
    const bool pictures = !o.pngDir.empty() || !o.svgDir.empty() || !o.pdfFile.empty();
    SweepRequest sweep = o.sweep;
    // The through-focus figures and the wavefront's best planes need the sweep.
    sweep.enabled = o.throughFocus || pictures || o.wavefront;
    if (sweep.enabled && !CheckSweepSize(o, &error)) return Fail(error, 2);
    progress.Step(sweep.enabled ? "sweeping through focus" : "analysing the spots");
    const SpotAnalysis spots = AnalyseSpots(scene, sweep);

    WavefrontAnalysis wavefront;
    if (o.wavefront) {
        progress.Step("tracing the wavefronts");
        wavefront = TraceWavefronts(spots, o);
    }
    const WavefrontAnalysis* traced = o.wavefront ? &wavefront : nullptr;
    std::string report = o.json ? JsonReport(label, figures, scene, spots, traced, o)
                                : ReportText(label, figures, spots, o.units, o.throughFocus);
    if (traced && !o.json) report += WavefrontText(wavefront, o.units);
    if (!o.spotsCsv.empty()) {
        progress.Step("writing " + o.spotsCsv);
        if (!WriteFileAtomically(o.spotsCsv, SpotsCsv(spots, o.units), &error)) return Fail(error);
    }
    if (!o.wavefrontCsv.empty()) {
        progress.Step("writing " + o.wavefrontCsv);
        const AnalysisOptics optics = AnalysisOptics::FromModel(Model);
        if (!WriteFileAtomically(o.wavefrontCsv, WavefrontCsv(spots, optics, o.units), &error)) {
            return Fail(error);
        }
    }
    if (exported) {
        progress.Step("writing the mirror export");
        const std::string name = o.designFile.empty()  ? "the built-in design"
                                 : design.name.empty() ? o.designFile
                                                       : design.name;
        for (const ExportFile& f : MirrorExportFiles(*exported, o.units, name)) {
            if (!WriteFileAtomically(o.exportDir + "/" + f.name, f.text, &error))
                return Fail(error);
        }
    }
    if (pictures) {
        std::vector<NamedFigure> all = ReportFigures(label, scene, spots, o.units);
        if (traced) {
            for (NamedFigure& f : WavefrontFigures(wavefront, o.units, DesignCaption(label))) {
                all.push_back(std::move(f));
            }
        }
        if (!WriteFigures(o, all, progress, &error)) return Fail(error);
    }
    ReleaseRayTables();
    if (!o.pngDir.empty()) {
        progress.Step("drawing the viewer's windows");
        if (!WriteViewerPictures(o.pngDir, o.designFile, &error)) return Fail(error);
    }
    progress.Clear();
    if (!WriteStandardOutput(report, &error) || !CloseStandardOutput(&error)) return Fail(error);
    return 0;
}
