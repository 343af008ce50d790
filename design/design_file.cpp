/*
 * Turns a telescope design into TOML text and back, refusing with a located message whatever it
 * can't take exactly. Text goes through a byte prescan, the TOML parser, a check for unknown keys
 * and then the readers of strings, numbers and field angles; the first failure ends the parse and
 * leaves the caller's record untouched. One table of number keys drives reading, lookup by key and
 * comparison, while the formatter lists its lines by hand. Saving formats the design, parses that
 * text again and writes to disk only if the result agrees.
 */
#include "design/design_file.h"

#include "files/file_writer.h"

#include <fmt/format.h>

#include <toml++/toml.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "design/toml_prescan.h"
#include "files/file_reader.h"
#include "files/printable_text.h"

namespace {

// A design file is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// Applies to name and notes separately, counted in bytes of the decoded string rather than in
// characters or in escaped file text.
constexpr std::size_t kMaxTextBytes = 64 * 1024;  // name and notes

// One number of the file: its table, its key, where it lives in the record.
struct NumberKey {
    // The first two fields hold the TOML table and key; ReadNumbers joins them with a dot into a
    // path, so neither may contain a dot itself.
    const char* table;
    const char* key;
    double TelescopeDesign::*field;
    // A non-null function means the key may be absent. That function may still return nullptr,
    // which says that there is no flag to set.
    bool* (*presence)(TelescopeDesign&);  // optional keys: the flag to set; nullptr if required
};

// Marks f1_to_f2 as not required on its own without giving it a flag, since the absence of f2_z
// already tells that the distance is in use. DesignNumber recognises the entry by comparing
// against this function's address, so it must not be shared with another key.
bool* HasF1ToF2(TelescopeDesign&) { return nullptr; }
bool* HasF2Z(TelescopeDesign& d) { return &d.hasF2Z; }
bool* HasPathToF1(TelescopeDesign& d) { return &d.hasPathToF1; }
bool* HasRelayPath(TelescopeDesign& d) { return &d.hasRelayPath; }
bool* HasRadiusMm(TelescopeDesign& d) { return &d.hasRadiusMm; }
bool* HasWavelengthNm(TelescopeDesign& d) { return &d.hasWavelengthNm; }

// A new number goes here to be read, accepted as a known key, found by DesignNumber and compared
// by SameDesign. It also needs a line in FormatDesignText: a required key left out there makes
// WriteDesignFile refuse to save, because the text no longer parses, while an optional one is
// dropped from the saved text. Keys must be unique across tables, as DesignNumber takes them
// without the table name and stops at the first match.
const NumberKey kNumberKeys[] = {
    {"foci", "f1_z", &TelescopeDesign::f1Z, nullptr},
    {"foci", "f1_to_f2", &TelescopeDesign::f1ToF2, HasF1ToF2},
    {"foci", "f2_z", &TelescopeDesign::f2Z, HasF2Z},
    {"mirrors", "secondary_z", &TelescopeDesign::secondaryZ, nullptr},
    {"mirrors", "tertiary_z", &TelescopeDesign::tertiaryZ, nullptr},
    {"mirrors", "quaternary_z", &TelescopeDesign::quaternaryZ, nullptr},
    {"aperture", "entrance_radius", &TelescopeDesign::entranceRadius, nullptr},
    {"aperture", "exit_aperture", &TelescopeDesign::exitAperture, nullptr},
    {"paths", "path_to_f1", &TelescopeDesign::pathToF1, HasPathToF1},
    {"paths", "relay_path", &TelescopeDesign::relayPath, HasRelayPath},
    {"scale", "radius_mm", &TelescopeDesign::radiusMm, HasRadiusMm},
    {"scale", "wavelength_nm", &TelescopeDesign::wavelengthNm, HasWavelengthNm},
};

// "field" has no entry in kNumberKeys: its one key is an array, which IsKnownKey names separately
// and ReadFieldAngles reads.
const char* const kTables[] = {"foci", "mirrors", "aperture", "field", "paths", "scale"};
const char* const kTopLevelStrings[] = {"name", "notes"};

std::string Where(const toml::source_region& at) {
    return fmt::format("line {}, column {}", at.begin.line, at.begin.column);
}

std::string Where(const toml::node& node) { return Where(node.source()); }

const char* TypeName(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table: return "a table";
        case toml::node_type::array: return "an array";
        case toml::node_type::string: return "a string";
        case toml::node_type::integer: return "an integer";
        case toml::node_type::floating_point: return "a number";
        case toml::node_type::boolean: return "a boolean";
        case toml::node_type::date: return "a date";
        case toml::node_type::time: return "a time";
        case toml::node_type::date_time: return "a date-time";
        default: return "nothing";
    }
}

