#pragma once

// A drawing with balloons in it, for the tests of the commands that change balloons: balloons
// written through the balloon record as the create command writes them, and read back the same
// way after the command ran.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine/KivLx.h"
#include "base/CKivLine.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivInst.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/frame/tests/KivPluginHarness.h"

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
};
