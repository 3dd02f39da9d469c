/*
 * Checks that the program's settings survive the trip through an INI profile, both as one whole
 * object and section by section. A CKivInst reads the profile when it is built and writes it back
 * when it is destroyed, so the tests keep it in an inner block and look at the file once that
 * block has ended. The section classes are driven by hand instead, with Load_INI and Save_INI
 * around a short profile text that the test writes first. Tables pair edge values with the result
 * they must give. Names held in the settings are compared as raw CP932 bytes.
 */
#include "model/settings/CKivInst.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/settings/CKivMark.h"
#include "model/settings/CKivPattern.h"
#include "model/settings/CKivTerminal.h"
#include "model/settings/KivProfile.h"
#include "model/tests/KivSettingsProfile.h"
#include "platform/Beep.h"
#include "platform/Profile.h"
#include "platform/tests/ReplacementCounter.h"

namespace {

using Sections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// Every section with its keys and values in file order; the order of the sections is left out,
// since a save rebuilds some sections at the end of the file.
Sections ReadSections(const std::filesystem::path& path) {
    kiv::platform::Profile profile(path.string());
    Sections sections;
    for (const std::string& section : profile.SectionNames()) {
        // Indexing creates the map entry before any key is read, so a section without keys still
        // counts when two files are compared.
        auto& keys = sections[section];
        for (const std::string& key : profile.KeyNames(section))
            keys.emplace_back(key, profile.ReadText(section, key, ""));
    }
    return sections;
}

// GetNext returns the element and moves position on, which is what ends the loop. Any element type
// with a Str() will do, so faces, tags and name lists share this helper.
template <typename T>
std::vector<std::string> Texts(const CKivList<T*>& list) {
    std::vector<std::string> texts;
    for (CKivNode* position = list.GetHeadPosition(); position;)
        texts.push_back(list.GetNext(position)->Str());
    return texts;
}

// A scale entry keeps its text in a name field and has no place in Texts, hence a walk of its own.
std::vector<std::string> ScaleNames(const CKivInstScale& scales) {
    std::vector<std::string> names;
    for (CKivNode* position = scales.Scales.GetHeadPosition(); position;)
        names.push_back(scales.Scales.GetNext(position)->name.Str());
    return names;
}

// The entry is made with new and handed to the list as a pointer; the caller keeps nothing to
// free. The name goes in unchecked, which lets a test store names the profile would not take as
// keys.
void AddScale(CKivInstScale& scales, const char* name, unsigned numerator, unsigned denominator) {
    auto* entry = new CKivScaleEntry;
    entry->name = name;
    entry->scale = CKivScale(numerator, denominator);
    scales.Scales.AddTail(entry);
}

// Only the height is set, so the other fields stay at the defaults of CKivFont and the height
// alone tells the entries apart after a reload.
void AddStyle(CKivInstFont& fonts, const char* name, double height) {
    auto* entry = new CKivStyleEntry;
    entry->name = name;
    entry->font.height = height;
    fonts.Styles.AddTail(entry);
}

// Empty subclasses give each group of settings its own suite name in gtest, so one group can be
// run by filter, while all share the same fixture.
class CKivInstTest : public KivSettingsProfile {};
class CKivInstColorTest : public KivSettingsProfile {};
class CKivInstToolTest : public KivSettingsProfile {};
class CKivInstModeTest : public KivSettingsProfile {};
class CKivInstSelectTest : public KivSettingsProfile {};
class CKivInstScaleTest : public KivSettingsProfile {};
class CKivInstFontTest : public KivSettingsProfile {};

}  // namespace

