/*
 * Runs a table of argument lists, given without the program name, through KivParseCommandLine and
 * compares the shell command, file name and splash flag that come back.
 */
#include "app/engine/KivCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Shell = KivCommandLineInfo::ShellCommand;

const struct {
    std::vector<std::string> arguments;
    Shell shell;
    std::string file;
    // Goes false for the embedding and automation switches in either letter case, but -Embeddingx
    // keeps it true, so a switch has to match whole.
    bool splash;
} kCases[] = {
    {{}, Shell::FileNew, "", true},
    {{"plan.kiv"}, Shell::FileOpen, "plan.kiv", true},
    {{"a b/plan 1.kiv", "second.kiv"}, Shell::FileOpen, "a b/plan 1.kiv", true},  // first wins
    {{"-embedding"}, Shell::FileNew, "", false},
    {{"-AUTOMATION", "plan.kiv"}, Shell::FileOpen, "plan.kiv", false},
    {{"-Embeddingx", "-x", "-"}, Shell::FileNew, "", true},  // unknown switches
    {{"", "/tmp/plan.kiv"}, Shell::FileOpen, "/tmp/plan.kiv", true},  // a path is no switch
};

TEST(KivCommandLine, ReadsSwitchesAndTheDrawingToOpen) {
    for (const auto& c : kCases) {
        // Names the failing row by its arguments.
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        KivCommandLineInfo info = KivParseCommandLine(c.arguments);
        EXPECT_EQ(info.shellCommand, c.shell);
        EXPECT_EQ(info.fileName, c.file);
        EXPECT_EQ(info.showSplash, c.splash);
    }
}

}  // namespace
