// Design files: the built-in design's file holds today's figures to the last
// bit, saving and reading back loses nothing, every malformed file gets one
// message naming what is wrong, and a failed save leaves no partial file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/design_file.h"
#include "tests/design_text.h"

namespace {

namespace fs = std::filesystem;

// Compares the bytes of the two doubles, not their values. Unlike ==, this tells 0.0 from -0.0 and
// lets a NaN equal itself, and there is no tolerance: a figure one unit off in the last place
// fails.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares the flags first, then the optional values those flags switch on. The checks are
// EXPECTs, so one run reports all the fields that differ and not just the first.
void ExpectSameDesign(const TelescopeDesign& a, const TelescopeDesign& b) {
    EXPECT_TRUE(SameBits(a.f1Z, b.f1Z));
    EXPECT_EQ(a.hasF2Z, b.hasF2Z);
    // A file holds either f2_z or f1_to_f2, and the reader refuses both together. The figure not
    // in use cannot come back from a file, so it is left out of the comparison.
    if (a.hasF2Z) {
        EXPECT_TRUE(SameBits(a.f2Z, b.f2Z));
    } else {
        EXPECT_TRUE(SameBits(a.f1ToF2, b.f1ToF2));
    }
    EXPECT_TRUE(SameBits(a.secondaryZ, b.secondaryZ));
    EXPECT_TRUE(SameBits(a.tertiaryZ, b.tertiaryZ));
    EXPECT_TRUE(SameBits(a.quaternaryZ, b.quaternaryZ));
    EXPECT_TRUE(SameBits(a.entranceRadius, b.entranceRadius));
    EXPECT_TRUE(SameBits(a.exitAperture, b.exitAperture));
    for (int c = 0; c < kFieldBundleCount; ++c) {
        EXPECT_TRUE(SameBits(a.fieldAnglesArcmin[c], b.fieldAnglesArcmin[c])) << c;
    }
    EXPECT_EQ(a.hasPathToF1, b.hasPathToF1);
    // Without the flag the stored number has no meaning, so a difference there is not a failure.
    if (a.hasPathToF1) {
        EXPECT_TRUE(SameBits(a.pathToF1, b.pathToF1));
    }
    EXPECT_EQ(a.hasRelayPath, b.hasRelayPath);
    if (a.hasRelayPath) {
        EXPECT_TRUE(SameBits(a.relayPath, b.relayPath));
    }
}

// Owns a fresh directory for the length of one test. It must stay a single local object: a copy's
// destructor would remove the directory while the other still uses it.
class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the unique name over the X's in place, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/catoptrix-design-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path_); }
    // Gives a string, so a message can be appended directly: / binds tighter than +, and dir /
    // "none.toml" + ": ..." joins the path first.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The stream is a temporary, closed and flushed when the statement ends, so the file is complete
// before the caller reads it. An existing file is truncated, which lets a test reuse one name.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DesignFile, BuiltinFileHoldsTheBuiltinDesignToTheLastBit) {
    DesignFile file;
    std::string error;
    ASSERT_TRUE(ReadDesignFile(CATOPTRIX_DESIGNS_DIR "/builtin.toml", file, error)) << error;
    ExpectSameDesign(file.design, BuiltinDesign());
    EXPECT_EQ(file.name, "Built-in design");
}

TEST(DesignFile, PathToF1FollowsFromTheVerticesToTheLastBit) {
    // The figure the mirrors have always been generated with.
    EXPECT_TRUE(SameBits(PathToF1Of(BuiltinDesign()), 2.1958904109589037));
    // The relay path does not: the axial sum lands three units in the last
    // place above the figure the built-in design pins.
    EXPECT_TRUE(SameBits(AxialRelayPath(BuiltinDesign()), 0.5200000000000004));
    // RelayPathOf gives the pinned figure and not the axial sum checked above: 0.5200000000000001
    // against 0.5200000000000004.
    EXPECT_TRUE(SameBits(RelayPathOf(BuiltinDesign()), 0.5200000000000001));
}