// A finite number, written as a TOML float or integer.
bool ReadNumber(const toml::node& node, const std::string& key, double& value, std::string& error) {
    // An exact type test, with no conversion: a TOML integer such as 1 is not a floating-point
    // node and falls to the next branch.
    if (const auto* f = node.as_floating_point()) {
        value = f->get();
    } else if (const auto* i = node.as_integer()) {
        // The bound is 2^53, up to which a double holds every integer. 9007199254740993 rounds to
        // 9007199254740992, which passes the range test, but casting it back gives a different
        // integer, so it is refused.
        value = static_cast<double>(i->get());
        // NOTE: the range test comes first: an integer near 2^63 rounds to
        // 2^63 itself, which does not fit back into an int64_t.
        if (std::fabs(value) > 9007199254740992.0 || static_cast<int64_t>(value) != i->get()) {
            error = fmt::format("{} ({}): {} is not exactly a double", key, Where(node), i->get());
            return false;
        }
    } else {
        error =
            fmt::format("{} ({}): expected a number, found {}", key, Where(node), TypeName(node));
        return false;
    }
    // TOML has inf and nan as float values, so a file can parse and still hold a number that no
    // length or angle can be.
    if (!std::isfinite(value)) {
        error = fmt::format("{} ({}): must be a finite number, not {}", key, Where(node), value);
        return false;
    }
    return true;
}

bool IsKnownKey(const std::string& table, const std::string& key) {
    for (const NumberKey& k : kNumberKeys) {
        if (table == k.table && key == k.key) return true;
    }
    return table == "field" && key == "angles_arcmin";
}

// Runs before the readers so that a misspelt key is reported as unknown, with its position,
// instead of as a missing one or, if optional, not at all.
bool CheckKnownKeys(const toml::table& root, std::string& error) {
    for (const auto& [key, node] : root) {
        const std::string name(key.str());
        bool known = false;
        for (const char* s : kTopLevelStrings) known = known || name == s;
        for (const char* t : kTables) known = known || name == t;
        if (!known) {
            error = fmt::format("unknown key '{}' ({})", name, Where(key.source()));
            return false;
        }
        bool isTable = false;
        for (const char* t : kTables) isTable = isTable || name == t;
        // Tells only tables from non-tables. With name = 3 both sides are false and the key passes
        // here; ReadString then refuses the integer.
        if (isTable != node.is_table()) {
            error = fmt::format("{} ({}): expected {}, found {}", name, Where(node),
                                isTable ? "a table" : "a string", TypeName(node));
            return false;
        }
        if (!isTable) continue;
        for (const auto& [inner, value] : *node.as_table()) {
            const std::string innerName(inner.str());
            if (!IsKnownKey(name, innerName)) {
                error =
                    fmt::format("unknown key '{}.{}' ({})", name, innerName, Where(inner.source()));
                return false;
            }
        }
    }
    return true;
}

