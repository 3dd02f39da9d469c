// Input acquisition per input kind and input event, on a real document through recording
// doubles of the view and the dialogs.
#include "app/engine/command/CKivInputHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/engine/command/KivPluginProtocol.h"
#include "app/engine/tests/KivDocFixture.h"
#include "app/engine/tests/KivEngineTestKit.h"

namespace {

constexpr double kKept = -9.0;  // what an earlier input left in a field

class CKivInputHandlerTest : public KivDocFixture {
protected:
    void SetUp() override {
        KivDocFixture::SetUp();
        inst_->Mode.Point = 3;  // free point: every click is taken where it is
        doc_->Paper.Scale = CKivScale(1, 50);
        view1_ = std::make_unique<KivEngineTestView>(*inst_, *doc_);
        handler_ = std::make_unique<CKivInputHandler>(&rd_, &ev_, &rq_, *inst_, host_);
        ev_.result = 99;
        ev_.rawPoint = CKivPoint(kKept, kKept);
        ev_.value = ev_.rawValue = kKept;
    }
    void TearDown() override {
        handler_.reset();
        view2_.reset();
        doc2_.reset();
        view1_.reset();
        KivDocFixture::TearDown();
    }
    int Send(int kind, int event, const CKivPoint& p, CKivDoc* doc = nullptr,
             KivEngineTestView* view = nullptr) {
        rq_.kind = kind;
        return handler_->Dispatch(doc ? *doc : *doc_, view ? *view : *view1_, p, event);
    }
    void OpenSecondDocument() {
        doc2_ = std::make_unique<CKivDoc>(*inst_);
        doc2_->Layer.RemoveAll();
        doc2_->Layer.Append();
        view2_ = std::make_unique<KivEngineTestView>(*inst_, *doc2_);
    }

