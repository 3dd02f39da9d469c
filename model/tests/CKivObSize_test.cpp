/*
 * Checks what the linear, circular and angular dimensions have in common by running the same
 * assertions over a table that pairs a blank element with a filled sample of each kind. The
 * samples pass through the drawing file, the archive, Set and cloning, and the outcome is compared
 * with the source element or with literal record bytes. Loading goes into a blank element, so
 * whatever matches afterwards came from the record or was derived from it. The drawing-file tests
 * run on the settings-file fixture, while the archive tests work on byte strings in memory.
 * Dimensions of zero length are built by hand at the end, because the samples all have an extent.
 */
#include "model/elements/CKivObSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivFile.h"
#include "base/CKivFont.h"
#include "model/elements/CKivObSizeA.h"
#include "model/elements/CKivObSizeC.h"
#include "model/elements/CKivObSizeN.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivDimensionTests.h"
#include "model/tests/SettingsTestFiles.h"

namespace {

using kivdim::Atoms;
using kivdim::ExpectPoint;

// The face is fixed because the literal records below spell it out byte for byte. The other font
// values keep their defaults, which show up there as 2 wide and 4 high.
CKivFont Gothic() {
    CKivFont font;
    font.face = "Gothic";
    return font;
}

// One dimension of each kind, in the profile's dimension style, on layer 3 with a tag.
struct Kind {
    // Must equal what GetName of the element returns, as the clone test compares the two. It also
    // labels the failing kind in the traces.
    const char* name;
    // Yields an unset element to load into, where make yields a filled one. Both hand over
    // ownership as the base class, so the element is deleted through CKivObSize, which needs a
    // virtual destructor for that.
    std::unique_ptr<CKivObSize> (*blank)(CKivInst*, CKivConfig*);
    std::unique_ptr<CKivObSize> (*make)(CKivInst*, CKivConfig*, int pattern, const CKivStream& text,
                                        const CKivFont& font);
};

std::unique_ptr<CKivObSize> Linear(CKivInst* inst, CKivConfig* config, int pattern,
                                   const CKivStream& text, const CKivFont& font) {
    auto e = std::make_unique<CKivObSizeN>(inst, config);
    // The measured segment climbs 10 over 30, so the dimension line is parallel to neither axis
    // and the derived points are not round numbers. The round trips must still reproduce them
    // exactly.
    e->Set(SIZE_ALIGNED, CKivLine(CKivPoint(0, 0), CKivPoint(30, 10)), CKivPoint(5, 20),
           CKivPoint(12, 18), text, font, kivdim::ProfileStyle(), 0, pattern, 3, "tagSize");
    return e;
}

std::unique_ptr<CKivObSize> Diameter(CKivInst* inst, CKivConfig* config, int pattern,
                                     const CKivStream& text, const CKivFont& font) {
    auto e = std::make_unique<CKivObSizeC>(inst, config);
    // Centring is 1 here and 0 in the other two samples, so both values of the flag go through the
    // records and the clone.
    e->Set(SIZE_DIAMETER, CKivCircle(CKivPoint(4, 5), 10), CKivAngle(30.0, 0), CKivPoint(6, 7),
           text, font, kivdim::ProfileStyle(), 1, pattern, 3, "tagSize");
    return e;
}

std::unique_ptr<CKivObSize> Angular(CKivInst* inst, CKivConfig* config, int pattern,
                                    const CKivStream& text, const CKivFont& font) {
    auto e = std::make_unique<CKivObSizeA>(inst, config);
    // A quarter arc of radius 20. The measured points lie in its two end directions at distance
    // 30, 10 outside the arc.
    e->Set(SIZE_ANGLE, CKivArc(CKivCircle(CKivPoint(0, 0), 20), CKivAngle(0.0, 0), CKivAngle(90.0, 0)),
           CKivPoint(30, 0), CKivPoint(0, 30), CKivPoint(-3, 25), text, font,
           kivdim::ProfileStyle(), 0, pattern, 3, "tagSize");
    return e;
}

template <class T>
std::unique_ptr<CKivObSize> Blank(CKivInst* inst, CKivConfig* config) {
    return std::make_unique<T>(inst, config);
}

// One row here is enough to put a further kind through the shared tests; the tests of exact
// records and of zero length name their classes themselves.
const Kind kKinds[] = {
    {"SIZE_N", Blank<CKivObSizeN>, Linear},
    {"SIZE_C", Blank<CKivObSizeC>, Diameter},
    {"SIZE_A", Blank<CKivObSizeA>, Angular},
};

std::vector<CKivPoint> Terminals(const CKivObject& e) {
    std::vector<CKivPoint> points;
    // GetNext returns the current point and moves pos on, which is why the loop header has no
    // step. A null head position gives an empty vector.
    for (CKivNode* pos = e.GetTerminals().GetHeadPosition(); pos != nullptr;) {
        points.push_back(*e.GetTerminals().GetNext(pos));
    }
    return points;
}

// The loaded element has the definition and, through SetObject, the derived state of the saved
// one.
void ExpectSameElement(const CKivObSize& got, const CKivObSize& want) {
    // The comparisons are exact, without a tolerance: both elements derive their bound and
    // terminals from the same stored numbers, so a value rounded by a record would show up here.
    // The dimension style is compared through its text form.
    EXPECT_STREQ(got.GetName(), want.GetName());
    EXPECT_EQ(got.GetId(), want.GetId());
    EXPECT_EQ(got.GetType(), want.GetType());
    EXPECT_EQ(got.GetPos(), want.GetPos());
    EXPECT_EQ(got.GetCenter(), want.GetCenter());
    EXPECT_EQ(got.GetPattern(), want.GetPattern());
    EXPECT_EQ(got.GetStr(), want.GetStr());
    EXPECT_TRUE(got.GetFont() == want.GetFont());
    EXPECT_EQ(CKivStream(got.GetSize()), CKivStream(want.GetSize()));
    EXPECT_EQ(got.GetLayer(), want.GetLayer());
    EXPECT_EQ(got.GetTag(), want.GetTag());
    EXPECT_EQ(got.GetNumber(), want.GetNumber());
    EXPECT_EQ(got.GetBound(), want.GetBound());
    const std::vector<CKivPoint> gotPoints = Terminals(got), wantPoints = Terminals(want);
    // Ends the function before the loop could index past the shorter vector.
    ASSERT_EQ(gotPoints.size(), wantPoints.size());
    for (size_t i = 0; i < gotPoints.size(); ++i) EXPECT_EQ(gotPoints[i], wantPoints[i]);
}

class CKivObSizeFile : public kivtest::SettingsFiles {};

TEST_F(CKivObSizeFile, EveryKindRoundTripsThroughItsDrawingFileRecord) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // Separators at the ends of the text are lost, as for every text of the file.
        auto saved = kind.make(nullptr, nullptr, 4, " \t,R 10 mm, ", Gothic());
        // Set takes no number, so it is assigned apart. Left at its default, it would match in a
        // blank element even if the record dropped it.
        saved->SetNumber(17);
        const std::string text = SaveXdf([&](CKivFile& file) { EXPECT_EQ(saved->Xdf4Save(file), 1); });

