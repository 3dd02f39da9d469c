// The sun's course, the shadow minutes of the ground, the threshold marks and their joining,
// checked against values worked out here by other means: the textbook altitude and azimuth
// formulas, the noon altitude 90 - latitude + declination, and the shadow depth of a long wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugins/architecture/A_ShadowHours/CShadowModel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * kPi / 180.0; }
double Deg(double radians) { return radians * 180.0 / kPi; }

struct Sky {
    double altitude, azimuth;  // degrees; azimuth from south, positive toward west
};

// Spherical astronomy's altitude and azimuth formulas.
Sky Textbook(double latitude, double declination, double hour) {
    const double phi = Rad(latitude), delta = Rad(declination), h = Rad((hour - 12.0) * 15.0);
    const double sinAlt = std::sin(phi) * std::sin(delta) +
                          std::cos(phi) * std::cos(delta) * std::cos(h);
    const double alt = std::asin(sinAlt);
    const double sinAz = std::cos(delta) * std::sin(h) / std::cos(alt);
    const double cosAz = (sinAlt * std::sin(phi) - std::sin(delta)) /
                         (std::cos(alt) * std::cos(phi));
    return {Deg(alt), Deg(std::atan2(sinAz, cosAz))};
}

Sky FromVector(const SunDirection& s) {
    // From south toward west: south is -north, west is -east.
    return {Deg(std::asin(s.up)), Deg(std::atan2(-s.east, -s.north))};
}

TEST(SunAt, AgreesWithTheTextbookFormulas) {
    struct Case {
        double latitude, declination, hour;
    };
    const Case cases[] = {
        {35, -23.45, 9}, {35, -23.45, 15.5}, {35, 0, 8}, {35, 23.45, 7},
        {35, 23.45, 16.5}, {-33.9, 23.45, 10}, {-33.9, -23.45, 14}, {60, 10, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << " " << c.declination << " " << c.hour);
        const Sky want = Textbook(c.latitude, c.declination, c.hour);
        const Sky got = FromVector(SunAt(Rad(c.latitude), Rad(c.declination),
                                         Rad((c.hour - 12.0) * 15.0)));
        EXPECT_NEAR(got.altitude, want.altitude, 1e-9);
        EXPECT_NEAR(got.azimuth, want.azimuth, 1e-9);
    }
}

