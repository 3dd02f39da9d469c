#pragma once

// A drawing with balloons in it, for the tests of the commands that change balloons: balloons
// written through the balloon record as the create command writes them, and read back the same
// way after the command ran.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/tests/KivPluginHarness.h"

// A balloon of each kind, for the fixture's PutBalloon: a rebar balloon with a leader and an
// arrowhead, one with the underline only, and a fabrication balloon.
struct BalloonKind {
    const char* what;
    std::vector<CKivPoint> points;
    int arrowed;
    std::int32_t total;
};
inline const BalloonKind kBalloonKinds[] = {
    {"rebar with a leader", {{0, 0}, {20, 20}, {40, 20}}, 1, 0},
    {"rebar, underline only", {{20, 20}}, 0, 0},
    {"fabrication", {{20, 20}}, 0, 4500},
};

class BalloonPluginTest : public KivPluginHarness {
protected:
    void SetUp() override {
        KivPluginHarness::SetUp();
        ClickExactly();
    }

    // A balloon "A1", 3 bars D13, with the leader, arrowheads and direction given; a total
    // length above 0 makes a fabrication balloon of its first point. One undo step.
    CKivObject* PutBalloon(const std::vector<CKivPoint>& points, int arrowed, double direction,
                           std::int32_t totalLength = 0) {
        CRebarBalloon b;
        std::strcpy(b.symbol, "A");
        std::strcpy(b.subscript, "1");
        b.count = 3;
        b.barKind = 113;
        b.totalLength = totalLength;
        b.shapeNumber = totalLength > 0 ? 7 : 0;
        b.points = points;
        b.arrowedCount = arrowed;
        b.direction = CKivAngle(direction, 0);
        return Put(b.Create(&Doc(), 0));
    }
    CKivObject* PutLine(const CKivPoint& a, const CKivPoint& b) {
        CKivLine line(a, b);
        return Put(LX_dbset_line(&Doc(), &line, 0));
    }

    // The live groups of the drawing.
    std::vector<CKivObject*> Groups() {
        std::vector<CKivObject*> out;
        for (const CKivObject* e : Elements(OB_COMPOSE))
            out.push_back(const_cast<CKivObject*>(e));
        return out;
    }
    // The one balloon of the drawing, read back; its kind in kind.
    CRebarBalloon Balloon(int* kind = nullptr) {
        CRebarBalloon b;
        const std::vector<CKivObject*> groups = Groups();
        EXPECT_EQ(groups.size(), 1u);
        const int k = groups.empty() ? 0 : b.Load(groups.front(), &Doc());
        if (kind != nullptr) *kind = k;
        return b;
    }
    void ExpectPoints(const CRebarBalloon& b, const std::vector<CKivPoint>& want) {
        ASSERT_EQ(b.points.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_POINT_NEAR(b.points[i], want[i], 1e-7);
        }
    }
    int Selected() { return Doc().GetSelectionList().GetCount(); }
    // A click on the rim of the balloon's circle, which every kind has.
    void PickBalloon() {
        const CKivCircle mark = Circles().front();
        ClickAt(mark.centre + CKivPoint(mark.radius, 0));
    }

    // Where the one balloon of the drawing lies: its members' points in member order, with the
    // circle's radius and the texts' angles (degrees) as points of their own.
    std::vector<CKivPoint> Place() {
        std::vector<CKivPoint> out;
        const std::vector<CKivObject*> groups = Groups();
        EXPECT_EQ(groups.size(), 1u);
        if (groups.empty()) return out;
        CKivVoidList members;
        LX_dbget_compose(groups.front(), &members);
        for (CKivNode* p = members.GetHeadPosition(); p != nullptr;) {
            auto* m = static_cast<CKivObject*>(members.GetNext(p));
            switch (LX_dbget_id(m)) {
            case OB_CIRCLE: {
                CKivCircle c;
                LX_dbget_circle(m, &c, nullptr);
                out.insert(out.end(), {c.centre, CKivPoint(c.radius, 0)});
                break;
            }
            case OB_TEXT: {
                CKivPoint at;
                CKivFont font;
                CKivStream text;
                LX_dbget_text(m, &at, &font, &text);
                out.insert(out.end(), {at, CKivPoint(font.angle.GetDeg(0), 0)});
                break;
            }
            case OB_LINE: {
                CKivLine line;
                LX_dbget_line(m, &line, nullptr, nullptr);
                out.insert(out.end(), {line.p1, line.p2});
                break;
            }
            default:
                ADD_FAILURE() << "a member that is no part of a balloon";
            }
        }
        return out;
    }
    void ExpectPlace(const std::vector<CKivPoint>& want) {
        const std::vector<CKivPoint> got = Place();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_POINT_NEAR(got[i], want[i], 1e-9);
        }
    }
};