// An absent key is a success that leaves value as it was, so name and notes stay empty when the
// file omits them.
bool ReadString(const toml::table& root, const char* key, std::string& value, std::string& error) {
    const toml::node* node = root.get(key);
    if (!node) return true;
    const auto* s = node->as_string();
    if (!s) {
        error =
            fmt::format("{} ({}): expected a string, found {}", key, Where(*node), TypeName(*node));
        return false;
    }
    if (s->get().size() > kMaxTextBytes) {
        error = fmt::format("{} ({}): longer than {} bytes", key, Where(*node), kMaxTextBytes);
        return false;
    }
    value = s->get();
    return true;
}

// Presence flags are only switched on here, so d must come in with them off. A key that is absent
// and optional leaves its field alone, which is how the built-in scale and wavelength set by
// ParseDesignText survive.
bool ReadNumbers(const toml::table& root, TelescopeDesign& d, std::string& error) {
    for (const NumberKey& k : kNumberKeys) {
        const std::string name = fmt::format("{}.{}", k.table, k.key);
        const toml::node* node = root.at_path(name).node();
        if (!node) {
            if (!k.presence) {
                error = fmt::format("missing required key {}", name);
                return false;
            }
            continue;
        }
        if (!ReadNumber(*node, name, d.*k.field, error)) return false;
        if (k.presence) {
            if (bool* flag = k.presence(d)) *flag = true;
        }
    }
    // f1_to_f2 has no flag and is looked up again, while hasF2Z was set in the loop above. The two
    // being equal means both keys were given or neither; exactly one must be.
    const bool hasDistance = root.at_path("foci.f1_to_f2").node() != nullptr;
    if (hasDistance == d.hasF2Z) {
        error = hasDistance ? "foci: give either f1_to_f2 or f2_z, not both"
                            : "missing required key foci.f1_to_f2 (or foci.f2_z)";
        return false;
    }
    return true;
}

bool ReadFieldAngles(const toml::table& root, TelescopeDesign& d, std::string& error) {
    const char* name = "field.angles_arcmin";
    const toml::node* node = root.at_path(name).node();
    if (!node) {
        error = fmt::format("missing required key {}", name);
        return false;
    }
    const toml::array* angles = node->as_array();
    if (!angles) {
        error = fmt::format("{} ({}): expected an array of {} numbers, found {}", name,
                            Where(*node), kFieldBundleCount, TypeName(*node));
        return false;
    }
    // The count must match exactly: fieldAnglesArcmin has a fixed size, and the loop below
    // dereferences each element without a null test.
    if (angles->size() != kFieldBundleCount) {
        error = fmt::format("{} ({}): expected {} angles, found {}", name, Where(*node),
                            kFieldBundleCount, angles->size());
        return false;
    }
    for (int c = 0; c < kFieldBundleCount; ++c) {
        const std::string element = fmt::format("{}[{}]", name, c);
        if (!ReadNumber(*angles->get(c), element, d.fieldAnglesArcmin[c], error)) return false;
    }
    return true;
}

