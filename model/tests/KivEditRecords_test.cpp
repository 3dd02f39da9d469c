// The edit records: deletion, the four transforms and the dissolving of a group, each driven
// through the drawing's undo and redo steps.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "base/CKivAngle.h"
#include "model/elements/CKivObArc.h"
#include "model/elements/CKivObCircle.h"
#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObDelete.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObMagnify.h"
#include "model/elements/CKivObMirror.h"
#include "model/elements/CKivObMove.h"
#include "model/elements/CKivObResolve.h"
#include "model/elements/CKivObRoll.h"
#include "model/settings/CKivLayer.h"
#include "model/tests/KivSimpleElementTest.h"

namespace {

using kivsimple::ListOf;
using kivsimple::ExpectPoint;
using Objects = std::vector<CKivObject*>;

CKivLine Seg(double x1, double y1, double x2, double y2) {
    return CKivLine(CKivPoint(x1, y1), CKivPoint(x2, y2));
}

Objects Items(const CKivList<CKivObject*>& list) {
    Objects items;
    for (CKivNode* pos = list.GetHeadPosition(); pos != nullptr;) {
        items.push_back(list.GetNext(pos));
    }
    return items;
}

// What an undo or redo step asked the views to erase and to draw.
class RecordingView : public CKivStepView {
public:
    void Erase(const CKivList<CKivObject*>& objects) override { erased.push_back(Items(objects)); }
    void Draw(const CKivList<CKivObject*>& objects) override { drawn.push_back(Items(objects)); }
    std::vector<Objects> erased, drawn;
};

// A drawing holding a line on layer 0 and an arc with line ends on layer 1, made in a step of
// their own.
struct Drawing {
    explicit Drawing(CKivInst* inst) : inst(inst) {
        config.Layer.Get(1);
        line = new CKivObLine(inst, &config);
        line->Set(Seg(0, 0, 10, 0), 1, CKivArrow(1, 2), 0, "tagLine");
        arc = new CKivObArc(inst, &config);
        arc->Set(CKivArc(CKivCircle(CKivPoint(0, 0), 5), CKivAngle(0, 0), CKivAngle(90, 0)), 0,
                 CKivArrow(1, 1), 1, "tagArc");
        Show(line);
        Show(arc);
        Step();
    }

    void Show(CKivObject* element) {
        config.HistoryAdd(element);
        CKivList<CKivObject*> changed;
        config.DisplayAppend(element, changed);
    }
    void Step() { config.HistoryAdd(new CKivObject(inst, &config, OB_STEP)); }
    int Shown(const CKivObject* element) const {
        return config.Layer.GetAt(element->GetLayer())->IsDisplayed(element);
    }

    // Everything the edits change, as numbers: both definitions, what follows from them, whether
    // each element is alive and shown, and the bound of the display.
    std::vector<double> State() const {
        std::vector<double> row;
        const CKivLine& l = line->GetLine();
        const CKivArc& a = arc->GetArc();
        row.insert(row.end(), {l.p1.x, l.p1.y, l.p2.x, l.p2.y, a.circle.centre.x, a.circle.centre.y,
                               a.circle.radius, a.start.GetDeg(0), a.end.GetDeg(0)});
        for (const CKivObject* e : {static_cast<const CKivObject*>(line),
                                    static_cast<const CKivObject*>(arc)}) {
            const std::vector<double> derived = kivsimple::Derived(*e);
            row.insert(row.end(), derived.begin(), derived.end());
            row.push_back(e->IsAlive());
            row.push_back(Shown(e));
        }
        const CKivRect shown = config.DisplayObjectRect();
        row.insert(row.end(), {shown.p1.x, shown.p1.y, shown.p2.x, shown.p2.y});
        return row;
    }

    CKivInst* inst;
    CKivConfig config;
    CKivObLine* line;
    CKivObArc* arc;
};

void ExpectState(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-9) << "value " << i;
    }
}

class KivEditRecordsTest : public KivSimpleElementTest {
protected:
    void SetUp() override {
        KivSimpleElementTest::SetUp();
        d_ = std::make_unique<Drawing>(inst_.get());
        line_ = d_->line;
        arc_ = d_->arc;
    }
    void TearDown() override {
        d_.reset();
        KivSimpleElementTest::TearDown();
    }
    void Step() { d_->Step(); }
    int Shown(const CKivObject* element) const { return d_->Shown(element); }
    std::vector<double> State() const { return d_->State(); }
    CKivConfig& Config() { return d_->config; }

