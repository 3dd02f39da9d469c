/*
 * Checks what a drawing element does through its base class: geometric answers, filtering,
 * transforms, and reading and writing its number, layer and tag. A bare CKivObject shows the
 * answers of an element without geometry, while KivTestSegment shows how bound, atoms and
 * terminals follow a line through changes. Text records pass through a file in a folder made
 * afresh for each test, archive records through a stream in memory. A successful load has to
 * finish by running CalcPoints, which CountingSegment counts.
 */
#include "model/elements/CKivObject.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/CKivAngle.h"
#include "base/CKivFile.h"
#include "base/CKivLine.h"
#include "base/CKivNarrow.h"
#include "base/KivArea.h"
#include "base/KivTolerance.h"
#include "model/settings/CKivArchive.h"
#include "model/settings/KivByteStream.h"
#include "model/tests/KivTestElements.h"

namespace {

namespace fs = std::filesystem;

// The tolerance absorbs the rounding left by a turn, whose sine and cosine are seldom exact.
void ExpectPoint(const CKivPoint& got, double x, double y) {
    EXPECT_NEAR(got.x, x, 1e-12);
    EXPECT_NEAR(got.y, y, 1e-12);
}

void ExpectRect(const CKivRect& got, double x1, double y1, double x2, double y2) {
    ExpectPoint(got.p1, x1, y1);
    ExpectPoint(got.p2, x2, y2);
}

TEST(CKivObject, BoundaryAnswersWithTheBaseBehaviour) {
    CKivObject step(nullptr, nullptr, OB_STEP);
    EXPECT_EQ(step.Distance(CKivPoint(1, 2)), -1.0);
    EXPECT_STREQ(step.GetName(), "OBJECT");
    EXPECT_STREQ(CKivObject::Name(), "OBJECT");
    // The bound is null, so this counts as inside although the box does not reach the origin.
    EXPECT_EQ(step.IsInside(CKivRect(CKivPoint(5, 5), CKivPoint(6, 6))), AREA_INSIDE);
    EXPECT_EQ(step.GetLayer(), -1);
    EXPECT_EQ(step.GetPattern(), 0);
    EXPECT_TRUE(step.GetBound().IsNull());
    ExpectPoint(step.NearPoint(CKivPoint(3, 4)), 3, 4);
    // Not garbage: nothing numbered can be mistaken for it.
    EXPECT_EQ(step.GetNumber(), KIV_NO_NUMBER);
    EXPECT_FALSE(step.IsNumber(0));
}

// A diagonal from (0,0) to (10,10): its bound meets boxes that the line itself misses.
constexpr struct {
    double x1, y1, x2, y2;
    int want;
    const char* why;
} kInside[] = {
    {-1, -1, 11, 11, AREA_INSIDE, "box holds the bound"},
    {0, 0, 10, 10, AREA_INSIDE, "box equals the bound"},
    {4, 4, 6, 20, AREA_CROSS, "line passes through"},
    {6, 0, 10, 4, AREA_OUTSIDE, "inside the bound, off the line"},
    {20, 20, 30, 30, AREA_OUTSIDE, "apart"},
};

TEST(CKivObject, IsInsideTellsWholeCrossingAndOutside) {
    // The line is y = x, so the box (4,4)-(6,20) is crossed from (4,4) to (6,6), while
    // (6,0)-(10,4) overlaps the bound but holds no point with equal coordinates.
    KivTestSegment diagonal(nullptr, CKivLine(CKivPoint(0, 0), CKivPoint(10, 10)), 0);
    for (const auto& c : kInside) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(diagonal.IsInside(CKivRect(CKivPoint(c.x1, c.y1), CKivPoint(c.x2, c.y2))), c.want);
    }
    // A null bound (a point at the origin) meets every box in the null box: always inside.
    KivTestSegment origin(nullptr, CKivLine(), 0);
    EXPECT_EQ(origin.IsInside(CKivRect(CKivPoint(50, 50), CKivPoint(60, 60))), AREA_INSIDE);
}

TEST(CKivObject, TerminalDistanceGivesTiesToTheLaterPoint) {
    // Both ends lie 5 from (0,0): the end point is the later terminal.
    KivTestSegment segment(nullptr, CKivLine(CKivPoint(3, 4), CKivPoint(-4, 3)), 0);
    // A value no terminal has, so that the check below proves q was written.
    CKivPoint q(99, 99);
    EXPECT_DOUBLE_EQ(segment.TerminalDistance(CKivPoint(0, 0), q), 5.0);
    ExpectPoint(q, -4, 3);

    CKivObject bare(nullptr, nullptr, OB_STEP);
    q = CKivPoint(7, 8);
    // Without terminals there is no nearest point: the distance is KIV_FAR and q keeps what the
    // caller put in it.
    EXPECT_EQ(bare.TerminalDistance(CKivPoint(0, 0), q), KIV_FAR);
    ExpectPoint(q, 7, 8);
}

