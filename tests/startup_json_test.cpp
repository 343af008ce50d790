// The report's start-up JSON as another program writes it, more than once in
// one process: the same text every time, and the view left as the caller had
// it (the camera's figures are stepped from a fresh view, not from the
// caller's).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analysis/startup_json.h"
#include "pipeline/model_build.h"
#include "pipeline/scene.h"
#include "pipeline/startup.h"
#include "view3d/camera.h"

namespace {

std::string StartupJson(const BuildResult& build) {
    JsonWriter json;
    json.BeginObject();
    WriteStartupMembers(json, build.figures, ModelScene());
    json.EndObject();
    return json.Text();
}

TEST(StartupJson, IsTheSameTextEveryTimeAndLeavesTheCallersViewAlone) {
    ResetModelState();
    const BuildResult build = BuildTelescopeModel(BuildRequest{});
    ASSERT_TRUE(build.ok);
    // A view that a session has panned and zoomed.
    View.panX = 0.25;
    View.panY = -0.125;
    View.zoomRatio = 3.0;
    const ViewState before = View;
    const std::string first = StartupJson(build);
    EXPECT_EQ(std::memcmp(&View, &before, sizeof View), 0) << "the writer changed the view";
    EXPECT_EQ(StartupJson(build), first);
    // The pan the camera section reports is one step from no pan at all.
    EXPECT_NE(first.find("\"panRightUpZoomOut\""), std::string::npos);
    ResetModelState();
}

}  // namespace
