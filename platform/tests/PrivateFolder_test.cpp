#include "platform/PrivateFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using kiv::platform::IsPrivateFolder;
using kiv::platform::MakePrivateFolder;
using kiv::platform::WritePrivateFile;

// A folder of the test's own as the system's temporary folder, and no runtime folder unless a
// test names one.
class PrivateFolderTest : public testing::Test {
protected:
    void SetUp() override {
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
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path Folder(const char* name, fs::perms rights) const {
        const fs::path path = folder_ / name;
        fs::create_directory(path);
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
    EXPECT_NE(MakePrivateFolder("kiv-"), made);  // fresh each time

    const fs::path runtime = Folder("runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::optional<std::string> inRuntime = MakePrivateFolder("kiv-");
    ASSERT_TRUE(inRuntime);
    EXPECT_EQ(fs::path(*inRuntime).parent_path(), runtime);
}

TEST_F(PrivateFolderTest, RefusesARuntimeFolderThatIsNotTheUsersAlone) {
    const fs::path shared = Folder("shared", fs::perms::all);
    const fs::path group = Folder("group", fs::perms::owner_all | fs::perms::group_exec);
    const fs::path own = Folder("own", fs::perms::owner_all);
    fs::create_directory_symlink(own, folder_ / "link");
    std::vector<fs::path> refused{shared, group, folder_ / "link", folder_ / "missing"};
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
    EXPECT_EQ(fs::path(MakePrivateFolder("kiv-").value_or("")).parent_path(), folder_);
    // Nor a relative temporary folder: the folder would land wherever the program stands.
    ::setenv("TMPDIR", "relative", 1);
    const std::optional<std::string> made = MakePrivateFolder("kiv-");
    ASSERT_TRUE(made);
    EXPECT_EQ(fs::path(*made).parent_path(), "/tmp");
    fs::remove(*made);
}

TEST_F(PrivateFolderTest, WritesANewFileForTheUserAloneAndNeverThroughALink) {
    const fs::path own = Folder("own", fs::perms::owner_all);
    const fs::path victim = folder_ / "victim";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, own / "copy");
    ASSERT_TRUE(WritePrivateFile(own.string(), "copy", "item"));
    EXPECT_FALSE(fs::is_symlink(own / "copy"));
    EXPECT_EQ(Read(own / "copy"), "item");
    EXPECT_EQ(Read(victim), "keep");
    EXPECT_EQ(fs::status(own / "copy").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WritePrivateFile(own.string(), "copy", "again"));  // a copy written afresh
    EXPECT_EQ(Read(own / "copy"), "again");

    // Not into a folder others may enter, nor through a link to a private one, nor out of it.
    const fs::path shared = Folder("shared", fs::perms::all);
    fs::create_directory_symlink(own, folder_ / "link");
    EXPECT_FALSE(WritePrivateFile(shared.string(), "copy", "item"));
    EXPECT_FALSE(WritePrivateFile((folder_ / "link").string(), "other", "item"));
    for (const char* name : {"", ".", "..", "../victim", "a/b"})
        EXPECT_FALSE(WritePrivateFile(own.string(), name, "item")) << name;
    EXPECT_FALSE(fs::exists(shared / "copy"));
    EXPECT_FALSE(fs::exists(own / "other"));
    EXPECT_EQ(Read(victim), "keep");
}

}  // namespace