    CommandRequest rq_;
    EventData ev_;
    RubberData rd_;
    KivRecordingEngineHost host_;
    std::unique_ptr<KivEngineTestView> view1_;
    std::unique_ptr<CKivInputHandler> handler_;
    std::unique_ptr<CKivDoc> doc2_;
    std::unique_ptr<KivEngineTestView> view2_;
};

enum Fields { kNone = 0, kDoc = 1, kRawPoint = 2, kTyped = 4, kLength = 8, kAngle = 16,
              kElement = 32, kText = 64 };

struct Case {
    int kind, event;
    int completes, result;  // result 99: not written
    int fields;             // what was written
    bool referenceMoves;
    int beeps;
    int dialogEnd = 1;
    bool ok = true;         // the kind's dialog confirmed
    bool onLine = false;    // clicked on the line element
};

const Case kCases[] = {
    // Point: a click moves the reference point; Enter and Escape leave the point fields.
    {1, IE_PRESS, 1, ER_ACCEPT, kDoc | kRawPoint, true, 0},
    {1, IE_KEY_INPUT, 1, ER_ACCEPT, kDoc | kRawPoint | kTyped, true, 0},
    {1, IE_KEY_INPUT, 0, 99, kNone, false, 0, 1, false},
    {1, IE_ENTER, 1, ER_ALTERNATE, kNone, false, 0},
    {1, IE_ESCAPE, 1, ER_CANCEL, kNone, false, 0},
    {1, IE_MOVE, 0, 99, kNone, false, 0},
    {1, IE_RELEASE, 0, 99, kNone, false, 0},
    // Mouse: as Point, but the reference point stays.
    {11, IE_PRESS, 1, ER_ACCEPT, kDoc | kRawPoint, false, 0},
    {11, IE_KEY_INPUT, 1, ER_ACCEPT, kDoc | kRawPoint | kTyped, false, 0},
    {11, IE_ENTER, 1, ER_ALTERNATE, kNone, false, 0},
    // Length: a click gives the distance from the reference point as ER_ALTERNATE.
    {2, IE_PRESS, 1, ER_ALTERNATE, kDoc | kRawPoint | kLength, false, 0},
    {2, IE_KEY_INPUT, 1, ER_ACCEPT, kDoc | kLength | kTyped, false, 0},
    {2, IE_ESCAPE, 1, ER_CANCEL, kNone, false, 0},
    {2, IE_ENTER, 0, 99, kNone, false, 0},
    // Angle: the angle from the reference point; the point fields stay.
    {3, IE_PRESS, 1, ER_ACCEPT, kDoc | kAngle, false, 0},
    {3, IE_KEY_INPUT, 1, ER_ACCEPT, kDoc | kAngle | kTyped, false, 0},
    {3, IE_ENTER, 0, 99, kNone, false, 0},
    // Element: only a pick completes; a miss beeps.
    {4, IE_PRESS, 1, ER_ACCEPT, kDoc | kRawPoint | kElement, false, 0, 1, true, true},
    {4, IE_PRESS, 0, 99, kNone, false, 1},
    {4, IE_ESCAPE, 1, ER_CANCEL, kNone, false, 0},
    {4, IE_ENTER, 0, 99, kNone, false, 0},
    {4, IE_KEY_INPUT, 0, 99, kNone, false, 0},
    // Text: the sheet on key input; Cancel keeps the request open without a beep.
    {6, IE_KEY_INPUT, 1, ER_ACCEPT, kDoc | kText, false, 0},
    {6, IE_KEY_INPUT, 0, 99, kNone, false, 0, 1, false},
    {6, IE_PRESS, 0, 99, kNone, false, 1},
    {6, IE_ENTER, 0, 99, kNone, false, 0},
    {6, IE_ESCAPE, 1, ER_CANCEL, kNone, false, 0},
    // Document, YesNo, Dialog: no point, always the document.
    {7, IE_PRESS, 1, ER_ACCEPT, kDoc, false, 0},
    {7, IE_ESCAPE, 1, ER_CANCEL, kDoc, false, 0},
    {9, IE_PRESS, 1, ER_ACCEPT, kDoc, false, 0},
    {9, IE_ENTER, 1, ER_REJECT, kDoc, false, 0},
    {9, IE_KEY_INPUT, 1, ER_REJECT, kDoc, false, 0, 2},
    {9, IE_KEY_INPUT, 1, ER_CANCEL, kDoc, false, 0, 0},
    {9, IE_ESCAPE, 1, ER_CANCEL, kDoc, false, 0},
    {10, IE_KEY_INPUT, 1, ER_ACCEPT, kDoc, false, 0, 1},
    {10, IE_KEY_INPUT, 0, 99, kNone, false, 0, 2},   // Cancel: not delivered
    {10, IE_KEY_INPUT, 1, ER_CANCEL, kDoc, false, 0, 0},   // the button with id 3
    {10, IE_KEY_INPUT, 1, -1, kDoc, false, 0, -1},  // no such template
    {10, IE_ESCAPE, 1, ER_CANCEL, kDoc, false, 0},
    {10, IE_PRESS, 0, 99, kNone, false, 0},
    // Figure, Non and unknown kinds never complete, not even by Escape.
    {8, IE_ESCAPE, 0, 99, kNone, false, 0},
    {8, IE_PRESS, 0, 99, kNone, false, 0},
    {0, IE_ESCAPE, 0, 99, kNone, false, 0},
    {12, IE_ESCAPE, 0, 99, kNone, false, 0},
};

TEST_F(CKivInputHandlerTest, CompletesAndWritesPerKindAndEvent) {
    CKivObLine* line = Line({0, 20}, {40, 20}, "L");
    const CKivPoint empty(10, 10);
    const CKivPoint onLine(10, 20);
    const CKivPoint origin(1, 1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " event " << c.event
                                        << " end " << c.dialogEnd << " ok " << c.ok);
        doc_->SetReferencePoint(origin);
        ev_ = EventData();
        ev_.result = 99;
        ev_.rawPoint = CKivPoint(kKept, kKept);
        ev_.value = ev_.rawValue = kKept;
        ev_.angle = CKivAngle(kKept, 0);
        host_.beeps = 0;
        host_.dialogEnd = c.dialogEnd;
        host_.ok = c.ok;
        const CKivPoint p = c.onLine ? onLine : empty;

        EXPECT_EQ(Send(c.kind, c.event, p), c.completes);
        EXPECT_EQ(ev_.result, c.result);
        EXPECT_EQ(ev_.document, (c.fields & kDoc) ? doc_.get() : nullptr);
        EXPECT_EQ(host_.beeps, c.beeps);

        const CKivPoint wantPoint = (c.fields & kTyped) ? host_.typedPoint : p;
        if (c.fields & kRawPoint) {
            EXPECT_DOUBLE_EQ(ev_.rawPoint.x, wantPoint.x);
            EXPECT_DOUBLE_EQ(ev_.rawPoint.y, wantPoint.y);
        } else {
            EXPECT_EQ(ev_.rawPoint.x, kKept);
        }
        const CKivPoint reference = doc_->GetReferencePoint();
        EXPECT_EQ(reference == (c.referenceMoves ? wantPoint : origin), 1);

        if (c.fields & kLength) {
            if (c.fields & kTyped) {
                EXPECT_DOUBLE_EQ(ev_.value, host_.typedValue);
                EXPECT_DOUBLE_EQ(ev_.rawValue, doc_->ChangeDouble('P', host_.typedValue));
            } else {
                EXPECT_DOUBLE_EQ(ev_.rawValue, origin.Distance(p));
                EXPECT_DOUBLE_EQ(ev_.value, doc_->ChangeDouble('R', ev_.rawValue));
            }
        } else {
            EXPECT_EQ(ev_.value, kKept);
            EXPECT_EQ(ev_.rawValue, kKept);
        }
        const double wantDeg = (c.fields & kTyped) ? 30.0 : 45.0;  // (1,1) to (10,10)
        if (c.fields & kAngle) EXPECT_NEAR(ev_.angle.GetDeg(0), wantDeg, 1e-9);
        else EXPECT_NEAR(ev_.angle.GetDeg(0), kKept, 1e-9);
        EXPECT_EQ(ev_.element, (c.fields & kElement) ? line : nullptr);
        EXPECT_EQ(ev_.text.Str(), (c.fields & kText) ? "typed" : "");
    }
}

