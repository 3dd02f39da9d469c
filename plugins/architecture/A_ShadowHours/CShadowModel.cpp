#include "plugins/architecture/A_ShadowHours/CShadowModel.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180.0;
// Two vertices are one when x, y and z each differ by less than this.
constexpr double kSameVertex = 0.0001;
// A ground point lies in a shadow when the triangles it spans with the shadow's sides add up
// to the shadow's area within this (doubled areas, square drawing units).
constexpr double kInside = 0.1;
// The sun this close to the horizon casts shadows too long to stand for anything.
constexpr double kHorizon = 1e-12;
// The walk that joins the marks stops after this many passes.
constexpr int kMaxPasses = 50001;

// Twice the area of the triangle, as a positive number.
double TwiceArea(const CKivPoint& a, const CKivPoint& b, const CKivPoint& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

double Squared(const CKivPoint& v) { return v.x * v.x + v.y * v.y; }

}  // namespace

SunDirection SunAt(double latitude, double declination, double hourAngle) {
    // The sun's place on the sky turned from the equator's frame into the horizon's: the hour
    // angle runs westward, so the morning sun stands in the east.
    const double cd = std::cos(declination), sd = std::sin(declination);
    const double cl = std::cos(latitude), sl = std::sin(latitude);
    const double ch = std::cos(hourAngle), sh = std::sin(hourAngle);
    return {-cd * sh, sd * cl - cd * ch * sl, cd * ch * cl + sd * sl};
}

int CShadowModel::VertexOf(const Vertex& v) {
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& w = vertices_[i];
        if (std::fabs(w.x - v.x) < kSameVertex && std::fabs(w.y - v.y) < kSameVertex &&
            std::fabs(w.z - v.z) < kSameVertex)
            return static_cast<int>(i);
    }
    vertices_.push_back(v);
    return static_cast<int>(vertices_.size()) - 1;
}

void CShadowModel::AddEdge(const Vertex& a, const Vertex& b) {
    const int i = VertexOf(a), j = VertexOf(b);
    for (const Edge& e : edges_)
        if ((e.from == i && e.to == j) || (e.from == j && e.to == i)) return;
    edges_.push_back({i, j});
}

void CShadowModel::AddWall(const CKivPoint& p1, double h1, const CKivPoint& p2, double h2) {
    const Vertex foot1{p1.x, p1.y, 0.0}, foot2{p2.x, p2.y, 0.0};
    const Vertex top1{p1.x, p1.y, h1}, top2{p2.x, p2.y, h2};
    AddEdge(foot1, foot2);
    AddEdge(foot1, top1);
    AddEdge(top1, top2);
    AddEdge(foot2, top2);
}

void CShadowModel::SetSun(double latitude, double declination, double north, double step) {
    step_ = step;
    offsets_.clear();
    instants_ = 0;
    if (!(step > 0.0)) return;  // no instants at all rather than no end of them
    const double phi = latitude * kRadian, delta = declination * kRadian;
    // The plan is turned by north to put north up; a shadow found in the turned plan is turned
    // back by the same angle, so that the vertices and ground points stay as drawn.
    const double cn = std::cos(-north * kRadian), sn = std::sin(-north * kRadian);
    for (int c = 1; c <= 600.0 / step; ++c) {
        ++instants_;
        const double hours = 7.0 + (c - 1) * step / 60.0;
        const SunDirection sun = SunAt(phi, delta, (hours - 12.0) * 15.0 * kRadian);
        if (sun.up <= kHorizon) continue;
        // A point one unit high throws its shadow away from the sun, 1 / tan(altitude) long.
        const double x = -sun.east / sun.up, y = -sun.north / sun.up;
        offsets_.emplace_back(x * cn - y * sn, x * sn + y * cn);
    }
}

bool CShadowModel::InShadow(const Edge& edge, const CKivPoint& offset,
                            const CKivPoint& ground) const {
    const Vertex& vi = vertices_[static_cast<std::size_t>(edge.from)];
    const Vertex& vj = vertices_[static_cast<std::size_t>(edge.to)];
    const CKivPoint pi(vi.x, vi.y), pj(vj.x, vj.y);
    const CKivPoint si = pi + offset * vi.z, sj = pj + offset * vj.z;
    const double q = TwiceArea(pi, pj, si) + TwiceArea(pj, sj, si);
    // A shadow without area (a wall's foot, its upright sides, a top edge in line with the
    // sun) covers no ground; the area test below would take every point in line with it.
    const double size = Squared(pj - pi) + Squared(si - pi) + Squared(sj - pj);
    if (q <= 1e-9 * size) return false;
    const double r = TwiceArea(ground, pi, si) + TwiceArea(ground, si, sj) +
                     TwiceArea(ground, sj, pj) + TwiceArea(ground, pj, pi);
    return std::fabs(q - r) <= kInside;
}

