/*
 * Exercises making, recognising, filling and removing folders that only the user may enter,
 * against a real file system. Each test runs in a scratch folder that TMPDIR points to, so where a
 * new folder lands shows which of the two environment variables was followed. Refusals are checked
 * twice: by the returned value, and by reading back the files that had to stay untouched. The
 * cases with a folder of another owner run only as root.
 */
#include "platform/PrivateFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/tests/KivFileSizeCap.h"

namespace {

namespace fs = std::filesystem;
using kiv::platform::IsPrivateFolder;
using kiv::platform::MakePrivateFolder;
using kiv::platform::RemovePrivateFolder;
using kiv::platform::WritePrivateFile;

// A folder of the test's own as the system's temporary folder, and no runtime folder unless a
// test names one.
class PrivateFolderTest : public testing::Test {
protected:
    void SetUp() override {
        // The system's temporary folder must be read before TMPDIR is changed below. mkdtemp
        // writes the name it made over the X's, so pattern then holds the real path.
        std::string pattern = (fs::temp_directory_path() / "kivPrivateXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        Remember("TMPDIR", tmp_);
        Remember("XDG_RUNTIME_DIR", runtime_);
        ::setenv("TMPDIR", folder_.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        Restore("TMPDIR", tmp_);
        Restore("XDG_RUNTIME_DIR", runtime_);
        fs::remove_all(folder_);
    }
    static void Remember(const char* name, std::optional<std::string>& value) {
        // An unset variable leaves value empty, which Restore turns back into unset rather than
        // into an empty string.
        if (const char* set = std::getenv(name)) value = set;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, so comparing with known content
        // also proves that the file is there.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path Folder(const char* name, fs::perms rights) const {
        const fs::path path = folder_ / name;
        fs::create_directory(path);
        // Set apart from the creation, whose mode the umask narrows: with a umask of 022,
        // perms::all would otherwise end as 0755.
        fs::permissions(path, rights, fs::perm_options::replace);
        return path;
    }

    fs::path folder_;
    std::optional<std::string> tmp_, runtime_;
};

TEST_F(PrivateFolderTest, MakesAFreshFolderOfTheUsersOwnInTheRuntimeFolderWhenThatIsPrivate) {
    const std::optional<std::string> made = MakePrivateFolder("kiv-");
    ASSERT_TRUE(made);
    EXPECT_EQ(fs::path(*made).parent_path(), folder_);
    EXPECT_TRUE(fs::path(*made).filename().string().starts_with("kiv-"));
    EXPECT_TRUE(IsPrivateFolder(*made));
    // made holds a value here, so a second call that fails would also pass this line; it is the
    // name that must differ.
    EXPECT_NE(MakePrivateFolder("kiv-"), made);  // fresh each time

    const fs::path runtime = Folder("runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::optional<std::string> inRuntime = MakePrivateFolder("kiv-");
    ASSERT_TRUE(inRuntime);
    EXPECT_EQ(fs::path(*inRuntime).parent_path(), runtime);
}

TEST_F(PrivateFolderTest, RefusesARuntimeFolderThatIsNotTheUsersAlone) {
    const fs::path shared = Folder("shared", fs::perms::all);
    // Mode 0710: the group can only pass through, not list, and that alone is enough for a
    // refusal.
    const fs::path group = Folder("group", fs::perms::owner_all | fs::perms::group_exec);
    const fs::path own = Folder("own", fs::perms::owner_all);
    fs::create_directory_symlink(own, folder_ / "link");
    std::vector<fs::path> refused{shared, group, folder_ / "link", folder_ / "missing"};
    // Only root can give a folder away. The mode stays 0700, so nothing but the owner tells this
    // folder from a private one.
    if (::geteuid() == 0) {
        const fs::path foreign = Folder("foreign", fs::perms::owner_all);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        refused.push_back(foreign);
    }
    for (const fs::path& runtime : refused) {
        SCOPED_TRACE(runtime.string());
        EXPECT_FALSE(IsPrivateFolder(runtime.string()));
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::optional<std::string> made = MakePrivateFolder("kiv-");
        ASSERT_TRUE(made);
        EXPECT_EQ(fs::path(*made).parent_path(), folder_);  // the temporary folder instead
    }
    ::setenv("XDG_RUNTIME_DIR", "relative", 1);
    // A failure becomes an empty path, whose parent is empty too and so differs from folder_.
    EXPECT_EQ(fs::path(MakePrivateFolder("kiv-").value_or("")).parent_path(), folder_);
    // Nor a relative temporary folder: the folder would land wherever the program stands.
    ::setenv("TMPDIR", "relative", 1);
    const std::optional<std::string> made = MakePrivateFolder("kiv-");
    ASSERT_TRUE(made);
    EXPECT_EQ(fs::path(*made).parent_path(), "/tmp");
    // This one lies outside folder_, where TearDown does not reach.
    fs::remove(*made);
}

TEST_F(PrivateFolderTest, WritesANewFileForTheUserAloneAndNeverThroughALink) {
    const fs::path own = Folder("own", fs::perms::owner_all);
    const fs::path victim = folder_ / "victim";
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before the next step.
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, own / "copy");
    ASSERT_EQ(WritePrivateFile(own.string(), "copy", "item"), 0);
    EXPECT_FALSE(fs::is_symlink(own / "copy"));
    EXPECT_EQ(Read(own / "copy"), "item");
    EXPECT_EQ(Read(victim), "keep");
    // status follows links, so this speaks of the copy itself only because it was shown above not
    // to be a link.
    EXPECT_EQ(fs::status(own / "copy").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(WritePrivateFile(own.string(), "copy", "again"), 0);  // a copy written afresh
    EXPECT_EQ(Read(own / "copy"), "again");

    // Not into a folder others may enter, nor through a link to a private one, nor out of it.
    const fs::path shared = Folder("shared", fs::perms::all);
    fs::create_directory_symlink(own, folder_ / "link");
    EXPECT_EQ(WritePrivateFile(shared.string(), "copy", "item"), ENOTSUP);
    // Any error will do here, while the shared folder and the bad names must give a particular
    // one.
    EXPECT_NE(WritePrivateFile((folder_ / "link").string(), "other", "item"), 0);
    // From own, "../victim" would reach the file made above, whose content is read again at the
    // end.
    for (const char* name : {"", ".", "..", "../victim", "a/b"})
        EXPECT_EQ(WritePrivateFile(own.string(), name, "item"), EINVAL) << name;
    EXPECT_FALSE(fs::exists(shared / "copy"));
    EXPECT_FALSE(fs::exists(own / "other"));
    EXPECT_EQ(Read(victim), "keep");
}

TEST_F(PrivateFolderTest, AFileThatCannotBeWrittenWholeIsNotLeftHalfWritten) {
    const fs::path own = Folder("own", fs::perms::owner_all);
    // The text has 20 bytes: the first 4 still fit, and the write that would go on from there
    // fails with EFBIG.
    KivFileSizeCap cap(4);
    ASSERT_TRUE(cap.IsSet());
    const int error = WritePrivateFile(own.string(), "copy", "more than four bytes");
    // The limit holds for the whole process, so it goes before a failed check has anything to
    // report, perhaps into a file.
    cap.Lift();
    EXPECT_EQ(error, EFBIG);
    // symlink_status looks at the name itself, so even a dangling link left there would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(own / "copy")));
}

TEST_F(PrivateFolderTest, RemovesItsFolderWithWhatIsInItButNothingALinkInItPointsTo) {
    const fs::path outside = Folder("outside", fs::perms::owner_all);
    std::ofstream(outside / "file") << "keep";
    const fs::path made = MakePrivateFolder("kiv-").value_or("");
    // With an empty path the names below would be relative, and the files would land in the
    // current folder.
    ASSERT_FALSE(made.empty());
    // What the desktop's programs leave beside a copy, links out of the folder, and folders.
    std::ofstream(made / "7-plan.csv") << "copy";
    std::ofstream(made / ".~lock.7-plan.csv#") << "lock";
    // Removing a file takes write permission on its folder, not on the file, so a read-only copy
    // must not stop the removal.
    fs::permissions(made / "7-plan.csv", fs::perms::owner_read, fs::perm_options::replace);
    fs::create_symlink(outside / "file", made / "file-link");
    fs::create_directory_symlink(outside, made / "folder-link");
    fs::create_directories(made / "backup" / "older");
    std::ofstream(made / "backup" / "older" / "7-plan.csv~") << "old";
    // A link two levels down, so that not following links is checked beyond the top folder too.
    fs::create_symlink(outside, made / "backup" / "older" / "link");
    EXPECT_TRUE(RemovePrivateFolder(made.string()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
    EXPECT_EQ(Read(outside / "file"), "keep");

    // Not a link to a folder, though the folder is the user's own and private: neither it nor
    // what it holds is touched.
    fs::create_directory_symlink(outside, folder_ / "link");
    EXPECT_FALSE(RemovePrivateFolder((folder_ / "link").string()));
    EXPECT_TRUE(fs::is_symlink(folder_ / "link"));
    EXPECT_EQ(Read(outside / "file"), "keep");
    EXPECT_FALSE(RemovePrivateFolder((folder_ / "missing").string()));
    if (::geteuid() == 0) {
        // Nor another user's folder.
        ASSERT_EQ(::chown(outside.c_str(), 65534, 65534), 0);
        // Root could delete all of this, so a refusal can only come from looking at the owner; the
        // mode is still 0700.
        EXPECT_FALSE(RemovePrivateFolder(outside.string()));
        EXPECT_EQ(Read(outside / "file"), "keep");
    }
}

}  // namespace
