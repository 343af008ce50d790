/*
 * Turns the TOML text of a search into a SearchFile and back. ParseSearch parses the text, takes
 * the start design from the file or from the caller, and then lets ReadSearch read the rest
 * against that design. The helpers throw a Refusal at the first fault, which ParseSearch turns
 * into a printable message headed by the source's name. An optional key that is left out keeps its
 * default, and the caller's SearchFile is written only once everything has been accepted.
 * FormatSearchText goes the other way and omits the keys that the reader takes only in certain
 * cases.
 */
#include "optimise/search_file.h"

#include <cmath>
#include <initializer_list>
#include <sstream>

#include <fmt/format.h>

#include <toml++/toml.h>

#include "design/toml_prescan.h"
#include "files/file_reader.h"
#include "files/output_target.h"
#include "files/printable_text.h"

namespace {

// 65536 bytes, the limit handed to ReadRegularFile; text passed to ParseSearchText is not measured
// against it.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr int kMostEvaluations = 100000;

// A failed read: the message without the file's name, which the caller adds.
struct Refusal {
    std::string what;
};

std::string Where(const toml::node& node) {
    return fmt::format("line {}, column {}", node.source().begin.line, node.source().begin.column);
}

// Throws at the first key outside the list, so a misspelt optional key is reported instead of
// silently leaving its default. The prefix only serves the message: 'merit.' and 'focsu' read as
// 'merit.focsu'.
void OnlyKeys(const toml::table& table, const std::string& prefix,
              std::initializer_list<const char*> keys) {
    for (const auto& [key, node] : table) {
        bool known = false;
        for (const char* k : keys) known = known || key.str() == k;
        if (!known) {
            throw Refusal{fmt::format("unknown key '{}{}' (line {}, column {})", prefix, key.str(),
                                      key.source().begin.line, key.source().begin.column)};
        }
    }
}

// Null means that the table is absent and the defaults stand; a key of that name holding anything
// but a table is refused.
const toml::table* OptionalTable(const toml::table& root, const char* name) {
    const toml::node* node = root.get(name);
    if (!node) return nullptr;
    if (!node->is_table())
        throw Refusal{fmt::format("{} ({}): expected a table", name, Where(*node))};
    return node->as_table();
}

// Takes integers as well as floats, so a bound may be written 1 or 1.0.
double Number(const toml::node& node, const std::string& name) {
    double value;
    if (const auto* f = node.as_floating_point()) {
        value = f->get();
    } else if (const auto* i = node.as_integer()) {
        value = static_cast<double>(i->get());
    } else {
        throw Refusal{fmt::format("{} ({}): expected a number", name, Where(node))};
    }
    // TOML has literals for inf and nan, so a value that parsed correctly can still be unusable
    // here.
    if (!std::isfinite(value)) {
        throw Refusal{fmt::format("{} ({}): must be a finite number", name, Where(node))};
    }
    return value;
}

// Both ends are allowed, and a float is refused even when it is whole, such as 32.0. Callers
// narrow the result with a cast, so the highest value they pass must fit the target type.
long long Whole(const toml::node& node, const std::string& name, long long lowest,
                long long highest) {
    const auto* i = node.as_integer();
    if (!i || i->get() < lowest || i->get() > highest) {
        throw Refusal{fmt::format("{} ({}): expected a whole number from {} to {}", name,
                                  Where(node), lowest, highest)};
    }
    return i->get();
}

std::string Text(const toml::node& node, const std::string& name) {
    const auto* s = node.as_string();
    if (!s) throw Refusal{fmt::format("{} ({}): expected a string", name, Where(node))};
    return s->get();
}

// The list for the message is gathered while searching, so it is complete by the time no name has
// matched.
std::string OneOf(const toml::node& node, const std::string& name,
                  const std::vector<std::string>& names) {
    const std::string value = Text(node, name);
    std::string list;
    for (const std::string& n : names) {
        if (value == n) return value;
        list += fmt::format("{}'{}'", list.empty() ? "" : ", ", n);
    }
    throw Refusal{fmt::format("{} ({}): '{}' is none of {}", name, Where(node), value, list)};
}

// A path of the search file: relative to the file's folder.
std::string Beside(const std::string& searchPath, const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    const std::string folder = FolderOf(searchPath);
    // In folder 'searches', 'out.toml' becomes 'searches/out.toml'. A folder of '.' adds nothing,
    // so the path stays as it was written.
    return folder == "." ? path : folder + "/" + path;
}

FreeParameter ReadFree(const std::string& key, const toml::node& node, const DesignFile& start) {
    const std::string name = "free." + key;
    FreeParameter p{key, 0.0, 0.0, 0.0};
    // A copy to look the figure up in: DesignNumber returns a pointer into the design it is given,
    // and the start design is const here.
    TelescopeDesign design = start.design;
    const double* value = DesignNumber(design, key);
    if (!value) {
        throw Refusal{fmt::format(
            "{} ({}): '{}' is no figure of the start design (a design file key: quaternary_z, "
            "f1_to_f2, ...)",
            name, Where(node), key)};
    }
    // The design's own figure is the default start. The array form always keeps it, while the
    // table form may replace it below.
    p.start = *value;
    if (const toml::array* bounds = node.as_array()) {
        if (bounds->size() != 2) {
            throw Refusal{fmt::format("{} ({}): expected [lower, upper]", name, Where(node))};
        }
        p.lower = Number(*bounds->get(0), name + "[0]");
        p.upper = Number(*bounds->get(1), name + "[1]");
    } else if (const toml::table* t = node.as_table()) {
        OnlyKeys(*t, name + ".", {"lower", "upper", "start"});
        // Checked before the reads that follow, which dereference both entries without a test.
        for (const char* k : {"lower", "upper"}) {
            if (!t->get(k)) throw Refusal{fmt::format("missing key {}.{}", name, k)};
        }
        p.lower = Number(*t->get("lower"), name + ".lower");
        p.upper = Number(*t->get("upper"), name + ".upper");
        // Changes only where the search begins; the start design itself keeps its figure, and
        // DesignAt puts this value in for the first trial.
        if (const toml::node* s = t->get("start")) p.start = Number(*s, name + ".start");
    } else {
        throw Refusal{fmt::format("{} ({}): expected [lower, upper] or {{ lower, upper, start }}",
                                  name, Where(node))};
    }
    // Equal bounds are refused too, as they would leave nothing to search and give a first step of
    // zero.
    if (!(p.lower < p.upper)) {
        throw Refusal{fmt::format("{}: the lower bound {} must be below the upper bound {}", name,
                                  p.lower, p.upper)};
    }
    // The ends themselves are allowed. Written as a negation so that a NaN figure from the start
    // design is refused as well. A design's figure outside the bounds is also refused unless the
    // table form gives another start.
    if (!(p.start >= p.lower && p.start <= p.upper)) {
        throw Refusal{fmt::format("{}: the start {} lies outside its bounds [{}, {}]", name,
                                  p.start, p.lower, p.upper)};
    }
    return p;
}

void ReadMerit(const toml::table& t, MeritSettings& m) {
    OnlyKeys(t, "merit.", {"kind", "focus", "weights", "pupil_samples", "field"});
    if (const toml::node* k = t.get("kind")) m.kind = Text(*k, "merit.kind");
    // Made only to check the kind, and then dropped, because the foci, weights and pupil have not
    // been read yet. The kind must be settled first, since the checks below depend on it.
    Merit unused;
    std::string unknown;
    if (!MakeMerit(m, &unused, &unknown)) throw Refusal{unknown};
    if (const toml::node* f = t.get("focus")) {
        const std::string focus = OneOf(*f, "merit.focus", {"F1", "F2", "both"});
        // 'F1' gives true and false, 'F2' false and true, and 'both' fails neither test, so both
        // are true.
        m.atF1 = focus != "F2";
        m.atF2 = focus != "F1";
    }
    if (const toml::node* w = t.get("weights")) {
        const toml::array* weights = w->as_array();
        if (!weights || weights->size() != kFieldBundleCount) {
            throw Refusal{fmt::format("merit.weights ({}): expected {} weights, one a field bundle",
                                      Where(*w), kFieldBundleCount)};
        }
        // Single weights may be zero, which leaves that bundle out, but the sum must be positive
        // because the spot merit divides by the weights it adds up.
        double sum = 0.0;
        for (int c = 0; c < kFieldBundleCount; ++c) {
            const std::string name = fmt::format("merit.weights[{}]", c);
            m.weights[c] = Number(*weights->get(c), name);
            if (m.weights[c] < 0.0) throw Refusal{name + ": a weight must not be negative"};
            sum += m.weights[c];
        }
        if (!(sum > 0.0)) throw Refusal{"merit.weights: at least one weight must be above 0"};
    }
    // The keys below are refused for kinds that would ignore them, so that a setting without
    // effect does not go unnoticed.
    const bool wavefront = m.kind == "rms_wavefront" || m.kind == "strehl";
    if (const toml::node* n = t.get("pupil_samples")) {
        if (!wavefront) {
            throw Refusal{
                "merit.pupil_samples: only the wavefront merits ('rms_wavefront', "
                "'strehl') trace a pupil"};
        }
        m.pupilSamples = static_cast<int>(
            Whole(*n, "merit.pupil_samples", kFewestMeritPupilSamples, kMostMeritPupilSamples));
    }
    if (const toml::node* n = t.get("field")) {
        if (m.kind != "strehl") throw Refusal{"merit.field: only the 'strehl' merit takes a field"};
        // Without this key the field stays at -1, which is not accepted in a file.
        m.field = static_cast<int>(Whole(*n, "merit.field", 0, kFieldBundleCount - 1));
    }
}

void ReadMethod(const toml::table& t, SearchMethod& m) {
    OnlyKeys(t, "method.",
             {"local", "global", "max_evaluations", "global_evaluations", "seed", "tolerance"});
    if (const toml::node* n = t.get("local"))
        m.local = OneOf(*n, "method.local", LocalMethodNames());
    if (const toml::node* n = t.get("global")) {
        m.global = OneOf(*n, "method.global", GlobalMethodNames());
    }
    // Read before global_evaluations, whose upper limit depends on it.
    if (const toml::node* n = t.get("max_evaluations")) {
        m.maxEvaluations =
            static_cast<int>(Whole(*n, "method.max_evaluations", 1, kMostEvaluations));
    }
    if (const toml::node* n = t.get("global_evaluations")) {
        // Relies on method.global having been read above, whatever the order of the keys in the
        // file.
        if (m.global.empty()) {
            throw Refusal{"method.global_evaluations: no global method (method.global) is named"};
        }
        // One less than the total because the start uses one evaluation: with the default 100, up
        // to 99 are accepted. At 99 the global method may leave none for the local one.
        m.globalEvaluations =
            static_cast<int>(Whole(*n, "method.global_evaluations", 1, m.maxEvaluations - 1));
    }
    if (const toml::node* n = t.get("seed")) {
        // The upper limit is the largest 32-bit unsigned value, so the cast keeps the seed as
        // written.
        m.seed = static_cast<unsigned>(Whole(*n, "method.seed", 0, 4294967295LL));
    }
    if (const toml::node* n = t.get("tolerance")) {
        m.tolerance = Number(*n, "method.tolerance");
        // Both ends are excluded.
        if (!(m.tolerance > 0.0 && m.tolerance < 1.0)) {
            throw Refusal{"method.tolerance: must be above 0 and below 1"};
        }
    }
}

// The start design and the result of a search file.
void ReadFiles(const std::string& path, const toml::table& root, SearchFile& f) {
    // Unknown keys are looked for first, so a misspelt 'start' is reported with its position and
    // not as a missing key.
    OnlyKeys(root, "", {"start", "result", "free", "merit", "constraints", "method"});
    for (const char* k : {"start", "result"}) {
        if (!root.get(k)) throw Refusal{fmt::format("missing required key {}", k)};
    }
    f.startName = Text(*root.get("start"), "start");
    // This word is taken before any path is considered; a design file of that very name can still
    // be reached as './builtin'.
    if (f.startName == "builtin") {
        f.start = DesignFile{"Built-in design", "", BuiltinDesign()};
    } else {
        std::string error;
        // The name is replaced by the path resolved against the search file's folder, not the
        // working directory.
        f.startName = Beside(path, f.startName);
        if (!ReadDesignFile(f.startName, f.start, error)) throw Refusal{"start: " + error};
    }
    f.resultPath = Text(*root.get("result"), "result");
    // Tested before the folder is added, since Beside hands an empty path back unchanged.
    if (f.resultPath.empty()) throw Refusal{"result: takes a file name, not an empty one"};
    f.resultPath = Beside(path, f.resultPath);
}

// The free figures, the merit, the constraints and the method, from the
// start design already in `f`.
void ReadSearch(const toml::table& root, SearchFile& f) {
    // With this test passed, OptionalTable cannot return null for 'free', so its result is used
    // below without a check.
    if (!root.get("free")) throw Refusal{"missing required key free"};

    const toml::table* free = OptionalTable(root, "free");
    if (free->empty()) throw Refusal{"free: name at least one figure to set free"};
    // toml++ keeps a table sorted by key, so the order of the free figures, and with it the order
    // of x in each trial, does not depend on the order of the lines in the file.
    for (const auto& [key, node] : *free)
        f.free.push_back(ReadFree(std::string(key.str()), node, f.start));
    if (const toml::table* merit = OptionalTable(root, "merit")) ReadMerit(*merit, f.merit);
    if (const toml::table* c = OptionalTable(root, "constraints")) {
        OnlyKeys(*c, "constraints.", {"max_shadow_fraction"});
        if (const toml::node* n = c->get("max_shadow_fraction")) {
            f.maxShadowFraction = Number(*n, "constraints.max_shadow_fraction");
            // Both 0 and 1 are accepted.
            if (!(f.maxShadowFraction >= 0.0 && f.maxShadowFraction <= 1.0)) {
                throw Refusal{"constraints.max_shadow_fraction: must be from 0 to 1"};
            }
        }
    }
    if (const toml::table* method = OptionalTable(root, "method")) ReadMethod(*method, f.method);
}

// The merit's table; the pupil and the field only where the kind takes them.
toml::table MeritTable(const MeritSettings& m) {
    toml::array weights;
    for (const double w : m.weights) weights.push_back(w);
    const char* focus = m.atF1 && m.atF2 ? "both" : m.atF1 ? "F1" : "F2";
    toml::table table{{"kind", m.kind}, {"focus", focus}, {"weights", weights}};
    // ReadMerit refuses this key for the spot merit, so writing it there would make text that
    // cannot be read back.
    if (m.kind != "rms_spot") table.insert("pupil_samples", m.pupilSamples);
    // A negative field means that none was named. Leaving the key out brings back the same
    // default, while -1 itself would be refused.
    if (m.kind == "strehl" && m.field >= 0) table.insert("field", m.field);
    return table;
}

}  // namespace

