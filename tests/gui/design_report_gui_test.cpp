// The Design Report window in the real viewer: its text is the report tool's
// report of the same design, byte for byte, followed by the figures on the
// current planes, which follow the spot windows; Save writes the text and the
// spots' CSV, the latter equal to the tool's.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/gui/viewer_session.h"

#ifndef CATOPTRIX_REPORT_TOOL
#error "CATOPTRIX_REPORT_TOOL must name the report tool"
#endif

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CopiedReport(unsigned long report) { return CopiedText(report, "ctrl+a ctrl+c"); }

class DesignReportGui : public ViewerInTemporaryHome {};

TEST_F(DesignReportGui, IsTheReportToolsTextThenTheCurrentPlanesAndSavesTextAndCsv) {
    StartViewer(&run, true);
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kDesignReportItem));
    const unsigned long report = WaitForWindow("Design Report", 20);
    ASSERT_NE(report, 0u) << "no Design Report window";
    DrawnWindow(report, "design_report");

    const std::string tool = RunCapture(CATOPTRIX_REPORT_TOOL " 2>/dev/null");
    ASSERT_FALSE(tool.empty());
    std::string text = CopiedReport(report);
    ASSERT_GE(text.size(), tool.size());
    EXPECT_EQ(text.substr(0, tool.size()), tool) << "the report differs from the tool's";
    EXPECT_NE(text.find("the 16 chief rays of the 0.5\u2032 field are lost"), std::string::npos);
    const std::string planes = text.substr(tool.size());
    EXPECT_NE(planes.find("Spots on the current planes"), std::string::npos);
    EXPECT_NE(planes.find("F2: at the nominal plane"), std::string::npos);

    // The F2 spot window moves its plane; the report's last section follows.
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kF2SpotItem));
    const unsigned long f2 = WaitForWindow("F2 Spot Diagram", 20);
    ASSERT_NE(f2, 0u);
    Focus(f2);
    PressKeys("Up", 10);
    EXPECT_TRUE(WaitUntil(
        [&] {
            text = CopiedReport(report);
            return text.find("inside the focus") != std::string::npos;
        },
        30, "the report on the F2 plane moved inside the focus"))
        << text.substr(std::min(tool.size(), text.size()));

    // Save: the text as shown, and every spot as the tool's CSV.
    ASSERT_TRUE(ChooseMenu(f2, kFileMenu, kSpotCloseItem));  // close it first
    ASSERT_TRUE(WaitForNoWindow("F2 Spot Diagram"));
    for (const char* name : {"report.txt", "spots.csv"}) {
        SaveThroughDialog(report, "alt+s", "Save Report", home + "/" + name);  // "Save…"
        ASSERT_FALSE(HasFatalFailure()) << name;
    }
    EXPECT_EQ(FileText(home + "/report.txt").substr(0, tool.size()), tool);
    RunCapture(CATOPTRIX_REPORT_TOOL " --spots-csv '" + home + "/tool.csv' >/dev/null 2>&1");
    EXPECT_EQ(FileText(home + "/spots.csv"), FileText(home + "/tool.csv"));
}

// A design that states its scale is reported in mm and µm in the window as
// the tool reports it, and its saved CSV has the tool's µm columns.
TEST_F(DesignReportGui, ADesignsStatedScaleIsReportedAsTheToolReportsIt) {
    const std::string design = CATOPTRIX_TEST_DESIGNS_DIR "/stated-scale.toml";
    StartViewer(&run, true, nullptr, "1280x1024", {"--design", design});
    ASSERT_FALSE(HasFatalFailure());
    Focus(run.mainWindow);
    ASSERT_TRUE(ChooseMenu(run.mainWindow, kWindowsMenu, kDesignReportItem));
    const unsigned long report = WaitForWindow("Design Report", 20);
    ASSERT_NE(report, 0u) << "no Design Report window";

    const std::string tool =
        RunCapture(std::string(CATOPTRIX_REPORT_TOOL " --design '") + design + "' 2>/dev/null");
    ASSERT_NE(tool.find("vertex z [mm]"), std::string::npos) << tool;
    const std::string text = CopiedReport(report);
    ASSERT_GE(text.size(), tool.size());
    EXPECT_EQ(text.substr(0, tool.size()), tool) << "the report differs from the tool's";

    SaveThroughDialog(report, "alt+s", "Save Report", home + "/spots.csv");
    ASSERT_FALSE(HasFatalFailure());
    RunCapture(std::string(CATOPTRIX_REPORT_TOOL " --design '") + design + "' --spots-csv '" +
               home + "/tool.csv' >/dev/null 2>&1");
    const std::string csv = FileText(home + "/spots.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "focus,bundle,field_arcmin,ring,ray,x_R,y_R,x_um,y_um,radius_mm,wavelength_nm");
    EXPECT_EQ(csv, FileText(home + "/tool.csv"));
}

}  // namespace