// The first run has no profile to read and must supply the defaults itself. The second reads what
// the first wrote, so the same expectations show that these values pass through the file
// unchanged.
TEST_F(CKivInstTest, AFirstRunWritesTheDefaultProfileThatASecondRunReadsBack) {
    const char kGolden[] = "tests/data/first_run.ini";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        {
            CKivInst inst;
            EXPECT_EQ(inst.Color.Select.GetRGB(), 0x80ffu);
            // GetRubber gives the stored colour exclusive-ored with the paper colour: ff00ff over
            // ffffff comes out as 00ff00.
            EXPECT_EQ(inst.Color.GetRubber().GetRGB(), 0xff00ffu ^ 0xffffffu);
            EXPECT_EQ(inst.Tool.ZoomRatio, 150.0);
            EXPECT_EQ(inst.Tool.BackupNow, 0);
            EXPECT_EQ(inst.Mode.Area, 3);
            EXPECT_EQ(inst.File.VectorFile, "..\\Vector\\tavKiv");
            EXPECT_EQ(inst.Font.Styles.GetCount(), 0);
            EXPECT_EQ(Texts(inst.Font.Faces),
                      (std::vector<std::string>{"IPAGothic", "DejaVu Sans"}));
            EXPECT_EQ(inst.Select.Filter.mask, 0xFFFFFFFFu);
            EXPECT_EQ(inst.Select.Filter.name, "Tag");
            EXPECT_EQ(inst.Scale.Scales.GetCount(), 15);
            EXPECT_EQ(inst.Paper.GetCount(), 11);
            EXPECT_EQ(inst.Terminal.GetCount(), 9);
            EXPECT_EQ(inst.Pattern.GetCount(), 5);
            EXPECT_EQ(inst.Mark.GetCount(), 4);
        }
        // Byte equality is asked of the first write alone. The second save may put sections in
        // another order, so after it only the contents are compared.
        if (run == 1) {
            EXPECT_EQ(Written(), ReadBytes(kGolden));
        }
        EXPECT_EQ(ReadSections(path_), ReadSections(kGolden));
    }
}

// Saving at exit writes about a hundred keys; replacing the file for each made it slow.
TEST_F(CKivInstTest, SavingReplacesTheProfileOnce) {
    // The counter has to exist before the settings object, since the replacement to be counted
    // happens when that object is destroyed.
    ReplacementCounter replacements(path_);
    if (!replacements.Watching()) GTEST_SKIP() << "no file events on this system";
    { CKivInst inst; }
    EXPECT_EQ(replacements.Count(), 1);
}

TEST_F(CKivInstTest, ACustomProfileReadsBackEqualAndIsWrittenBackEqual) {
    CopyFixture("custom.ini");
    {
        CKivInst inst;
        EXPECT_EQ(inst.Mode.Point, 5);
        EXPECT_EQ(inst.Mode.Area, 6);
        EXPECT_EQ(inst.Tool.LimitStart.GetDeg(0), 30.0);
        EXPECT_EQ(inst.Tool.LimitStep, 7.5);
        EXPECT_EQ(inst.Tool.BackupFlag, 0);
        // Exclusive-or with a black paper, which is 0, leaves the stored colour as it is.
        EXPECT_EQ(inst.Color.GetRubber().GetRGB(), 0xff00u);  // over a black paper
        EXPECT_EQ(inst.Color.Original.GetRGB(), 0xabcdefu);
        // The second character's trail byte is a backslash.
        EXPECT_EQ(inst.File.PlanFolder, "D:\\\x90\x7d\x96\xca\\\x95\x5c\x8e\xa6");
        ASSERT_EQ(inst.Font.Styles.GetCount(), 2);
        const CKivStyleEntry* title = inst.Font.Styles.GetTail();
        EXPECT_EQ(title->name, "\x95\x5c\x91\xe8");
        EXPECT_EQ(title->font.height, 10.0);
        EXPECT_EQ(title->font.angle.GetDeg(0), 90.0);
        EXPECT_EQ(title->font.basePos, 4);
        EXPECT_EQ(title->font.face, "IPAGothic");
        // The first literal is split before the A because A is a hex digit and would otherwise be
        // taken into the escape in front of it.
        EXPECT_EQ(ScaleNames(inst.Scale),
                  (std::vector<std::string>{"\x8f\x6b\x8e\xda" "A", "1 / 3", "\x95\x5c\x91\xe8"}));
        EXPECT_EQ(inst.Scale.GetScale(2).GetDouble(), 1.5);
        EXPECT_EQ(inst.Paper.GetName(1), "A1,\x89\xa1");
        EXPECT_EQ(inst.Terminal.GetEntry(8)->GetName(), "\x93\x68\x95\xd0");
        EXPECT_EQ(inst.Mark.GetCount(), 2);
        EXPECT_EQ(inst.Pattern.GetEntry(1)->GetBits(1), 1.25);
        EXPECT_EQ(inst.Select.Filter.mode, 2);
        EXPECT_EQ(inst.Select.Filter.mask, 0x1fu);
        // The second tag is empty and must still be listed, otherwise the count and the numbering
        // of the tags would change on the next save.
        EXPECT_EQ(Texts(inst.Select.Tags), (std::vector<std::string>{"\x83\x5c", ""}));
    }
    // The object has been destroyed by now, so this compares the rewritten profile with the
    // fixture it was copied from: nothing may be lost, added or reordered within a section.
    EXPECT_EQ(ReadSections(path_), ReadSections("tests/data/custom.ini"));
}

