#include "model/elements/CKivDrawAtom.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivFont.h"
#include "base/CKivLine.h"
#include "base/CKivRect.h"
#include "base/CKivStream.h"

namespace {

// Every constructor sets its kind, and each getter answers only for the kinds that carry its
// value, so a renderer can never read a pointer as the wrong type.
TEST(CKivDrawAtom, KindFollowsTheConstructorAndGettersFollowTheKind) {
    CKivLine line;
    CKivArrow arrow(1, 2);
    CKivPoint size(2.0, 0.5), position(3, 4);
    CKivCircle circle;
    CKivArc arc;
    CKivStream text("abc");
    CKivFont font;
    std::int32_t mark = 3;
    CKivRect box;
    auto* item = reinterpret_cast<const CKivOleItem*>(&mark);  // an address the model passes on

    const CKivDrawAtom atoms[] = {
        CKivDrawAtom(&line),
        CKivDrawAtom(&line, &arrow, &size),
        CKivDrawAtom(&circle),
        CKivDrawAtom(&arc),
        CKivDrawAtom(&position, &text, &font),
        CKivDrawAtom(&position, &mark),
        CKivDrawAtom(item, &box),
        CKivDrawAtom(&box),
    };
    for (int kind = DRAW_LINE; kind <= DRAW_RECT; ++kind) {
        SCOPED_TRACE(kind);
        const CKivDrawAtom& a = atoms[kind];
        EXPECT_EQ(a.GetKind(), kind);
        EXPECT_EQ(a.GetLine(), kind == DRAW_LINE || kind == DRAW_ARROW ? &line : nullptr);
        EXPECT_EQ(a.GetArrow(), kind == DRAW_ARROW ? &arrow : nullptr);
        EXPECT_EQ(a.GetArrowSize(), kind == DRAW_ARROW ? &size : nullptr);
        EXPECT_EQ(a.GetCircle(), kind == DRAW_CIRCLE ? &circle : nullptr);
        EXPECT_EQ(a.GetArc(), kind == DRAW_ARC ? &arc : nullptr);
        EXPECT_EQ(a.GetPosition(), kind == DRAW_TEXT || kind == DRAW_MARK ? &position : nullptr);
        EXPECT_EQ(a.GetText(), kind == DRAW_TEXT ? &text : nullptr);
        EXPECT_EQ(a.GetFont(), kind == DRAW_TEXT ? &font : nullptr);
        EXPECT_EQ(a.GetMarkType(), kind == DRAW_MARK ? &mark : nullptr);
        EXPECT_EQ(a.GetOleItem(), kind == DRAW_OLE ? item : nullptr);
        EXPECT_EQ(a.GetRect(), kind == DRAW_OLE || kind == DRAW_RECT ? &box : nullptr);
    }

    // Assignment copies the kind and the pointers; the values stay where they are.
    CKivDrawAtom copy(&box);
    copy = atoms[DRAW_MARK];
    mark = 5;
    EXPECT_EQ(*copy.GetMarkType(), 5);
}

}  // namespace
