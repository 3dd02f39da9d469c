#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ProgramFolder.h"
#include "platform/tests/KivFifoWatchdog.h"
#include "platform/tests/ReplacementCounter.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test works on its own copy of a fixture in a folder of its own.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kivProfileXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Copy(const char* fixture) {
        fs::path path = folder_ / fixture;
        fs::copy_file(fs::path("tests/data") / fixture, path);
        return path;
    }

    fs::path folder_;
};

// Changes of every kind to sample.ini, which give sample_written.ini.
void ChangeSample(kiv::platform::Profile& profile) {
    EXPECT_TRUE(profile.WriteInt("General", "Count", 5));
    EXPECT_TRUE(profile.WriteText("GENERAL", "New", "'v'"));
    EXPECT_TRUE(profile.WriteText("Font", "Std", "Gothic,2.5"));
    EXPECT_TRUE(profile.WriteText("Added", "K1", " a "));
    EXPECT_TRUE(profile.WriteText("Added", "K2", "b"));
    EXPECT_TRUE(profile.DeleteSection("layer"));
}

}  // namespace

constexpr struct {
    const char *section, *key, *want;
} kTexts[] = {
    {"general", "COUNT", "3"},  // names match without case; the first match wins
    {"General", "Name", "Drawing One"},  // blanks around the value are not part of it
    {"General", "Quoted", "  padded  "},  // quotes keep them
    {"General", "Single", "x"},
    {"General", "Late", "(default)"},  // a later section of the same name is not read
    {"FONT", "Big", "MS,7"},
    {"Font", "\x82\x81", "full-width A"},  // full-width a finds full-width A
    {"Font", "\x83\x61", "(default)"},  // a trail byte 'A' is not a letter
    {"\x83\x5D", "\x83\x5C", "\x83\x5C\\"},  // trail bytes ']' and '\' are parts of characters
    {"Numbers", "NoValue", "(default)"},  // a line without '=' is no key
    {"Nowhere", "Count", "(default)"},
};

TEST_F(ProfileFile, ReadsTextsAsTheFileHasThem) {
    kiv::platform::Profile profile(Copy("sample.ini").string());
    for (auto c : kTexts) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(profile.ReadText(c.section, c.key, "(default)"), c.want);
    }
}

constexpr struct {
    const char* key;
    int want;
} kInts[] = {
    {"Plain", 42}, {"Neg", -7}, {"Plus", 1},
    {"Lead", 42},  // the number at the front
    {"Bad", 0},  // no number at the front
    {"Empty", 99}, {"Missing", 99},
    {"Hex", 31},
    {"Wrap", 1}, {"WrapNeg", -1},  // 32-bit wrap-round
    {"Blank", 12},
};

TEST_F(ProfileFile, ReadsIntegersAsTheWin32ProfileDoes) {
    kiv::platform::Profile profile(Copy("sample.ini").string());
    for (auto c : kInts) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(profile.ReadInt("Numbers", c.key, 99), c.want);
    }
}

TEST_F(ProfileFile, ListsKeysAndSectionsInFileOrderOnce) {
    kiv::platform::Profile profile(Copy("sample.ini").string());
    using Names = std::vector<std::string>;
    EXPECT_EQ(profile.KeyNames("GENERAL"), (Names{"Count", "Name", "Quoted", "Single"}));
    EXPECT_EQ(profile.KeyNames("Font"), (Names{"Std", "Big", "\x82\x60", "\x83\x41"}));
    EXPECT_EQ(profile.KeyNames("Nowhere"), Names{});
    EXPECT_EQ(profile.SectionNames(),
              (Names{"General", "font", "Layer", "\x83\x5D", "Numbers"}));
}

// Changed keys stay in place, new keys follow the last key of their section, new sections go to
// the end; comments, blank lines and the other sections stay as they were.
TEST_F(ProfileFile, WritesKeepTheLayoutOfTheFile) {
    fs::path path = Copy("sample.ini");
    kiv::platform::Profile profile(path.string());
    ChangeSample(profile);
    EXPECT_EQ(ReadBytes(path), ReadBytes("tests/data/sample_written.ini"));
}

TEST_F(ProfileFile, AKeyInAnotherCaseIsUpdatedInPlace) {
    fs::path path = Copy("sample.ini");
    kiv::platform::Profile profile(path.string());
    EXPECT_TRUE(profile.WriteInt("general", "COUNT", 9));
    EXPECT_EQ(profile.ReadInt("General", "Count", 0), 9);
    EXPECT_EQ(profile.KeyNames("General").front(), "COUNT");
    EXPECT_EQ(profile.KeyNames("General").size(), 4u);
}