// A working copy must not overwrite what the program's own object writes at exit.
TEST_F(CKivInstTest, OnlyTheObjectBuiltFromTheProfileWritesItBack) {
    {
        CKivInst inst;
        {
            CKivInst copy(inst);
            copy.Tool.ZoomRatio = 300;
            AddStyle(copy.Font, "Std", 5);
            ASSERT_NE(copy.Paper.GetEntry(0), inst.Paper.GetEntry(0));  // entries of its own
            // Assignment brings in the values of the copy but not its role: inst stays the one
            // that writes, and copy still writes nothing when it ends two lines below.
            inst = copy;
        }
        // The copy is gone and inst still lives, so a file found here could only have come from
        // the copy.
        EXPECT_FALSE(std::filesystem::exists(path_));
        EXPECT_EQ(inst.Font.Styles.GetCount(), 1);
    }
    // Now inst has been destroyed too. The 300 was set on the copy, so finding it in the file
    // shows that assigned values are the ones saved.
    EXPECT_EQ(ProfileGetDouble("Tool", "ZoomRatio", 0), 300.0);
    EXPECT_EQ(CKivFont(ProfileGetText("Font", "Std", "")).height, 5.0);
}

// Hexadecimal is read with or without the 0x prefix. Text that is not a number, an empty value and
// a negative one all give the default ff00ff.
constexpr struct {
    const char* text;
    std::uint32_t want;
} kColors[] = {
    {"0x123", 0x123}, {"123", 0x123}, {"zz", 0xff00ff}, {"", 0xff00ff}, {"-1", 0xff00ff},
};

TEST_F(CKivInstColorTest, AValueThatIsNotHexadecimalGivesTheDefault) {
    for (auto c : kColors) {
        SCOPED_TRACE(c.text);
        WriteProfile(std::string("[Color]\nRubber=") + c.text + "\nPaper=ff\n");
        CKivInstColor colors;
        colors.Load_INI();
        EXPECT_EQ(colors.Rubber.GetRGB(), c.want);
        // The paper is ff here, so a stored 123 must come out as 123 ^ ff = 1dc.
        EXPECT_EQ(colors.GetRubber().GetRGB(), c.want ^ 0xff);
    }
}

// Angles are brought into one turn, 370 to 10 and -180 to 180, while 1e300 gives 0. Steps, ratios
// and divisions that are zero or negative fall back to their defaults of 15, 150 and 72, and so
// does a division count as large as 100000.
const struct {
    const char* key;
    const char* text;
    double want;
} kTools[] = {
    {"LimitStart", "370", 10}, {"LimitStart", "-180", 180}, {"LimitStart", "1e300", 0},
    {"LimitStep", "7.5", 7.5}, {"LimitStep", "0", 15},      {"LimitStep", "-2", 15},
    {"ZoomRatio", "120", 120}, {"ZoomRatio", "0", 150},     {"ZoomRatio", "-50", 150},
    {"CircleDivide", "36", 36}, {"CircleDivide", "0", 72},  {"CircleDivide", "-4", 72},
    {"CircleDivide", "100000", 72},
    {"BackupCount", "5", 5},
    {"BackupCount", "0", 0},  // no periodic backup, kept as the user set it
    {"TargetPixel", "4.5", 4.5},
};

// Any key not named here falls through to TargetPixel, so a table row with a new key needs its own
// branch, or it would be checked against the wrong field.
double ToolValue(const CKivInstTool& tool, const std::string& key) {
    if (key == "LimitStart") return tool.LimitStart.GetDeg(0);
    if (key == "LimitStep") return tool.LimitStep;
    if (key == "ZoomRatio") return tool.ZoomRatio;
    if (key == "CircleDivide") return tool.CircleDivide;
    if (key == "BackupCount") return tool.BackupCount;
    return tool.TargetPixel;
}

