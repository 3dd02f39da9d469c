/*
 * Tests the hatch that consists of a list of lines. Set copies the caller's lines, and picks,
 * windows, bound, drawing, transforms, cloning and records all work from these copies. Many tests
 * pass null for both installation and configuration, which the element accepts; an installation is
 * needed where Set reduces the pattern, and a configuration is the target of a clone. The text and
 * archive records hold the lines but no bound, so a load has to rebuild it.
 */
#include "model/elements/CKivObHatchL.h"

#include <gtest/gtest.h>

#include <string>

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/KivArea.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivDrawAtom.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/tests/SettingsTestFiles.h"

namespace {

// The ends are compared in order, so a line running the other way fails. The tolerance leaves room
// for rounding in turns and mirrors.
void ExpectLine(const CKivLine& got, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(got.p1.x, x1, 1e-9);
    EXPECT_NEAR(got.p1.y, y1, 1e-9);
    EXPECT_NEAR(got.p2.x, x2, 1e-9);
    EXPECT_NEAR(got.p2.y, y2, 1e-9);
}

void ExpectRect(const CKivRect& got, double x1, double y1, double x2, double y2) {
    ExpectLine(CKivLine(got.p1, got.p2), x1, y1, x2, y2);
}

// The given lines in a list that owns them for the test's lifetime.
class Lines {
public:
    // The list holds pointers, so each line is copied to the heap here and deleted by the
    // destructor.
    Lines(std::initializer_list<CKivLine> lines) {
        for (const CKivLine& l : lines) list.AddTail(new CKivLine(l));
    }
    ~Lines() {
        while (list.GetCount() > 0) delete list.RemoveTail();
    }
    CKivList<CKivLine*> list;
};

// The two hatch lines (0,0)-(10,0) and (0,5)-(10,5), pattern 3, layer 2, tagged.
void SetTwoLines(CKivObHatchL& hatch) {
    // These lines die when the function returns; the hatch stays usable because Set makes its own
    // copies.
    Lines lines{CKivLine(CKivPoint(0, 0), CKivPoint(10, 0)),
                CKivLine(CKivPoint(0, 5), CKivPoint(10, 5))};
    hatch.Set(lines.list, 3, 2, "tagHatchL");
}

TEST(CKivObHatchL, AnswersPickingAndWindowsFromItsLines) {
    CKivObHatchL hatch(nullptr, nullptr);
    SetTwoLines(hatch);
    ExpectRect(hatch.GetBound(), 0, 0, 10, 5);
    // The point lies midway between y = 0 and y = 5, so both lines are 2.5 away.
    EXPECT_DOUBLE_EQ(hatch.Distance(CKivPoint(5, 2.5)), 2.5);

    // The bound is (0,0)-(10,5). The third window lies wholly within it, between y = 1 and y = 4,
    // and touches no line, so a test on the bound alone would answer wrongly.
    const struct {
        double x1, y1, x2, y2;
        int want;
        const char* why;
    } cases[] = {
        {4, -1, 6, 1, AREA_CROSS, "only the first line crosses"},
        {-1, -1, 11, 6, AREA_INSIDE, "holds the bound"},
        {4, 1, 6, 4, AREA_OUTSIDE, "inside the bound, between the lines"},
        {20, 20, 30, 30, AREA_OUTSIDE, "apart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(hatch.IsInside(CKivRect(CKivPoint(c.x1, c.y1), CKivPoint(c.x2, c.y2))), c.want);
    }

    // No snap points of any kind.
    const CKivPoint p(3, 4);
    // With no point to offer, the hatch hands back the point it was asked about.
    EXPECT_EQ(hatch.NearPoint(p), p);
    EXPECT_TRUE(hatch.MiddlePoint().IsNull());
    EXPECT_TRUE(hatch.CenterPoint().IsNull());
    CKivPoint q(7, 7);
    EXPECT_EQ(hatch.TerminalDistance(p, q), KIV_FAR);
    // The lines live in GetLineList and not among the atoms, so this list is empty although the
    // hatch does draw.
    EXPECT_EQ(hatch.GetAtoms().GetCount(), 0);
    EXPECT_EQ(hatch.GetId(), OB_HATCH_L);
    EXPECT_STREQ(hatch.GetName(), "HATCH_L");
}

TEST(CKivObHatchL, WithoutLinesHasNullBoundAndFarDistanceAndDrawsNothing) {
    CKivObHatchL hatch(nullptr, nullptr);
    // Lines has no default constructor, so the empty braces call the list constructor with no
    // lines.
    Lines none{};
    hatch.Set(none.list, 0, 0, "");
    EXPECT_TRUE(hatch.GetBound().IsNull());
    EXPECT_EQ(hatch.Distance(CKivPoint(1, 1)), KIV_FAR);
    CKivList<CKivDrawAtom*> atoms;
    hatch.DrawAtomList(atoms);
    EXPECT_EQ(atoms.GetCount(), 0);
}

TEST(CKivObHatchL, SetCopiesTheLinesAndDrawsEachOfItsOwn) {
    CKivObHatchL hatch(nullptr, nullptr);
    {
        Lines lines{CKivLine(CKivPoint(0, 0), CKivPoint(1, 0)),
                    CKivLine(CKivPoint(0, 1), CKivPoint(1, 1))};
        hatch.Set(lines.list, 3, 2, "tagHatchL");
        // Different addresses show that the hatch holds copies, which the end of this scope then
        // puts to the test.
        EXPECT_NE(hatch.GetLineList().GetHead(), lines.list.GetHead());
    }  // the caller's lines are gone; the element's stay
    EXPECT_EQ(hatch.GetPattern(), 3);  // no installation: nothing to divide by
    EXPECT_EQ(hatch.GetLayer(), 2);
    EXPECT_EQ(hatch.GetTag(), "tagHatchL");

    CKivList<CKivDrawAtom*> atoms;
    hatch.DrawAtomList(atoms);
    ASSERT_EQ(atoms.GetCount(), 2);
    // Walks the hatch's own list in step with the drawn atoms, to check that they come in the same
    // order.
    CKivNode* line = hatch.GetLineList().GetHeadPosition();
    while (atoms.GetCount() > 0) {
        CKivDrawAtom* atom = atoms.RemoveHead();
        EXPECT_EQ(atom->GetKind(), DRAW_LINE);
        // Each atom points at the hatch's line and does not copy it; the atom itself belongs to
        // the caller, who deletes it.
        EXPECT_EQ(atom->GetLine(), hatch.GetLineList().GetNext(line));
        delete atom;
    }
}

TEST(CKivObHatchL, TransformsMoveTheLinesAndTheBound) {
    CKivObHatchL hatch(nullptr, nullptr);
    SetTwoLines(hatch);
    // The transforms build on one another, so every expected value below starts from the result of
    // the step before.
    hatch.Move(CKivPoint(1, 1));
    ExpectLine(*hatch.GetLineList().GetTail(), 1, 6, 11, 6);
    ExpectRect(hatch.GetBound(), 1, 1, 11, 6);
    // About (1,1) with factor 2 in x, the right edge goes to 1 + (11 - 1) * 2 = 21; factor 1
    // leaves y as it was.
    hatch.Magnify(CKivPoint(1, 1), CKivPoint(2, 1));
    ExpectRect(hatch.GetBound(), 1, 1, 21, 6);
    // A quarter turn: the bound is taken afresh from the turned lines.
    hatch.Roll(CKivPoint(1, 1), CKivAngle(90.0, 0));
    // The end (21,6) lies (20,5) from the pivot (1,1); a quarter turn makes that (-5,20), which
    // gives (-4,21).
    ExpectLine(*hatch.GetLineList().GetTail(), -4, 1, -4, 21);
    ExpectRect(hatch.GetBound(), -4, 1, 1, 21);
    hatch.Mirror(CKivLine(CKivPoint(0, 0), CKivPoint(0, 1)));
    // The mirror negates x, so -4 to 1 becomes -1 to 4, with the corners put back in ascending
    // order.
    ExpectRect(hatch.GetBound(), -1, 1, 4, 21);
    EXPECT_NEAR(hatch.Distance(CKivPoint(4, 10)), 0.0, 1e-9);
}

TEST(CKivObHatchL, CloneIsSetWithTheSameDefinitionAndMovedByTheOffset) {
    CKivObHatchL hatch(nullptr, nullptr);
    SetTwoLines(hatch);
    CKivConfig target;
    // The hatch has no configuration and counts as 1/1, so lengths are halved: (0,5)-(10,5)
    // becomes (0,2.5)-(5,2.5). The offset of 10 is then added unscaled, giving x from 10 to 15.
    target.Paper.Scale = CKivScale(1, 2);  // half this drawing's scale (1/1)
    CKivList<CKivObject*> out;
    hatch.CloneObject(&target, CKivPoint(10, 0), out);
    ASSERT_EQ(out.GetCount(), 1);
    // Taken out of the list, the copy belongs to the test, which deletes it at the end.
    auto* copy = static_cast<CKivObHatchL*>(out.RemoveHead());
    EXPECT_EQ(copy->GetConfig(), &target);
    EXPECT_EQ(copy->GetPattern(), 3);
    EXPECT_EQ(copy->GetLayer(), 2);
    EXPECT_EQ(copy->GetTag(), "tagHatchL");
    ExpectLine(*copy->GetLineList().GetTail(), 10, 2.5, 15, 2.5);
    delete copy;
}

class CKivObHatchLFiles : public kivtest::SettingsFiles {};

TEST_F(CKivObHatchLFiles, SetTakesThePatternModuloTheInstalledOnes) {
    CKivInst inst;  // the five built-in patterns
    CKivObHatchL hatch(&inst, nullptr);
    Lines none{};
    // 7 modulo 5 is 2.
    hatch.Set(none.list, 7, 0, "");
    EXPECT_EQ(hatch.GetPattern(), 2);
}

// The first line has the line count and the pattern, then comes one row per line, and the last row
// has number, layer and tag.
constexpr char kRecord[] =
    "\t2 3\r\n"
    "\t0,0,10,0\r\n"
    "\t0,5,10,5\r\n"
    "\t12 2 tagHatchL\r\n";

TEST_F(CKivObHatchLFiles, Xdf4RecordRoundTrips) {
    CKivObHatchL hatch(nullptr, nullptr);
    SetTwoLines(hatch);
    hatch.SetNumber(12);
    EXPECT_EQ(SaveXdf([&](CKivFile& f) { EXPECT_EQ(hatch.Xdf4Save(f), 1); }), kRecord);

    CKivInst inst;
    CKivObHatchL back(&inst, nullptr);
    CKivFile file;
    // A pattern from a file is kept as read, even past the installed patterns.
    OpenXdf(file, std::string(kRecord).replace(3, 1, "9"));
    ASSERT_EQ(back.Xdf4Load(file), 1);
    EXPECT_EQ(back.GetPattern(), 9);
    ASSERT_EQ(back.GetLineList().GetCount(), 2);
    ExpectLine(*back.GetLineList().GetTail(), 0, 5, 10, 5);
    EXPECT_EQ(back.GetNumber(), 12);
    EXPECT_EQ(back.GetLayer(), 2);
    EXPECT_EQ(back.GetTag(), "tagHatchL");
    EXPECT_EQ(back.GetBound(), hatch.GetBound());
}

TEST_F(CKivObHatchLFiles, Xdf4LoadOfACutRecordFailsWithoutLines) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"\t3 0\r\n\t0,0,1,0\r\n\t0,1,1,1\r\n", "file ends after two of three lines"},
        {"", "no count line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CKivObHatchL hatch(nullptr, nullptr);
        CKivFile file;
        OpenXdf(file, c.text);
        EXPECT_EQ(hatch.Xdf4Load(file), 0);
        // Two lines were read before the file ended; the failed load drops them and does not keep
        // part of a hatch.
        EXPECT_EQ(hatch.GetLineList().GetCount(), 0);
    }
    // A count of 0 or less reads no lines: the next line is the trailing one.
    CKivObHatchL hatch(nullptr, nullptr);
    CKivFile file;
    // The count is -4, so the row after it is taken as the trailing one, which yields number 5.
    OpenXdf(file, "\t-4 1\r\n\t5 0 t\r\n");
    EXPECT_EQ(hatch.Xdf4Load(file), 1);
    EXPECT_EQ(hatch.GetNumber(), 5);
}