TEST(CKivObject, InsideAtomsAppendsOnlyAtomsMeetingTheBox) {
    KivTestSegment segment(nullptr, CKivLine(CKivPoint(0, 0), CKivPoint(10, 0)), 0);
    CKivList<CKivAtom*> out;
    segment.InsideAtoms(CKivRect(CKivPoint(20, -1), CKivPoint(30, 1)), out);
    EXPECT_EQ(out.GetCount(), 0);
    segment.InsideAtoms(CKivRect(CKivPoint(5, -1), CKivPoint(30, 1)), out);
    segment.InsideAtoms(CKivRect(CKivPoint(5, -1), CKivPoint(30, 1)), out);
    ASSERT_EQ(out.GetCount(), 2);  // appended, never emptied
    // The list receives the element's own atom pointer, not a copy, so whoever collects atoms this
    // way must not delete them.
    EXPECT_EQ(out.GetHead(), segment.GetAtoms().GetHead());
}

TEST(CKivObject, CheckFollowsTheFilterMode) {
    KivTestGroup group(nullptr);
    KivTestSegment grouped(nullptr, CKivLine(), 0), loose(nullptr, CKivLine(), 0);
    // Membership decides how Check sees the line: once in a group it answers to the group bit and
    // no longer to OB_LINE.
    group.Add(&grouped);
    loose.SetTag("tagLine");

    const struct {
        CKivNarrow filter;
        int group, grouped, loose;
        const char* why;
    } cases[] = {
        {CKivNarrow(NARROW_ALL, 0u), 1, 1, 1, "everything passes"},
        {CKivNarrow(NARROW_TYPE, OB_COMPOSE), 1, 1, 0, "group bit takes grouped objects"},
        {CKivNarrow(NARROW_TYPE, OB_LINE), 0, 0, 1, "a grouped line is not a line"},
        {CKivNarrow(NARROW_TAG, CKivStream("tagLine")), 0, 0, 1, "tag equals name"},
        {CKivNarrow(7, OB_LINE), 0, 0, 1, "unknown mode acts as type mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(group.Check(c.filter), c.group);
        EXPECT_EQ(grouped.Check(c.filter), c.grouped);
        EXPECT_EQ(loose.Check(c.filter), c.loose);
    }
}

TEST(CKivObject, TransformsCarryBoundAtomsAndTerminals) {
    KivTestSegment s(nullptr, CKivLine(CKivPoint(1, 1), CKivPoint(3, 2)), 0);
    s.Move(CKivPoint(1, -1));
    // Moved by (1,-1), the ends (1,1) and (3,2) become (2,0) and (4,1).
    ExpectRect(s.GetBound(), 2, 0, 4, 1);
    ExpectPoint(*s.GetTerminals().GetTail(), 4, 1);
    EXPECT_EQ(s.GetAtoms().GetHead()->GetBound(), s.GetBound());

    // Scaling is about (2,0), so that end stays, and (4,1) goes to (2 + 2*2, 0 + 1*3) = (6,3).
    s.Magnify(CKivPoint(2, 0), CKivPoint(2, 3));
    ExpectRect(s.GetBound(), 2, 0, 6, 3);
    ExpectPoint(*s.GetTerminals().GetTail(), 6, 3);

    // A quarter turn: the bound is taken afresh from the turned definition.
    s.Roll(CKivPoint(0, 0), CKivAngle(90.0, 0));
    // A quarter turn maps (x,y) to (-y,x): (2,0) becomes (0,2) and (6,3) becomes (-3,6). The bound
    // still lists its low corner first, though the ends now run the other way in x.
    ExpectRect(s.GetBound(), -3, 2, 0, 6);
    ExpectPoint(*s.GetTerminals().GetTail(), -3, 6);

    s.Mirror(CKivLine(CKivPoint(0, 0), CKivPoint(0, 1)));
    ExpectRect(s.GetBound(), 0, 2, 3, 6);
    ExpectPoint(*s.GetTerminals().GetHead(), 0, 2);
    EXPECT_EQ(s.GetAtoms().GetHead()->GetBound(), s.GetBound());
}

TEST(CKivObject, NegativeMagnifyKeepsTheBoundOrdered) {
    KivTestSegment s(nullptr, CKivLine(CKivPoint(1, 1), CKivPoint(3, 2)), 0);
    // The ends go to (-1,-2) and (-3,-4), so scaling the corners in place would leave p1 above p2;
    // they have to be put back in order.
    s.Magnify(CKivPoint(0, 0), CKivPoint(-1, -2));
    ExpectRect(s.GetBound(), -3, -4, -1, -2);
}

TEST(CKivObject, MoveByOwnTerminalPointIsSafe) {
    KivTestSegment s(nullptr, CKivLine(CKivPoint(1, 1), CKivPoint(3, 2)), 0);
    // The offset is itself one of the points being moved. Were it read again after the head had
    // gone from (1,1) to (2,2), the tail would land on (5,4) instead of (4,3). The qualified name
    // calls the base version directly, past any override.
    s.CKivObject::Move(*s.GetTerminals().GetHead());
    ExpectPoint(*s.GetTerminals().GetHead(), 2, 2);
    ExpectPoint(*s.GetTerminals().GetTail(), 4, 3);
}

// Counts the runs of SetObject's first stage.
class CountingSegment : public KivTestSegment {
public:
    CountingSegment() : KivTestSegment(nullptr, CKivLine(), 0) {}
    // Replaces the segment's own calculation, so tests using this class look at the number, layer
    // and tag but not at geometry.
    void CalcPoints() override { ++calcs; }
    int calcs = 0;
};

class CKivObjectFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kivObjectXXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, which is why the pattern
        // is a modifiable string.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = (folder_ / "record.xdf").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Binary mode keeps CR LF and CP932 bytes as given. The temporary stream closes at the end of
    // the statement, so the bytes are in the file before a test opens it.
    void WriteRaw(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string ReadRaw() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
    std::string path_;
};

TEST_F(CKivObjectFile, TrailingLineReadsNumberLayerAndTag) {
    // Everything after the layer is the tag: spaces within it stay, while separators around it,
    // such as the commas and blank in ",tag, ", are dropped.
    const struct {
        const char* line;
        int number, layer;
        const char* tag;
    } cases[] = {
        {"\t7 3 tagLine\r\n", 7, 3, "tagLine"},
        {"\t7 3\r\n", 7, 3, ""},
        {"\t7 3 two words \r\n", 7, 3, "two words"},
        {"\t12 -1 ,tag, \r\n", 12, -1, "tag"},
        {"\t8 5 \x93\xfa\x96\x7b\r\n", 8, 5, "\x93\xfa\x96\x7b"},  // CP932 tag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteRaw(c.line);
        KivTestSegment s(nullptr, CKivLine(), 0);
        // A record without a tag must clear this one, not leave it standing.
        s.SetTag("old");
        CKivFile file(CKivStream(path_.c_str()), CKivFile::kReadText);
        ASSERT_EQ(s.Xdf4Load(file), 1);
        EXPECT_EQ(s.GetNumber(), c.number);
        EXPECT_EQ(s.GetLayer(), c.layer);
        EXPECT_EQ(s.GetTag().Str(), c.tag);
    }
}

TEST_F(CKivObjectFile, TrailingLineRoundTripsAndEndsWithSetObject) {
    {
        KivTestSegment s(nullptr, CKivLine(CKivPoint(1, 2), CKivPoint(3, 4)), 4);
        s.SetNumber(41);
        s.SetTag("tagLine");
        KivTestSegment untagged(nullptr, CKivLine(), 2);
        untagged.SetNumber(0);
        CKivFile file(CKivStream(path_.c_str()), CKivFile::kCreateText);
        ASSERT_EQ(s.Xdf4Save(file), 1);
        ASSERT_EQ(untagged.Xdf4Save(file), 1);
        ASSERT_EQ(file.Close(), 1);
    }
    // The blank after the layer is written even when the tag is empty.
    EXPECT_EQ(ReadRaw(), "\t41 4 tagLine\r\n\t0 2 \r\n");

    CountingSegment back;
    CKivFile file(CKivStream(path_.c_str()), CKivFile::kReadText);
    ASSERT_EQ(back.Xdf4Load(file), 1);
    EXPECT_EQ(back.GetNumber(), 41);
    EXPECT_EQ(back.GetTag().Str(), "tagLine");
    EXPECT_EQ(back.calcs, 1);  // a loaded element has its derived geometry
    ASSERT_EQ(back.Xdf4Load(file), 1);
    EXPECT_EQ(back.GetTag().Str(), "");
    EXPECT_EQ(back.Xdf4Load(file), 0);  // no line left
    // The failed load stops before CalcPoints, so the count stays at two.
    EXPECT_EQ(back.calcs, 2);
}

TEST(CKivObject, ArchiveRecordIsNumberLayerTag) {
    KivMemoryStream bytes;
    {
        KivTestSegment s(nullptr, CKivLine(), 3);
        s.SetNumber(0x01020304);
        s.SetTag("ab");
        CKivArchive ar(bytes, CKivArchive::store);
        s.Serialize(ar);
    }
    // Number and layer take four bytes each, low byte first, then a length byte and the tag: 4 + 4
    // + 1 + 2 = 11. The length is passed explicitly because the record contains zero bytes, and
    // the literal is split so that "ab" is not taken as more hex digits.
    EXPECT_EQ(bytes.Bytes(), std::string("\x04\x03\x02\x01\x03\x00\x00\x00\x02" "ab", 11));

    KivMemoryStream in(bytes.Bytes());
    CKivArchive ar(in, CKivArchive::load);
    CountingSegment back;
    back.Serialize(ar);
    EXPECT_EQ(back.calcs, 1);
    EXPECT_EQ(back.GetNumber(), 0x01020304);
    EXPECT_EQ(back.GetLayer(), 3);
    EXPECT_EQ(back.GetTag().Str(), "ab");

    // A record cut short throws through Serialize to whoever started the load.
    KivMemoryStream cut(bytes.Bytes().substr(0, 6));
    CKivArchive cutAr(cut, CKivArchive::load);
    EXPECT_THROW(back.Serialize(cutAr), CKivArchiveException);
}

}  // namespace
