// The native half of the Python module: design records read and checked by
// the design-file code, and builds through the one entry point of a model
// build, each copied out whole (JSON text, spots, statistics, profiles) before
// the next build replaces the model's records.
//
// The model's state is one global record, so two builds cannot run at once in
// one process: every build takes one mutex, with the GIL released, so other
// Python threads run while a build waits or works. A scene whose figures need
// the ray tables again (spots on another plane, a through-focus sweep) builds
// its design again under the same mutex when another build has replaced it:
// the build is deterministic, so the tables come back to the same bits.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_json.h"
#include "analysis/field_samples.h"
#include "analysis/report_json.h"
#include "analysis/spot_analysis.h"
#include "analysis/startup_json.h"
#include "analysis/units.h"
#include "analysis/wavefront_analysis.h"
#include "analysis/wavefront_assembly.h"
#include "analysis/wavefront_json.h"
#include "design/design_checks.h"
#include "design/design_file.h"
#include "design/design_label.h"
#include "model/constants.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "model/spot_rule.h"
#include "model/worker_pool.h"
#include "optimise/design_search.h"
#include "optimise/search_file.h"
#include "optimise/search_result.h"
#include "pipeline/model_build.h"
#include "pipeline/scene.h"
#include "spot/spot_statistics.h"
#include "spot/spot_view.h"
#include "view3d/view_record.h"

namespace py = pybind11;

