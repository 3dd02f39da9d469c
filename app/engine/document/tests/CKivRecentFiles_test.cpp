/*
 * Checks the recent-file list against a settings profile: what Load keeps, how Add orders names,
 * and that a saved list loads back the same.
 */
#include "app/engine/document/CKivRecentFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tests/KivSettingsProfile.h"

namespace {

using CKivRecentFilesTest = KivSettingsProfile;

std::vector<std::string> Names(const CKivRecentFiles& list) {
    std::vector<std::string> names;
    for (const CKivStream& name : list.GetFiles()) names.push_back(name.Str());
    return names;
}

TEST_F(CKivRecentFilesTest, LoadsUpToItsSizeSkippingEmptyKeys) {
    WriteProfile("[Recent File List]\nFile1=/p/a.kiv\nFile2=\nFile3=/p/c.kiv\nFile4=/p/d.kiv\n");
    // The size limits the key numbers read, not the names kept: File2 is empty, yet File4 does not
    // fill its place.
    CKivRecentFiles list(3);
    list.Load();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/p/a.kiv", "/p/c.kiv"}));
}

TEST_F(CKivRecentFilesTest, PutsTheNewestFirstOnceAndDropsTheOldest) {
    CKivRecentFiles list(3);
    // After "c" the list is c, b, a; the second "a" moves up, "d" pushes out b, and the empty name
    // changes nothing.
    for (const char* name : {"a", "b", "c", "a", "d", ""}) list.Add(name);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"d", "a", "c"}));

    // Save replaces the whole section, so the stale File4 must go while [Other] stays.
    WriteProfile("[Recent File List]\nFile1=x\nFile4=old\n[Other]\nk=v\n");
    list.Save();
    EXPECT_EQ(Written(), "[Other]\nk=v\n[Recent File List]\nFile1=d\nFile2=a\nFile3=c\n");
    CKivRecentFiles again(3);
    again.Load();
    EXPECT_EQ(Names(again), Names(list));
}

}  // namespace
