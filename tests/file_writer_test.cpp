// The one file writer: what it refuses at the target, what a replaced file
// keeps (mode, owner, extended attributes), that a file appears only whole,
// that long names and long paths get their real answer, and that a signal
// leaves no named temporary behind. Run as root or as a user: the owner case
// needs root (only root may give a file away).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "files/file_writer.h"
#include "files/gallery_folder.h"
#include "files/output_target.h"
#include "files/save_folder.h"
#include "files/temporary_name_guard.h"
#include "tests/report_tool_run.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT needs a void function and leaves only this helper, so the calling test goes on after
    // a failure here.
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

mode_t ModeOf(const std::string& path) {
    struct stat s {};
    // lstat does not follow a link, so a symbolic link at the path would show its own mode.
    lstat(path.c_str(), &s);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, which the 02750
    // case needs.
    return s.st_mode & 07777;
}

struct RefusedTarget {
    const char* what;
    const char* setup;  // shell, in the folder; the target is "t"
    // Only part of the message: the test looks for it anywhere in the error.
    const char* reason;
};

TEST(FileWriter, RefusesEverythingButARegularFileAtTheTarget) {
    // Making a device node needs privilege. Without it the shell falls back to a link to
    // /dev/null, so the reason expected in that case has to fit the refusal of either.
    const RefusedTarget cases[] = {
        {"symbolic link to a file", "echo kept >real; ln -s real t", "a symbolic link"},
        {"dangling symbolic link", "ln -s nowhere t", "a symbolic link"},
        {"FIFO", "mkfifo t", "a FIFO"},
        {"device node", "mknod t c 1 3 2>/dev/null || ln -s /dev/null t", "not a regular file"},
        {"folder", "mkdir t", "is a folder, not a file"},
    };
    for (const RefusedTarget& c : cases) {
        const TempFolder temp;
        ASSERT_EQ(RunShell("cd " + temp.path() + " && " + c.setup).exitCode, 0) << c.what;
        // Taken after the setup, so that any file the refused write leaves behind shows up as a
        // difference.
        const std::string before = FolderListing(temp.path());
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(temp.path() + "/t", "new\n", &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(FolderListing(temp.path()), before) << c.what << ": nothing made";
        // This is the one case with a file behind the name, whose contents would change if the
        // writer followed the link.
        if (std::string(c.what) == "symbolic link to a file") {
            EXPECT_EQ(ReadWholeFile(temp.path() + "/real"), "kept\n") << "the link's file";
        }
    }
}

TEST(FileWriter, MissingFolderAndOverlongPathsGetTheirOwnReasons) {
    const TempFolder temp;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(temp.path() + "/no/such/f", "x", &error));
    // The message must name the folder part of the path, without the file name.
    EXPECT_NE(error.find("no such folder: " + temp.path() + "/no/such"), std::string::npos)
        << error;
    EXPECT_FALSE(WriteFileAtomically("", "x", &error));
    EXPECT_EQ(error, "no file name given");
    // 20 components of 250 letters: over PATH_MAX (4096) in all.
    std::string deep = temp.path();
    // Each component stays under the 255-byte limit for one name, so only the total of over 5000
    // bytes is too long.
    for (int i = 0; i < 20; ++i) deep += "/" + std::string(250, 'q');
    EXPECT_FALSE(WriteFileAtomically(deep + "/f", "x", &error));
    EXPECT_NE(error.find("File name too long"), std::string::npos) << error.substr(0, 80);
    // An overlong path also fails to open, and must not be reported as a missing folder.
    EXPECT_EQ(error.find("no such folder"), std::string::npos);
    // A name of 256 bytes is too long for the file system, not missing.
    EXPECT_FALSE(WriteFileAtomically(temp.path() + "/" + std::string(256, 'n'), "x", &error));
    EXPECT_NE(error.find("File name too long"), std::string::npos) << error.substr(0, 80);
}