namespace {

// A design as read from a file, a dict's TOML text or the built-in one, with
// the name its messages give it (the file's path, as the report tool prints).
struct DesignRecord {
    DesignFile file;
    std::string source;
    bool builtIn = false;  // the program's own design, named as the report tool names it
    std::string path;      // the file it was read from; empty for a dict's or a changed design
};

// The design as the report tool's JSON names it: the built-in design, or its
// name and the file it was read from, as the report tool's --design gives it.
DesignLabel LabelOf(const DesignRecord& d) {
    return d.builtIn ? BuiltinDesignLabel() : FileDesignLabel(d.file, d.path);
}

// One field of a design problem: the messages, each prefixed with the source
// as the report tool prints them.
struct DesignProblem {
    std::vector<std::string> messages;
};

std::mutex& BuildMutex() {
    static std::mutex mutex;
    return mutex;
}

// Which build's ray tables stand in the model record (0: none of ours).
long long g_standingBuild = 0;
long long g_lastBuild = 0;

std::vector<std::string> Prefixed(const std::string& source, const std::vector<std::string>& ms) {
    std::vector<std::string> out;
    for (const std::string& m : ms) out.push_back(source + ": " + m);
    return out;
}

// The spot columns of one focus on one plane of the scene's frame.
struct SpotColumns {
    std::vector<int32_t> bundle, ring, ray;
    std::vector<double> field, x, y;
};

SpotColumns SpotsOnPlane(const std::vector<SpotBundle>& bundles, int index, double planeZ) {
    SpotColumns c;
    for (const SpotBundle& b : bundles) {
        const double field = b.thetaDegrees * kArcminPerDegree;
        for (const BundleSpot& s : SpotsOfBundle(*b.table, SpotStageOf(index), planeZ)) {
            c.bundle.push_back(b.bundle);
            c.field.push_back(field);
            c.ring.push_back(s.ring);
            c.ray.push_back(s.ray);
            c.x.push_back(s.point.x);
            c.y.push_back(s.point.y);
        }
    }
    return c;
}

struct StatisticsRow {
    int focus, bundle;
    double field;
    SpotStatistics s;
};

std::vector<StatisticsRow> StatisticsRows(const std::vector<SpotBundle>& bundles, int index,
                                          const std::vector<SpotStatistics>& stats) {
    std::vector<StatisticsRow> rows;
    for (size_t i = 0; i < bundles.size(); ++i)
        rows.push_back(
            {index, bundles[i].bundle, bundles[i].thetaDegrees * kArcminPerDegree, stats[i]});
    return rows;
}

struct FocusFigures {
    double nominalZ, modelPlaneZ, airyRadius, fNumber, focalLength;
    SpotColumns spots;
    std::vector<StatisticsRow> statistics;
};

struct Profile {
    std::vector<double> y, z;
};

// Everything a Python scene shows, copied out of the model's records.
struct SceneRecord {
    long long id = 0;
    DesignRecord design;
    int pattern = 2;
    int lanes = 1;
    std::string json;
    std::vector<std::string> warnings;
    StartupFigures figures{};
    double sceneShiftZ = 0.0;
    FocusFigures focus[2];
    std::vector<int32_t> lostBundle, lostRing, lostRay;
    Profile profiles[4];  // mirrors 1-4, from the profile fan, model coordinates
};

// Builds under the mutex held by the caller; throws the design's messages.
// The view and spot records start blank, as in a fresh process: the JSON
// writer sets up and turns the camera, and a build does not reset them.
BuildResult BuildLocked(const DesignRecord& d, int pattern, int lanes) {
    ResetViewRecord();
    ResetSpotViewRecord();
    BuildRequest request;
    request.design = d.file.design;
    request.pattern = pattern;
    request.lanes = lanes;
    request.tones = BuildTones::Record;
    BuildResult build = BuildTelescopeModel(request);
    if (!build.ok) {
        ReleaseRayTables();
        g_standingBuild = 0;
    }
    return build;
}

void CopyLostRays(const Scene& scene, SceneRecord& r) {
    if (!scene.displayBundle) return;
    auto visit = [&](int bundle, const RayTable& t) {
        for (int ring = 0; ring < t.count; ++ring)
            for (int j = 0; j < t.used; ++j)
                if (t.rings[ring][j].status == 0) {
                    r.lostBundle.push_back(bundle);
                    r.lostRing.push_back(ring);
                    r.lostRay.push_back(j);
                }
    };
    visit(-1, *scene.displayBundle);
    for (int c = 0; c < kFieldBundleCount; ++c) visit(c, *scene.fieldBundles[c]);
}

void CopyProfiles(const Scene& scene, SceneRecord& r) {
    for (int k = 1; k <= 4; ++k) {
        Profile& p = r.profiles[k - 1];
        for (int i = 0; i < ProfileFan.used; ++i) {
            const Vec3& at = ProfileFan.rings[0][i].stages[k].position;
            p.y.push_back(at.y);
            p.z.push_back(at.z + scene.sceneShiftZ);
        }
    }
}

// The report tool's JSON without options: the design's units, no sweep.
std::string ReportJson(const DesignRecord& d, const StartupFigures& figures, const Scene& scene,
                       const SpotAnalysis& spots) {
    JsonWriter json;
    json.BeginObject();
    WriteStartupMembers(json, figures, scene);
    WriteDesignMember(json, LabelOf(d));
    WriteAnalysisMembers(json, spots, ReportUnitsOf(d.file.design), false);
    json.EndObject();
    return json.Text() + "\n";
}

SceneRecord BuildScene(const DesignRecord& d, int pattern, int lanes, DesignProblem* problem) {
    std::lock_guard<std::mutex> lock(BuildMutex());
    SceneRecord r;
    const BuildResult build = BuildLocked(d, pattern, lanes);
    if (!build.ok) {
        problem->messages = Prefixed(d.source, build.messages);
        return r;
    }
    r.id = ++g_lastBuild;
    g_standingBuild = r.id;
    r.design = d;
    r.pattern = pattern;
    r.lanes = lanes;
    r.warnings = Prefixed(d.source, build.warnings);
    r.figures = build.figures;
    const Scene scene = ModelScene();
    r.sceneShiftZ = scene.sceneShiftZ;
    const SpotAnalysis spots = AnalyseSpots(scene, SweepRequest{});
    r.json = ReportJson(d, build.figures, scene, spots);
    for (int f = 0; f < 2; ++f) {
        const FocusAnalysis& a = spots.focus[f];
        FocusFigures& out = r.focus[f];
        out.nominalZ = a.nominalZ;
        out.modelPlaneZ = a.modelPlaneZ;
        out.airyRadius = a.airyRadius;
        out.fNumber = a.fNumber;
        out.focalLength = a.focalLength;
        out.spots = SpotsOnPlane(spots.bundles, a.index, a.nominalZ);
        out.statistics = StatisticsRows(spots.bundles, a.index, a.statistics);
    }
    CopyLostRays(scene, r);
    CopyProfiles(scene, r);
    return r;
}

// Makes the scene's build the model's again (the mutex held).
void StandScene(const SceneRecord& r) {
    if (g_standingBuild == r.id) return;
    const BuildResult build = BuildLocked(r.design, r.pattern, r.lanes);
    if (!build.ok) throw std::runtime_error("the scene's design no longer builds");
    g_standingBuild = r.id;
}

// Runs `work` on the scene's model, built again first if another build has
// replaced it; the GIL is released meanwhile.
template <typename Work>
auto OnStandingScene(const SceneRecord& r, Work work) {
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(BuildMutex());
    StandScene(r);
    return work(ModelScene());
}

double ScenePlane(const SceneRecord& r, int index, const py::object& plane) {
    if (plane.is_none()) return r.focus[index - 1].nominalZ;
    return plane.cast<double>() - r.sceneShiftZ;
}

void CheckFocus(int focus) {
    if (focus != 1 && focus != 2) throw py::value_error("focus must be 1 (F1) or 2 (F2)");
}

template <typename T>
py::array_t<T> Array(const std::vector<T>& v) {
    py::array_t<T> a(static_cast<py::ssize_t>(v.size()));
    std::copy(v.begin(), v.end(), a.mutable_data());
    return a;
}

py::dict Columns(const SpotColumns& c) {
    py::dict d;
    d["bundle"] = Array(c.bundle);
    d["field"] = Array(c.field);
    d["ring"] = Array(c.ring);
    d["ray"] = Array(c.ray);
    d["x"] = Array(c.x);
    d["y"] = Array(c.y);
    return d;
}

py::list StatisticsList(const std::vector<StatisticsRow>& rows) {
    py::list out;
    for (const StatisticsRow& row : rows) {
        const SpotStatistics& s = row.s;
        py::dict d;
        d["focus"] = row.focus;
        d["bundle"] = row.bundle;
        d["field"] = row.field;
        d["rays"] = s.rays;
        d["spots"] = s.spots;
        d["has_chief"] = s.hasChief;
        d["chief_x"] = s.chief.x;
        d["chief_y"] = s.chief.y;
        d["centroid_x"] = s.centroid.x;
        d["centroid_y"] = s.centroid.y;
        d["rms_radius"] = s.rmsRadius;
        d["geometric_radius"] = s.geometricRadius;
        d["airy_radius"] = s.airyRadius;
        d["rms_in_airy"] = s.rmsInAiry;
        d["geometric_in_airy"] = s.geometricInAiry;
        out.append(d);
    }
    return out;
}

// The wavefront analysis of a scene, as the report tool's --wavefront runs
// it: the figures as its JSON member's text, and the records behind the
// pictures (OPD maps, PSFs, MTF and energy curves) for arrays.
struct WavefrontRecord {
    std::string json;  // {"wavefront": {...}}, the report tool's member
    WavefrontAnalysis analysis;
};

// The pupil grid and field angles the report tool takes (--pupil-samples,
// --field-samples), and a wavelength as --wavelength-nm takes it.
constexpr int kFewestPupilSamples = 8;
constexpr int kMostPupilSamples = 1024;

void CheckWavefrontRequest(int pupilSamples, int fieldSamples, const py::object& wavelengthNm) {
    if (pupilSamples < kFewestPupilSamples || pupilSamples > kMostPupilSamples)
        throw py::value_error("pupil_samples must be 8 to 1024, not " +
                              std::to_string(pupilSamples));
    if (fieldSamples < 0 || fieldSamples > kMostFieldSamples)
        throw py::value_error("field_samples must be 0 to 1000, not " +
                              std::to_string(fieldSamples));
    if (wavelengthNm.is_none()) return;
    const double nm = wavelengthNm.cast<double>();
    if (!(nm > 0.0 && nm <= kLargestWavelengthNm))
        throw py::value_error("wavelength_nm must be above 0 and at most 1e6 nm, not " +
                              py::repr(wavelengthNm).cast<std::string>());
}

// The report tool's sequence after the build: the spots swept through focus
// (the sweep's planes are the wavefront's through-focus planes), then the
// wavefront at the design's scale and wavelength, or at `wavelengthNm`.
WavefrontRecord AnalyseSceneWavefront(const SceneRecord& r, int pupilSamples, int fieldSamples,
                                      const py::object& wavelengthNm) {
    CheckWavefrontRequest(pupilSamples, fieldSamples, wavelengthNm);
    TelescopeDesign design = r.design.file.design;
    if (!wavelengthNm.is_none()) {
        design.hasWavelengthNm = true;
        design.wavelengthNm = wavelengthNm.cast<double>();
    }
    const ReportUnits units = ReportUnitsOf(design);
    WavefrontRequest request;
    request.pupilSamples = pupilSamples;
    request.fieldSamples = fieldSamples;
    request.wavelength = units.wavelengthR();
    request.wavelengthNm = units.wavelengthNm;
    request.scaleMm = units.scaleMm;
    request.lanes = r.lanes;
    WavefrontRecord out;
    out.analysis = OnStandingScene(r, [&](const Scene& scene) {
        SweepRequest sweep;
        sweep.enabled = true;
        return AnalyseWavefront(AnalyseSpots(scene, sweep), request);
    });
    JsonWriter json;
    json.BeginObject();
    WriteWavefrontMember(json, out.analysis, units);
    json.EndObject();
    out.json = json.Text();
    return out;
}

// The figures of one field bundle at one focus, with its pictures' records.
const FieldWavefront& DetailedField(const WavefrontRecord& w, int focus, int bundle) {
    CheckFocus(focus);
    for (const FieldWavefront& fw : w.analysis.focus[focus - 1].fields)
        if (fw.detailed && fw.field.bundle == bundle) return fw;
    throw py::value_error("field must be a field bundle, 0 to " +
                          std::to_string(kFieldBundleCount - 1) + ", not " +
                          std::to_string(bundle));
}

// A row-major n × m array of doubles.
py::array_t<double> Grid(const std::vector<double>& v, int rows, int columns) {
    py::array_t<double> a({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)});
    std::copy(v.begin(), v.end(), a.mutable_data());
    return a;
}

