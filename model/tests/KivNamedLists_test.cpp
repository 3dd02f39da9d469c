/*
 * Checks how the lists of marks, line ends, patterns and papers are read from the profile and
 * written back. A test writes the profile text, calls Load_INI, looks at the entries and, where
 * saving matters, calls Save_INI and compares the whole text. The profile is the state they share,
 * so a list sees what was written last before its load. The lists treat gaps differently: marks
 * and line ends drop empty entries and close up, while patterns and papers keep a place for every
 * counted key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/settings/CKivMark.h"
#include "model/settings/CKivMarkList.h"
#include "model/settings/CKivPaper.h"
#include "model/settings/CKivPaperList.h"
#include "model/settings/CKivPattern.h"
#include "model/settings/CKivPatternList.h"
#include "model/settings/CKivTerminal.h"
#include "model/settings/CKivTerminalList.h"
#include "model/settings/KivProfile.h"
#include "model/tests/KivSettingsProfile.h"

namespace {

// CP932 names of the built-in entries.
const char kCross[] = "\x81\x7e";            // the mark x
const char kCircle[] = "\x81\x9b";           // the mark o
const char kSolid[] = "\x8e\xc0\x90\xfc";    // solid line
const char kDashed[] = "\x94\x6a\x90\xfc";   // dashed line
const char kNone[] = "\x96\xb3\x82\xb5";     // no line end
const char kArrow[] = "\x96\xee\x88\xf3";    // arrow
const char kDot[] = "\x8d\x95\x8a\xdb";      // black dot
const char kFilledHalf[] = "\x93\x68\x95\xd0\x96\xee";  // filled half arrow
// In list order, since the names are compared by position. It is the expected result wherever the
// section gives no usable name or count.
const std::vector<std::string> kBuiltInMarks = {kCross, "\x81\x7b", kCircle, "\x81\x9d"};

// Copies the names out, so the result stays valid when the same list is loaded again.
template <typename List>
std::vector<std::string> Names(const List& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetEntry(i)->GetName().Str());
    return names;
}

// These classes add nothing to their base; they give each group of tests a suite name of its own.
class KivNamedListsTest : public KivSettingsProfile {};
class CKivMarkListTest : public KivSettingsProfile {};
class CKivTerminalListTest : public KivSettingsProfile {};
class CKivPatternTest : public KivSettingsProfile {};
class CKivPatternListTest : public KivSettingsProfile {};
class CKivPaperListTest : public KivSettingsProfile {};

}  // namespace

// Saved in the order the installation saves them, onto an empty profile.
TEST_F(KivNamedListsTest, WithoutSectionsTheBuiltInEntriesAreLoadedAndSaved) {
    CKivPaperList papers;
    CKivTerminalList terminals;
    CKivMarkList marks;
    CKivPatternList patterns;
    // All four are loaded before the first save, so each of them meets a profile without its
    // section.
    papers.Load_INI();
    terminals.Load_INI();
    marks.Load_INI();
    patterns.Load_INI();
    EXPECT_EQ(papers.GetCount(), 11);
    EXPECT_EQ(terminals.GetCount(), 9);
    EXPECT_EQ(marks.GetCount(), 4);
    // An assertion that stops the test, because entry 4 is fetched next.
    ASSERT_EQ(patterns.GetCount(), 5);
    const CKivPattern& dashDotDot = *patterns.GetEntry(4);
    ASSERT_EQ(dashDotDot.GetRepeat(), 6);
    EXPECT_EQ(dashDotDot.GetBits(0), 16.8);
    EXPECT_EQ(dashDotDot.GetBits(5), 0.8);
    EXPECT_EQ(dashDotDot.GetBits(6), 0.0);  // past the lengths

    papers.Save_INI();
    terminals.Save_INI();
    marks.Save_INI();
    patterns.Save_INI();
    // The whole text is compared, so the order of the saves above counts as well as the values.
    EXPECT_EQ(Written(), ReadBytes("tests/data/named_lists_default.ini"));
}

const struct {
    const char* why;
    const char* profile;
    std::vector<std::string> want;
} kMarkLoads[] = {
    {"an empty entry is skipped",
     "[Mark]\nCount=3\nType00=\x81\x7e\nType01=\nType02=\x81\x9b\n", {kCross, kCircle}},
    {"no entry has a name", "[Mark]\nCount=2\nType00=\n", kBuiltInMarks},
    {"negative count", "[Mark]\nCount=-2\nType00=a\n", kBuiltInMarks},
    {"absurd count", "[Mark]\nCount=2000000000\nType00=a\n", kBuiltInMarks},
    {"keys without count", "[Mark]\nType00=a\n", kBuiltInMarks},
};

// The elements take their mark type modulo the count: the list is never empty.
TEST_F(CKivMarkListTest, LoadSkipsEmptyEntriesAndNeverEndsEmpty) {
    for (auto& c : kMarkLoads) {
        SCOPED_TRACE(c.why);
        WriteProfile(c.profile);
        CKivMarkList marks;
        marks.Load_INI();
        EXPECT_EQ(Names(marks), c.want);
    }
}

// Type02 and Type03 are missing, so three names are left of the five counted. Saving numbers them
// anew, which moves old from Type04 to Type02, and drops the unknown key Other. The comment line
// before the section stays.
TEST_F(CKivMarkListTest, SaveRebuildsTheSection) {
    WriteProfile("; marks\n[Mark]\nCount=5\nType00=a\nType01=b\nType04=old\nOther=x\n");
    CKivMarkList marks;
    marks.Load_INI();
    marks.Save_INI();
    EXPECT_EQ(Written(), "; marks\n[Mark]\nCount=3\nType00=a\nType01=b\nType02=old\n");
}

// Every line-end kind that is drawn needs a name.
TEST_F(CKivTerminalListTest, AShortListIsCompletedWithTheBuiltInNames) {
    // The empty Type01 is dropped, so b moves up to place 1. The places from 2 on are then filled
    // with the built-in name of the same place, not with the built-in names from the start.
    WriteProfile("[Terminal]\nCount=3\nType00=a\nType01=\nType02=b\n");
    CKivTerminalList terminals;
    terminals.Load_INI();
    std::vector<std::string> names = Names(terminals);
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(names[1], "b");
    EXPECT_EQ(names[2], kDot);  // the names of kinds 2 to 8
    EXPECT_EQ(names[8], kFilledHalf);

    WriteProfile("[Terminal]\nCount=-1\nType00=a\n");
    // The same list is loaded a second time: a and b must be gone, not completed or added to.
    terminals.Load_INI();
    names = Names(terminals);
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[0], kNone);
    EXPECT_EQ(names[1], kArrow);
}

const struct {
    const char* value;
    // The lengths are refused as a whole: in the case with -1 and 3 the valid 3 goes too. Both
    // fields are still read past, so they do not end up in the name.
    std::vector<double> lengths;
    const char* name;
} kPatternValues[] = {
    {"2,4,1,\x94\x6a\x90\xfc,x", {4, 1}, "\x94\x6a\x90\xfc,x"},  // the name keeps its commas
    {"0,\x8e\xc0\x90\xfc", {}, kSolid},
    {" 2 , 0.5 , 0.25 ,  name  ", {0.5, 0.25}, "name"},
    {"4,4,1,short", {4, 1}, "short"},  // fewer lengths than announced: the name is not eaten
    {"3,4,1", {4, 1}, ""},
    {"-2,minus", {}, "minus"},
    {"2,0,0,zero", {}, "zero"},         // would never move along a line
    {"2,-1,3,negative", {}, "negative"},
    {"x,4,1", {}, "4,1"},               // no count: no lengths
};

TEST_F(CKivPatternTest, LoadReadsTheLengthsAndTheRestAsName) {
    for (auto& c : kPatternValues) {
        SCOPED_TRACE(c.value);
        WriteProfile(std::string("[Pattern]\nType00=") + c.value + "\n");
        CKivPattern pattern;
        // The result tells whether the key was there, not whether its lengths could be used: it is
        // 1 even for the values that give no lengths.
        ASSERT_EQ(pattern.Load_INI("Type00"), 1);
        std::vector<double> lengths;
        for (int i = 0; i < pattern.GetRepeat(); ++i) lengths.push_back(pattern.GetBits(i));
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(pattern.GetName(), c.name);
    }
    // A missing key gives 0 and leaves the pattern as it was, with its lengths and its name.
    double dashed[] = {4, 1};
    CKivPattern pattern("kept", 2, dashed);
    EXPECT_EQ(pattern.Load_INI("Missing"), 0);
    EXPECT_EQ(pattern.GetRepeat(), 2);
    EXPECT_EQ(pattern.GetName(), "kept");
}

// Type01 is counted but missing, and it still becomes an entry, with no lengths and an empty name.
// The mark list would skip it.
TEST_F(CKivPatternListTest, EveryCountedKeyMakesAnEntry) {
    WriteProfile("[Pattern]\nCount=2\nType00=2,4,1,a\n");
    CKivPatternList patterns;
    patterns.Load_INI();
    ASSERT_EQ(patterns.GetCount(), 2);
    EXPECT_EQ(patterns.GetEntry(0)->GetRepeat(), 2);
    EXPECT_EQ(patterns.GetEntry(1)->GetRepeat(), 0);
    EXPECT_EQ(patterns.GetEntry(1)->GetName(), "");

    // With a count of zero, below zero or too large, the readable Type00 is ignored as well and
    // the five built-in patterns come back, replacing the two entries loaded above.
    for (const char* count : {"-1", "1001", "0"}) {
        SCOPED_TRACE(count);
        WriteProfile(std::string("[Pattern]\nCount=") + count + "\nType00=2,4,1,a\n");
        patterns.Load_INI();
        ASSERT_EQ(patterns.GetCount(), 5);
        EXPECT_EQ(patterns.GetEntry(1)->GetName(), kDashed);
    }
}

// The second paper is exactly 297 by 420, yet that size finds number 0: the first paper that fits
// in either orientation wins. Names are compared with regard to case, so a3 finds nothing.
TEST_F(CKivPaperListTest, LooksUpPapersBySizeInBothOrientationsAndByName) {
    WriteProfile("[Paper]\nCount=2\nType00=420,297,A3\nType01=297,420,A3 tall\n");
    CKivPaperList papers;
    papers.Load_INI();
    EXPECT_EQ(papers.GetType(CKivPoint(420, 297)), 0);
    EXPECT_EQ(papers.GetType(CKivPoint(297, 420)), 0);  // the first paper, turned
    EXPECT_EQ(papers.GetType(CKivPoint(100, 100)), -1);
    EXPECT_EQ(papers.GetType(CKivStream("A3 tall")), 1);
    EXPECT_EQ(papers.GetType(CKivStream("a3")), -1);
    EXPECT_EQ(papers.GetName(1), "A3 tall");
    // The numbers lie below the list and just past its end. As -1 is also what GetType gives for
    // an unknown size, its result can be passed straight on.
    for (int free : {-1, 2, -7}) {
        SCOPED_TRACE(free);
        EXPECT_EQ(papers.GetName(free), "Free");
        EXPECT_EQ(papers.GetSize(free), CKivPoint(0, 0));
    }
}

// An entry that cannot be read still takes its number, so drawings keep their papers.
TEST_F(CKivPaperListTest, SaveKeepsTheKeysBeyondTheCount) {
    // Type02=70 has a width only, so its height reads as 0 and its name as empty, and it is saved
    // as 70,0 with an empty name. Type03 lies beyond the count of 3: it is not loaded, and saving
    // leaves it in place, where the mark list would drop it.
    WriteProfile("[Paper]\nCount=3\nType00=100,50,P\nType01=\nType02=70\nType03=1,1,spare\n");
    CKivPaperList papers;
    papers.Load_INI();
    ASSERT_EQ(papers.GetCount(), 3);
    EXPECT_EQ(papers.GetName(1), "");
    EXPECT_EQ(papers.GetSize(1), CKivPoint(0, 0));
    EXPECT_EQ(papers.GetSize(2), CKivPoint(70, 0));
    papers.Save_INI();
    EXPECT_EQ(Written(),
              "[Paper]\nCount=3\nType00=100,50,P\nType01=0,0,\nType02=70,0,\nType03=1,1,spare\n");
}
