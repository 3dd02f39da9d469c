// The folders of drawings, parts and help: made beside the program at its start, and kept in the
// user's data folder when the installation cannot take them.
#include "app/engine/KivFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/CKivStream.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

namespace fs = std::filesystem;

// An installation (bin/ with the program) and a user's data folder, both in the test's folder.
class KivFoldersTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        install_ = folder_ / "install";
        fs::create_directories(install_ / "bin");
        appFolder_ = CKivStream(std::string_view((install_ / "bin").string() + "/"));
        const char* previous = std::getenv("XDG_DATA_HOME");
        previousData_ = previous != nullptr ? previous : "";
        hadData_ = previous != nullptr;
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        inst_.File.PlanFolder = "..\\Plan";
        inst_.File.PartsFolder = "..\\Parts";
    }
    void TearDown() override {
        if (hadData_)
            setenv("XDG_DATA_HOME", previousData_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        KivSettingsProfile::TearDown();
    }
    std::string Path(KivFolder folder) const { return KivFolderPath(inst_, appFolder_, folder); }
    std::string User(const char* name) const { return (folder_ / "data/tavKiv" / name).string(); }

    fs::path install_;
    CKivStream appFolder_;
    CKivInst inst_;
    std::string previousData_;
    bool hadData_ = false;
};

TEST_F(KivFoldersTest, TheStartMakesTheFoldersBesideTheProgram) {
    // Before they exist nothing is made by asking.
    EXPECT_EQ(Path(KivFolder::Plan), (install_ / "Plan").string());
    EXPECT_FALSE(fs::exists(install_ / "Plan"));

    KivPrepareFolders(inst_, appFolder_);
    const struct { KivFolder folder; fs::path path; } cases[] = {
        {KivFolder::Plan, install_ / "Plan"},
        {KivFolder::Parts, install_ / "Parts"},
        {KivFolder::Remarks, install_ / "Parts/Remarks"},
        {KivFolder::Help, install_ / "Help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_TRUE(fs::is_directory(c.path));
        EXPECT_EQ(Path(c.folder), c.path.string());
    }
    EXPECT_FALSE(fs::exists(folder_ / "data"));

    // A folder the settings name elsewhere is made there.
    inst_.File.PlanFolder = CKivStream(std::string_view((folder_ / "elsewhere\\plans").string()));
    KivPrepareFolders(inst_, appFolder_);
    EXPECT_TRUE(fs::is_directory(folder_ / "elsewhere/plans"));
}

TEST_F(KivFoldersTest, WhatTheInstallationCannotTakeGoesToTheUsersDataFolder) {
    // Files where the folders would go stand for an installation that cannot take them.
    std::ofstream(install_ / "Plan") << "x";
    std::ofstream(install_ / "Parts") << "x";
    fs::create_directories(install_ / "Help");
    KivPrepareFolders(inst_, appFolder_);
    EXPECT_EQ(Path(KivFolder::Plan), User("Plan"));
    EXPECT_EQ(Path(KivFolder::Parts), User("Parts"));
    EXPECT_EQ(Path(KivFolder::Remarks), User("Parts/Remarks"));
    EXPECT_TRUE(fs::is_directory(User("Parts/Remarks")));
    // The installation's help is there: it stays the one shown.
    EXPECT_EQ(Path(KivFolder::Help), (install_ / "Help").string());
    EXPECT_FALSE(fs::exists(User("Help")));
}

}  // namespace
