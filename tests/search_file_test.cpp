// Search files written by a program read back to the same search, bit for
// bit, and paths in a search file are taken from its own folder.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "optimise/search_file.h"

namespace {

// Round trips run through one path: a test fills a SearchFile, FormatSearchText turns it into
// text, Write puts that text in the fixture's folder, and ReadSearchFile parses it into a fresh
// SearchFile for comparison. The last test starts from handwritten text instead, to check paths
// and defaults. Doubles that must survive exactly are compared by their bytes, which, unlike ==,
// tells 0.0 from -0.0.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Googletest builds a new fixture for each test, so each one writes its files into a folder of its
// own.
class SearchFileText : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/catoptrix-search-file-XXXXXX";
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable array, and
        // dir can be copied from it only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a caller hands the path to the reader.
        std::ofstream(path) << text;
        return path;
    }
    std::string dir;
};

TEST_F(SearchFileText, WrittenSearchReadsBackBitForBit) {
    SearchFile f;
    // The quotes in the name make the writer escape them inside a quoted string.
    f.resultPath = dir + "/best \"quoted\".toml";
    // The sum 0.1 + 0.2 is 0.30000000000000004, so a writer that kept 15 digits would give back
    // 0.3 and fail. The keys already stand in sorted order, which lets the checks below pair both
    // lists by index.
    f.free = {{"quaternary_z", 1.16, 1.19, 1.1784725899876043},
              {"tertiary_z", 0.1 + 0.2, 1.4000000000000001, 1.35}};
    f.merit.atF1 = true;
    f.merit.atF2 = true;
    // One third has no finite decimal form, and 1e-300 would become zero in fixed notation with
    // few places.
    f.merit.weights = {0.0, 0.5, 1.0 / 3.0, 2.0, 1e-300};
    f.maxShadowFraction = 0.05;
    f.method.global = "crs2";
    f.method.local = "subplex";
    f.method.maxEvaluations = 77;
    f.method.globalEvaluations = 30;
    // This is 2^32 - 1, which a reader going through a signed 32-bit integer could not hold.
    f.method.seed = 4294967295u;
    f.method.tolerance = 1e-9;
    const std::string path = Write("search.toml", FormatSearchText(f, "builtin"));
    SearchFile back;
    std::string error;
    ASSERT_TRUE(ReadSearchFile(path, &back, &error)) << error;
    // The name comes back bare, without the folder that a relative file name gets.
    EXPECT_EQ(back.startName, "builtin");
    EXPECT_EQ(back.resultPath, f.resultPath);
    ASSERT_EQ(back.free.size(), 2u);
    // The free figures in the file's order of keys, which sorts them.
    EXPECT_EQ(back.free[0].key, "quaternary_z");
    EXPECT_EQ(back.free[1].key, "tertiary_z");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(SameBits(back.free[i].lower, f.free[i].lower)) << i;
        EXPECT_TRUE(SameBits(back.free[i].upper, f.free[i].upper)) << i;
        EXPECT_TRUE(SameBits(back.free[i].start, f.free[i].start)) << i;
    }
    EXPECT_TRUE(back.merit.atF1 && back.merit.atF2);
    for (int c = 0; c < kFieldBundleCount; ++c) {
        EXPECT_TRUE(SameBits(back.merit.weights[c], f.merit.weights[c])) << c;
    }
    EXPECT_TRUE(SameBits(back.maxShadowFraction, 0.05));
    EXPECT_EQ(back.method.global, "crs2");
    EXPECT_EQ(back.method.local, "subplex");
    EXPECT_EQ(back.method.maxEvaluations, 77);
    EXPECT_EQ(back.method.globalEvaluations, 30);
    EXPECT_EQ(back.method.seed, 4294967295u);
    EXPECT_TRUE(SameBits(back.method.tolerance, 1e-9));
}

TEST_F(SearchFileText, WavefrontMeritsKeepTheirPupilAndField) {
    struct Case {
        const char* kind;
        int pupil, field;
        const char* absent;  // a key the written text leaves out
    };
    // Where a key is left out, the reader has to arrive at the same value by default: -1 for the
    // field, 32 for the pupil samples of rms_spot.
    const Case cases[] = {
        {"strehl", 48, 2, nullptr},
        {"strehl", 8, -1, "field"},
        {"rms_wavefront", 256, -1, "field"},
        {"rms_spot", 32, -1, "pupil_samples"},
    };
    for (const Case& c : cases) {
        SearchFile f;
        f.resultPath = dir + "/best.toml";
        f.free = {{"quaternary_z", 1.16, 1.19, 1.17}};
        f.merit.kind = c.kind;
        f.merit.pupilSamples = c.pupil;
        f.merit.field = c.field;
        const std::string text = FormatSearchText(f, "builtin");
        if (c.absent) {
            EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
        }
        // A fresh object for each case keeps a figure read in an earlier case from passing for
        // this one.
        SearchFile back;
        std::string error;
        ASSERT_TRUE(ReadSearchFile(Write("search.toml", text), &back, &error)) << error;
        EXPECT_EQ(back.merit.kind, c.kind);
        EXPECT_EQ(back.merit.pupilSamples, c.pupil) << c.kind;
        EXPECT_EQ(back.merit.field, c.field) << c.kind;
    }
}

TEST_F(SearchFileText, PathsAreTakenFromTheSearchFilesFolder) {
    const std::string design =
        "name = \"Mine\"\n[foci]\nf1_z = 0.9\nf1_to_f2 = 0.2\n"
        "[mirrors]\nsecondary_z = 0.35\ntertiary_z = 1.3\n"
        "quaternary_z = 1.07\n[aperture]\nentrance_radius = 0.2\n"
        "exit_aperture = 0.18\n[field]\n"
        "angles_arcmin = [0.0, 0.5, 1.0, 1.5, 2.0]\n";
    // The design has to exist before the search is read, because ReadSearchFile also loads the
    // start design.
    Write("mine.toml", design);
    const std::string path =
        Write("search.toml",
              "start = \"mine.toml\"\nresult = \"out.toml\"\n[free]\ntertiary_z = [1.2, 1.4]\n");
    SearchFile f;
    std::string error;
    ASSERT_TRUE(ReadSearchFile(path, &f, &error)) << error;
    EXPECT_EQ(f.startName, dir + "/mine.toml");
    EXPECT_EQ(f.start.name, "Mine");
    EXPECT_EQ(f.resultPath, dir + "/out.toml");
    ASSERT_EQ(f.free.size(), 1u);
    EXPECT_EQ(f.free[0].start, 1.3);  // the start design's own figure
    // The defaults of everything not said.
    EXPECT_TRUE(!f.merit.atF1 && f.merit.atF2);
    EXPECT_EQ(f.merit.kind, "rms_spot");
    EXPECT_EQ(f.maxShadowFraction, 1.0);
    EXPECT_EQ(f.method.local, "bobyqa");
    EXPECT_EQ(f.method.global, "");
    EXPECT_EQ(f.method.maxEvaluations, 100);
}

}  // namespace
