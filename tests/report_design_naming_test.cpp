// The report tool names the design it reports: the text's second line, the
// JSON's "design" member, the caption under every figure, the PNG files'
// description and the PDF file's title; the built-in design, a gallery
// design, a design file without a name and a name that needs escaping.
#include <cairo.h>

#include <cstdint>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/report_tool_run.h"

#ifndef CATOPTRIX_DESIGNS_DIR
#error "CATOPTRIX_DESIGNS_DIR must name the gallery"
#endif

namespace {

using nlohmann::json;

const std::string kLongRelay = CATOPTRIX_DESIGNS_DIR "/long-relay.toml";

// The built-in design's figures under another name line (or none).
std::string WriteBuiltinAs(const std::string& folder, const std::string& nameLine) {
    std::string text = ReadWholeFile(CATOPTRIX_DESIGNS_DIR "/builtin.toml");
    const size_t name = text.find("name = \"Built-in design\"\n");
    EXPECT_NE(name, std::string::npos);
    text.replace(name, 25, nameLine);
    const std::string path = folder + "/variant.toml";
    std::ofstream(path) << text;
    return path;
}

// The text of a PNG file's uncompressed iTXt chunk `keyword`; empty when it
// has none.
std::string PngDescription(const std::string& path) {
    const std::string png = ReadWholeFile(path);
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    const std::string keyword = std::string("Description") + '\0';
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(at);
        const std::string data = png.substr(at + 8, length);
        if (png.compare(at + 4, 4, "iTXt") == 0 && data.compare(0, keyword.size(), keyword) == 0) {
            // No compression and its method, an empty language tag and
            // translated keyword: four bytes, then the text.
            return data.substr(keyword.size() + 4);
        }
        at += 12 + length;
    }
    return "";
}

struct NamingCase {
    const char* what;
    std::string nameLine;  // of a variant of the built-in design; "-" for none at all
    std::string caption;   // after "Design: ", with {file} for the variant's path
    json name;
    bool hasFile;
};

std::string WithFile(std::string text, const std::string& file) {
    const size_t at = text.find("{file}");
    if (at != std::string::npos) text.replace(at, 6, file);
    return text;
}

TEST(ReportDesignNaming, TextAndJsonNameTheDesignAndItsFile) {
    const NamingCase cases[] = {
        {"no design file", "-", "Built-in design (built-in)", "Built-in design", false},
        {"a named file", "name = \"Longer focus\"\n", "Longer focus ({file})", "Longer focus",
         true},
        {"a file without a name", "", "unnamed design ({file})", nullptr, true},
        // A tab in the name is shown as an escape in the text and kept in the JSON.
        {"a name with a tab", "name = \"Relay\\tB\"\n", "Relay\\tB ({file})", "Relay\tB", true},
    };
    for (const NamingCase& c : cases) {
        const TempFolder folder;
        const std::string file = c.hasFile ? WriteBuiltinAs(folder.path(), c.nameLine) : "";
        const std::string design = c.hasFile ? " --design '" + file + "'" : "";
        const ToolRun text = RunReport("--quiet" + design);
        ASSERT_EQ(text.exitCode, 0) << c.what << ": " << text.err;
        const size_t second = text.out.find('\n') + 1;
        EXPECT_EQ(text.out.substr(second, text.out.find('\n', second) - second),
                  "Design: " + WithFile(c.caption, file))
            << c.what;
        const ToolRun run = RunReport("--quiet --json" + design);
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        const json report = json::parse(run.out);
        EXPECT_EQ(report["design"]["name"], c.name) << c.what;
        EXPECT_EQ(report["design"]["file"], c.hasFile ? json(file) : json(nullptr)) << c.what;
    }
}

TEST(ReportDesignNaming, AGalleryDesignIsNamedInTheJsonAsGiven) {
    const ToolRun run = RunReport("--quiet --json --pattern 3 --design '" + kLongRelay + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = json::parse(run.out);
    EXPECT_EQ(report["design"], json({{"name", "Longer relay"}, {"file", kLongRelay}}));
}

// The bottom strip of a PNG figure (its caption line, 20 points at two
// pixels a point), as bytes of the image surface.
std::string CaptionStrip(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << path;
    std::string strip;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        const int stride = cairo_image_surface_get_stride(image);
        const int height = cairo_image_surface_get_height(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        strip.assign(reinterpret_cast<const char*>(data) + size_t(height - 40) * stride,
                     size_t(40) * stride);
    }
    cairo_surface_destroy(image);
    return strip;
}

// Pixels of the strip darker than mid grey: the caption's text.
int DarkPixels(const std::string& strip) {
    int dark = 0;
    for (size_t i = 0; i + 3 < strip.size(); i += 4)
        dark += static_cast<unsigned char>(strip[i + 1]) < 128;  // green of BGRx
    return dark;
}

TEST(ReportDesignNaming, EveryFigureIsCaptionedWithTheDesignInItsPictureAndItsFile) {
    const TempFolder builtin, relay;
    ASSERT_EQ(RunReport("--quiet --png '" + builtin.path() + "' >/dev/null").exitCode, 0);
    const std::string pdf = relay.path() + "/report.pdf";
    const ToolRun run = RunReport("--quiet --design '" + kLongRelay + "' --png '" + relay.path() +
                                  "' --pdf '" + pdf + "' >/dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* figure : {"spot-matrix", "through-focus-F1", "through-focus-F2",
                               "through-focus-curves", "section"}) {
        const std::string inRelay = relay.path() + "/" + figure + ".png";
        const std::string inBuiltin = builtin.path() + "/" + figure + ".png";
        EXPECT_EQ(PngDescription(inRelay), "Design: Longer relay (" + kLongRelay + ")") << figure;
        EXPECT_EQ(PngDescription(inBuiltin), "Design: Built-in design (built-in)") << figure;
        // The caption is drawn too: text in the bottom strip, another text
        // for another design.
        const std::string a = CaptionStrip(inRelay), b = CaptionStrip(inBuiltin);
        EXPECT_GT(DarkPixels(a), 200) << figure;
        EXPECT_GT(DarkPixels(b), 200) << figure;
        EXPECT_NE(a, b) << figure;
    }
    // The viewer's own windows, drawn as it draws them, are described too.
    for (const char* window :
         {"main-window", "spot-window-F1", "spot-window-F2", "main-window-rays"}) {
        EXPECT_EQ(PngDescription(relay.path() + "/" + window + ".png"),
                  "Design: Longer relay (" + kLongRelay + ")")
            << window;
        EXPECT_EQ(PngDescription(builtin.path() + "/" + window + ".png"),
                  "Design: Built-in design (built-in)")
            << window;
    }
    if (RunShell("command -v pdfinfo").exitCode != 0) GTEST_SKIP() << "no pdfinfo";
    const ToolRun info = RunShell("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.out.find("Title:           Design: Longer relay (" + kLongRelay + ")"),
              std::string::npos)
        << info.out;
}

}  // namespace
