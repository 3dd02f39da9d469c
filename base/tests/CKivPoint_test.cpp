/*
 * Pins down CKivPoint's arithmetic, comparison, transforms and text reading. Apart from a few
 * direct checks on coordinates, results are compared through the point's own ==, which forgives
 * differences under 1e-8, so these checks are not bit-exact.
 */
#include "base/CKivPoint.h"

#include <gtest/gtest.h>

#include "base/CKivAngle.h"
#include "base/CKivStream.h"

TEST(CKivPoint, ArithmeticIsComponentWise) {
    CKivPoint p(1, 2);
    EXPECT_TRUE(p + 2.0 == CKivPoint(3, 4));
    EXPECT_TRUE(p * CKivPoint(2, 3) == CKivPoint(2, 6));
    EXPECT_TRUE(p / CKivPoint(2, 4) == CKivPoint(0.5, 0.5));
    EXPECT_TRUE(-p == CKivPoint(-1, -2));
    EXPECT_TRUE(CKivPoint(-1, 2).Abs() == CKivPoint(1, 2));
    p += 1.5;
    EXPECT_TRUE(p == CKivPoint(2.5, 3.5));
    p -= CKivPoint(0.5, 0.5);
    EXPECT_TRUE(p == CKivPoint(2, 3));
    EXPECT_DOUBLE_EQ(CKivPoint(0, 0).Distance(CKivPoint(3, 4)), 5.0);
}

TEST(CKivPoint, ToleranceIsStrict) {
    // Both coordinates at half of 1e-8 still count as null, while exactly 1e-8 in one coordinate
    // no longer does.
    EXPECT_TRUE(CKivPoint(0.5e-8, -0.5e-8).IsNull());
    EXPECT_FALSE(CKivPoint(1e-8, 0).IsNull());
    EXPECT_TRUE(CKivPoint(1, 1) == CKivPoint(1 + 0.9e-8, 1));
    EXPECT_TRUE(CKivPoint(1, 1) != CKivPoint(1, 1 + 2e-8));
    EXPECT_TRUE(CKivPoint(1, 1).IsNear(CKivPoint(1, 1 - 0.9e-8)));
}

TEST(CKivPoint, MagnifyAndRoll) {
    CKivPoint p(2, 3);
    p.Magnify(CKivPoint(1, 1), CKivPoint(2, 2));
    // Scaling works on the offset from the centre: x is 1 + (2 - 1) * 2 = 3, y is 1 + (3 - 1) * 2
    // = 5.
    EXPECT_TRUE(p == CKivPoint(3, 5));
    CKivPoint q(2, 1);
    q.Roll(CKivPoint(1, 1), CKivAngle(90, 0));
    EXPECT_TRUE(q == CKivPoint(1, 2));
}

TEST(CKivPoint, ReadsFromTextLeavingMissingFieldsZero) {
    CKivStream text("7");
    CKivPoint p(text);
    EXPECT_EQ(p.x, 7.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(text, "7");  // the argument is read from a copy
    CKivPoint q(CKivStream("1,-2.5"));
    EXPECT_TRUE(q == CKivPoint(1, -2.5));
    CKivPoint* c = q.Clone();
    EXPECT_TRUE(*c == q);
    delete c;
}
