// `cmake --install` into a temporary prefix puts both programs, their man
// pages, the desktop entry, the icon, the gallery designs and the copyright in
// place; the Debian package holds the same files with a description of plain
// lines, passes lintian without an error, and both programs run from it
// unpacked into a temporary root.
#include <string>

#include <gtest/gtest.h>

#include "tests/report_tool_run.h"

namespace {

const char* const kInstalledFiles[] = {
    "bin/catoptrix",
    "bin/catoptrix-report",
    "share/man/man1/catoptrix.1.gz",
    "share/man/man1/catoptrix-report.1.gz",
    "share/applications/catoptrix.desktop",
    "share/mime/packages/catoptrix-design.xml",
    "share/icons/hicolor/scalable/apps/catoptrix.svg",
    "share/catoptrix/designs/builtin.toml",
    "share/catoptrix/designs/fast-focus.toml",
    "share/catoptrix/designs/long-relay.toml",
    "share/catoptrix/designs/wide-field.toml",
    "share/doc/catoptrix/copyright",
    "share/doc/catoptrix/changelog.gz",
};

// The shell's own lookup exits with 0 when it finds the command, so checks that need an optional
// tool can be left out where it is missing.
bool HaveCommand(const char* name) {
    return RunShell(std::string("command -v ") + name).exitCode == 0;
}

class Packaging : public testing::Test {
  protected:
    // Must stay ahead of folder_, which is initialised from it: members are set up in the order of
    // their declaration.
    TempFolder temp_;
    const std::string& folder_ = temp_.path();
};

TEST_F(Packaging, InstallPutsProgramsManPagesDesktopEntryAndIcon) {
    const std::string prefix = folder_ + "/prefix";
    const ToolRun install =
        RunShell("cmake --install " + std::string(CATOPTRIX_BUILD_DIR) + " --prefix " + prefix);
    ASSERT_EQ(install.exitCode, 0) << install.err;
    for (const char* file : kInstalledFiles) {
        EXPECT_EQ(RunShell("test -f " + prefix + "/" + file).exitCode, 0) << file;
    }
    EXPECT_EQ(RunShell("test -x " + prefix + "/bin/catoptrix-report").exitCode, 0);
    if (HaveCommand("desktop-file-validate")) {
        const ToolRun valid =
            RunShell("desktop-file-validate " + prefix + "/share/applications/catoptrix.desktop");
        EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    }
    const ToolRun man = RunShell("MANWIDTH=80 man -l " + prefix +
                                 "/share/man/man1/catoptrix-report.1.gz 2>/dev/null | col -b");
    if (man.exitCode == 0 && !man.out.empty()) {
        EXPECT_NE(man.out.find("--through-focus"), std::string::npos);
    }
    const ToolRun version = RunShell(prefix + "/bin/catoptrix-report --version");
    EXPECT_EQ(version.out, "catoptrix-report 0.1\n");
}

// The desktop entry hands the viewer a design file as its only argument: the
// entry says so, the MIME type names design files by their first line, and
// the installed viewer takes `catoptrix FILE` as `--design FILE`.
TEST_F(Packaging, TheDesktopEntryOpensADesignFile) {
    const std::string prefix = folder_ + "/prefix";
    ASSERT_EQ(
        RunShell("cmake --install " + std::string(CATOPTRIX_BUILD_DIR) + " --prefix " + prefix)
            .exitCode,
        0);
    const std::string entry = ReadWholeFile(prefix + "/share/applications/catoptrix.desktop");
    EXPECT_NE(entry.find("\nExec=catoptrix %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-catoptrix-design;\n"), std::string::npos);
    if (HaveCommand("update-mime-database") && HaveCommand("xdg-mime")) {
        const std::string mime = prefix + "/share/mime";
        ASSERT_EQ(RunShell("update-mime-database " + mime).exitCode, 0);
        const ToolRun type =
            RunShell("XDG_DATA_HOME=" + prefix + "/share xdg-mime query filetype " + prefix +
                     "/share/catoptrix/designs/long-relay.toml");
        EXPECT_EQ(type.out, "application/x-catoptrix-design\n") << type.err;
    }
    // A design that fails its checks is refused before any window, with the
    // same words whichever way it is given; both ways at once is an error.
    const std::string bad = folder_ + "/bad.toml";
    ASSERT_EQ(RunShell("printf '[foci]\\nf1_z = 2\\n' > " + bad).exitCode, 0);
    const std::string viewer = "env -u DISPLAY -u WAYLAND_DISPLAY " + prefix + "/bin/catoptrix ";
    const ToolRun alone = RunShell(viewer + bad);
    const ToolRun named = RunShell(viewer + "--design " + bad);
    EXPECT_EQ(alone.exitCode, 2) << alone.err;
    EXPECT_NE(alone.err.find("catoptrix: " + bad), std::string::npos) << alone.err;
    EXPECT_EQ(alone.err, named.err);
    const ToolRun both = RunShell(viewer + bad + " --design " + bad);
    EXPECT_NE(both.exitCode, 0);
    EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
}

TEST_F(Packaging, DebianPackageHoldsTheFilesAndItsProgramsRun) {
    if (!HaveCommand("dpkg-deb")) GTEST_SKIP() << "no dpkg-deb";
    const ToolRun pack =
        RunShell("cd " + folder_ + " && cpack --config " + std::string(CATOPTRIX_BUILD_DIR) +
                 "/CPackConfig.cmake -B " + folder_ + "/out");
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    const ToolRun contents = RunShell("dpkg-deb -c " + folder_ + "/out/*.deb");
    ASSERT_EQ(contents.exitCode, 0) << contents.err;
    for (const char* file : kInstalledFiles) {
        EXPECT_NE(contents.out.find(std::string("./usr/") + file), std::string::npos) << file;
    }
    const std::string root = folder_ + "/root";
    ASSERT_EQ(RunShell("dpkg -x " + folder_ + "/out/*.deb " + root).exitCode, 0);
    EXPECT_EQ(RunShell(root + "/usr/bin/catoptrix --version").out, "catoptrix 0.1\n");
    const ToolRun report = RunShell(root + "/usr/bin/catoptrix-report --pattern 1");
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_EQ(report.out.rfind("Catoptrix design report, bundle pattern 1\n", 0), 0u) << report.out;
    const ToolRun depends = RunShell("dpkg-deb -f " + folder_ + "/out/*.deb Depends");
    EXPECT_NE(depends.out.find("libcairo2"), std::string::npos) << depends.out;
    // The summary, then the long description as continuation lines of
    // Debian's control format: no ';' where CMake would join a list.
    EXPECT_EQ(RunShell("dpkg-deb -f " + folder_ + "/out/*.deb Description").out,
              "Viewer for the design of a four-mirror telescope with two foci\n"
              " Generates the mirrors of a four-mirror telescope from their design\n"
              " conditions, traces on-axis and field bundles, and shows the mirrors, the rays\n"
              " and the spot diagrams at both foci; catoptrix-report gives the spot\n"
              " statistics, through-focus analysis and pictures without a display, and the\n"
              " Python module catoptrix the same figures as numpy arrays.\n");
    // A gallery design opens in the unpacked report tool as it does in place.
    const ToolRun design = RunShell(root + "/usr/bin/catoptrix-report --quiet --design " + root +
                                    "/usr/share/catoptrix/designs/long-relay.toml");
    EXPECT_EQ(design.exitCode, 0) << design.err;
    if (HaveCommand("lintian")) {
        const ToolRun lint = RunShell("lintian " + folder_ + "/out/*.deb 2>/dev/null");
        EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
    }
}

}  // namespace
