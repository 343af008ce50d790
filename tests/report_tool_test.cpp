// The report tool, as a user runs it: its JSON is stable from run to run and
// carries the quoted start-up figures in their shortest round-trip form.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string RunCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

TEST(ReportTool, JsonIsByteIdenticalFromRunToRun) {
    const std::string first = RunCommand(std::string(CATOPTRIX_REPORT) + " --json");
    const std::string second = RunCommand(std::string(CATOPTRIX_REPORT) + " --json");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST(ReportTool, JsonCarriesTheQuotedFigures) {
    const std::string json = RunCommand(std::string(CATOPTRIX_REPORT) + " --json");
    for (const char* figure :
         {"\"initialZoomHalfWidth\":0.4905293150684931", "\"centre\":[0,0,0.790027397260274]",
          "\"F2\":8.333842114098158e-06", "\"RelayPath\":0.5200000000000001", "\"fanPass1\":7001",
          "\"fanPass2\":7001"}) {
        EXPECT_NE(json.find(figure), std::string::npos) << figure;
    }
}

TEST(ReportTool, RejectsUnknownArguments) {
    FILE* pipe = popen((std::string(CATOPTRIX_REPORT) + " --bogus 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    EXPECT_NE(pclose(pipe), 0);
}

}  // namespace