// λ in units of R, to the last bit: the quotient is rounded once, so the
// built-in 550 nm at 220 mm is 2.5e-6 R exactly as the spot windows' product
// 3.05e-6 / 1.22 rounds (taking 1e-6 as a factor would give 2.4999999999999998e-06).
TEST(DesignFile, WavelengthInRadiiIsTheWavelengthOverTheScaleRoundedOnce) {
    const struct {
        double wavelengthNm, radiusMm, expected;
    } cases[] = {
        {550.0, 220.0, 2.5e-06},     {550.0, 2000.0, 2.75e-07}, {656.3, 2000.0, 3.2815e-07},
        {10600.0, 1000.0, 1.06e-05}, {550.0, 0.001, 0.55},
    };
    for (const auto& c : cases) {
        TelescopeDesign d = BuiltinDesign();
        d.wavelengthNm = c.wavelengthNm;
        d.radiusMm = c.radiusMm;
        EXPECT_TRUE(SameBits(WavelengthInRadii(d), c.expected))
            << c.wavelengthNm << " nm at " << c.radiusMm << " mm: " << WavelengthInRadii(d);
    }
    EXPECT_TRUE(SameBits(WavelengthInRadii(BuiltinDesign()), 2.5e-06));
}

// [scale] is optional: without it a design has the built-in 220 mm and 550 nm
// and writes no [scale]; a key it states is marked stated (a stated R puts
// the report's lengths in mm), and writes and reads back to the same bits.
TEST(DesignFile, ScaleKeysAreOptionalAndReadBackBitForBit) {
    const struct {
        const char* scale;
        bool hasRadius;
        double radiusMm;
        bool hasWavelength;
        double wavelengthNm;
    } cases[] = {
        {"", false, 220.0, false, 550.0},
        {"[scale]\nradius_mm = 2000\nwavelength_nm = 656.3\n", true, 2000.0, true, 656.3},
        {"[scale]\nradius_mm = 220.00000000000003\n", true, 220.00000000000003, false, 550.0},
        {"[scale]\nwavelength_nm = 1.0e4\n", false, 220.0, true, 10000.0},
    };
    for (const auto& c : cases) {
        DesignFile file;
        std::string error;
        ASSERT_TRUE(ParseDesignText(std::string(kValidDesignText) + c.scale, "s.toml", file, error))
            << c.scale << ": " << error;
        EXPECT_EQ(file.design.hasRadiusMm, c.hasRadius) << c.scale;
        EXPECT_TRUE(SameBits(file.design.radiusMm, c.radiusMm)) << c.scale;
        EXPECT_EQ(file.design.hasWavelengthNm, c.hasWavelength) << c.scale;
        EXPECT_TRUE(SameBits(file.design.wavelengthNm, c.wavelengthNm)) << c.scale;
        const std::string written = FormatDesignText(file);
        EXPECT_EQ(written.find("[scale]") != std::string::npos, c.hasRadius || c.hasWavelength)
            << written;
        DesignFile back;
        ASSERT_TRUE(ParseDesignText(written, "w.toml", back, error)) << written << error;
        EXPECT_TRUE(SameDesign(back.design, file.design)) << written;
        EXPECT_TRUE(SameBits(back.design.radiusMm, c.radiusMm)) << written;
        EXPECT_TRUE(SameBits(back.design.wavelengthNm, c.wavelengthNm)) << written;
    }
    // Stating the built-in scale is not the same design as leaving it out.
    TelescopeDesign stated = BuiltinDesign();
    stated.hasRadiusMm = true;
    EXPECT_FALSE(SameDesign(stated, BuiltinDesign()));
}