// A step, ratio, division or count that later code divides by or loops on keeps its default.
TEST_F(CKivInstToolTest, LoadKeepsTheDefaultOfAValueThatWouldStallTheProgram) {
    for (auto& c : kTools) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        WriteProfile(std::string("; tools\n[Tool]\n") + c.key + "=" + c.text + "\n");
        CKivInstTool tool;
        tool.Load_INI();
        // Compared with a tolerance, since an angle may pick up a rounding error on its way to
        // degrees.
        EXPECT_NEAR(ToolValue(tool, c.key), c.want, 1e-9);
        tool.Save_INI();
        // The file must hold the corrected value, not the text that was loaded. The fallback of -1
        // is wanted by no row, so a key missing from the file fails the check.
        EXPECT_NEAR(ProfileGetDouble("Tool", c.key, -1), c.want, 1e-9);
    }
}

// Each row lists the results of seven calls in a row. A counter already past the count still goes
// up once, from 20 to 21 against a count of 10, and the next call gives 1. The last row reaches
// the largest 32-bit int and must start again at 1 instead of overflowing.
constexpr struct {
    int count, now;
    int want[7];
} kBackups[] = {
    {3, 0, {1, 2, 3, 1, 2, 3, 1}},
    {0, 0, {1, 2, 3, 4, 5, 6, 7}},        // no count: never starts again
    {10, 20, {21, 1, 2, 3, 4, 5, 6}},     // the count was lowered past the counter
    {5, 2147483646, {2147483647, 1, 2, 3, 4, 5, 1}},
};

TEST_F(CKivInstToolTest, AddBackupNowStartsAgainAfterReachingTheCount) {
    for (auto c : kBackups) {
        SCOPED_TRACE(c.count);
        CKivInstTool tool;
        tool.BackupCount = c.count;
        tool.BackupNow = c.now;
        for (int want : c.want) EXPECT_EQ(tool.AddBackupNow(), want);
    }
}

// The bit is toggled: 3 with bit 1 gives 2, and 1 with bit 4 gives 5. Toggling the last bit that
// is set would leave 0, so 2 with bit 2 stays 2 and beeps. A value that is not a single bit is
// ignored without a beep.
constexpr struct {
    int from, bit, want;
    bool beeps;
} kAreas[] = {
    {3, 1, 2, false}, {2, 2, 2, true}, {3, 4, 4, false}, {1, 4, 5, false},
    {5, 2, 2, false}, {7, 1, 6, false}, {4, 4, 4, true}, {6, 1, 1, false},
    {3, 3, 3, false},  // not one of the three bits
};

TEST_F(CKivInstModeTest, ChangeAreaTogglesABitButKeepsOneSet) {
    int beeps = 0;
    // The hook takes the place of the real beep, and the one it replaces is kept so that it can be
    // put back at the end.
    auto previous = kiv::platform::SetBeepHook([&beeps](unsigned type) {
        EXPECT_EQ(type, 0u);
        ++beeps;
    });
    for (auto c : kAreas) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.bit));
        CKivInstMode mode;
        mode.Area = c.from;
        beeps = 0;
        mode.ChangeArea(c.bit);
        EXPECT_EQ(mode.Area, c.want);
        EXPECT_EQ(beeps, c.beeps ? 1 : 0);
    }
    // The hook holds a reference to the local counter, so it has to be taken out before the
    // counter goes out of scope.
    kiv::platform::SetBeepHook(std::move(previous));
}

// Only the three low bits of the area count, so 12 becomes 4; if none is left, or the text is no
// number, the default 3 stands. A snap mode outside 0 to 7 becomes 0.
constexpr struct {
    const char* area;
    const char* point;
    int wantArea, wantPoint;
} kModes[] = {
    {"7", "7", 7, 7}, {"0", "8", 3, 0}, {"12", "-1", 4, 0}, {"x", "3", 3, 3},
};

TEST_F(CKivInstModeTest, LoadKeepsAnAreaBitAndAKnownSnapMode) {
    for (auto c : kModes) {
        SCOPED_TRACE(c.area);
        WriteProfile(std::string("[Mode]\nArea=") + c.area + "\nPoint=" + c.point + "\n");
        CKivInstMode mode;
        mode.Load_INI();
        EXPECT_EQ(mode.Area, c.wantArea);
        EXPECT_EQ(mode.Point, c.wantPoint);
    }
}

