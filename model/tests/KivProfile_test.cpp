/*
 * Drives the profile getters, setters and section deletion against a real settings file on disk.
 * Before each test the fixture copies tests/data/settings.ini into a fresh temporary folder and
 * makes the copy the application profile, so writes never touch the original. Read tests check
 * returned values against recognisable defaults, while write tests compare the file byte for byte.
 * The tests/data paths are relative, so the working directory must contain that folder.
 */
#include "model/settings/KivProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "base/CKivVoidList.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the names out of the list and deletes them, as every caller of ProfileGetKeys does.
std::vector<std::string> TakeNames(CKivVoidList& list) {
    std::vector<std::string> names;
    while (list.GetCount() > 0) {
        auto* name = static_cast<CKivStream*>(list.RemoveHead());
        // Copies the text into a std::string, so this has to come before the delete.
        names.push_back(name->Str());
        delete name;
    }
    return names;
}

// The application profile pointed at a copy of a fixture in a folder of the test's own.
class KivProfile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kivProfileXXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = folder_ / "settings.ini";
        fs::copy_file("tests/data/settings.ini", path_);
        kiv::platform::SetApplicationProfilePath(path_.string());
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    fs::path path_;
};

}  // namespace

// A want of 0xabc equals the default the test passes, which is what an absent key returns.
constexpr struct {
    const char* key;
    std::uint32_t want;
} kHex[] = {
    {"Missing", 0xabc}, {"Color", 0xff}, {"Upper", 0xff}, {"Letters", 0xabc},
    {"Prefixed", 0x123}, {"Plain", 0x123},  // with or without 0x, the same number
    {"Wide", 0xabc},  // beyond 32 bits
    {"Negative", 0xabc},  // no wrap-round to 0xffffffff
    {"Padded", 0x1f}, {"Empty", 0xabc},
};

TEST_F(KivProfile, GetHexScansOneHexadecimalNumber) {
    for (auto c : kHex) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ProfileGetHex("Settings", c.key, 0xabc), c.want);
    }
}

constexpr struct {
    const char* key;
    double want;
} kDoubles[] = {
    {"Real", 2.5}, {"Unit", 2.5}, {"Comma", 1.0},  // '.' is the decimal point, in any locale
    {"Empty", -9.0}, {"Missing", -9.0},
    {"Huge", -9.0}, {"NaN", -9.0}, {"Inf", -9.0},  // no value that a drawing could use
    {"Letters", -9.0},
};

TEST_F(KivProfile, GetDoubleScansOneDecimalNumber) {
    for (auto c : kDoubles) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ProfileGetDouble("Settings", c.key, -9.0), c.want);
    }
}

TEST_F(KivProfile, GetIntAndGetTextFallBackOnlyWhenTheKeyIsAbsent) {
    // Section and key differ in case from the "Settings" and "Count" used elsewhere, so lookup
    // must ignore case.
    EXPECT_EQ(ProfileGetInt("settings", "COUNT", 5), 12);
    EXPECT_EQ(ProfileGetInt("Settings", "Word", 5), 0);  // present, but no number
    EXPECT_EQ(ProfileGetInt("Settings", "Missing", 5), 5);
    EXPECT_EQ(ProfileGetText("Settings", "Name", "d"), "\x95\x57\x8f\x80");
    // A key present without a value gives empty text here, whereas the hexadecimal and double
    // getters return their default for it.
    EXPECT_EQ(ProfileGetText("Settings", "Empty", "d"), "");
    EXPECT_EQ(ProfileGetText("Nowhere", "Name", "d"), "d");
}

TEST_F(KivProfile, GetKeysAppendsTheKeysInFileOrder) {
    CKivVoidList keys;
    CKivStream before("before");
    // This entry lives on the stack and shows that existing entries stay in front. It must leave
    // the list before TakeNames, which deletes whatever it finds.
    keys.AddTail(&before);
    ProfileGetKeys("Font", keys);
    ASSERT_EQ(keys.RemoveHead(), &before);
    EXPECT_EQ(TakeNames(keys), (std::vector<std::string>{"A", "B", "C"}));
    ProfileGetKeys("Nowhere", keys);
    EXPECT_EQ(keys.GetCount(), 0);
}

// Listing a section once stopped at 1,024 bytes of names, cutting the last one short.
TEST_F(KivProfile, GetKeysReturnsEveryKeyWhole) {
    std::vector<std::string> want;
    for (int i = 0; i < 80; ++i) {
        // Each name takes 39 or 40 bytes, so the 80 names total 3,190 bytes, well past 1,024.
        want.push_back("\x95\x57\x8f\x80 style number " + std::to_string(i) + std::string(20, 'x'));
        ASSERT_EQ(ProfileSetText("Long", want.back().c_str(), "MS,3"), 1);
    }
    CKivVoidList keys;
    ProfileGetKeys("Long", keys);
    EXPECT_EQ(TakeNames(keys), want);
}

TEST_F(KivProfile, SettersWriteTheStoredFormatsAndDeleteRebuildsInWriteOrder) {
    EXPECT_EQ(ProfileSetHex("Settings", "Color", 0), 1);
    EXPECT_EQ(ProfileSetHex("Settings", "Mask", 255), 1);
    EXPECT_EQ(ProfileSetDouble("Settings", "Real", 100.0), 1);
    EXPECT_EQ(ProfileSetDouble("Settings", "Step", 0.125), 1);
    EXPECT_EQ(ProfileSetInt("Settings", "Count", -3), 1);
    // The second byte of this character is 0x5C, the ASCII backslash, and must be stored
    // untouched.
    EXPECT_EQ(ProfileSetText("Settings", "Name", CKivStream("\x83\x5C")), 1);
    EXPECT_EQ(ProfileDeleteSection("font"), 1);
    // C goes in before A, so a rebuilt section that sorted its keys would fail the byte
    // comparison.
    EXPECT_EQ(ProfileSetText("Font", "C", CKivStream("x")), 1);
    EXPECT_EQ(ProfileSetText("Font", "A", CKivStream("y")), 1);
    EXPECT_EQ(ReadBytes(path_), ReadBytes("tests/data/settings_written.ini"));
}

// Each of these would have come back as another key, or overwritten another entry.
constexpr const char* kBadKeys[] = {"A=1", " A", "A ", ";A", "[A]", "", "A\r\nB"};

TEST_F(KivProfile, KeysThatWouldNotReadBackAreRefusedAndNothingIsLost) {
    std::string before = ReadBytes(path_);
    // For example, key "A=1" would be written as A=1=MS,9 and read back as key A with the value
    // 1=MS,9.
    for (const char* key : kBadKeys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ProfileSetText("Font", key, CKivStream("MS,9")), 0);
        EXPECT_EQ(ProfileSetInt("Font", key, 1), 0);
    }
    EXPECT_EQ(ProfileSetDouble("Settings", "Real", std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(ProfileSetDouble("Settings", "Real", HUGE_VAL), 0);
    // The return values alone would not reveal a refused call that still altered the file.
    EXPECT_EQ(ReadBytes(path_), before);
    CKivVoidList keys;
    ProfileGetKeys("Font", keys);
    EXPECT_EQ(TakeNames(keys), (std::vector<std::string>{"A", "B", "C"}));
}