// Shortest text that reads back to the same double, always as a TOML float.
std::string Number(double value) {
    // A whole number may come out without a point or exponent, as 1, which TOML would read as an
    // integer; it becomes 1.0. Something like 1e+20 already counts as a float and is kept.
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

// A TOML basic string ("..."), escaped by hand: the library's own writer
// picks a multi-line literal string for text with a newline, which cannot
// hold ''' and drops a leading newline. Every control character, the quote
// and the backslash are escaped; other bytes (UTF-8) go through as they are.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte of 0x80 or more is negative and would pass for a
        // control character in the test below; as unsigned it goes through unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    out += fmt::format("\\u{:04X}", u);
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Stricter than ==: 0.0 and -0.0 differ, and a NaN equals a NaN of the same bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Takes "f1_z" as well as "foci.f1_z". Returns nullptr for an unknown key and for an optional
// number the design does not state, so a caller can't change a value that is not in use. The
// pointer leads into design itself and lasts no longer than it. Field angles are not reachable
// this way.
double* DesignNumber(TelescopeDesign& design, const std::string& key) {
    for (const NumberKey& k : kNumberKeys) {
        if (key != k.key && key != fmt::format("{}.{}", k.table, k.key)) continue;
        // F2 stands either at a distance from F1 or at a position of its own.
        if (k.presence == HasF1ToF2 && design.hasF2Z) return nullptr;
        // HasF1ToF2 has to be excluded before the call, since it returns nullptr and the result is
        // dereferenced.
        if (k.presence && k.presence != HasF1ToF2 && !*k.presence(design)) return nullptr;
        return &(design.*k.field);
    }
    return nullptr;
}

// Numbers are compared even where their presence flag is off, so two designs with the same flags
// can differ by a value neither states. Name and notes belong to DesignFile and play no part.
bool SameDesign(const TelescopeDesign& a, const TelescopeDesign& b) {
    for (const NumberKey& k : kNumberKeys) {
        if (!SameBits(a.*k.field, b.*k.field)) return false;
    }
    for (int c = 0; c < kFieldBundleCount; ++c) {
        if (!SameBits(a.fieldAnglesArcmin[c], b.fieldAnglesArcmin[c])) return false;
    }
    return a.hasF2Z == b.hasF2Z && a.hasPathToF1 == b.hasPathToF1 &&
           a.hasRelayPath == b.hasRelayPath && a.hasRadiusMm == b.hasRadiusMm &&
           a.hasWavelengthNm == b.hasWavelengthNm;
}

bool ParseDesignText(const std::string& text, const std::string& source, DesignFile& file,
                     std::string& error) {
    DesignFile result{};
    // A design that does not state its scale or wavelength has the built-in's.
    result.design.radiusMm = kBuiltinRadiusMm;
    // The flags stay off for these defaults, so FormatDesignText does not write them and a saved
    // design goes on following the built-in values.
    result.design.wavelengthNm = kBuiltinWavelengthNm;
    std::string outside;
    if (!CheckBytesOutsideStrings(text, outside)) {
        error = PrintableText(fmt::format("{}:{}", source, outside));
        return false;
    }
    toml::table root;
    try {
        // The parser reports bad syntax by throwing; the catch turns that into the same false and
        // message as the other failures.
        root = toml::parse(std::string_view(text), std::string_view(source));
    } catch (const toml::parse_error& e) {
        error = PrintableText(fmt::format("{}:{}:{}: {}", source, e.source().begin.line,
                                          e.source().begin.column, e.description()));
        return false;
    }
    // Every message may quote the file (a key, the path): escaped as a whole.
    std::string what;
    // The order matters: CheckKnownKeys first establishes that the known tables really are tables,
    // and short-circuiting keeps the first message in what.
    if (!CheckKnownKeys(root, what) || !ReadString(root, "name", result.name, what) ||
        !ReadString(root, "notes", result.notes, what) || !ReadNumbers(root, result.design, what) ||
        !ReadFieldAngles(root, result.design, what)) {
        error = PrintableText(fmt::format("{}: {}", source, what));
        return false;
    }
    // SameDesign compares f2Z whether or not it was given, so designs placed by f1_to_f2 need one
    // common value there.
    if (!result.design.hasF2Z) result.design.f2Z = 0.0;
    file = result;
    return true;
}

bool ReadDesignFile(const std::string& path, DesignFile& file, std::string& error) {
    std::string text;
    const ReadFailure failure = ReadRegularFile(path, kMaxFileBytes, text, error);
    if (failure == ReadFailure::tooLarge) error += "; not a design file";
    if (failure != ReadFailure::none) return false;
    return ParseDesignText(text, path, file, error);
}

// Each comment must be a single line: only its start gets the # mark, and anything after a newline
// would be read as TOML.
std::string FormatDesignText(const DesignFile& file, const std::vector<std::string>& comments) {
    const TelescopeDesign& d = file.design;
    std::string out =
        "# Catoptrix telescope design. Lengths in units of the primary's radius of\n"
        "# curvature, z along the axis from its centre of curvature (the primary's\n"
        "# vertex is at z = 1, its paraxial focus at z = 0.5).\n";
    for (const std::string& line : comments) out += line.empty() ? "#\n" : "# " + line + "\n";
    // Name and notes must precede the first table header, because in TOML a key after [foci] would
    // belong to that table. An empty one is left out and reads back as empty.
    if (!file.name.empty()) out += fmt::format("name = {}\n", Quoted(file.name));
    if (!file.notes.empty()) out += fmt::format("notes = {}\n", Quoted(file.notes));
    out += "\n[foci]\n";
    out += fmt::format("f1_z = {}\n", Number(d.f1Z));
    // Writes exactly one of the two keys, as ReadNumbers demands.
    if (d.hasF2Z) {
        out += fmt::format("f2_z = {}\n", Number(d.f2Z));
    } else {
        out += fmt::format("f1_to_f2 = {}\n", Number(d.f1ToF2));
    }
    out += "\n[mirrors]  # vertex positions\n";
    out += fmt::format("secondary_z = {}\n", Number(d.secondaryZ));
    out += fmt::format("tertiary_z = {}\n", Number(d.tertiaryZ));
    out += fmt::format("quaternary_z = {}\n", Number(d.quaternaryZ));
    out += "\n[aperture]\n";
    out += fmt::format("entrance_radius = {}\n", Number(d.entranceRadius));
    out += fmt::format("exit_aperture = {}  # sine of the marginal ray's angle at F2\n",
                       Number(d.exitAperture));
    out += "\n[field]\n";
    out += "angles_arcmin = [";
    for (int c = 0; c < kFieldBundleCount; ++c) {
        out += fmt::format("{}{}", c ? ", " : "", Number(d.fieldAnglesArcmin[c]));
    }
    out += "]\n";
    // The header appears only when at least one path is pinned, and a path without its flag is
    // left out so that reading back does not pin it.
    if (d.hasPathToF1 || d.hasRelayPath) {
        out += "\n[paths]  # optical paths pinned instead of derived from the vertices\n";
        if (d.hasPathToF1) out += fmt::format("path_to_f1 = {}\n", Number(d.pathToF1));
        if (d.hasRelayPath) out += fmt::format("relay_path = {}\n", Number(d.relayPath));
    }
    if (d.hasRadiusMm || d.hasWavelengthNm) {
        out += "\n[scale]  # the physical size and the light of the analysis\n";
        if (d.hasRadiusMm) {
            out += fmt::format("radius_mm = {}  # R, the primary's radius of curvature\n",
                               Number(d.radiusMm));
        }
        if (d.hasWavelengthNm) out += fmt::format("wavelength_nm = {}\n", Number(d.wavelengthNm));
    }
    return out;
}

bool WriteDesignFile(const std::string& path, const DesignFile& file, std::string& error,
                     const std::vector<std::string>& comments) {
    const std::string text = FormatDesignText(file, comments);
    // A save that would not open again as the same text, name and notes is
    // refused before anything is written, so saving over the file a design
    // came from never loses it.
    DesignFile back;
    std::string unreadable;
    // Comparing the two texts covers the numbers: Number gives text that reads back to the same
    // double, so equal text means equal written values. Notes longer than kMaxTextBytes or a
    // number that is not finite fail already in the parse.
    if (!ParseDesignText(text, path, back, unreadable) || back.name != file.name ||
        back.notes != file.notes || FormatDesignText(back, comments) != text) {
        // unreadable is empty when the text parsed but came back different; only a failed parse
        // adds its own reason.
        error = fmt::format("{}: the design would not read back as it is{}", path,
                            unreadable.empty() ? "" : ": " + unreadable);
        return false;
    }
    return WriteFileAtomically(path, text, &error);
}