TEST(SunAt, StandsAtTheKnownPlacesOfTheSky) {
    struct Case {
        const char* what;
        double latitude, declination, hour, altitude, azimuth;
    };
    const Case cases[] = {
        // noon: 90 - latitude + declination, due south (north of the tropic)
        {"winter solstice noon", 35, -23.45, 12, 90 - 35 - 23.45, 0},
        {"equinox noon", 35, 0, 12, 55, 0},
        {"summer solstice noon", 35, 23.45, 12, 90 - 35 + 23.45, 0},
        // south of the equator the noon sun stands in the north
        {"southern winter noon", -35, 23.45, 12, 90 - 35 - 23.45, 180},
        {"equinox sunrise", 35, 0, 6, 0, -90},
        {"equinox sunset", 35, 0, 18, 0, 90},
        {"equator, equinox, 9:00", 0, 0, 9, 45, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sky got = FromVector(SunAt(Rad(c.latitude), Rad(c.declination),
                                         Rad((c.hour - 12.0) * 15.0)));
        EXPECT_NEAR(got.altitude, c.altitude, 1e-9);
        EXPECT_NEAR(std::remainder(got.azimuth - c.azimuth, 360.0), 0.0, 1e-7);
    }
    // At the pole the sun circles at the height of its declination.
    for (double hour : {0.0, 7.0, 12.0, 16.0})
        EXPECT_NEAR(Deg(std::asin(SunAt(Rad(90), Rad(10), Rad((hour - 12) * 15)).up)), 10.0,
                    1e-9);
}

TEST(SunAt, SummerMorningSunStandsNorthOfEast) {
    // At 35 degrees north on the summer solstice the 7:00 sun has not yet crossed the east-west
    // line: a shadow then falls to the south-west.
    const SunDirection s = SunAt(Rad(35), Rad(23.45), Rad(-75));
    EXPECT_GT(s.north, 0.0);
    EXPECT_GT(s.east, 0.0);
    EXPECT_GT(s.up, 0.0);
}

TEST(CShadowModel, CountsTheInstantsThatFitBeforeFive) {
    const struct {
        double step;
        int instants;
    } cases[] = {{10, 60}, {7, 85}, {600, 1}, {601, 0}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        CShadowModel model;
        model.SetSun(35, -23.45, 0, c.step);
        EXPECT_EQ(model.InstantCount(), c.instants);
    }
}

TEST(CShadowModel, SharesVerticesAndEdgesOfWallsThatMeet) {
    const struct {
        const char* what;
        double h2Second;  // the second wall's height where it meets the first (10 high there)
        std::size_t vertices, edges;
    } cases[] = {
        {"same height", 10, 6, 7},
        {"within the vertex tolerance", 10.00005, 6, 7},
        {"other height: only the foot is shared", 5, 7, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CShadowModel model;
        model.AddWall({0, 0}, 10, {100, 0}, 10);
        model.AddWall({100, 0}, c.h2Second, {100, 50}, 10);
        EXPECT_EQ(model.Vertices().size(), c.vertices);
        EXPECT_EQ(model.Edges().size(), c.edges);
    }
}

// The shadow minutes north (y > 0) or south (y < 0) of a long east-west wall h high along the
// x axis, worked out from the textbook sun: the point is in the shadow while the shadow reaches
// past it, h / tan(altitude) * cos(azimuth) away from the wall; a sun below the horizon casts
// no shadow of the wall.
int WallMinutes(double latitude, double declination, double step, double h, double y) {
    double minutes = 0.0;
    for (int c = 1; c <= 600.0 / step; ++c) {
        const Sky sky = Textbook(latitude, declination, 7.0 + (c - 1) * step / 60.0);
        if (sky.altitude <= 0.0) continue;
        const double reach = h / std::tan(Rad(sky.altitude)) * std::cos(Rad(sky.azimuth));
        if ((y >= 0 && y <= reach) || (y <= 0 && y >= reach)) minutes += step;
    }
    return static_cast<int>(minutes);
}

CShadowModel LongWall(double latitude, double declination, double north, double step,
                      double h) {
    CShadowModel model;
    model.AddWall({-100000, 0}, h, {100000, 0}, h);
    model.SetSun(latitude, declination, north, step);
    return model;
}

TEST(CShadowModel, ShadowMinutesOfALongWall) {
    const struct {
        const char* what;
        double declination, step, y;
    } cases[] = {
        // Winter at 35 degrees: the sun is still down at 7:00 and again at 16:50.
        {"winter, at the wall's foot", -23.45, 10, 1},
        {"winter, 5 north", -23.45, 10, 5},
        {"winter, 20 north", -23.45, 10, 20},
        {"winter, 45 north", -23.45, 10, 45},
        {"winter, south side", -23.45, 10, -1},
        {"equinox, 10 north, 7-minute step", 0, 7, 10},
        {"summer, 3 north", 23.45, 10, 3},
        {"summer, south side", 23.45, 10, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CShadowModel model = LongWall(35, c.declination, 0, c.step, 10);
        EXPECT_EQ(model.ShadowMinutes({0, c.y}), WallMinutes(35, c.declination, c.step, 10, c.y));
    }
    // The cases above are not all trivial: the winter sun is still down at 7:00 and 7:10 and
    // again at 16:50 (a reversed shadow would reach the south side), and in summer it rises
    // north of east.
    EXPECT_EQ(WallMinutes(35, -23.45, 10, 10, 1), 570);
    EXPECT_EQ(WallMinutes(35, -23.45, 10, 10, -1), 0);
    EXPECT_GT(WallMinutes(35, 23.45, 10, 10, -1), 0);
}

TEST(CShadowModel, MorningShadowsFallWest) {
    // A short wall running north-south: at 7:00 its shadow covers the ground west of it.
    CShadowModel model;
    model.AddWall({0, -5}, 10, {0, 5}, 10);
    model.SetSun(35, 0, 0, 600);  // one instant, 7:00
    EXPECT_GT(model.ShadowMinutes({-5, 0}), 0);
    EXPECT_EQ(model.ShadowMinutes({5, 0}), 0);
}

TEST(CShadowModel, NoShadowWithoutTheSun) {
    // Polar night: at 80 degrees north on the winter solstice the sun never rises.
    const CShadowModel model = LongWall(80, -23.45, 0, 10, 10);
    EXPECT_EQ(model.ShadowMinutes({0, 1}), 0);
    EXPECT_EQ(model.ShadowMinutes({0, -1}), 0);
    // Polar day: the low summer sun stays up and south of the wall from 7:00 to 17:00.
    const CShadowModel day = LongWall(80, 23.45, 0, 10, 10);
    EXPECT_EQ(day.ShadowMinutes({0, 1}), 600);
    EXPECT_EQ(day.ShadowMinutes({0, -1}), 0);
}

TEST(CShadowModel, WallLinesShadeNothingBeyondTheWall) {
    // The foot and the upright sides of a wall throw shadows without area; the ground in line
    // with them beyond the wall's end stays in the sun.
    CShadowModel model;
    model.AddWall({0, 0}, 10, {100, 0}, 10);
    model.SetSun(35, -23.45, 0, 10);
    EXPECT_EQ(model.ShadowMinutes({200, 0}), 0);
    EXPECT_EQ(model.ShadowMinutes({-300, 0}), 0);
    EXPECT_GT(model.ShadowMinutes({50, 1}), 0);
}

TEST(CShadowModel, NorthAngleTurnsThePlan) {
    // The same wall and ground point drawn turned clockwise by the north angle give the same
    // shadow minutes.
    for (double north : {90.0, 30.0, -135.0}) {
        SCOPED_TRACE(north);
        const double a = -north * kPi / 180.0;
        auto turn = [&](double x, double y) {
            return CKivPoint(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a));
        };
        CShadowModel model;
        model.AddWall(turn(-100000, 0), 10, turn(100000, 0), 10);
        model.SetSun(35, -23.45, north, 10);
        for (double y : {5.0, 20.0, -1.0})
            EXPECT_EQ(model.ShadowMinutes(turn(0, y)), WallMinutes(35, -23.45, 10, 10, y));
    }
}

TEST(ThresholdMarks, FindTheThresholdOfAWallAndJoinThem) {
    const CShadowModel model = LongWall(35, -23.45, 0, 10, 10);
    // The shadow time north of the wall falls with the distance; it drops below 155 minutes
    // where fewer than 16 instants reach: at the 16th longest reach of the day.
    std::vector<double> reaches;
    for (int c = 1; c <= 60; ++c) {
        const Sky sky = Textbook(35, -23.45, 7.0 + (c - 1) / 6.0);
        if (sky.altitude > 0)
            reaches.push_back(10 / std::tan(Rad(sky.altitude)) * std::cos(Rad(sky.azimuth)));
    }
    std::sort(reaches.rbegin(), reaches.rend());
    const double edge = reaches[15];
    ASSERT_GT(edge, 1.0);
    ASSERT_LT(edge, 41.0);

    const double grid = 4;
    const std::vector<CKivPoint> marks = ThresholdMarks(model, {10, 41}, {-10, 1}, grid, 155);
    ASSERT_EQ(marks.size(), 6u);  // one per column x = -10, -6, ..., 10; none along the rows
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_DOUBLE_EQ(marks[i].x, -10 + 4.0 * static_cast<double>(i));
        EXPECT_NEAR(marks[i].y, edge, grid / 1024);
    }

    const std::vector<CKivLine> lines = JoinMarks(marks, grid);
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].p1.IsNear(marks[i]));
        EXPECT_TRUE(lines[i].p2.IsNear(marks[i + 1]));
    }
}

TEST(ThresholdMarks, EndOnATinyStepAtFarCoordinates) {
    // A step too small to change the coordinate by adding it: the grid is counted, not summed.
    CShadowModel model;
    model.SetSun(35, -23.45, 0, 10);
    const CKivPoint far(1e17, 1e17);
    EXPECT_TRUE(ThresholdMarks(model, far, far + CKivPoint(16, 16), 1.0, 150).empty());
}

TEST(JoinMarks, LeavesMarksFartherThanACellApart) {
    EXPECT_TRUE(JoinMarks({}, 1).empty());
    EXPECT_TRUE(JoinMarks({{0, 0}}, 1).empty());
    // Two groups: each is joined inside, the gap between them is not bridged.
    const std::vector<CKivPoint> marks = {{0, 0}, {1, 0}, {2, 0}, {10, 0}, {11, 0}};
    const std::vector<CKivLine> lines = JoinMarks(marks, 1);
    for (const CKivLine& l : lines) EXPECT_LE(l.Length(), std::sqrt(2.0));
    EXPECT_GE(lines.size(), 2u);
}

}  // namespace