// Sample k of n across ±halfWidth, as the pupil map lays its rows and columns.
std::vector<double> PupilAxis(int n, double halfWidth) {
    std::vector<double> axis;
    for (int k = 0; k < n; ++k) axis.push_back(-halfWidth + (k + 0.5) * 2.0 * halfWidth / n);
    return axis;
}

py::dict OpdMap(const WavefrontRecord& w, int focus, int bundle) {
    const PupilMap& m = DetailedField(w, focus, bundle).opd;
    py::dict d;
    d["waves"] = Grid(m.opdWaves, m.samples, m.samples);
    d["x"] = Array(PupilAxis(m.samples, m.halfWidth));
    d["y"] = Array(PupilAxis(m.samples, m.halfWidth));
    return d;
}

py::dict PsfOf(const WavefrontRecord& w, int focus, int bundle) {
    const ImageMap& m = DetailedField(w, focus, bundle).psf;
    const double lambdaN = w.analysis.wavelength * w.analysis.focus[focus - 1].fNumbers.working;
    std::vector<double> inLambdaN, inR;
    for (int k = 0; k < m.size; ++k) {
        inLambdaN.push_back((k - m.size / 2) * m.spacing);
        inR.push_back((k - m.size / 2) * m.spacing * lambdaN);
    }
    py::dict d;
    d["intensity"] = Grid(m.intensity, m.size, m.size);
    d["x_lambda_n"] = Array(inLambdaN);
    d["y_lambda_n"] = Array(inLambdaN);
    d["x"] = Array(inR);
    d["y"] = Array(inR);
    d["lambda_n"] = lambdaN;
    d["transform_size"] = m.transformSize;
    return d;
}

