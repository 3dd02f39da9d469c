/*
 * Pins down how CKivAngle stores and reports angles: degrees normalised into (-180, 180], read
 * signed with GetDeg(0) or as a full turn with GetDeg(1). The constructor's second argument
 * selects degrees (0) or radians (1) for a single value. Results are mostly compared exactly, so a
 * change that adds even a rounding error to normalisation fails here.
 */
#include "base/CKivAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

constexpr struct {
    double in, want;
} kNormal[] = {
    {-180, 180},  // the open end of (-180, 180]
    {180, 180},   {540, 180}, {-190, 170}, {-540, 180}, {720.25, 0.25},
    {190, -170},  {360, 0},   {-360, 0},   {1e300, 0},  // only the range is checked this far out
};

TEST(CKivAngle, NormalisesIntoHalfOpenRange) {
    for (auto c : kNormal) {
        SCOPED_TRACE(c.in);
        double got = CKivAngle(c.in, 0).GetDeg(0);
        EXPECT_GT(got, -180.0);
        EXPECT_LE(got, 180.0);
        // Doubles near 1e300 lie far more than a turn apart, so an exact remainder would say
        // nothing useful about the angle.
        if (std::fabs(c.in) < 1e6) {
            EXPECT_EQ(got, c.want);
        }
    }
}

TEST(CKivAngle, NonFiniteValuesBecomeZeroWithoutLooping) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double v : bad) EXPECT_EQ(CKivAngle(v, 0).GetDeg(0), 0.0);
    EXPECT_EQ((CKivAngle(90, 0) / 0.0).GetDeg(0), 0.0);
    // The largest double is finite, yet subtracting 360 from it changes nothing, so reducing it
    // turn by turn would never end.
    double huge = CKivAngle(std::numeric_limits<double>::max(), 0).GetDeg(0);
    EXPECT_TRUE(huge > -180.0 && huge <= 180.0);
}

TEST(CKivAngle, RadiansAndDirections) {
    EXPECT_EQ(CKivAngle(M_PI, 1).GetDeg(0), 180.0);
    // Two equal points have no direction; the result is 0.
    EXPECT_EQ(CKivAngle(CKivPoint(1, 1), CKivPoint(1, 1)).GetDeg(0), 0.0);
    EXPECT_EQ(CKivAngle(CKivPoint(0, 0), CKivPoint(0, -1)).GetDeg(0), -90.0);
    EXPECT_EQ(CKivAngle(CKivPoint(0, 0), CKivPoint(-1, 0)).GetDeg(0), 180.0);
    EXPECT_EQ(CKivAngle(1.0, 0.0).GetDeg(0), 90.0);  // dy first
    // A single point is taken as a vector from the origin.
    EXPECT_EQ(CKivAngle(CKivPoint(-1, -1)).GetDeg(0), -135.0);
}

TEST(CKivAngle, GetDegFullTurn) {
    EXPECT_EQ(CKivAngle(-90, 0).GetDeg(1), 270.0);
    EXPECT_EQ(CKivAngle(0, 0).GetDeg(1), 0.0);
    EXPECT_EQ(CKivAngle(180, 0).GetDeg(1), 180.0);
    // A hair below 0 would round to 360 with a turn added: the range is [0, 360).
    EXPECT_EQ(CKivAngle(CKivPoint(0, 0), CKivPoint(1, -1e-17)).GetDeg(1), 0.0);
    // Doubles just below 360 are about 5.7e-14 apart, so 360 - 1e-13 still stays under 360.
    EXPECT_LT(CKivAngle(-1e-13, 0).GetDeg(1), 360.0);
    EXPECT_EQ(CKivAngle(270, 0).GetDeg(0), -90.0);
    EXPECT_NEAR(CKivAngle(90, 0).GetRad(), M_PI / 2, 1e-15);
}

TEST(CKivAngle, ArithmeticWorksOnNormalisedDegrees) {
    EXPECT_EQ((CKivAngle(170, 0) + CKivAngle(20, 0)).GetDeg(0), -170.0);
    EXPECT_EQ((CKivAngle(-170, 0) - CKivAngle(20, 0)).GetDeg(0), 170.0);
    // Negation gives -180, the excluded end, which wraps back to 180.
    EXPECT_EQ((-CKivAngle(180, 0)).GetDeg(0), 180.0);
    EXPECT_EQ((CKivAngle(90, 0) * 3).GetDeg(0), -90.0);
    EXPECT_EQ((CKivAngle(350, 0) / 2).GetDeg(0), -5.0);  // halves -10, not 350
    CKivAngle a(10, 0);
    a += CKivAngle(175, 0);
    EXPECT_EQ(a.GetDeg(0), -175.0);
}

// Equality compares the stored numbers: the first pair is 2e-9 apart around the circle but almost
// 360 apart in value. The other two bracket the tolerance, as 45 + 1e-8 rounds to a hair more than
// 1e-8 above 45.
TEST(CKivAngle, EqualityIgnoresWrapAround) {
    EXPECT_TRUE(CKivAngle(179.999999999, 0) != CKivAngle(-179.999999999, 0));
    EXPECT_TRUE(CKivAngle(45, 0) == CKivAngle(45 + 0.5e-8, 0));
    EXPECT_FALSE(CKivAngle(45, 0) == CKivAngle(45 + 1e-8, 0));
}

// The cosine of 90 degrees computed in doubles is about 6.1e-17, and that residue must survive
// rather than be rounded to 0.
TEST(CKivAngle, TurnsVectorsWithoutSnapping) {
    CKivPoint v = CKivAngle(90, 0)._1ji(CKivPoint(1, 0));
    EXPECT_NE(v.x, 0.0);
    EXPECT_NEAR(v.x, 6.123233995736766e-17, 1e-30);
    EXPECT_EQ(v.y, 1.0);
    // Rotate without an argument gives the unit vector in the angle's direction.
    CKivPoint u = CKivAngle(-60, 0).Rotate();
    EXPECT_NEAR(u.x, 0.5, 1e-15);
    EXPECT_NEAR(u.y, -std::sqrt(3.0) / 2, 1e-15);
}
