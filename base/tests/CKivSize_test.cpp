/*
 * Checks the defaults of CKivSize and its comma-separated text form, in which the four gaps and
 * lengths come first and the arrow kind last. What a short text leaves in the remaining fields
 * depends on whether it constructs a style or is read into an existing one.
 */
#include "base/CKivSize.h"

#include <gtest/gtest.h>

#include "base/CKivStream.h"

namespace {

void ExpectFields(const CKivSize& s, double textGap, double pointGap, double extension,
                  double overshoot, int arrowKind) {
    EXPECT_EQ(s.textGap, textGap);
    EXPECT_EQ(s.pointGap, pointGap);
    EXPECT_EQ(s.extension, extension);
    EXPECT_EQ(s.overshoot, overshoot);
    EXPECT_EQ(s.arrowKind, arrowKind);
}

}  // namespace

TEST(CKivSize, DefaultsRoundTripThroughText) {
    const CKivSize defaults;
    ExpectFields(defaults, 2.0, 2.0, 1.0, 5.0, 1);
    EXPECT_EQ(CKivStream(defaults), "2,2,1,5,1");
    ExpectFields(CKivSize(CKivStream(defaults)), 2.0, 2.0, 1.0, 5.0, 1);
    ExpectFields(CKivSize(CKivStream("1.5,5.0,1.0,5.0,3")), 1.5, 5.0, 1.0, 5.0, 3);
}

TEST(CKivSize, ShortTextFillsTheLeadingFields) {
    // Constructed from text, the missing fields are 0; read into a style, they stay.
    ExpectFields(CKivSize(CKivStream("3,4")), 3.0, 4.0, 0.0, 0.0, 0);
    CKivSize read;
    CKivStream text("3,4");
    text >> read;
    ExpectFields(read, 3.0, 4.0, 1.0, 5.0, 1);
    CKivSize assigned;
    // The fields are checked on the value of the assignment expression itself, so operator= has to
    // yield the newly assigned style.
    ExpectFields(assigned = CKivSize(CKivStream("3,4,5,6,7")), 3.0, 4.0, 5.0, 6.0, 7);
}