py::dict MtfOf(const WavefrontRecord& w, int focus, int bundle) {
    const MtfFigures& m = DetailedField(w, focus, bundle).mtf;
    std::vector<double> perMm;
    for (double f : m.frequency) perMm.push_back(f * (1.0 / w.analysis.scaleMm));
    py::dict d;
    d["frequency"] = Array(m.frequency);
    d["frequency_per_mm"] = Array(perMm);
    d["tangential"] = Array(m.tangential);
    d["sagittal"] = Array(m.sagittal);
    d["limit_tangential"] = Array(m.limitTangential);
    d["limit_sagittal"] = Array(m.limitSagittal);
    return d;
}

py::dict EnergyOf(const EnergyCurve& e, double scaleMm) {
    std::vector<double> um;
    for (double r : e.radius) um.push_back(r * scaleMm * kMicrometresPerMillimetre);
    py::dict d;
    d["radius"] = Array(e.radius);
    d["radius_um"] = Array(um);
    d["fraction"] = Array(e.fraction);
    d["r50"] = e.r50;
    d["r80"] = e.r80;
    return d;
}

py::dict EncircledEnergyOf(const WavefrontRecord& w, int focus, int bundle) {
    const FieldWavefront& fw = DetailedField(w, focus, bundle);
    py::dict d;
    d["diffraction"] = EnergyOf(fw.diffractionEnergy, w.analysis.scaleMm);
    d["geometric"] = EnergyOf(fw.geometricEnergy, w.analysis.scaleMm);
    return d;
}

