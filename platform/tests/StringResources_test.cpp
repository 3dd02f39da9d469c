/*
 * Checks string lookup by id, across modules and within one, and the path of the running program.
 * Tables are registered as tab-separated text and read back through the find functions. The first
 * test leaves its table registered, so later tests in the process need other ids.
 */
#include "platform/StringResources.h"

#include <gtest/gtest.h>

#include "platform/ProgramFolder.h"

namespace {
// Line forms the parser must survive: comment, CRLF ending, blank line, malformed ids, and a last
// entry with neither text nor newline.
const char kTable[] =
    "# comment\n"
    "5\tfirst\r\n"
    "\n"
    "6\tソ\n"
    "bad line\n"
    "7x\tnot an id\n"
    "8\t";
}  // namespace

TEST(StringResources, LaterModulesWinAndModulesStaySeparate) {
    kiv::platform::RegisterStringTable("testModule", kTable);
    EXPECT_EQ(kiv::platform::FindString(5), "first");
    EXPECT_EQ(kiv::platform::FindString(6), "\x83\x5C");
    // An entry without text is found as an empty string, unlike id 7, which has no value because
    // "7x" is rejected whole.
    EXPECT_EQ(kiv::platform::FindString(8), "");
    EXPECT_FALSE(kiv::platform::FindString(7).has_value());
    EXPECT_FALSE(kiv::platform::FindModuleString("tavBase", 5).has_value());
    EXPECT_TRUE(kiv::platform::FindModuleString("tavBase", 1).has_value());
    EXPECT_FALSE(kiv::platform::FindModuleString("nowhere", 1).has_value());
}

// A plug-in's table goes when the plug-in is unloaded; another module's of the same ids stays.
TEST(StringResources, UnregisteredTableIsNoLongerRead) {
    static const char kPlugIn[] = "9\tplug-in\n";
    static const char kOther[] = "9\tother\n";
    kiv::platform::RegisterStringTable("otherModule", kOther);
    kiv::platform::RegisterStringTable("plugInModule", kPlugIn);
    // Both tables hold id 9; the one registered last answers.
    EXPECT_EQ(kiv::platform::FindString(9), "plug-in");
    kiv::platform::UnregisterStringTable("plugInModule", kPlugIn);
    EXPECT_FALSE(kiv::platform::FindModuleString("plugInModule", 9).has_value());
    EXPECT_EQ(kiv::platform::FindString(9), "other");
    kiv::platform::UnregisterStringTable("otherModule", kOther);
    EXPECT_FALSE(kiv::platform::FindString(9).has_value());
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    std::string path = kiv::platform::ProgramPath();
    std::string folder = kiv::platform::ProgramFolder();
    // With an empty folder the next check would pass on the leading slash alone.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(path.substr(0, folder.size() + 1), folder + "/");
    EXPECT_NE(path.find("platform_tests"), std::string::npos);
}