// The count decides how many tags are read, not the keys present: with a count of 2 and only
// TagList00 in the file, the second tag is an empty text. The filter keys are absent, so the
// filter keeps its defaults.
TEST_F(CKivInstSelectTest, LoadReadsTheFilterAndEveryCountedTag) {
    WriteProfile("[Select]\nTagCount=2\nTagList00=a\n");
    CKivInstSelect select;
    select.Load_INI();
    EXPECT_EQ(select.Filter.mode, 0);
    EXPECT_EQ(select.Filter.mask, 0xFFFFFFFFu);
    EXPECT_EQ(select.Filter.name, "Tag");
    EXPECT_EQ(Texts(select.Tags), (std::vector<std::string>{"a", ""}));
    for (const char* count : {"0", "-1", "5000"}) {
        SCOPED_TRACE(count);
        WriteProfile(std::string("[Select]\nTagCount=") + count + "\nTagList00=a\n");
        // The same object is loaded again and still holds the two tags from above, so the first
        // pass also shows that a load empties the list. A negative count or one as large as 5000
        // reads no tags at all.
        select.Load_INI();
        EXPECT_EQ(select.Tags.GetCount(), 0);
    }
}

// The type is the position in the list, or -1 if the scale is not there. Scales match by ratio, so
// 2/400 finds 1/200. An unlisted scale is named from its own two numbers, and 3000000000 shows
// that they are not cut to a signed int.
constexpr struct {
    unsigned numerator, denominator;
    int type;
    const char* name;
} kLookUps[] = {
    {1, 200, 0, "1 / 200"}, {2, 400, 0, "1 / 200"}, {10, 1, 14, "10 / 1"},
    {1, 300, -1, "1 / 300"}, {3000000000u, 1, -1, "3000000000 / 1"},
};

TEST_F(CKivInstScaleTest, LooksUpTheBuiltInScales) {
    CKivInstScale scales;
    scales.Load_INI();
    for (auto c : kLookUps) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scales.GetType(CKivScale(c.numerator, c.denominator)), c.type);
        EXPECT_EQ(scales.GetName(CKivScale(c.numerator, c.denominator)), c.name);
    }
    EXPECT_EQ(scales.GetScale(13).ToText(), "5,1");
    // There are 15 scales, at 0 to 14, so -1 and 15 lie just outside and give the neutral 1,1.
    EXPECT_EQ(scales.GetScale(-1).ToText(), "1,1");
    EXPECT_EQ(scales.GetScale(15).ToText(), "1,1");

    CKivList<CKivScale*> list;
    list.AddTail(new CKivScale(7, 7));  // replaced, not kept
    // The list is emptied and filled with new scales that belong to the caller, who must delete
    // them.
    scales.GetScaleList(list);
    ASSERT_EQ(list.GetCount(), 15);
    EXPECT_EQ(list.GetHead()->ToText(), "1,200");
    while (list.GetCount()) delete list.RemoveHead();
}

// The built-in scales are not merged with the user's: a single key leaves a list of one, where
// 1,100 reads as 0.01.
TEST_F(CKivInstScaleTest, AnyKeyOfTheSectionReplacesTheBuiltInScales) {
    WriteProfile("[Scale]\nA=1,100\n");
    CKivInstScale scales;
    scales.Load_INI();
    EXPECT_EQ(ScaleNames(scales), std::vector<std::string>{"A"});
    EXPECT_EQ(scales.GetScale(0).GetDouble(), 0.01);
}

// The profile takes keys spelt in another case for the same key and refuses some names.
TEST_F(CKivInstScaleTest, NamesTheProfileWouldMergeOrRefuseKeepTheirEntries) {
    CKivInstScale scales;
    AddScale(scales, "A", 1, 100);
    AddScale(scales, "a", 1, 200);
    AddScale(scales, " pad ", 1, 5);
    AddScale(scales, "x=y", 1, 2);
    AddScale(scales, "", 1, 50);
    AddScale(scales, ";c", 1, 3);
    AddScale(scales, "a (2)", 1, 7);
    AddScale(scales, "[d]", 1, 9);
    scales.Save_INI();
    CKivInstScale loaded;
    loaded.Load_INI();
    // No entry may be dropped or moved. Repeated names get a number, and as "a" has already become
    // "a (2)", the entry really called that becomes "a (2) (2)". Outer blanks go, an empty name is
    // made from the scale, and characters with a meaning in the file are replaced by two-byte
    // ones.
    EXPECT_EQ(ScaleNames(loaded),
              (std::vector<std::string>{"A", "a (2)", "pad", "x\x81\x81y", "1 / 50", "\x81\x47" "c",
                                        "a (2) (2)", "\x81\x6d" "d]"}));
    // The scales are compared by position, which shows that each renamed entry still carries its
    // own value.
    CKivList<CKivScale*> want, got;
    scales.GetScaleList(want);
    loaded.GetScaleList(got);
    ASSERT_EQ(got.GetCount(), want.GetCount());
    for (int i = 0; i < got.GetCount(); ++i)
        EXPECT_EQ(got.GetAt(got[i])->ToText(), want.GetAt(want[i])->ToText());
    while (want.GetCount()) delete want.RemoveHead();
    while (got.GetCount()) delete got.RemoveHead();
}