TEST_F(CKivInputHandlerTest, MovesFeedTheRubberRecord) {
    doc_->SetReferencePoint({0, 0});
    Send(2, IE_MOVE, {3, 4});
    EXPECT_DOUBLE_EQ(rd_.rawDistance, 5.0);
    EXPECT_DOUBLE_EQ(rd_.rawCursor.x, 3.0);
    Send(3, IE_MOVE, {0, 2});
    EXPECT_NEAR(rd_.angle.GetDeg(0), 90.0, 1e-9);
    Send(1, IE_MOVE, {7, 8});
    EXPECT_DOUBLE_EQ(rd_.rawCursor.y, 8.0);
}

TEST_F(CKivInputHandlerTest, GuidesConstrainUnlessTheRequestAsksForAFreePoint) {
    inst_->Mode.Point = 1;  // end points only, and there are none
    inst_->Mode.Unfind = 0;
    doc_->SetReferencePoint({0, 0});
    view1_->guides.SetGuideMode(view1_->renderer, KIV_GUIDE_ORTHOGONAL);
    // Without the flag the point is constrained along the farther axis and delivered.
    EXPECT_EQ(Send(1, IE_PRESS, {10, 2}), 1);
    EXPECT_DOUBLE_EQ(ev_.rawPoint.x, 10.0);
    EXPECT_DOUBLE_EQ(ev_.rawPoint.y, 0.0);
    // With it the snap mode decides, and it finds nothing.
    doc_->SetReferencePoint({0, 0});
    rq_.flags = RQ_FREE_POINT;
    EXPECT_EQ(Send(1, IE_PRESS, {10, 2}), 0);
    EXPECT_EQ(host_.beeps, 1);
    // The cursor is never snapped: free, it stays where it is.
    Send(1, IE_MOVE, {10, 2});
    EXPECT_DOUBLE_EQ(rd_.rawCursor.y, 2.0);
}

TEST_F(CKivInputHandlerTest, LengthDialogOffersTheDefaultOnlyWhenAsked) {
    rq_.defaultValue = 42.0;
    Send(2, IE_KEY_INPUT, {});
    EXPECT_EQ(host_.offeredValue, 0.0);
    rq_.flags = RQ_DEFAULT_VALUE;
    Send(2, IE_KEY_INPUT, {});
    EXPECT_EQ(host_.offeredValue, 42.0);
}

TEST_F(CKivInputHandlerTest, ElementPickDeliversTheOutermostGroup) {
    CKivList<CKivObject*> inner;
    inner.AddTail(Line({0, 0}, {10, 0}, "a", 0, false));
    CKivObCompose* innerGroup = new CKivObCompose(inst_.get(), doc_.get());
    innerGroup->Set(inner, "inner");
    doc_->HistoryAdd(innerGroup);
    CKivList<CKivObject*> outer;
    outer.AddTail(innerGroup);
    CKivObCompose* outerGroup = Group(outer, "outer");
    EXPECT_EQ(Send(4, IE_PRESS, {5, 0}), 1);
    EXPECT_EQ(ev_.element, outerGroup);
    // The request's mask filters: lines are type 0x2, circles 0x4.
    rq_.filterMask = 0x4;
    EXPECT_EQ(Send(4, IE_PRESS, {5, 0}), 0);
    EXPECT_EQ(host_.beeps, 1);
}