int CShadowModel::ShadowMinutes(const CKivPoint& ground) const {
    double minutes = 0.0;
    for (const CKivPoint& offset : offsets_) {
        for (const Edge& edge : edges_) {
            if (InShadow(edge, offset, ground)) {
                minutes += step_;
                break;
            }
        }
    }
    return static_cast<int>(minutes);
}

namespace {

// The threshold crossing between lo and hi (the earlier and the later grid point), narrowed by
// ten halvings; at(t) is the ground point at parameter t of the grid line.
template <class At>
double Narrow(const CShadowModel& model, At at, double lo, double hi, bool rising,
              double threshold) {
    double mid = lo;
    for (int i = 0; i < 10; ++i) {
        mid = (lo + hi) / 2.0;
        const double m = model.ShadowMinutes(at(mid));
        if (m == threshold) break;
        if ((m < threshold) == rising) lo = mid;
        else hi = mid;
    }
    return mid;
}

// The grid coordinates from low while not beyond high. Counted, not summed, so that a step too
// small to move a large coordinate still ends.
int Steps(double low, double high, double grid) {
    return static_cast<int>(std::floor((high - low) / grid));
}

}  // namespace

std::vector<CKivPoint> ThresholdMarks(const CShadowModel& model, const CKivPoint& corner1,
                                      const CKivPoint& corner2, double grid, double threshold) {
    const double x1 = std::fmin(corner1.x, corner2.x), x2 = std::fmax(corner1.x, corner2.x);
    const double y1 = std::fmin(corner1.y, corner2.y), y2 = std::fmax(corner1.y, corner2.y);
    const int nx = Steps(x1, x2, grid), ny = Steps(y1, y2, grid);
    std::vector<CKivPoint> marks;

    // Walks one grid line: fixed is the other coordinate, along says which one varies.
    auto walk = [&](double fixed, bool alongY) {
        const double low = alongY ? y1 : x1, high = alongY ? y2 : x2;
        const int n = alongY ? ny : nx;
        auto at = [&](double t) { return alongY ? CKivPoint(fixed, t) : CKivPoint(t, fixed); };
        double prev = model.ShadowMinutes(at(low));
        for (int j = 1; j <= n; ++j) {
            const double t = low + j * grid;
            if (t > high) break;
            const double cur = model.ShadowMinutes(at(t));
            const bool rising = prev < threshold && threshold <= cur;
            const bool falling = prev > threshold && threshold >= cur;
            if (rising || falling)
                marks.push_back(at(Narrow(model, at, t - grid, t, rising, threshold)));
            prev = cur;
        }
    };
    for (int i = 0; i <= nx && x1 + i * grid <= x2; ++i) walk(x1 + i * grid, true);
    for (int i = 0; i <= ny && y1 + i * grid <= y2; ++i) walk(y1 + i * grid, false);
    return marks;
}

std::vector<CKivLine> JoinMarks(const std::vector<CKivPoint>& marks, double grid) {
    std::vector<CKivLine> lines;
    if (marks.empty()) return lines;
    const double diagonal = grid * std::sqrt(2.0);
    enum State { kFree = 0, kOnce = 1, kDone = 2 };
    std::vector<int> state(marks.size(), kFree);

    std::size_t current = 0;
    for (std::size_t i = 1; i < marks.size(); ++i)
        if (marks[i].x < marks[current].x) current = i;
    state[current] = kOnce;
    std::size_t previous = current;

    for (int pass = 0; pass < kMaxPasses; ++pass) {
        double best = 1e16;
        std::size_t taken = current;
        bool any = false;
        for (std::size_t p = 0; p < marks.size(); ++p) {
            if (marks[p].IsNear(marks[current]) || marks[p].IsNear(marks[previous])) continue;
            const double d = marks[current].Distance(marks[p]);
            if ((d < best && state[p] != kDone) ||
                (d < diagonal && state[taken] == kOnce && state[p] == kFree)) {
                taken = p;
                best = d;
                any = true;
            }
        }
        if (best < diagonal) {
            state[taken] = kDone;
            lines.emplace_back(marks[current], marks[taken]);
        } else {
            state[taken] = state[taken] == kOnce ? kDone : kOnce;
        }
        if (!any) break;
        previous = current;
        current = taken;
    }
    return lines;
}
