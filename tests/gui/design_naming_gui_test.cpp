// The viewer names the design on screen: the About box gives its name, its
// file (or "built-in") and its own figures, and the Spot Matrix's saved
// picture carries the same caption as its description, as the report tool's
// pictures do.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/gui/viewer_session.h"

#ifndef CATOPTRIX_DESIGNS_DIR
#error "CATOPTRIX_DESIGNS_DIR must name the gallery"
#endif

namespace {

// The text of a PNG file's tEXt or uncompressed iTXt chunk `keyword`; empty
// when it has none.
std::string PngText(const std::string& path, const std::string& keyword) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string png = bytes.str();
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(at);
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        if ((type == "tEXt" || type == "iTXt") &&
            data.compare(0, keyword.size() + 1, keyword + '\0') == 0) {
            if (type == "tEXt") return data.substr(keyword.size() + 1);
            // Compression flag and method, then the language tag and the
            // translated keyword, each ended by a zero byte.
            size_t text = keyword.size() + 3;
            text = data.find('\0', text) + 1;
            text = data.find('\0', text) + 1;
            return data.substr(text);
        }
        at += 12 + length;
    }
    return "";
}

class DesignNamingGui : public ViewerInTemporaryHome {
  protected:
    // The About box's text as its Ctrl+C copies it.
    std::string AboutText(const std::string& shot) {
        Focus(run.mainWindow);
        EXPECT_TRUE(ChooseMenu(run.mainWindow, kHelpMenu, kAboutItem));
        const unsigned long about = WaitForWindow("About Catoptrix", 20);
        EXPECT_NE(about, 0u) << "no About box";
        if (!about) return "";
        DrawnWindow(about, shot);
        const std::string text = CopiedText(about, "ctrl+c");
        Focus(about);
        PressKeys("Return");
        EXPECT_TRUE(WaitForNoWindow("About Catoptrix"));
        return text;
    }
};

TEST_F(DesignNamingGui, AboutNamesTheBuiltInDesignAndGivesItsFigures) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    const std::string text = AboutText("about_builtin");
    for (const char* part : {"Built-in design (built-in)", "F1 at z = 0.9 R and F2 at z = 1.1 R",
                             "at F2) 0.18;", "working f-number 4.03 at F1 and 2.73 at F2",
                             "field bundles at 0, 0.5, 1, 1.5 and 2\u2032"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in:\n" << text;
}

// A gallery design with another aperture and its own file: the About box
// gives them, not the built-in design's, and the Spot Matrix's picture is
// described by the same name and file.
TEST_F(DesignNamingGui, AboutAndTheSpotMatrixPictureNameAGalleryDesign) {
    const std::string design = CATOPTRIX_DESIGNS_DIR "/fast-focus.toml";
    StartViewer(&run, true, nullptr, "1280x1024", {"--design", design});
    ASSERT_FALSE(HasFatalFailure());
    const std::string text = AboutText("about_fast_focus");
    const std::string caption = "Faster final focus (" + design + ")";
    EXPECT_NE(text.find(caption), std::string::npos) << text;
    EXPECT_NE(text.find("at F2) 0.25;"), std::string::npos) << text;
    EXPECT_EQ(text.find("0.18"), std::string::npos) << "the built-in design's aperture: " << text;

    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kSpotMatrixItem));
    const unsigned long matrix = WaitForWindow("Spot Matrix", 20);
    ASSERT_NE(matrix, 0u) << "no Spot Matrix window";
    DrawnWindow(matrix, "spot_matrix_fast_focus");
    SaveThroughDialog(matrix, "ctrl+s", "Save Picture", home + "/matrix.png");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(PngText(home + "/matrix.png", "Description"), "Design: " + caption);
}

}  // namespace