TEST_F(CKivInstFontTest, StylesKeepEveryEntryAndTheDefaultsOfMissingFields) {
    // Width is the first field of a style, so "3" sets it and leaves the others at their defaults;
    // an empty value leaves them all so.
    WriteProfile("[Font]\nWide=3\nPlain=\n");
    CKivInstFont fonts;
    fonts.Load_INI();
    CKivList<CKivFont*> list;
    list.AddTail(new CKivFont);  // replaced, not kept
    fonts.GetFontList(list);
    ASSERT_EQ(list.GetCount(), 2);
    const CKivFont defaults;
    EXPECT_EQ(list.GetHead()->width, 3.0);
    EXPECT_EQ(list.GetHead()->height, defaults.height);
    EXPECT_EQ(list.GetHead()->face, defaults.face);
    EXPECT_TRUE(*list.GetTail() == defaults);
    while (list.GetCount()) delete list.RemoveHead();

    AddStyle(fonts, "WIDE", 7);  // the same key as "Wide" to the profile
    AddStyle(fonts, "", 8);      // named after its face
    fonts.Save_INI();
    // Loading into the same object must replace the styles it holds, or each would be listed twice
    // below.
    fonts.Load_INI();
    CKivList<CKivStream*> names;
    fonts.GetStyleList(names);
    EXPECT_EQ(Texts(names),
              (std::vector<std::string>{"Wide", "Plain", "WIDE (2)", defaults.face.Str()}));
    while (names.GetCount()) delete names.RemoveHead();
    EXPECT_EQ(fonts.Styles.GetTail()->font.height, 8.0);
}

TEST_F(CKivInstFontTest, FacesHoldEveryFamilyThatHasACp932NameOnce) {
    // The source gives UTF-8 names. A repeated name, one with a leading @, one with a character
    // CP932 lacks, an empty one and one with malformed bytes must all be left out, so two of the
    // seven remain.
    FixedFontFaces families({"IPA\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf", "DejaVu Sans",
                             "IPA\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf",
                             "@IPA\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf",  // vertical
                             "Emoji \xf0\x9f\x98\x80", "", "Bad \xff"});
    // The source is passed by address, so families has to be alive when the fonts are loaded.
    KivSetFontFaceSource(&families);
    CKivInstFont fonts;
    fonts.Load_INI();
    const std::string gothic = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";
    EXPECT_EQ(Texts(fonts.Faces), (std::vector<std::string>{gothic, "DejaVu Sans"}));

    CKivList<CKivStream*> list;
    list.AddTail(new CKivStream("a"));
    list.AddTail(new CKivStream("b"));
    // Unlike GetFontList and GetScaleList, this call appends: the two entries already in the list
    // stay in front.
    fonts.GetFontDesc(list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", gothic, "DejaVu Sans"}));
    while (list.GetCount()) delete list.RemoveHead();
}

// The installed fonts differ between machines, so no names are expected, only the rules: no empty
// face, no leading @ and no face twice. An empty list passes as well.
TEST_F(CKivInstFontTest, TheSystemFontsGiveEachFaceOnce) {
    KivSetFontFaceSource(nullptr);
    CKivInstFont fonts;
    fonts.Load_INI();
    std::vector<std::string> faces = Texts(fonts.Faces);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(faces[i]);
        EXPECT_FALSE(faces[i].empty());
        EXPECT_NE(faces[i][0], '@');
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(faces[i], faces[j]);
    }
}