// The start is written from startPath and not from f.startName, so the caller decides how the text
// names it. When the text is read back, relative paths are taken from the folder of the file that
// then holds it.
std::string FormatSearchText(const SearchFile& f, const std::string& startPath) {
    toml::table free;
    for (const FreeParameter& p : f.free) {
        // The start is always written out, so reading the text back does not depend on the figure
        // in the design file.
        free.insert(p.key, toml::table{{"lower", p.lower}, {"upper", p.upper}, {"start", p.start}});
    }
    toml::table method{{"local", f.method.local},
                       {"max_evaluations", f.method.maxEvaluations},
                       {"seed", static_cast<long long>(f.method.seed)},
                       {"tolerance", f.method.tolerance}};
    if (!f.method.global.empty()) {
        method.insert("global", f.method.global);
        // Zero stands for half the budget and is below what ReadMethod accepts, so it is expressed
        // by leaving the key out.
        if (f.method.globalEvaluations > 0) {
            method.insert("global_evaluations", f.method.globalEvaluations);
        }
    }
    const toml::table root{
        {"start", startPath},
        {"result", f.resultPath},
        {"free", free},
        {"merit", MeritTable(f.merit)},
        {"constraints", toml::table{{"max_shadow_fraction", f.maxShadowFraction}}},
        {"method", method},
    };
    std::ostringstream text;
    text << root << "\n";
    return text.str();
}