        auto loaded = kind.blank(nullptr, nullptr);
        CKivFile file;
        OpenXdf(file, text);
        ASSERT_EQ(loaded->Xdf4Load(file), 1);
        EXPECT_EQ(loaded->GetStr(), "R 10 mm");
        // The expected element is built from the trimmed text instead of reusing saved. The text's
        // width enters the bound, so an element still holding the separators can differ in derived
        // state as well as in GetStr.
        auto trimmed = kind.make(nullptr, nullptr, 4, "R 10 mm", Gothic());
        trimmed->SetNumber(17);
        ExpectSameElement(*loaded, *trimmed);
        // Saving once more must give the record of the trimmed element: after the first load
        // nothing further is lost or reformatted.
        EXPECT_EQ(SaveXdf([&](CKivFile& f) { loaded->Xdf4Save(f); }),
                  SaveXdf([&](CKivFile& f) { trimmed->Xdf4Save(f); }));
    }
}

TEST_F(CKivObSizeFile, EmptyTextComesBackEmpty) {
    auto saved = Linear(nullptr, nullptr, 0, "", Gothic());
    const std::string text = SaveXdf([&](CKivFile& file) { saved->Xdf4Save(file); });
    CKivObSizeN loaded(nullptr, nullptr);
    CKivFile file;
    OpenXdf(file, text);
    ASSERT_EQ(loaded.Xdf4Load(file), 1);
    EXPECT_EQ(loaded.GetStr(), "");
    // The tag stands on the line after the text. It arrives only if the empty line was consumed as
    // the text; had it been skipped, the object's line would have been taken for the text.
    EXPECT_EQ(loaded.GetTag(), "tagSize");
}

