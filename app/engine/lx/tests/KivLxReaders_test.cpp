/*
 * Checks the LX_dbget_ readers, which hand a plug-in the values of stored elements, and the walk
 * through a drawing's elements. Tests mostly write elements with the LX_dbset_ calls, then change
 * scale, unit or origin and read back, so a reader that skipped the conversion would return bare
 * paper values. Many outputs are preset to values that cannot be the right answer, which makes an
 * untouched one visible. Points in lists are heap objects: Fill creates them and Take frees them.
 */
#include "app/engine/lx/KivLx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/tests/KivLxFixture.h"
#include "base/CKivAngle.h"
#include "base/CKivEllipse.h"
#include "base/CKivOval.h"
#include "base/CKivRect.h"
#include "base/CKivSize.h"
#include "model/elements/CKivObMark.h"
#include "model/elements/CKivObOle.h"

namespace {

// Elements are written through the plug-in writers at scale 1/1 with the origin at (0, 0), so
// their paper values are what the test gives; the drawing's frame is changed before reading.
class KivLxReadersTest : public KivLxFixture {
protected:
    void SetUp() override {
        KivLxFixture::SetUp();
        doc_->Paper.Scale = CKivScale(1, 1);
        doc_->Paper.Unit = 0;
        doc_->Grid.Origin = CKivPoint(0, 0);
    }
    CKivObject* WriteLine(const CKivPoint& a, const CKivPoint& b) {
        CKivLine line(a, b);
        return LX_dbset_line(doc_.get(), &line, 0);
    }
    // Puts heap copies into the list, because Take and the leader reader delete the entries they
    // find there.
    static void Fill(CKivVoidList& list, const std::vector<CKivPoint>& points) {
        for (const CKivPoint& p : points) list.AddTail(new CKivPoint(p));
    }
    // Takes the points out by value and deletes the objects, leaving the list empty for its next
    // use. It also serves just to clear a list, with the result ignored.
    static std::vector<CKivPoint> Take(CKivVoidList& list) {
        std::vector<CKivPoint> out;
        while (list.GetCount() > 0) {
            auto* p = static_cast<CKivPoint*>(list.RemoveHead());
            out.push_back(*p);
            delete p;
        }
        return out;
    }
};

TEST_F(KivLxReadersTest, GeometryIsReadInDrawingUnitsOfTheElementsDrawing) {
    // The writers take pattern, arrows and mark type from the drawing's style and not from their
    // arguments, so the style has to be set before each element is written.
    doc_->Style.LinePattern = 3;
    doc_->Style.ArrowType = CKivArrow(1, 2);
    CKivObject* line = WriteLine({0, 0}, {10, 0});
    CKivCircle c({10, 10}, 5);
    CKivObject* circle = LX_dbset_circle(doc_.get(), &c, 0);
    CKivPoint at(10, 10);
    doc_->Style.MarkType = 2;
    CKivObject* mark = LX_dbset_mark(doc_.get(), &at, 0);
    // From here on the stored paper values are read at 1/100, so the line's end at paper 10
    // becomes 10 x 100 = 1000 drawing units.
    doc_->Paper.Scale = CKivScale(1, 100);

    CKivLine read;
    int pattern = -1;
    CKivArrow ends;
    LX_dbget_line(line, &read, &pattern, &ends);
    EXPECT_EQ(read.p1, CKivPoint(0, 0));
    EXPECT_EQ(read.p2, CKivPoint(1000, 0));
    EXPECT_EQ(pattern, 3);
    EXPECT_EQ(ends.start, 1);
    EXPECT_EQ(ends.end, 2);

    // Points take the origin off, lengths do not.
    doc_->Grid.Origin = CKivPoint(10, 10);
    CKivCircle readCircle;
    // The centre lies at paper (10, 10), which is now the origin, and so reads as (0, 0). The
    // radius is only scaled, 5 x 100 = 500.
    LX_dbget_circle(circle, &readCircle, &pattern);
    EXPECT_EQ(readCircle.centre, CKivPoint(0, 0));
    EXPECT_DOUBLE_EQ(readCircle.radius, 500.0);
    CKivPoint position(-1, -1);
    int kind = -1;
    EXPECT_EQ(LX_dbget_mark(mark, &position, &kind), 2);
    EXPECT_EQ(position, CKivPoint(0, 0));
    EXPECT_EQ(kind, 2);

    doc_->Paper.Unit = 1;  // metres: a thousand times fewer drawing units
    // The line's end at paper (10, 0) now reads x = (10 - 10) / 10 = 0 and y = (0 - 10) / 10 = -1.
    LX_dbget_line(line, &read, &pattern, &ends);
    EXPECT_EQ(read.p2, CKivPoint(0, -1));  // (0 - 10) / (1/100 x 1000)
    EXPECT_EQ(LX_dbget_id(line), OB_LINE);
    EXPECT_EQ(LX_dbget_id(mark), OB_MARK);
}

TEST_F(KivLxReadersTest, ReaderOfAnotherKindOrNullLeavesTheOutputsAlone) {
    CKivObject* line = WriteLine({0, 0}, {10, 0});
    CKivCircle circle({1, 2}, 3);
    int pattern = 77;
    CKivPoint point(5, 5);
    CKivVoidList points;
    Fill(points, {{1, 1}});

    // A line handed to readers of other kinds, or null to the circle reader, must leave the preset
    // values as they are. The mark and leader readers also report the mismatch by returning -1.
    LX_dbget_circle(line, &circle, &pattern);
    LX_dbget_circle(nullptr, &circle, &pattern);
    EXPECT_EQ(LX_dbget_mark(line, &point, &pattern), -1);
    LX_dbget_spline(line, &points, &pattern, nullptr);
    // On a match this reader deletes what the list held, so it has to check the kind before it
    // clears anything. The point put in above must survive the call.
    EXPECT_EQ(LX_dbget_leader(line, &points, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, &pattern),
              -1);
    LX_dbget_compose(line, &points);
    EXPECT_EQ(circle.centre, CKivPoint(1, 2));
    EXPECT_EQ(pattern, 77);
    EXPECT_EQ(point, CKivPoint(5, 5));
    EXPECT_EQ(Take(points).size(), 1u);

    EXPECT_EQ(LX_dbget_id(nullptr), 0u);
    EXPECT_EQ(LX_dbget_layer(nullptr), -1);
    // Null still gives a text and not a null pointer, so the result can be dereferenced at once.
    EXPECT_EQ(*LX_dbget_tag(nullptr), "");
    EXPECT_EQ(*LX_dbget_tag(line), "tagLine");
    // Elements share the text of one tag: what a plug-in writes to the copy renames none of them.
    *LX_dbget_tag(line) = CKivStream("scribbled");
    EXPECT_EQ(*LX_dbget_tag(line), "tagLine");
    // Null out-arguments are skipped, the rest filled.
    CKivLine read;
    LX_dbget_line(line, &read, nullptr, nullptr);
    EXPECT_EQ(read.p2, CKivPoint(10, 0));
}

TEST_F(KivLxReadersTest, LeaderReplacesTheListAndSplineAppendsToIt) {
    CKivVoidList given;
    Fill(given, {{0, 0}, {10, 0}, {10, 10}});
    CKivAngle angle(30.0, 0);
    CKivPoint textPos(20, 20);
    CKivStream text("note");
    CKivObject* leader = LX_dbset_leader(doc_.get(), &given, &angle, 1, &textPos, &text, 0);
    CKivObject* spline = LX_dbset_spline(doc_.get(), &given, 0);
    // The given points are freed before anything is read, so both elements must hold copies of
    // their own by now.
    Take(given);
    doc_->Paper.Scale = CKivScale(1, 2);

    CKivVoidList list;
    Fill(list, {{7, 7}, {8, 8}});  // deleted by the leader reader
    CKivAngle readAngle;
    int deco = -1;
    CKivPoint readPos;
    CKivFont font;
    CKivStream readText;
    CKivSize style;
    // A gap of -1 shows whether the reader fills the style. The expected value is the one in the
    // drawing's own size settings.
    style.textGap = -1;
    int pattern = -1;
    EXPECT_EQ(LX_dbget_leader(leader, &list, &readAngle, &deco, &readPos, &font, &readText, &style,
                              &pattern),
              0);
    // (7, 7) and (8, 8) are gone, and the scale 1/2 doubles the written coordinates: (10, 10)
    // reads as (20, 20) and the text position (20, 20) as (40, 40). The angle is not scaled.
    EXPECT_EQ(Take(list), (std::vector<CKivPoint>{{0, 0}, {20, 0}, {20, 20}}));
    EXPECT_NEAR(readAngle.GetDeg(0), 30.0, 1e-9);
    EXPECT_EQ(deco, 1);
    EXPECT_EQ(readPos, CKivPoint(40, 40));
    EXPECT_EQ(readText, "note");
    EXPECT_EQ(style.textGap, doc_->Size.SizeStyle.textGap);
    EXPECT_EQ(pattern, 0);

    CKivVoidList held;
    Fill(held, {{7, 7}});
    // This reader keeps what the caller had, so (7, 7) stays in front of the three points of the
    // curve.
    LX_dbget_spline(spline, &held, &pattern, nullptr);
    EXPECT_EQ(Take(held), (std::vector<CKivPoint>{{7, 7}, {0, 0}, {20, 0}, {20, 20}}));
}

TEST_F(KivLxReadersTest, OleRectangleComesMinimumCornerFirst) {
    auto* ole = new CKivObOle(inst_.get(), doc_.get());
    CKivRect stored;  // corners the wrong way round, as a damaged file may give them
    stored.p1 = CKivPoint(10, 10);
    stored.p2 = CKivPoint(0, 0);
    ole->Set(stored, 0, "ole");
    ole->SetItemId(9);
    Show(ole);
    doc_->Paper.Scale = CKivScale(1, 10);
    doc_->Grid.Origin = CKivPoint(5, 5);
    CKivRect rect;
    int item = 0;
    // The corners are converted and put in order: paper (0, 0) gives (0 - 5) x 10 = -50 and paper
    // (10, 10) gives (10 - 5) x 10 = 50 on both axes.
    LX_dbget_ole(ole, &rect, &item);
    EXPECT_EQ(rect.p1, CKivPoint(-50, -50));
    EXPECT_EQ(rect.p2, CKivPoint(50, 50));
    EXPECT_EQ(item, 9);
}

TEST_F(KivLxReadersTest, DimensionReadsBackItsTextWithThePrefix) {
    doc_->Size.SizeNormal = "L=";
    CKivLine measured({0, 0}, {100, 0});
    CKivPoint pass(0, 10);
    CKivPoint textPos(50, 12);
    // The writer is given only the value, while the reader has to return the whole text, prefix
    // included.
    CKivStream value("100");
    CKivObject* size =
        LX_dbset_size_n(doc_.get(), 1, &measured, &pass, &textPos, &value, 1, 0, 0);
    ASSERT_NE(size, nullptr);
    doc_->Paper.Scale = CKivScale(1, 2);

    int kind = -1;
    CKivLine line;
    CKivPoint readPass;
    CKivPoint readPos;
    int centring = -1;
    CKivStream text;
    // At 1/2 the positions double, so the measured end 100 reads as 200. The text still says 100,
    // because it is the stored text and is not measured again from the line.
    LX_dbget_size_n(size, &kind, &line, &readPass, &readPos, nullptr, &centring, &text, nullptr);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(line.p2, CKivPoint(200, 0));
    EXPECT_EQ(readPass, CKivPoint(0, 20));
    EXPECT_EQ(readPos, CKivPoint(100, 24));
    EXPECT_EQ(centring, 0);
    EXPECT_EQ(text, "L=100");
}

TEST_F(KivLxReadersTest, IterationGivesLiveElementsInHistoryOrder) {
    CKivObject* a = WriteLine({0, 0}, {1, 0});
    CKivObject* b = WriteLine({0, 1}, {1, 1});
    LX_dbset_count(doc_.get());
    // Written and then deleted, so the walk below must pass over it.
    CKivObject* gone = WriteLine({0, 2}, {1, 2});
    CKivList<CKivObject*> one;
    one.AddTail(gone);
    ASSERT_NE(LX_dbset_delete_list(doc_.get(), &one), nullptr);
    CKivList<CKivObject*> pair;
    pair.AddTail(a);
    pair.AddTail(b);
    CKivObject* group = LX_dbset_compose(doc_.get(), &pair);
    LX_dbset_count(doc_.get());

    std::vector<CKivObject*> seen;
    // LX_get_next returns an element and moves position on, and null ends the loop. That works as
    // an end mark only because deleted elements are skipped inside the call and not returned as
    // null.
    CKivNode* position = LX_get_head(doc_.get());
    while (CKivObject* e = LX_get_next(doc_.get(), &position)) seen.push_back(e);
    // The members stay in the walk beside their group, and the group comes last because it was
    // made last.
    EXPECT_EQ(seen, (std::vector<CKivObject*>{a, b, group}));
    EXPECT_EQ(position, nullptr);
    EXPECT_EQ(LX_get_next(doc_.get(), &position), nullptr);

    CKivVoidList members;
    // The list receives the elements themselves and no copies, so the pointers can be compared and
    // the test has nothing to delete.
    LX_dbget_compose(group, &members);
    ASSERT_EQ(members.GetCount(), 2);
    EXPECT_EQ(members.GetHead(), a);
    EXPECT_EQ(members.GetTail(), b);

    // A closed drawing is not walked.
    EXPECT_EQ(LX_get_head(ClosedDocument()), nullptr);
    // This position is a real one of the open drawing, so the null result must come from the
    // closed handle and not from an empty position.
    position = doc_->HistoryHead();
    EXPECT_EQ(LX_get_next(ClosedDocument(), &position), nullptr);
}

}  // namespace