TEST_F(ProfileFile, KeepsCrLfLineEnds) {
    fs::path path = Copy("crlf.ini");
    kiv::platform::Profile profile(path.string());
    EXPECT_TRUE(profile.WriteInt("General", "Grid", 10));
    EXPECT_TRUE(profile.WriteText("Font", "Big", "MS,7"));  // behind a last line without an end
    EXPECT_TRUE(profile.WriteText("Scale", "1/100", "100"));
    EXPECT_EQ(ReadBytes(path), ReadBytes("tests/data/crlf_written.ini"));
}

TEST_F(ProfileFile, NewFileIsCreatedWithCrLf) {
    fs::path path = folder_ / "new.ini";
    kiv::platform::Profile profile(path.string());
    EXPECT_EQ(profile.ReadInt("A", "B", 7), 7);
    EXPECT_TRUE(profile.DeleteSection("A"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(profile.WriteInt("A", "B", 1));
    EXPECT_EQ(ReadBytes(path), "[A]\r\nB=1\r\n");
}

TEST_F(ProfileFile, DeletingASectionRemovesEveryCopyOfIt) {
    fs::path path = folder_ / "dup.ini";
    WriteBytes(path, "[A]\nx=1\n[B]\ny=2\n[a]\nstale=3\n");
    kiv::platform::Profile profile(path.string());
    EXPECT_TRUE(profile.DeleteSection("A"));
    EXPECT_TRUE(profile.WriteInt("A", "fresh", 4));
    EXPECT_EQ(profile.KeyNames("A"), std::vector<std::string>{"fresh"});
    EXPECT_EQ(ReadBytes(path), "[B]\ny=2\n[A]\nfresh=4\n");
}

constexpr const char* kValues[] = {
    " lead", "trail ", "\"quoted\"", "'single'", "\"", "", "x=y", "a;b", "[s]",
    "\x83\x5C\\", "\x82\xA0 \x82\xA0",
};

TEST_F(ProfileFile, ValuesReadBackAsWritten) {
    fs::path path = folder_ / "values.ini";
    // Appended rather than "k" + ...: g++ 12's optimiser warns falsely of overlapping copies in
    // the insert that operator+ becomes.
    const auto key = [](std::size_t i) { return std::string("k").append(std::to_string(i)); };
    kiv::platform::Profile writer(path.string());
    for (std::size_t i = 0; i < std::size(kValues); ++i)
        ASSERT_TRUE(writer.WriteText("V", key(i), kValues[i]));
    kiv::platform::Profile reader(path.string());  // from the file, not from memory
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
        SCOPED_TRACE(kValues[i]);
        EXPECT_EQ(reader.ReadText("V", key(i), "(default)"), kValues[i]);
    }
}

constexpr struct {
    std::string_view section, key, value;
} kRefused[] = {
    {"General", "", "v"},
    {"General", "a=b", "v"},  // would read back as key "a" with value "b=v"
    {"General", " a", "v"}, {"General", "a\t", "v"},  // blanks around a name are trimmed
    {"General", ";a", "v"},  // a comment
    {"General", "[a]", "v"},  // a section header
    {"General", "a\nb", "v"},
    {"General", std::string_view("a\0b", 3), "v"},
    {"", "k", "v"}, {" General", "k", "v"}, {"A\r\n[B", "k", "v"},
    {"\x83", "k", "v"},  // a lone lead byte would swallow the closing ']'
    {"General", "k", "line\r\nbreak"},
};

TEST_F(ProfileFile, RefusesWhatWouldNotReadBackAndKeepsTheFile) {
    fs::path path = Copy("sample.ini");
    std::string before = ReadBytes(path);
    kiv::platform::Profile profile(path.string());
    for (auto c : kRefused) {
        SCOPED_TRACE(std::string(c.section) + "|" + std::string(c.key));
        EXPECT_FALSE(profile.WriteText(c.section, c.key, c.value));
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(profile.ReadText("General", "Count", ""), "3");
}

TEST_F(ProfileFile, ReadsAgainWhenTheFileChangesOnDisk) {
    fs::path path = folder_ / "shared.ini";
    kiv::platform::Profile first(path.string());
    kiv::platform::Profile second(path.string());
    EXPECT_EQ(first.ReadInt("S", "k", -1), -1);
    ASSERT_TRUE(second.WriteInt("S", "k", 1));
    EXPECT_EQ(first.ReadInt("S", "k", -1), 1);
    WriteBytes(path, "[S]\nk=22\n");
    EXPECT_EQ(first.ReadInt("S", "k", -1), 22);
    ASSERT_TRUE(first.WriteInt("S", "j", 3));  // the write starts from the changed file
    EXPECT_EQ(ReadBytes(path), "[S]\nk=22\nj=3\n");
}

TEST_F(ProfileFile, FailedWritesReportAndLeaveNothingBehind) {
    kiv::platform::Profile nowhere((folder_ / "missing" / "p.ini").string());
    EXPECT_FALSE(nowhere.WriteInt("S", "k", 1));
    EXPECT_EQ(nowhere.ReadInt("S", "k", -1), -1);

    // A profile that exists but cannot be read is never replaced by one holding only the write;
    // a pipe or a device is neither read nor written, and nothing waits on it.
    fs::create_directory(folder_ / "dir.ini");
    fs::create_symlink("/dev/null", folder_ / "null.ini");
    KivFifoWatchdog pipe((folder_ / "pipe.ini").string());
    ASSERT_TRUE(pipe.Made());
    for (const char* name : {"dir.ini", "null.ini"}) {
        SCOPED_TRACE(name);
        kiv::platform::Profile unreadable((folder_ / name).string());
        EXPECT_FALSE(unreadable.WriteInt("S", "k", 1));
        EXPECT_FALSE(unreadable.DeleteSection("S"));
    }
    EXPECT_EQ(kiv::platform::Profile((folder_ / "pipe.ini").string()).ReadInt("S", "k", -1), -1);
    EXPECT_EQ(pipe.Waits(), 0);

    kiv::platform::Profile good((folder_ / "good.ini").string());
    EXPECT_TRUE(good.WriteInt("S", "k", 1));
    EXPECT_TRUE(good.WriteInt("S", "k", 2));
    std::vector<std::string> files;
    for (auto& entry : fs::directory_iterator(folder_)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    // No temporaries.
    EXPECT_EQ(files, (std::vector<std::string>{"dir.ini", "good.ini", "null.ini", "pipe.ini"}));
}

TEST_F(ProfileFile, ApplicationProfileDefaultsToTheProgramPathWithIni) {
    EXPECT_EQ(kiv::platform::ApplicationProfile().Path(), kiv::platform::ProgramPath() + ".ini");
    fs::path path = folder_ / "app.ini";
    kiv::platform::SetApplicationProfilePath(path.string());
    EXPECT_TRUE(kiv::platform::ApplicationProfile().WriteInt("S", "k", 1));
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=1\r\n");
}

TEST_F(ProfileFile, WritesThroughASymbolicLink) {
    fs::path target = folder_ / "real.ini";
    fs::path link = folder_ / "link.ini";
    WriteBytes(target, "[S]\nk=1\n");
    fs::create_symlink(target, link);
    kiv::platform::Profile profile(link.string());
    EXPECT_TRUE(profile.WriteInt("S", "k", 2));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "[S]\nk=2\n");
}

// While the batch is open the file stays as it was and reads see the writes; its end replaces
// the file once, with the bytes the writes one by one give.
TEST_F(ProfileFile, ABatchReplacesTheFileOnceWithTheBytesOfSingleWrites) {
    fs::path single = folder_ / "single.ini";
    fs::copy_file("tests/data/sample.ini", single);
    ReplacementCounter singleReplacements(single);
    kiv::platform::Profile one(single.string());
    ChangeSample(one);
    if (singleReplacements.Watching()) {
        EXPECT_EQ(singleReplacements.Count(), 6);
    }

    fs::path path = Copy("sample.ini");
    std::string before = ReadBytes(path);
    ReplacementCounter replacements(path);
    kiv::platform::Profile profile(path.string());
    {
        kiv::platform::ProfileBatch batch(profile);
        ChangeSample(profile);
        EXPECT_EQ(profile.ReadInt("general", "count", 0), 5);
        EXPECT_EQ(profile.ReadText("Added", "K1", ""), " a ");
        EXPECT_EQ(profile.KeyNames("Layer"), std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_TRUE(batch.End());
    }
    EXPECT_EQ(ReadBytes(path), ReadBytes(single));
    if (replacements.Watching()) {
        EXPECT_EQ(replacements.Count(), 1);
    }

    // Writing what the file holds already leaves it alone.
    kiv::platform::ProfileBatch again(profile);
    ChangeSample(profile);
    EXPECT_TRUE(again.End());
    if (replacements.Watching()) {
        EXPECT_EQ(replacements.Count(), 1);
    }
}

TEST_F(ProfileFile, OnlyTheOutermostBatchWritesTheFile) {
    fs::path path = folder_ / "nested.ini";
    kiv::platform::Profile profile(path.string());
    EXPECT_TRUE(profile.EndBatch());  // none open
    profile.BeginBatch();
    EXPECT_TRUE(profile.WriteInt("S", "a", 1));
    profile.BeginBatch();
    EXPECT_TRUE(profile.WriteInt("S", "b", 2));
    EXPECT_TRUE(profile.EndBatch());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(profile.ReadInt("S", "b", 0), 2);
    EXPECT_TRUE(profile.EndBatch());
    EXPECT_EQ(ReadBytes(path), "[S]\r\na=1\r\nb=2\r\n");
    EXPECT_TRUE(profile.WriteInt("S", "c", 3));  // unbatched again: written at once
    EXPECT_EQ(ReadBytes(path), "[S]\r\na=1\r\nb=2\r\nc=3\r\n");
}

TEST_F(ProfileFile, ABatchLeftByAnExceptionKeepsWhatWasWritten) {
    fs::path path = folder_ / "thrown.ini";
    kiv::platform::Profile profile(path.string());
    try {
        kiv::platform::ProfileBatch batch(profile);
        profile.WriteInt("S", "k", 1);
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=1\r\n");
}

// The writes land on what another writer left in the file meanwhile, as they would have
// without the batch.
TEST_F(ProfileFile, ABatchWritesOverAFileChangedMeanwhile) {
    fs::path path = folder_ / "shared.ini";
    WriteBytes(path, "[S]\nk=0\n");
    kiv::platform::Profile profile(path.string());
    kiv::platform::ProfileBatch batch(profile);
    EXPECT_TRUE(profile.WriteInt("S", "k", 1));
    EXPECT_TRUE(profile.WriteInt("T", "t", 1));
    kiv::platform::Profile other(path.string());
    EXPECT_TRUE(other.WriteInt("S", "j", 2));
    EXPECT_TRUE(other.WriteInt("S", "k", 2));
    EXPECT_EQ(profile.ReadInt("S", "j", 0), 2);
    EXPECT_EQ(profile.ReadInt("S", "k", 0), 1);
    EXPECT_TRUE(batch.End());
    EXPECT_EQ(ReadBytes(path), "[S]\nk=1\nj=2\n[T]\nt=1\n");
}

// A batch whose file cannot be written reports it at its end, and memory follows the file again.
TEST_F(ProfileFile, AFailedBatchReportsAtItsEndAndDropsItsWrites) {
    kiv::platform::Profile nowhere((folder_ / "missing" / "p.ini").string());
    kiv::platform::ProfileBatch batch(nowhere);
    EXPECT_TRUE(nowhere.WriteInt("S", "k", 1));
    EXPECT_EQ(nowhere.ReadInt("S", "k", -1), 1);
    EXPECT_FALSE(batch.End());
    EXPECT_TRUE(batch.End());  // ended already
    EXPECT_EQ(nowhere.ReadInt("S", "k", -1), -1);
}

// Pending writes belong to the file they were made on.
TEST_F(ProfileFile, ChangingThePathWritesAnOpenBatchToTheOldFile) {
    kiv::platform::Profile profile((folder_ / "old.ini").string());
    kiv::platform::ProfileBatch batch(profile);
    EXPECT_TRUE(profile.WriteInt("S", "k", 1));
    profile.SetPath((folder_ / "new.ini").string());
    EXPECT_EQ(ReadBytes(folder_ / "old.ini"), "[S]\r\nk=1\r\n");
    EXPECT_EQ(profile.ReadInt("S", "k", -1), -1);
    EXPECT_TRUE(profile.WriteInt("S", "n", 2));
    EXPECT_FALSE(fs::exists(folder_ / "new.ini"));
    EXPECT_TRUE(batch.End());
    EXPECT_EQ(ReadBytes(folder_ / "new.ini"), "[S]\r\nn=2\r\n");
}