TEST_F(CKivObSizeFile, RecordLinesAreOwnThenDimensionThenObject) {
    CKivObSizeN e(nullptr, nullptr);
    e.Set(SIZE_HORIZONTAL, CKivLine(CKivPoint(0, 0), CKivPoint(30, 10)), CKivPoint(5, 20),
          CKivPoint(15, 20), "30", Gothic(), kivdim::ConstructorStyle(), 1, 2, 3, "tag Size");
    e.SetNumber(9);
    const std::string text = SaveXdf([&](CKivFile& file) { e.Xdf4Save(file); });
    // Line by line: the measured segment and the pass point; then type 0, text position, centring
    // 1, pattern 2, the five style values and the font; then the text; then number 9, layer 3 and
    // the tag. The font's fifth value is 1 because Set overwrites the base position. The tag
    // closes its line, so its blank needs no quoting.
    EXPECT_EQ(text,
              "\t0,0,30,10 5,20\r\n"
              "\t0 15,20 1 2 2,2,1,5,1 2,4,0,0,1,4,Gothic\r\n"
              "\t30\r\n"
              "\t9 3 tag Size\r\n");
}

TEST_F(CKivObSizeFile, CutRecordFailsAndKeepsWhatWasRead) {
    CKivObSizeN e(nullptr, nullptr);
    CKivFile file;
    // The text line and the object's line are missing.
    OpenXdf(file, "\t1,2,3,4 5,6\r\n\t1 7,8 0 1 2,2,1,5,1 2,4,0,0,1,4,Gothic\r\n");
    // A failed load does not roll back. The two complete lines have already set the segment, type
    // 1 (vertical) and position (7, 8), so a caller that gets 0 must not expect the element to be
    // unchanged.
    EXPECT_EQ(e.Xdf4Load(file), 0);
    EXPECT_EQ(e.GetLine(), CKivLine(CKivPoint(1, 2), CKivPoint(3, 4)));
    EXPECT_EQ(e.GetType(), SIZE_VERTICAL);
    EXPECT_EQ(e.GetPos(), CKivPoint(7, 8));

    // An empty file has not even the first line; that too is reported by the result 0.
    CKivObSizeA a(nullptr, nullptr);
    CKivFile empty;
    OpenXdf(empty, "");
    EXPECT_EQ(a.Xdf4Load(empty), 0);
}

TEST(CKivObSize, EveryKindRoundTripsThroughItsArchiveRecord) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // The literal is split because a hex escape takes in all hex digits that follow: in one
        // piece, the digits of "20" would become part of the second escape. The negative pattern
        // checks that the sign survives the archive.
        auto saved = kind.make(nullptr, nullptr, -2, "\x83\xd3" "20", Gothic());
        saved->SetNumber(5);
        const std::string bytes = kivtest::Store([&](CKivArchive& ar) { saved->Serialize(ar); });
        auto loaded = kind.blank(nullptr, nullptr);
        kivtest::Load(bytes, [&](CKivArchive& ar) { loaded->Serialize(ar); });
        ExpectSameElement(*loaded, *saved);
        EXPECT_EQ(kivtest::Store([&](CKivArchive& ar) { loaded->Serialize(ar); }), bytes);
    }
}