TEST_F(CKivInputHandlerTest, SelectTogglesMembersAndKeepsToOneDocument) {
    CKivList<CKivObject*> members;
    CKivObLine* a = Line({0, 0}, {10, 0}, "a", 0, false);
    CKivObLine* b = Line({0, 5}, {10, 5}, "b", 0, false);
    members.AddTail(a);
    members.AddTail(b);
    Group(members, "g");
    Line({0, 30}, {10, 30}, "c");
    const auto click = [&](const CKivPoint& p, CKivDoc* doc = nullptr,
                           KivEngineTestView* view = nullptr) {
        Send(5, IE_PRESS, p, doc, view);
        return Send(5, IE_RELEASE, p, doc, view);
    };
    // One click on a member selects every member, never the group.
    EXPECT_EQ(click({5, 0}), 0);
    EXPECT_EQ(TagsOf(doc_->GetSelectionList()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ev_.document, doc_.get());
    // Clicking it again with the switch at select changes nothing: a beep.
    click({5, 0});
    EXPECT_EQ(host_.beeps, 1);
    // A window that catches nothing beeps.
    Send(5, IE_PRESS, {100, 100});
    Send(5, IE_RELEASE, {110, 110});
    EXPECT_EQ(host_.beeps, 2);
    // A window adds what it catches.
    Send(5, IE_PRESS, {-1, 29});
    Send(5, IE_RELEASE, {11, 31});
    EXPECT_EQ(doc_->GetSelectionList().GetCount(), 3);

    // Clicks in another document are refused while this one has a selection ...
    OpenSecondDocument();
    auto* other = new CKivObLine(inst_.get(), doc2_.get());
    other->Set(CKivLine({0, 0}, {10, 0}), 0, CKivArrow(), 0, "o");
    doc2_->HistoryAdd(other);
    CKivList<CKivObject*> shown;
    doc2_->DisplayAppend(other, shown);
    click({5, 0}, doc2_.get(), view2_.get());
    EXPECT_EQ(host_.beeps, 3);
    EXPECT_EQ(doc2_->GetSelectionList().GetCount(), 0);
    // ... and accepted again once its last element is deselected.
    inst_->Mode.Select = 1;
    click({5, 0});
    click({5, 30});
    EXPECT_EQ(doc_->GetSelectionList().GetCount(), 0);
    EXPECT_EQ(ev_.document, nullptr);
    inst_->Mode.Select = 0;
    click({5, 0}, doc2_.get(), view2_.get());
    EXPECT_EQ(doc2_->GetSelectionList().GetCount(), 1);
    EXPECT_EQ(host_.beeps, 3);

    // Enter and Escape deliver the count of the document's selection.
    EXPECT_EQ(Send(5, IE_ENTER, {}, doc2_.get(), view2_.get()), 1);
    EXPECT_EQ(ev_.result, ER_ACCEPT);
    EXPECT_EQ(ev_.selectionCount, 1);
    EXPECT_EQ(Send(5, IE_ESCAPE, {}), 1);
    EXPECT_EQ(ev_.result, ER_CANCEL);
    EXPECT_EQ(ev_.document, doc_.get());
    EXPECT_EQ(ev_.selectionCount, 0);
}

TEST_F(CKivInputHandlerTest, TextSheetTakesThePickedStyleAndCancelRestoresIt) {
    CKivObText* text = Text({0, 0}, "t");
    CKivFont kept = doc_->Text.TextFont;
    kept.height = 1.0;
    doc_->Text.TextFont = kept;
    CKivFont picked = text->GetFont();
    ASSERT_NE(picked.height, kept.height);

    host_.ok = false;
    EXPECT_EQ(Send(6, IE_PRESS, {0.5, 0.5}), 0);
    EXPECT_EQ(host_.offeredText, "A");
    EXPECT_EQ(host_.offeredFont.height, picked.height);  // the sheet saw the picked style
    EXPECT_EQ(doc_->Text.TextFont.height, kept.height);  // Cancel put it back
    EXPECT_EQ(host_.beeps, 0);

    // Key input offers the request's text and, when asked, its style.
    host_.ok = true;
    rq_.defaultText = "dflt";
    rq_.textStyle.height = 7.0;
    rq_.flags = RQ_TEXT_FONT;
    EXPECT_EQ(Send(6, IE_KEY_INPUT, {}), 1);
    EXPECT_EQ(host_.offeredText, "dflt");
    EXPECT_EQ(doc_->Text.TextFont.height, 7.0);  // OK keeps what the sheet left
    EXPECT_EQ(ev_.text.Str(), "typed");
}

}  // namespace