TEST(FileWriter, TheLongestValidNameIsWrittenAsItIs) {
    // 255 bytes is the usual limit for one name. A temporary named after the target plus a suffix
    // would pass that limit here, even though the target itself is valid.
    for (size_t length : {250u, 255u}) {
        const TempFolder temp;
        const std::string name(length, 'x');
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(temp.path() + "/" + name, "whole\n", &error)) << error;
        EXPECT_EQ(FolderListing(temp.path()), name + "\n");
        // The second write takes the path where the target already exists and has to be replaced.
        ASSERT_TRUE(WriteFileAtomically(temp.path() + "/" + name, "again\n", &error)) << error;
        EXPECT_EQ(ReadWholeFile(temp.path() + "/" + name), "again\n");
        EXPECT_EQ(FolderListing(temp.path()), name + "\n");
    }
}

TEST(FileWriter, AFileAppearsOnlyWhenCommitted) {
    const TempFolder temp;
    const std::string fresh = temp.path() + "/fresh", old = temp.path() + "/old";
    WriteText(old, "old\n");
    {
        // One writer makes a new file and the other replaces an old one; both are dropped at the
        // closing brace, which must leave the folder as it was.
        FileWriter a(fresh), b(old);
        ASSERT_TRUE(a.ok() && b.ok()) << a.error() << b.error();
        ASSERT_TRUE(a.Write("half") && b.Write("half"));
        // Neither the new name nor a temporary one may be listed while the bytes are being
        // written.
        EXPECT_EQ(FolderListing(temp.path()), "old\n") << "nothing named while writing";
        EXPECT_EQ(ReadWholeFile(old), "old\n");
    }  // dropped without Commit
    EXPECT_EQ(FolderListing(temp.path()), "old\n");
    EXPECT_EQ(ReadWholeFile(old), "old\n");
    // A dropped writer must not stand in the way of a later one for the same path.
    FileWriter c(fresh);
    ASSERT_TRUE(c.Write("whole\n") && c.Commit()) << c.error();
    EXPECT_EQ(ReadWholeFile(fresh), "whole\n");
    EXPECT_EQ(FolderListing(temp.path()), "fresh\nold\n");
}

TEST(FileWriter, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
    const TempFolder temp;
    // The umask belongs to the whole process, so it is put back right after the write, before any
    // other file is made.
    const mode_t mask = umask(027);
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(temp.path() + "/new", "x", &error)) << error;
    umask(mask);
    // A new file asks for 0666, and the mask 027 takes away group write and all access for others:
    // 0666 & ~027 = 0640.
    EXPECT_EQ(ModeOf(temp.path() + "/new"), 0640u);
    // 02750 carries the setgid bit, which a copy of the plain permission bits alone would lose.
    for (mode_t mode : {0600u, 0640u, 0444u, 0755u, 02750u}) {
        const std::string path = temp.path() + "/kept";
        WriteText(path, "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
        EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
        EXPECT_EQ(ReadWholeFile(path), "new");
    }
}

TEST(FileWriter, AReplacedFileKeepsItsOwnerAndExtendedAttributes) {
    const TempFolder temp;
    const std::string path = temp.path() + "/f";
    WriteText(path, "old");
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
    }
    // Some file systems have no user attributes, so the outcome is remembered and the check below
    // is made only where the attribute could be set.
    const bool xattrs = setxattr(path.c_str(), "user.origin", "bench", 5, 0) == 0;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
    struct stat s {};
    ASSERT_EQ(stat(path.c_str(), &s), 0);
    if (root) {
        EXPECT_EQ(s.st_uid, 1234u);
        EXPECT_EQ(s.st_gid, 5678u);
    } else {
        // Without root the file belongs to the caller before and after, so this only shows that
        // the replacement did not change it.
        EXPECT_EQ(s.st_uid, geteuid());
    }
    if (xattrs) {
        // The attribute is stored as 5 bytes without a terminator; the zeroed buffer supplies the
        // one that EXPECT_STREQ needs.
        char value[16] = {};
        EXPECT_EQ(getxattr(path.c_str(), "user.origin", value, sizeof value), 5);
        EXPECT_STREQ(value, "bench");
    }
}