    std::unique_ptr<Drawing> d_;
    CKivObLine* line_ = nullptr;
    CKivObArc* arc_ = nullptr;
};

TEST_F(KivEditRecordsTest, UndoAndRedoRestoreGeometryAndDisplay) {
    const double c30 = std::sqrt(3.0) / 2.0;
    const struct {
        const char* name;
        CKivObject* (*make)(CKivInst*, CKivConfig*, const CKivList<CKivObject*>&);
        bool deletes;       // the record takes its members off display
        CKivLine lineAfter;  // the line once the record is set
    } cases[] = {
        {"delete",
         [](CKivInst* i, CKivConfig* c, const CKivList<CKivObject*>& m) -> CKivObject* {
             auto* r = new CKivObDelete(i, c);
             r->Set(m);
             return r;
         },
         true, Seg(0, 0, 10, 0)},
        {"move",
         [](CKivInst* i, CKivConfig* c, const CKivList<CKivObject*>& m) -> CKivObject* {
             auto* r = new CKivObMove(i, c);
             r->Set(m, CKivPoint(5, -1));
             return r;
         },
         false, Seg(5, -1, 15, -1)},
        {"magnify by (2, 4): undone by (0.5, 0.25)",
         [](CKivInst* i, CKivConfig* c, const CKivList<CKivObject*>& m) -> CKivObject* {
             auto* r = new CKivObMagnify(i, c);
             EXPECT_EQ(r->Set(m, CKivPoint(1, 1), CKivPoint(2, 4)), 1);
             return r;
         },
         false, Seg(-1, -3, 19, -3)},
        {"roll by 30: undone by -30",
         [](CKivInst* i, CKivConfig* c, const CKivList<CKivObject*>& m) -> CKivObject* {
             auto* r = new CKivObRoll(i, c);
             r->Set(m, CKivPoint(0, 0), CKivAngle(30, 0));
             return r;
         },
         false, Seg(0, 0, 10 * c30, 5)},
        {"mirror: undone by itself",
         [](CKivInst* i, CKivConfig* c, const CKivList<CKivObject*>& m) -> CKivObject* {
             auto* r = new CKivObMirror(i, c);
             EXPECT_EQ(r->Set(m, Seg(1, 0, 1, 1)), 1);
             return r;
         },
         false, Seg(2, 0, -8, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(inst_.get());  // a drawing of its own for each record
        const std::vector<double> before = d.State();
        CKivObject* record = c.make(inst_.get(), &d.config, ListOf({d.line, d.arc}));
        if (c.deletes) {
            // As the program deletes: the record first, then the elements leave the display.
            CKivList<CKivObject*> changed;
            d.config.DisplayRemove(d.line, changed);
            d.config.DisplayRemove(d.arc, changed);
        }
        d.config.HistoryAdd(record);
        d.Step();
        EXPECT_EQ(record->GetLayer(), -1);
        EXPECT_EQ(record->Distance(CKivPoint(0, 0)), -1.0);
        EXPECT_STREQ(record->GetName(), "OBJECT");
        EXPECT_EQ(Items(record->GetMember()), (Objects{d.line, d.arc}));
        ExpectPoint(d.line->GetLine().p1, c.lineAfter.p1.x, c.lineAfter.p1.y);
        ExpectPoint(d.line->GetLine().p2, c.lineAfter.p2.x, c.lineAfter.p2.y);
        EXPECT_EQ(d.line->IsAlive(), !c.deletes);
        const std::vector<double> after = d.State();
        const std::vector<Objects> both{{d.line, d.arc}}, none;

        // Twice round, so that an inverse that does not quite undo would show.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            CKivList<CKivObject*> undone, redone;
            RecordingView undo, redo;
            ASSERT_EQ(d.config.UndoStep(&undo, undone), 1);
            EXPECT_EQ(Items(undone), Objects{record});
            ExpectState(d.State(), before);
            EXPECT_EQ(undo.erased, c.deletes ? none : both);
            EXPECT_EQ(undo.drawn, both);

            ASSERT_EQ(d.config.RedoStep(&redo, redone), 1);
            EXPECT_EQ(Items(redone), Objects{record});
            ExpectState(d.State(), after);
            EXPECT_EQ(redo.erased, both);
            EXPECT_EQ(redo.drawn, c.deletes ? none : both);
        }
    }
}

// Refused: factors that leave nothing to draw, and a negative factor with one of another size
// while an arc is among the elements (a turned-over oval is no arc).
TEST_F(KivEditRecordsTest, MagnifyRefusesFactorsThatCannotBeDrawn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const CKivPoint refused[] = {{0, 1}, {1, 0}, {nan, 1}, {1, inf}, {-1, 2}, {3, -1}};
    const std::vector<double> before = State();
    for (const CKivPoint& f : refused) {
        SCOPED_TRACE(testing::Message() << f.x << "," << f.y);
        CKivObMagnify record(inst_.get(), &Config());
        EXPECT_EQ(record.Set(ListOf({line_, arc_}), CKivPoint(0, 0), f), 0);
        EXPECT_EQ(record.GetMember().GetCount(), 0);
        ExpectState(State(), before);
    }
    // A negative factor is a reflection; of equal sizes it mirrors and scales the arc, and
    // unequal sizes are a line's own business.
    CKivObMagnify flip(inst_.get(), &Config());
    EXPECT_EQ(flip.Set(ListOf({line_}), CKivPoint(0, 0), CKivPoint(-1, 2)), 1);
    ExpectPoint(line_->GetLine().p2, -10, 0);
    CKivObMagnify mirror(inst_.get(), &Config());
    const double radius = arc_->GetArc().circle.radius;
    EXPECT_EQ(mirror.Set(ListOf({arc_}), CKivPoint(0, 0), CKivPoint(-2, 2)), 1);
    EXPECT_DOUBLE_EQ(arc_->GetArc().circle.radius, 2 * radius);
    // However small, a factor is undone by putting the former definition back.
    CKivObMagnify tiny(inst_.get(), &Config());
    EXPECT_EQ(tiny.Set(ListOf({line_}), CKivPoint(0, 0), CKivPoint(1e-9, 1e-9)), 1);
    EXPECT_NEAR(line_->GetLine().p2.x, -10e-9, 1e-20);
}

TEST_F(KivEditRecordsTest, MagnifyUndoPutsCirclesInGroupsBackExactly) {
    // Scaling by (2, 4) takes a radius times 3; scaling that by (0.5, 0.25) would give 1.125
    // times the radius, and each undo and redo would grow it again.
    auto* circle = new CKivObCircle(inst_.get(), &Config());
    circle->Set(CKivCircle(CKivPoint(3, 3), 2), 0, 0, "");
    d_->Show(circle);
    auto* group = new CKivObCompose(inst_.get(), &Config());
    group->Set(ListOf({circle, line_}), "tagCompose");
    Config().HistoryAdd(group);
    Step();
    const CKivRect grouped = group->GetBound();
    const std::vector<double> before = State();

    // The arc is named twice, as a selection may name it: it is scaled twice and restored once.
    auto* record = new CKivObMagnify(inst_.get(), &Config());
    ASSERT_EQ(record->Set(ListOf({group, arc_, arc_}), CKivPoint(1, 1), CKivPoint(2, 4)), 1);
    Config().HistoryAdd(record);
    Step();
    EXPECT_DOUBLE_EQ(circle->GetCircle().radius, 6.0);
    EXPECT_DOUBLE_EQ(arc_->GetArc().circle.radius, 45.0);
    const std::vector<double> after = State();
    // What the program changes meanwhile is not taken back.
    circle->SetTag("renamed");

    CKivList<CKivObject*> undone, redone;
    for (int round = 0; round < 2; ++round) {
        Config().UndoStep(nullptr, undone);
        ExpectState(State(), before);
        EXPECT_DOUBLE_EQ(circle->GetCircle().radius, 2.0);
        EXPECT_EQ(group->GetBound(), grouped);
        EXPECT_EQ(circle->GetTag(), "renamed");
        Config().RedoStep(nullptr, redone);
        ExpectState(State(), after);
        EXPECT_DOUBLE_EQ(circle->GetCircle().radius, 6.0);
    }
}

TEST_F(KivEditRecordsTest, MirrorRefusesAnAxisWithoutDirection) {
    const std::vector<double> before = State();
    CKivObMirror record(inst_.get(), &Config());
    EXPECT_EQ(record.Set(ListOf({line_, arc_}), Seg(3, 3, 3, 3)), 0);
    EXPECT_EQ(record.GetMember().GetCount(), 0);
    ExpectState(State(), before);
}

TEST_F(KivEditRecordsTest, DeletingAGroupMarksEveryMemberAndUndoShowsThemAgain) {
    auto* group = new CKivObCompose(inst_.get(), &Config());
    group->Set(ListOf({line_, arc_}), "tagCompose");
    Config().HistoryAdd(group);
    Step();
    auto* record = new CKivObDelete(inst_.get(), &Config());
    record->Set(ListOf({group}));
    CKivList<CKivObject*> changed;
    Config().DisplayRemove(group, changed);
    EXPECT_EQ(Items(changed), (Objects{line_, arc_}));
    Config().HistoryAdd(record);
    Step();
    for (const CKivObject* o : {static_cast<CKivObject*>(group), static_cast<CKivObject*>(line_),
                                static_cast<CKivObject*>(arc_)}) {
        EXPECT_EQ(o->GetDelete(), record);
    }

    CKivList<CKivObject*> undone, redone;
    RecordingView view;
    Config().UndoStep(&view, undone);
    EXPECT_TRUE(group->IsAlive());
    EXPECT_TRUE(line_->IsAlive());
    EXPECT_TRUE(arc_->IsAlive());
    EXPECT_EQ(view.drawn, (std::vector<Objects>{{line_, arc_}}));
    EXPECT_TRUE(Shown(line_));
    Config().RedoStep(nullptr, redone);
    EXPECT_EQ(arc_->GetDelete(), record);
    EXPECT_FALSE(Shown(arc_));
}

TEST_F(KivEditRecordsTest, ResolveDissolvesTheGroupAndUndoRebuildsIt) {
    auto* group = new CKivObCompose(inst_.get(), &Config());
    group->Set(ListOf({line_, arc_}), "tagCompose");
    Config().HistoryAdd(group);
    Step();
    const CKivRect grouped = group->GetBound();

    auto* record = new CKivObResolve(inst_.get(), &Config());
    ASSERT_EQ(record->Set(group), 1);
    Config().HistoryAdd(record);
    Step();
    auto expectDissolved = [&] {
        EXPECT_EQ(record->GetGroup(), group);
        EXPECT_EQ(Items(record->GetMember()), (Objects{line_, arc_}));
        EXPECT_EQ(group->GetMember().GetCount(), 0);
        EXPECT_TRUE(group->GetBound().IsNull());
        EXPECT_EQ(group->GetDelete(), record);
        EXPECT_EQ(line_->GetOwner(), nullptr);
        EXPECT_EQ(arc_->GetOwner(), nullptr);
        EXPECT_TRUE(line_->IsAlive());
        EXPECT_EQ(group->GetTag(), "tagCompose");
    };
    expectDissolved();

    CKivList<CKivObject*> undone, redone;
    RecordingView view;
    Config().UndoStep(&view, undone);
    EXPECT_EQ(Items(group->GetMember()), (Objects{line_, arc_}));
    EXPECT_EQ(line_->GetOwner(), group);
    EXPECT_EQ(group->GetDelete(), nullptr);
    EXPECT_EQ(group->GetBound(), grouped);
    Config().RedoStep(&view, redone);
    expectDissolved();
    // The members are shown throughout: nothing is erased or drawn.
    EXPECT_TRUE(view.erased.empty());
    EXPECT_TRUE(view.drawn.empty());
    EXPECT_TRUE(Shown(line_));
    EXPECT_TRUE(Shown(arc_));
}

TEST_F(KivEditRecordsTest, ResolveRefusesWhatIsNoLiveGroup) {
    CKivObResolve record(inst_.get(), &Config());
    EXPECT_EQ(record.Set(nullptr), 0);
    EXPECT_EQ(record.Set(line_), 0);

    CKivObCompose group(inst_.get(), &Config());
    group.Set(ListOf({line_}), "");
    CKivObject deleter(inst_.get(), &Config(), OB_DELETE);
    group.SetDelete(&deleter);
    EXPECT_EQ(record.Set(&group), 0);
    EXPECT_EQ(Items(group.GetMember()), Objects{line_});
    EXPECT_EQ(line_->GetOwner(), &group);
    EXPECT_EQ(record.GetGroup(), nullptr);
    line_->SetOwner(nullptr);
    line_->SetDelete(nullptr);
}

}  // namespace