[[noreturn]] void RaiseDesignProblem(const DesignProblem& p) {
    py::object error = py::module_::import("catoptrix._errors").attr("DesignError");
    PyErr_SetObject(error.ptr(), py::cast(p.messages).ptr());
    throw py::error_already_set();
}

DesignRecord ParseDesign(const std::string& text, const std::string& source) {
    DesignRecord d;
    d.source = source;
    std::string error;
    if (!ParseDesignText(text, source, d.file, error)) RaiseDesignProblem({{error}});
    return d;
}

DesignRecord LoadDesign(const std::string& path) {
    DesignRecord d;
    d.source = path;
    d.path = path;
    std::string error;
    if (!ReadDesignFile(path, d.file, error)) RaiseDesignProblem({{error}});
    return d;
}

py::object MeritOrNone(const Evaluation& e) {
    return e.feasible ? py::object(py::float_(e.merit)) : py::object(py::none());
}

// The design search of a search text (no start, no result) from the design
// `d`, every build under the build mutex with the GIL released. After each
// evaluation `progress(evaluations, merit, best)` runs with the GIL (merits
// None where infeasible): a true return, an exception it raises (raised again
// at the end) or Ctrl+C ends the search after that build, with its best so far.
py::dict Optimise(const DesignRecord& d, const std::string& text, int threads,
                  const py::object& progress) {
    if (threads < 1 || threads > kMaxLanes)
        throw py::value_error("threads must be 1 to 1024, not " + std::to_string(threads));
    SearchFile file;
    std::string error;
    if (!ParseSearchText(text, "search", d.file, &file, &error)) throw py::value_error(error);
    file.startName = d.source;
    const SearchProblem problem = ProblemOf(file, threads);
    std::atomic<bool> cancel{false};
    std::optional<py::error_already_set> failure;
    SearchOutcome outcome;
    {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(BuildMutex());
        g_standingBuild = 0;
        const SearchProgress report = [&](int n, const Evaluation& e, const Evaluation& best) {
            py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {  // Ctrl+C: the best so far is the answer
                PyErr_Clear();
                cancel = true;
                return;
            }
            if (progress.is_none() || failure) return;
            try {
                const py::object stop = progress(n, MeritOrNone(e), MeritOrNone(best));
                if (PyObject_IsTrue(stop.ptr()) == 1) cancel = true;
            } catch (py::error_already_set& raised) {
                failure.emplace(std::move(raised));
                cancel = true;
            }
        };
        outcome = RunDesignSearch(problem, report, &cancel);
        ReleaseRayTables();
    }
    if (failure) throw std::move(*failure);
    // The best design is a new one: no file holds it yet.
    DesignRecord best{SearchResultFile(file, problem, outcome), d.source, false, std::string()};
    py::dict freeAt, freeFrom;
    for (std::size_t i = 0; i < problem.free.size(); ++i) {
        freeAt[py::str(problem.free[i].key)] = outcome.best.x[i];
        freeFrom[py::str(problem.free[i].key)] = problem.free[i].start;
    }
    py::dict r;
    r["design"] = best;
    r["feasible"] = outcome.best.feasible;
    r["refusal"] = outcome.best.refusal;
    r["free"] = freeAt;
    r["start"] = freeFrom;
    r["merit"] = problem.merit.description;
    r["merit_before"] = MeritOrNone(outcome.start);
    r["merit_after"] = MeritOrNone(outcome.best);
    r["evaluations"] = outcome.evaluations;
    r["cancelled"] = outcome.cancelled;
    r["stop_reason"] = outcome.stopReason;
    r["summary"] = SearchSummary(file, problem, outcome);
    return r;
}

}  // namespace