TEST(FileWriter, ReplacingAHardLinkedFileSaysTheOtherNamesKeepTheOldContents) {
    const TempFolder temp;
    const std::string a = temp.path() + "/a", b = temp.path() + "/b";
    WriteText(a, "old");
    ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
    FileWriter file(a);
    ASSERT_TRUE(file.Write("new") && file.Commit()) << file.error();
    // The file had two names when it was replaced. The name a now leads to a new file, while b
    // still leads to the old one.
    EXPECT_TRUE(file.linksSeparated());
    EXPECT_EQ(ReadWholeFile(a), "new");
    EXPECT_EQ(ReadWholeFile(b), "old");
    FileWriter again(a);
    ASSERT_TRUE(again.Write("newer") && again.Commit());
    // After the first replacement a is the only name of its file, so there is no link left to
    // separate.
    EXPECT_FALSE(again.linksSeparated());
}

TEST(OutputTarget, SameTargetSeesThroughSpellingsAndHardLinks) {
    const TempFolder temp;
    const std::string d = temp.path();
    WriteText(d + "/f", "x");
    ASSERT_EQ(link((d + "/f").c_str(), (d + "/g").c_str()), 0);
    // The folder has to exist, because the system resolves "sub/.." only through a real folder.
    ASSERT_EQ(mkdir((d + "/sub").c_str(), 0755), 0);
    struct Case {
        std::string a, b;
        bool same;
    };
    // Names that exist can be matched by the file they lead to, as f and g are. "new" does not
    // exist, so it can match only by its folder and last component; f and sub/f share the last
    // component but not the folder.
    const Case cases[] = {
        {d + "/f", d + "/./f", true},          {d + "/f", d + "//f", true},
        {d + "/sub/../f", d + "/f", true},     {d + "/f", d + "/g", true},  // two names of one file
        {d + "/new", d + "/sub/../new", true}, {d + "/new", d + "/other", false},
        {d + "/f", d + "/sub/f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameTarget(IdentifyTarget(c.a), IdentifyTarget(c.b)), c.same)
            << c.a << " " << c.b;
}

// Where a file system has no unnamed files the bytes go under a short hidden
// name: replaced into place whole on Commit, removed when dropped, and
// removed by a terminating signal in the middle of the write.
TEST(FileWriter, TheNamedFallbackLeavesNothingBehind) {
    const TempFolder temp;
    const std::string path = temp.path() + "/f";
    WriteText(path, "old");
    {
        // Asking for kNamed forces the fallback even where the file system does offer unnamed
        // files.
        FileWriter dropped(path, FileWriter::Temporary::kNamed);
        ASSERT_TRUE(dropped.ok() && dropped.Write("half")) << dropped.error();
        // The hidden temporary must be there during the write; otherwise the checks after the drop
        // would prove nothing about its removal. ls -A is needed to list names that begin with a
        // dot.
        EXPECT_EQ(RunShell("ls -A " + temp.path() + " | grep -c '^.catoptrix-'").out, "1\n");
    }
    EXPECT_EQ(FolderListing(temp.path()), "f\n");
    EXPECT_EQ(ReadWholeFile(path), "old");
    // 0600 is narrower than a usual new file's mode, so the check after Commit shows that the
    // fallback carries the mode over too.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    FileWriter whole(path, FileWriter::Temporary::kNamed);
    ASSERT_TRUE(whole.Write("new") && whole.Commit()) << whole.error();
    EXPECT_EQ(FolderListing(temp.path()), "f\n");
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(ModeOf(path), 0600u);
    for (int signal : {SIGTERM, SIGINT}) {
        // The signal ends the process that receives it, so it is raised in a child and the parent
        // looks at what is left in the folder.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileWriter interrupted(path, FileWriter::Temporary::kNamed);
            interrupted.Write("half");
            raise(signal);
            // If the signal did not end the child, _exit would do so without running destructors
            // or the rest of the tests, and WIFSIGNALED would then fail in the parent.
            _exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << signal;
        // Death by a signal runs no destructor, so the temporary can have gone only through the
        // handling of the signal itself.
        EXPECT_EQ(FolderListing(temp.path()), "f\n") << "signal " << signal;
        EXPECT_EQ(ReadWholeFile(path), "new");
    }
}

// A guarded name is removed by a terminating signal, whichever it is, and the
// process still ends by that signal.
TEST(TemporaryNameGuard, ATerminatingSignalRemovesTheNameAndStillEnds) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        const TempFolder temp;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // O_PATH gives a handle that serves only to locate names in the folder, which is all
            // that openat needs here.
            const int folder = open(temp.path().c_str(), O_PATH | O_DIRECTORY);
            // The guard is set before the file is made, so there is no moment at which a signal
            // would find the name present but unguarded.
            TemporaryNameGuard guard(folder, ".catoptrix-test");
            close(openat(folder, ".catoptrix-test", O_CREAT | O_WRONLY, 0600));
            raise(signal);
            _exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << signal;
        // WTERMSIG has a meaning only for a process that a signal ended.
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        EXPECT_EQ(FolderListing(temp.path()), "") << "signal " << signal;
    }
}