TEST(CKivObHatchLArchive, RecordRoundTrips) {
    CKivObHatchL hatch(nullptr, nullptr);
    SetTwoLines(hatch);
    hatch.SetNumber(12);
    const std::string bytes = kivtest::Store([&](CKivArchive& ar) { hatch.Serialize(ar); });
    // Count and pattern come first, as two 32-bit integers.
    EXPECT_EQ(bytes.substr(0, 8), kivtest::Int32(2) + kivtest::Int32(3));

    CKivObHatchL back(nullptr, nullptr);
    kivtest::Load(bytes, [&](CKivArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetPattern(), 3);
    ASSERT_EQ(back.GetLineList().GetCount(), 2);
    ExpectLine(*back.GetLineList().GetTail(), 0, 5, 10, 5);
    EXPECT_EQ(back.GetNumber(), 12);
    EXPECT_EQ(back.GetTag(), "tagHatchL");
    EXPECT_EQ(back.GetBound(), hatch.GetBound());

    // A record cut inside its lines throws; the lines read so far die with the element.
    CKivObHatchL cut(nullptr, nullptr);
    // Count and pattern use 8 of the 30 bytes, which leaves 22 for coordinates, so the data ends
    // before the two lines are complete.
    EXPECT_THROW(kivtest::Load(bytes.substr(0, 30), [&](CKivArchive& ar) { cut.Serialize(ar); }),
                 CKivArchiveException);
}

}  // namespace