TEST(DesignFile, SavedDesignReadsBackBitForBit) {
    TempDir dir;
    DesignFile odd;
    // The quote, the backslash and the newline cannot stand bare in a basic TOML string, so the
    // writer has to escape them and the reader has to undo it.
    odd.name = "quote \" backslash \\ and\nnewline";
    // The two hex escapes are the UTF-8 bytes of the micro sign. The second ends at b5 because the
    // following m is not a hex digit.
    odd.notes = "tab\there, unicode \xc2\xb5m";
    odd.design = BuiltinDesign();
    odd.design.hasF2Z = true;
    // Needs 17 significant digits: rounded to 16 it would be saved as 1.1 and read back as a
    // different double.
    odd.design.f2Z = 1.1000000000000003;
    odd.design.exitAperture = 1e-05;
    // A whole number may be written without a fraction, and must still come back as the same
    // double.
    odd.design.fieldAnglesArcmin[4] = 3.0;
    odd.design.hasRelayPath = false;
    odd.design.hasPathToF1 = true;
    odd.design.pathToF1 = 2.1958904109589037;
    // Both designs go to the same path, so the second save also replaces an existing file, and one
    // directory entry is expected at the end.
    for (const DesignFile& original : {DesignFile{"", "", BuiltinDesign()}, odd}) {
        std::string error;
        ASSERT_TRUE(WriteDesignFile(dir / "d.toml", original, error)) << error;
        DesignFile back;
        ASSERT_TRUE(ReadDesignFile(dir / "d.toml", back, error)) << error;
        ExpectSameDesign(back.design, original.design);
        EXPECT_EQ(back.name, original.name);
        EXPECT_EQ(back.notes, original.notes);
    }
    // Nothing but the target is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

struct BadFile {
    const char* what;
    std::string text;
    const char* message;  // expected within the one-line error
};

TEST(DesignFile, EveryMalformedFileGetsOneMessageNamingTheFault) {
    const BadFile cases[] = {
        {"syntax error", DesignVariant("f1_z = 0.9", "f1_z = = 0.9"), "bad.toml:3:"},
        {"unterminated string", DesignVariant("\"test\"", "\"test"), "bad.toml:1:"},
        {"unknown top-level key", DesignVariant("name =", "colour = \"red\"\nname ="),
         "unknown key 'colour' (line 1, column 1)"},
        {"unknown key in a table", DesignVariant("f1_z = 0.9", "f1_z = 0.9\nf3_z = 1"),
         "unknown key 'foci.f3_z' (line 4, column 1)"},
        {"unknown table", std::string(kValidDesignText) + "[extra]\nx = 1\n",
         "unknown key 'extra'"},
        {"number as a string", DesignVariant("tertiary_z = 1.228", "tertiary_z = \"1.228\""),
         "mirrors.tertiary_z (line 7, column 14): expected a number, found a string"},
        {"name as a number", DesignVariant("name = \"test\"", "name = 4"),
         "name (line 1, column 8): expected a string, found an integer"},
        {"table as a value", DesignVariant("[foci]\nf1_z = 0.9\nf1_to_f2 = 0.2\n", "foci = 1\n"),
         "foci (line 2, column 8): expected a table, found an integer"},
        {"missing required key", DesignVariant("secondary_z = 0.3520547945205481\n", ""),
         "missing required key mirrors.secondary_z"},
        {"missing table",
         DesignVariant("[aperture]\nentrance_radius = 0.20833333333333334\n"
                       "exit_aperture = 0.18\n",
                       ""),
         "missing required key aperture.entrance_radius"},
        {"no F2 at all", DesignVariant("f1_to_f2 = 0.2\n", ""),
         "missing required key foci.f1_to_f2 (or foci.f2_z)"},
        {"F2 twice", DesignVariant("f1_to_f2 = 0.2", "f1_to_f2 = 0.2\nf2_z = 1.1"),
         "give either f1_to_f2 or f2_z, not both"},
        {"NaN", DesignVariant("exit_aperture = 0.18", "exit_aperture = nan"),
         "aperture.exit_aperture (line 11, column 17): must be a finite number, not nan"},
        {"infinity", DesignVariant("f1_z = 0.9", "f1_z = -inf"),
         "foci.f1_z (line 3, column 8): must be a finite number, not -inf"},
        {"overflowing literal", DesignVariant("f1_z = 0.9", "f1_z = 1e400"), "bad.toml:3:"},
        {"inexact integer", DesignVariant("f1_z = 0.9", "f1_z = 9007199254740993"),
         "foci.f1_z (line 3, column 8): 9007199254740993 is not exactly a double"},
        {"four field angles", DesignVariant("[0, 0.5, 1, 1.5, 2]", "[0, 0.5, 1, 1.5]"),
         "field.angles_arcmin (line 13, column 17): expected 5 angles, found 4"},
        {"field angle of the wrong type",
         DesignVariant("[0, 0.5, 1, 1.5, 2]", "[0, 0.5, true, 1.5, 2]"),
         "field.angles_arcmin[2] (line 13, column 26): expected a number, found a boolean"},
        {"field angles not an array", DesignVariant("[0, 0.5, 1, 1.5, 2]", "2"),
         "expected an array of 5 numbers, found an integer"},
        {"integer that rounds to 2^63", DesignVariant("f1_z = 0.9", "f1_z = 9223372036854775807"),
         "foci.f1_z (line 3, column 8): 9223372036854775807 is not exactly a double"},
        {"integer at -2^63", DesignVariant("f1_z = 0.9", "f1_z = -9223372036854775808"),
         "-9223372036854775808 is not exactly a double"},
        {"escape sequence in a key", DesignVariant("name =", "\"\\u001b[2J\" = 1\nname ="),
         "unknown key '\\x1B[2J' (line 1, column 1)"},
        {"scale as a string", std::string(kValidDesignText) + "[scale]\nradius_mm = \"220\"\n",
         "scale.radius_mm (line 15, column 13): expected a number, found a string"},
        {"infinite wavelength", std::string(kValidDesignText) + "[scale]\nwavelength_nm = inf\n",
         "scale.wavelength_nm (line 15, column 17): must be a finite number, not inf"},
        {"unknown key in the scale", std::string(kValidDesignText) + "[scale]\nradius = 220\n",
         "unknown key 'scale.radius' (line 15, column 1)"},
        {"absurdly long name", DesignVariant("\"test\"", "\"" + std::string(70000, 'x') + "\""),
         "name (line 1, column 8): longer than 65536 bytes"},
    };
    TempDir dir;
    for (const BadFile& c : cases) {
        WriteText(dir / "bad.toml", c.text);
        DesignFile file;
        std::string error;
        EXPECT_FALSE(ReadDesignFile(dir / "bad.toml", file, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << c.what << ": got \"" << error << "\"";
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
}

// The TOML parser never sees a non-ASCII byte outside a string or a comment
// (it would reach unreachable code on some); inside them UTF-8 is welcome.
TEST(DesignFile, NonAsciiOutsideStringsAndCommentsIsRefusedWithItsPlace) {
    struct Case {
        std::string text;
        const char* message;  // "" when the file reads
    } cases[] = {
        {"\u00e9 = 1\n" + std::string(kValidDesignText), "d.toml:1:1: a non-ASCII character"},
        {DesignVariant("f1_z = 0.9", "f1_z\u00e9 = 0.9"), "d.toml:3:5: a non-ASCII character"},
        {DesignVariant("f1_z = 0.9", "f1_z = 0.9\xff"), "d.toml:3:11: a non-ASCII character"},
        {DesignVariant("\"test\"", "\"t\u00e9st\" \u2032"), "d.toml:1:15: a non-ASCII"},
        {DesignVariant("\"test\"", "\"\\\"\u00e9\\\"\" \u00e9"), "d.toml:1:16: a non-ASCII"},
        {DesignVariant("\"test\"", "'''x''''' \u00e9"), "d.toml:1:18: a non-ASCII"},
        {DesignVariant("\"test\"", "\"\"\"x\\\"\"\"\"\"\" \u00e9"), "d.toml:1:20: a non-ASCII"},
        {DesignVariant("\"test\"", "\"t\u00e9st \u2032\""), ""},
        {DesignVariant("\"test\"", "'caf\u00e9'"), ""},
        {DesignVariant("\"test\"", "\"\"\"\nmulti \u00e9\n\\\"\"\" \u00e9 \"\"\""), ""},
        {DesignVariant("\"test\"", "'''\n\u00e9 ''' # caf\u00e9"), ""},
        {"# Entw\u00fcrfe\n" + std::string(kValidDesignText), ""},
    };
    for (const Case& c : cases) {
        DesignFile file;
        std::string error;
        const bool read = ParseDesignText(c.text, "d.toml", file, error);
        if (*c.message == '\0') {
            EXPECT_TRUE(read) << c.text << ": " << error;
        } else {
            EXPECT_FALSE(read) << c.text;
            EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << ": " << error;
        }
    }
}

TEST(DesignFile, MissingAndOversizedFilesAreRefused) {
    TempDir dir;
    DesignFile file;
    std::string error;
    EXPECT_FALSE(ReadDesignFile(dir / "none.toml", file, error));
    EXPECT_EQ(error, dir / "none.toml" + ": cannot open: No such file or directory");
    EXPECT_FALSE(ReadDesignFile(dir.path().string(), file, error)) << "a folder";
    // The 2 MiB of x's sit in a TOML comment after a valid design, so the size alone can be the
    // reason for refusal.
    WriteText(dir / "big.toml", std::string(kValidDesignText) + "# " + std::string(2 << 20, 'x'));
    EXPECT_FALSE(ReadDesignFile(dir / "big.toml", file, error));
    EXPECT_NE(error.find("not a design file"), std::string::npos) << error;
}

TEST(DesignFile, AFailedSaveLeavesTheOldFileAndNoPartialOne) {
    TempDir dir;
    std::string error;
    const DesignFile builtin{"", "", BuiltinDesign()};
    // Into a folder that does not exist: nothing is created anywhere.
    EXPECT_FALSE(WriteDesignFile(dir / "no/such/d.toml", builtin, error));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
    // Over a folder: refused, the folder stays and no temporary file is left
    // beside it.
    fs::create_directory(dir / "taken");
    WriteText(dir / "taken/keep", "kept");
    EXPECT_FALSE(WriteDesignFile(dir / "taken", builtin, error));
    EXPECT_NE(error.find("is a folder, not a file"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // Over an existing design the new one replaces it whole.
    WriteText(dir / "old.toml", "old contents");
    ASSERT_TRUE(WriteDesignFile(dir / "old.toml", builtin, error)) << error;
    DesignFile back;
    EXPECT_TRUE(ReadDesignFile(dir / "old.toml", back, error)) << error;
}

// Texts built from the pieces that trip a TOML writer: quotes of every kind,
// the multi-line delimiters, backslashes, newlines at either end, every
// control character, and non-ASCII UTF-8 (two, three and four bytes).
std::string ArbitraryText(std::mt19937& random) {
    static const char* const kPieces[] = {"\"",
                                          "'",
                                          "'''",
                                          "\"\"\"",
                                          "\\",
                                          "\\n",
                                          "\n",
                                          "\r\n",
                                          "\t",
                                          "a",
                                          " ",
                                          "#",
                                          "=",
                                          "[x]",
                                          "\\u00e9",
                                          "\xc3\xa9",
                                          "\xc2\xb5m",
                                          "\xe2\x80\xb2",
                                          "\xf0\x9d\x84\x9e",
                                          "\x7f",
                                          "name = \"x\"",
                                          "\"\"\"\n'''"};
    const int pieces = static_cast<int>(std::size(kPieces));
    std::uniform_int_distribution<int> length(0, 12), piece(0, 2 * pieces - 1);
    std::string text;
    for (int n = length(random); n > 0; --n) {
        const int p = piece(random);
        if (p < pieces) {
            text += kPieces[p];
        } else {
            text += static_cast<char>(1 + p % 31);  // a control character, never NUL
        }
    }
    return text;
}

// Every name and note the program can save reads back as it was: saved,
// read from the file, and equal to the byte.
TEST(DesignFile, EverySavedNameAndNoteReadsBackEqual) {
    TempDir dir;
    std::mt19937 random(20270102);
    std::vector<DesignFile> designs = {
        {"", "", BuiltinDesign()},
        {"'''", "'''\nnotes\n'''", BuiltinDesign()},
        {"\"\"\"", "\nleading and trailing newlines\n\n", BuiltinDesign()},
        {"back\\slash", std::string("nul \0 inside", 12), BuiltinDesign()},
        {"\x01\x1f\x7f", "\xe6\x9c\x9b\xe9\x81\xa0\xe9\x8f\xa1 \xf0\x9f\x94\xad", BuiltinDesign()},
    };
    for (int i = 0; i < 500; ++i)
        designs.push_back({ArbitraryText(random), ArbitraryText(random), BuiltinDesign()});
    for (const DesignFile& original : designs) {
        std::string error;
        ASSERT_TRUE(WriteDesignFile(dir / "d.toml", original, error)) << error;
        DesignFile back;
        ASSERT_TRUE(ReadDesignFile(dir / "d.toml", back, error)) << error << "\n"
                                                                 << FormatDesignText(original);
        EXPECT_EQ(back.name, original.name);
        EXPECT_EQ(back.notes, original.notes);
        ExpectSameDesign(back.design, original.design);
    }
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A design whose text would not read back (a note that is not UTF-8, or one
// longer than a note may be) is refused before the file is touched: saving
// over the file it came from keeps the good design there.
TEST(DesignFile, ASaveThatWouldNotReadBackLeavesTheFileAsItWas) {
    TempDir dir;
    std::string error;
    const DesignFile good{"good", "", BuiltinDesign()};
    ASSERT_TRUE(WriteDesignFile(dir / "d.toml", good, error)) << error;
    const std::string before = FileText(dir / "d.toml");
    for (const std::string& notes : {std::string("\xff\xfe not UTF-8"), std::string(70000, 'x')}) {
        EXPECT_FALSE(WriteDesignFile(dir / "d.toml", {"good", notes, BuiltinDesign()}, error));
        EXPECT_NE(error.find("would not read back"), std::string::npos) << error;
        EXPECT_EQ(FileText(dir / "d.toml"), before);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