TEST(CKivObSize, ArchiveRecordIsOwnFieldsThenDimensionThenObject) {
    using kivtest::Double;
    using kivtest::Int32;
    CKivObSizeC e(nullptr, nullptr);
    e.Set(SIZE_RADIUS, CKivCircle(CKivPoint(1, 2), 3), CKivAngle(45.0, 0), CKivPoint(4, 5), "R3",
          Gothic(), kivdim::ConstructorStyle(), 1, 6, 7, "tg");
    e.SetNumber(8);
    const CKivFont& font = e.GetFont();  // angle and base position as CalcPoints left them
    // Strings are stored as a length byte and their characters, so "Gothic" is preceded by 6. The
    // fifth style value is an integer although the other four are doubles. Everything is literal
    // except the angle and base position, which Set derives; a changed order or field width
    // therefore breaks this test, and would make existing archives unreadable.
    const std::string want = Double(1) + Double(2) + Double(3) + Double(45) +  // circle, angle
                             Int32(SIZE_RADIUS) + Double(4) + Double(5) + Int32(1) + Int32(6) +
                             Double(2) + Double(2) + Double(1) + Double(5) + Int32(1) +  // size
                             Double(2) + Double(4) + Double(0) + Double(font.angle.GetDeg(0)) +
                             Int32(font.basePos) + Double(4) + "\x06" "Gothic" +  // font
                             "\x02" "R3" + Int32(8) + Int32(7) + "\x02" "tg";
    EXPECT_EQ(kivtest::Store([&](CKivArchive& ar) { e.Serialize(ar); }), want);
}

class CKivObSizeInst : public kivtest::SettingsFiles {};

TEST_F(CKivObSizeInst, SetStoresThePatternModuloTheInstalledPatterns) {
    CKivInst inst;  // an empty profile installs the five built-in patterns
    ASSERT_EQ(inst.Pattern.GetCount(), 5);
    // The division is C++'s remainder, which keeps the sign of the dividend: 7 % 5 is 2 and 5 % 5
    // is 0, while -7 % 5 is -2 and not 3. Negative patterns thus stay negative.
    const struct {
        int given, stored;
    } cases[] = {{7, 2}, {5, 0}, {4, 4}, {-1, -1}, {-7, -2}};
    for (const Kind& kind : kKinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(c.given));
            EXPECT_EQ(kind.make(&inst, nullptr, c.given, "1", Gothic())->GetPattern(), c.stored);
        }
    }
    // Without installation settings there is nothing to divide by.
    EXPECT_EQ(Linear(nullptr, nullptr, 7, "1", Gothic())->GetPattern(), 7);
}

TEST(CKivObSize, SetOverwritesTheAngleAndBasePositionOfTheTextStyle) {
    CKivFont given = Gothic();
    // Neither 33 degrees nor base position 5 may be what a sample's own geometry leads to, or the
    // inequalities below would fail although Set had replaced them. Keep this in mind when
    // changing a sample.
    given.angle = CKivAngle(33.0, 0);
    given.basePos = 5;
    given.width = 3;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto e = kind.make(nullptr, nullptr, 1, "12", given);
        EXPECT_NE(e->GetFont().angle, given.angle);
        EXPECT_NE(e->GetFont().basePos, 5);
        EXPECT_EQ(e->GetFont().width, 3);  // the caller's sizes stay
        EXPECT_EQ(e->BasePoint(), e->GetPos());
    }
}

TEST(CKivObSize, CloneGoesToTheTargetDrawingMovedAndScaled) {
    // Both settings are declared outside the loop because elements hold a pointer to their
    // drawing's settings and must not outlive them.
    CKivConfig source, target;
    target.Paper.Scale = CKivScale(2, 1);  // source 1/1: the copy doubles about the offset
    target.Grid.Origin = CKivPoint(100, 0);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto e = kind.make(nullptr, &source, 4, "12", Gothic());
        CKivList<CKivObject*> out;
        e->CloneObject(&target, CKivPoint(1, 1), out);
        ASSERT_EQ(out.GetCount(), 1);
        // The list holds plain pointers, so the clone is taken out and given an owner at once.
        std::unique_ptr<CKivObSize> copy(dynamic_cast<CKivObSize*>(out.RemoveHead()));
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->GetName(), kind.name);
        EXPECT_EQ(copy->GetConfig(), &target);
        // Moved by offset + origin, then doubled about the offset.
        const CKivPoint moved = e->GetPos() + CKivPoint(101, 1);
        // For the linear sample at (12, 18): adding (101, 1) gives (113, 19), and doubling about
        // (1, 1) gives (225, 37). Scaling before moving would give another point.
        ExpectPoint(copy->GetPos(), 1 + (moved.x - 1) * 2, 1 + (moved.y - 1) * 2);
        EXPECT_EQ(copy->GetFont().width, 4);
        EXPECT_EQ(copy->GetFont().height, 8);
        // Only the text grows with the scale, from 2 by 4 to 4 by 8. The gaps and lengths of the
        // dimension style are copied as they are.
        EXPECT_EQ(CKivStream(copy->GetSize()), CKivStream(e->GetSize()));
        EXPECT_EQ(copy->GetStr(), "12");
        EXPECT_EQ(copy->GetPattern(), 4);
        EXPECT_EQ(copy->GetLayer(), 3);
        EXPECT_EQ(copy->GetTag(), "tagSize");
    }
}