TEST(SaveFolder, WithoutHomeTheLastFolderOrTheCurrentOneNeverTheRoot) {
    const TempFolder temp;
    // This path is never created; it stands for a last used folder that has since been removed.
    const std::string gone = temp.path() + "/gone";
    struct Case {
        std::string lastUsed;
        // Null means that HOME is unset and "" that it is set to nothing; both must lead on to the
        // current folder.
        const char* home;
        std::string current, proposed;
    };
    // A last used folder counts only while it exists, and a usable home comes before the current
    // folder. With none of the three the answer is ".", so the proposal is never empty.
    const Case cases[] = {
        {"", nullptr, "/work/x", "/work/x"},
        {"", "", "/work/x", "/work/x"},
        {temp.path(), nullptr, "/work/x", temp.path()},
        {gone, nullptr, "/work/x", "/work/x"},
        {"", temp.path().c_str(), "/work/x", temp.path()},
        {"", nullptr, "", "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedSaveFolder(c.lastUsed, c.home, c.current), c.proposed)
            << "last '" << c.lastUsed << "' home " << (c.home ? c.home : "unset");
}

// The gallery is found under the program's own prefix, and only there.
TEST(GalleryFolder, ShareBesideTheProgramsBinFolder) {
    const TempFolder temp;
    const std::string& t = temp.path();
    // Only the usr tree has a real designs folder. The build tree has no share folder beside it,
    // and in the file tree "designs" is a regular file, which must not pass for a gallery.
    ASSERT_EQ(RunShell("mkdir -p " + t + "/usr/bin " + t + "/usr/share/catoptrix/designs " + t +
                       "/build/desktop " + t + "/file/share/catoptrix && touch " + t +
                       "/file/share/catoptrix/designs")
                  .exitCode,
              0);
    // No program file is created in any of these trees, so the answer has to come from the path
    // alone. The last case has no folder part, so there is no prefix to search.
    const struct {
        std::string executable, gallery;
    } cases[] = {
        {t + "/usr/bin/catoptrix", t + "/usr/share/catoptrix/designs"},
        {t + "/build/desktop/catoptrix", ""},
        {t + "/file/bin/catoptrix", ""},
        {"catoptrix", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GalleryFolderBeside(c.executable), c.gallery) << c.executable;
}

}  // namespace