PYBIND11_MODULE(_catoptrix, m) {
    m.doc() = "The native core of catoptrix: design records and model builds.";

    py::class_<DesignRecord>(m, "DesignRecord")
        .def_property_readonly("name", [](const DesignRecord& d) { return d.file.name; })
        .def_property_readonly("notes", [](const DesignRecord& d) { return d.file.notes; })
        .def_property_readonly("source", [](const DesignRecord& d) { return d.source; })
        .def("text", [](const DesignRecord& d) { return FormatDesignText(d.file); })
        .def("checks",
             [](const DesignRecord& d) { return Prefixed(d.source, CheckDesign(d.file.design)); })
        .def("same_figures", [](const DesignRecord& a, const DesignRecord& b) {
            return SameDesign(a.file.design, b.file.design) && a.file.name == b.file.name &&
                   a.file.notes == b.file.notes;
        });

    m.def("builtin_design", [] {
        DesignRecord d;
        d.file.name = "";
        d.file.design = BuiltinDesign();
        d.source = "built-in design";
        d.builtIn = true;
        return d;
    });
    m.def("parse_design", &ParseDesign, py::arg("text"), py::arg("source"));
    m.def("load_design", &LoadDesign, py::arg("path"));
    m.def(
        "save_design",
        [](const DesignRecord& d, const std::string& path) {
            std::string error;
            bool ok;
            {
                py::gil_scoped_release release;
                ok = WriteDesignFile(path, d.file, error);
            }
            if (!ok) throw std::runtime_error(error);
        },
        py::arg("design"), py::arg("path"));
    m.def("hardware_threads", &HardwareThreads);
    m.def("optimise", &Optimise, py::arg("design"), py::arg("search"), py::arg("threads"),
          py::arg("progress"));

    py::class_<SceneRecord>(m, "SceneRecord")
        .def_property_readonly("pattern", [](const SceneRecord& r) { return r.pattern; })
        .def_property_readonly("json", [](const SceneRecord& r) { return r.json; })
        .def_property_readonly("warnings", [](const SceneRecord& r) { return r.warnings; })
        .def_property_readonly("design", [](const SceneRecord& r) { return r.design; })
        .def_property_readonly(
            "tones",
            [](const SceneRecord& r) {
                py::list out;
                for (const AttributedTone& t : r.figures.tones)
                    out.append(py::make_tuple(t.tone.frequencyHz, t.tone.durationMs, t.bundle,
                                              t.ring, t.ray, t.surface));
                return out;
            })
        .def_property_readonly("lost_rays",
                               [](const SceneRecord& r) {
                                   py::dict d;
                                   d["bundle"] = Array(r.lostBundle);
                                   d["ring"] = Array(r.lostRing);
                                   d["ray"] = Array(r.lostRay);
                                   return d;
                               })
        .def_property_readonly("surfaces",
                               [](const SceneRecord& r) {
                                   py::list out;
                                   for (int k = 1; k <= 4; ++k) {
                                       const SurfaceFigures& s = r.figures.surfaces[k];
                                       py::dict d;
                                       d["index"] = k;
                                       d["vertex_z"] = s.vertexZ;
                                       d["semi_aperture"] = s.semiAperture;
                                       d["rim_z"] = s.rimZ;
                                       d["inner_radius"] = s.innerRadius;
                                       d["inner_z"] = s.innerZ;
                                       d["triangle_count"] = s.triangleCount;
                                       d["profile_y"] = Array(r.profiles[k - 1].y);
                                       d["profile_z"] = Array(r.profiles[k - 1].z);
                                       out.append(d);
                                   }
                                   return out;
                               })
        .def("focus",
             [](const SceneRecord& r, int focus) {
                 CheckFocus(focus);
                 const FocusFigures& f = r.focus[focus - 1];
                 py::dict d;
                 d["plane_z"] = f.modelPlaneZ;
                 d["airy_radius"] = f.airyRadius;
                 d["f_number"] = f.fNumber;
                 d["focal_length"] = f.focalLength;
                 return d;
             })
        .def(
            "spots",
            [](const SceneRecord& r, int focus, const py::object& plane) {
                CheckFocus(focus);
                if (plane.is_none()) return Columns(r.focus[focus - 1].spots);
                const double z = ScenePlane(r, focus, plane);
                return Columns(OnStandingScene(r, [&](const Scene& scene) {
                    return SpotsOnPlane(SpotBundles(scene), focus, z);
                }));
            },
            py::arg("focus"), py::arg("plane") = py::none())
        .def(
            "statistics",
            [](const SceneRecord& r, int focus, const py::object& plane) {
                CheckFocus(focus);
                if (plane.is_none()) return StatisticsList(r.focus[focus - 1].statistics);
                const double z = ScenePlane(r, focus, plane);
                return StatisticsList(OnStandingScene(r, [&](const Scene& scene) {
                    const std::vector<SpotBundle> bundles = SpotBundles(scene);
                    std::vector<SpotStatistics> stats;
                    for (const SpotBundle& b : bundles)
                        stats.push_back(
                            BundleStatistics(*b.table, focus, z, r.focus[focus - 1].airyRadius));
                    return StatisticsRows(bundles, focus, stats);
                }));
            },
            py::arg("focus"), py::arg("plane") = py::none())
        .def(
            "through_focus",
            [](const SceneRecord& r, int focus, double halfRange, double step) {
                CheckFocus(focus);
                SweepRequest sweep;
                sweep.enabled = true;
                (focus == 1 ? sweep.f1 : sweep.f2) = FocusSweep{halfRange, step};
                const SpotAnalysis spots = OnStandingScene(
                    r, [&](const Scene& scene) { return AnalyseSpots(scene, sweep); });
                const std::vector<double> offsets = SweepOffsets(spots.focus[focus - 1].sweep);
                const FocusAnalysis& f = spots.focus[focus - 1];
                py::dict d;
                d["nominal_plane_z"] = f.modelPlaneZ;
                d["half_range"] = f.sweep.halfRange;
                d["step"] = f.sweep.step;
                d["offsets"] = Array(offsets);
                py::list bundles;
                for (size_t i = 0; i < spots.bundles.size(); ++i) {
                    const ThroughFocusCurve& c = f.curves[i];
                    std::vector<double> rms, geometric;
                    for (const ThroughFocusSample& s : c.samples) {
                        rms.push_back(s.rmsRadius);
                        geometric.push_back(s.geometricRadius);
                    }
                    py::dict b;
                    b["bundle"] = spots.bundles[i].bundle;
                    b["field"] = spots.bundles[i].thetaDegrees * kArcminPerDegree;
                    b["rms_radius"] = Array(rms);
                    b["geometric_radius"] = Array(geometric);
                    b["has_curve"] = !c.samples.empty();
                    b["best_offset"] = c.best.offset;
                    b["best_rms_radius"] = c.best.rmsRadius;
                    b["bracketed"] = c.best.bracketed;
                    bundles.append(b);
                }
                d["bundles"] = bundles;
                return d;
            },
            py::arg("focus"), py::arg("half_range") = 0.0, py::arg("step") = 0.0)
        .def("wavefront", &AnalyseSceneWavefront, py::arg("pupil_samples"),
             py::arg("field_samples"), py::arg("wavelength_nm"));

    py::class_<WavefrontRecord>(m, "WavefrontRecord")
        .def_property_readonly("json", [](const WavefrontRecord& w) { return w.json; })
        .def("opd_map", &OpdMap, py::arg("focus"), py::arg("field"))
        .def("psf", &PsfOf, py::arg("focus"), py::arg("field"))
        .def("mtf", &MtfOf, py::arg("focus"), py::arg("field"))
        .def("encircled_energy", &EncircledEnergyOf, py::arg("focus"), py::arg("field"));

    // The report tool's own sequence, with nothing copied out: the floor that
    // the benchmark holds a Python build against. Returns the JSON's length.
    m.def(
        "report_build",
        [](const DesignRecord& d, int pattern, int threads) {
            py::gil_scoped_release release;
            std::lock_guard<std::mutex> lock(BuildMutex());
            const BuildResult build = BuildLocked(d, pattern, threads);
            if (!build.ok) return size_t{0};
            g_standingBuild = 0;
            const Scene scene = ModelScene();
            return ReportJson(d, build.figures, scene, AnalyseSpots(scene, SweepRequest{})).size();
        },
        py::arg("design"), py::arg("pattern"), py::arg("threads"));

    m.def(
        "build",
        [](const DesignRecord& d, int pattern, int threads) {
            if (pattern < 0 || pattern > 3)
                throw py::value_error("pattern must be 0 (none), 1, 2 or 3, not " +
                                      std::to_string(pattern));
            if (threads < 1 || threads > 1024)
                throw py::value_error("threads must be 1 to 1024, not " + std::to_string(threads));
            DesignProblem problem;
            SceneRecord r;
            {
                py::gil_scoped_release release;
                r = BuildScene(d, pattern, threads, &problem);
            }
            if (!problem.messages.empty()) RaiseDesignProblem(problem);
            return r;
        },
        py::arg("design"), py::arg("pattern"), py::arg("threads"));
}