// The prolongation rules divide by the length of the dimension line (or the radius of the
// arc); these dimensions have none and must still draw and be picked.
TEST(CKivObSize, DimensionWithoutLengthDrawsAndHitTests) {
    const CKivSize style = kivdim::ConstructorStyle();
    const CKivPoint pos(3, 4);
    CKivObSizeN aligned(nullptr, nullptr), horizontal(nullptr, nullptr);
    // Both measured points coincide, so the segment has no direction to align to.
    aligned.Set(SIZE_ALIGNED, CKivLine(CKivPoint(5, 5), CKivPoint(5, 5)), CKivPoint(8, 9), pos,
                "0", Gothic(), style, 0, 1, 0, "");
    // The measured points are 10 apart, but only in y. A horizontal dimension measures along x, so
    // its line has length 0 all the same.
    horizontal.Set(SIZE_HORIZONTAL, CKivLine(CKivPoint(5, 0), CKivPoint(5, 10)), CKivPoint(8, 9),
                   pos, "0", Gothic(), style, 1, 1, 0, "");
    CKivObSizeC radius(nullptr, nullptr), diameter(nullptr, nullptr);
    radius.Set(SIZE_RADIUS, CKivCircle(CKivPoint(5, 5), 0), CKivAngle(30.0, 0), pos, "R0",
               Gothic(), style, 0, 1, 0, "");
    diameter.Set(SIZE_DIAMETER, CKivCircle(CKivPoint(5, 5), 0), CKivAngle(30.0, 0), pos, "D0",
                 Gothic(), style, 1, 1, 0, "");
    CKivObSizeA angular(nullptr, nullptr);
    angular.Set(SIZE_ANGLE, CKivArc(CKivCircle(CKivPoint(5, 5), 0), CKivAngle(0.0, 0), CKivAngle(90.0, 0)),
                CKivPoint(9, 5), CKivPoint(5, 9), pos, "90", Gothic(), style, 1, 1, 0, "");

    const CKivObSize* cases[] = {&aligned, &horizontal, &radius, &diameter, &angular};
    for (const CKivObSize* e : cases) {
        SCOPED_TRACE(e->GetName());
        Atoms atoms(*e);
        // A division by zero length would leave infinities or NaN in the atoms, so finiteness is
        // checked before anything else.
        EXPECT_TRUE(kivdim::AtomsAreFinite(atoms));
        EXPECT_TRUE(kivdim::Heads(atoms).empty());  // no shaft has a length to carry a head
        const double d = e->Distance(CKivPoint(50, 50));
        // Needed beside the comparison with 0 below, which an infinite distance would pass.
        EXPECT_TRUE(std::isfinite(d));
        EXPECT_GT(d, 0.0);
        const CKivRect bound = e->GetBound();
        EXPECT_TRUE(std::isfinite(bound.p1.x) && std::isfinite(bound.p2.y));
        // One window surrounds the whole dimension and the next lies well away from it, so the two
        // answers depend only on sound coordinates, not on how the pieces are laid out.
        EXPECT_EQ(e->IsInside(CKivRect(CKivPoint(-100, -100), CKivPoint(100, 100))), AREA_INSIDE);
        EXPECT_EQ(e->IsInside(CKivRect(CKivPoint(60, 60), CKivPoint(70, 70))), AREA_OUTSIDE);
    }
}

}  // namespace