namespace {

// A non-null start means that the caller supplies the design; the text may then hold neither
// 'start' nor 'result', and resultPath keeps its default.
bool ParseSearch(const std::string& text, const std::string& source, const DesignFile* start,
                 SearchFile* file, std::string* error) {
    std::string outside;
    // Runs before the parser, so text refused here never reaches toml++.
    if (!CheckBytesOutsideStrings(text, outside)) {
        *error = PrintableText(fmt::format("{}:{}", source, outside));
        return false;
    }
    // Filled apart from *file, so a failure halfway leaves the caller's object as it was.
    SearchFile result;
    try {
        const toml::table root = toml::parse(std::string_view(text), std::string_view(source));
        if (start) {
            OnlyKeys(root, "", {"free", "merit", "constraints", "method"});
            result.startName = source;
            result.start = *start;
        } else {
            ReadFiles(source, root, result);
        }
        // Must follow the branch above, because each free figure is looked up in result.start and
        // takes its default start from it.
        ReadSearch(root, result);
    } catch (const toml::parse_error& e) {
        *error = PrintableText(fmt::format("{}:{}:{}: {}", source, e.source().begin.line,
                                           e.source().begin.column, e.description()));
        return false;
    } catch (const Refusal& r) {
        *error = PrintableText(fmt::format("{}: {}", source, r.what));
        return false;
    }
    *file = result;
    return true;
}

}  // namespace

bool ReadSearchFile(const std::string& path, SearchFile* file, std::string* error) {
    std::string text;
    // On failure the message is the one ReadRegularFile was given to fill, and *file is not
    // touched.
    if (ReadRegularFile(path, kMaxFileBytes, text, *error) != ReadFailure::none) return false;
    return ParseSearch(text, path, nullptr, file, error);
}

// Here source serves as the name in messages and as the result's startName; it is not opened as a
// path.
bool ParseSearchText(const std::string& text, const std::string& source, const DesignFile& start,
                     SearchFile* file, std::string* error) {
    return ParseSearch(text, source, &start, file, error);
}
