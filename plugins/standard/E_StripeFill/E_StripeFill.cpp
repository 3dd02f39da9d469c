// Parallel hatch lines in a region bounded by the selected elements: the direction as an angle,
// the spacing in a dialog, a click inside the region, then a preview that YES turns into one
// hatching element.
//
// The region is found by scan lines in a frame turned so that the hatch lines run along x.
// Each scan line is crossed with the boundary; the crossings sorted by x bound alternate inside
// and outside intervals, and the clicked point decides which of the two alternations is filled.
// Every scan line lies a whole number of spacings from the clicked point, so one hatch line
// always passes through it.
//
// The parity holds only when every passage of the boundary through a scan line counts exactly
// once. So the boundary is cut into pieces that run monotonically in y (straight pieces, and
// arcs cut at their tops and bottoms), and a piece crosses a scan line when one of its ends
// lies above it and the other on or below it: a vertex on the scan line counts once for a
// boundary passing through it and twice or not at all for one touching it there. Crossings in
// the same place cancel in pairs, so touching the boundary never cuts a hatch line. "On" is
// within a tolerance that grows with the coordinates, as the ends that two pieces share are
// rounded apart when they are turned into the scan frame.
//
// Points, the spacing and the hatch lines are drawing units; angles degrees.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "base/KivTolerance.h"
#include "model/elements/CKivObject.h"
#include "model/elements/KivGroupDepthLimit.h"
#include "plugins/frame/KivOwnedList.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kSelect, kAngle, kSpacing, kPoint, kConfirm };

constexpr int kSpacingDialog = 148;
constexpr int kSpacingEdit = 1020;
// A grouped element is picked as its group, so groups are offered too: their members bound the
// region as if they had been selected one by one.
constexpr std::int32_t kBoundaryKinds =
    OB_LINE | OB_CIRCLE | OB_ARC | OB_OVAL | OB_ELLIPSE | OB_LOOP | OB_SPLINE | OB_COMPOSE;
// The frame box reaches this far beyond the selection's bounds, so no boundary piece lies on it.
constexpr double kMargin = 1.0;
// A spacing this fine for the region asks for more lines than anyone can see or the drawing
// should hold; such a hatch is refused.
constexpr double kMaxScanLines = 100000;

int g_step;
CKivDoc* g_doc;
CKivList<CKivObject*> g_boundary;
CKivAngle g_angle;
double g_spacing;
// The hatch of the last computation; g_lines points into g_lineStore.
std::vector<CKivLine> g_lineStore;
CKivList<CKivLine*> g_lines;

void ForgetLines() {
    g_lines.RemoveAll();
    g_lineStore.clear();
}

// A piece of the boundary that runs monotonically in y between its ends a and b: straight, or
// part of the circle of centre c and radius r on its right (side +1) or left (side -1) half.
struct Piece {
    CKivPoint a, b;
    int side = 0;
    CKivPoint c;
    double r = 0.0;

    // Where the piece is at height y, for a y between its ends. An end on the scan line gives
    // its own x, so that the pieces meeting there give the same one.
    double XAt(double y, double tolerance) const {
        if (std::fabs(a.y - y) <= tolerance) return a.x;
        if (std::fabs(b.y - y) <= tolerance) return b.x;
        if (side == 0) return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        const double dy = std::fabs(y - c.y), h2 = (r - dy) * (r + dy);
        return c.x + side * (h2 > 0.0 ? std::sqrt(h2) : 0.0);
    }
};

// The boundary turned into the scan frame, as pieces monotonic in y.
struct Boundary {
    std::vector<Piece> pieces;

    void AddLine(const CKivPoint& a, const CKivPoint& b) { pieces.push_back({a, b, 0, {}, 0.0}); }

    void AddPolyline(const CKivVoidList& points) {
        CKivNode* p = points.GetHeadPosition();
        if (p == nullptr) return;
        CKivPoint from = *static_cast<const CKivPoint*>(points.GetNext(p));
        while (p != nullptr) {
            const CKivPoint to = *static_cast<const CKivPoint*>(points.GetNext(p));
            AddLine(from, to);
            from = to;
        }
    }

    // The arc from start counter-clockwise over sweep degrees, cut at its top and bottom.
    void AddArc(const CKivCircle& circle, double start, double sweep) {
        const double r = std::fabs(circle.radius);
        if (!(r >= KIV_EPSILON) || !(sweep > 0.0)) return;
        std::vector<double> cuts = {start};
        for (double k = -1; k <= 2; ++k)
            for (double extreme : {90.0, 270.0}) {
                const double at = extreme + 360.0 * k;
                if (at > start && at < start + sweep) cuts.push_back(at);
            }
        std::sort(cuts.begin(), cuts.end());
        cuts.push_back(start + sweep);
        // The extremes exactly, so that the two halves meeting there meet in one point.
        const auto point = [&](double degrees) {
            const double e = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
            if (e == 90.0) return circle.centre + CKivPoint(0.0, r);
            if (e == 270.0) return circle.centre - CKivPoint(0.0, r);
            return circle.centre + CKivAngle(degrees, 0).Rotate() * r;
        };
        for (std::size_t i = 1; i < cuts.size(); ++i) {
            const double middle = (cuts[i - 1] + cuts[i]) / 2.0;
            const int side = CKivAngle(middle, 0).Rotate().x > 0.0 ? 1 : -1;
            pieces.push_back({point(cuts[i - 1]), point(cuts[i]), side, circle.centre, r});
        }
    }
};

void AddElement(CKivObject* e, const CKivAngle& turn, Boundary& b, int depth) {
    const CKivPoint origin;
    switch (LX_dbget_id(e)) {
    case OB_LINE: {
        CKivLine line;
        LX_dbget_line(e, &line, nullptr, nullptr);
        line.Roll(origin, turn);
        b.AddLine(line.p1, line.p2);
        break;
    }
    case OB_CIRCLE: {
        CKivCircle circle;
        LX_dbget_circle(e, &circle, nullptr);
        circle.Roll(origin, turn);
        b.AddArc(circle, -90.0, 360.0);
        break;
    }
    case OB_ARC: {
        CKivArc arc;
        LX_dbget_arc(e, &arc, nullptr, nullptr);
        arc.Roll(origin, turn);
        if (!arc.IsEmpty()) b.AddArc(arc.circle, arc.start.GetDeg(0), arc.Sweep());
        break;
    }
    case OB_OVAL: {
        CKivOval oval;
        LX_dbget_oval(e, &oval, nullptr);
        oval.Roll(origin, turn);
        OwnedList<CKivPoint> points;
        LX_make_oval(&oval, &points);
        b.AddPolyline(points);
        break;
    }
    case OB_ELLIPSE: {
        CKivEllipse ellipse;
        LX_dbget_ellipse(e, &ellipse, nullptr, nullptr);
        ellipse.Roll(origin, turn);
        OwnedList<CKivPoint> points;
        LX_make_ellipse(&ellipse, &points);
        b.AddPolyline(points);
        break;
    }
    case OB_SPLINE:
    case OB_LOOP: {
        const bool closed = LX_dbget_id(e) == OB_LOOP;
        OwnedList<CKivPoint> control;
        if (closed)
            LX_dbget_loop(e, &control, nullptr);
        else
            LX_dbget_spline(e, &control, nullptr, nullptr);
        for (CKivNode* p = control.GetHeadPosition(); p != nullptr;)
            control.GetNext(p)->Roll(origin, turn);
        OwnedList<CKivPoint> points;
        if (closed)
            LX_make_loop(&control, &points);
        else
            LX_make_spline(&control, &points);
        b.AddPolyline(points);
        break;
    }
    case OB_COMPOSE: {
        // Groups nest no deeper than drawing files allow.
        if (depth >= KivGroupDepthLimit::kMaxDepth) break;
        CKivList<CKivObject*> members;
        LX_dbget_compose(e, &members);
        for (CKivNode* p = members.GetHeadPosition(); p != nullptr;)
            AddElement(members.GetNext(p), turn, b, depth + 1);
        break;
    }
    default:
        break;  // points, texts, hatchings, dimensions ... bound nothing
    }
}

// The x of the crossings of the scan line at height y with the boundary, sorted, without the
// pairs in one place that a touch leaves. Ends within tolerance of y count as on it.
std::vector<double> Crossings(const Boundary& b, double y, double tolerance) {
    std::vector<double> xs;
    for (const Piece& piece : b.pieces) {
        const bool aAbove = piece.a.y - y > tolerance, bAbove = piece.b.y - y > tolerance;
        if (aAbove != bAbove) xs.push_back(piece.XAt(y, tolerance));
    }
    std::sort(xs.begin(), xs.end());
    std::vector<double> kept;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i + 1 < xs.size() && xs[i + 1] - xs[i] <= tolerance)
            ++i;  // a touch: in and out again in one place
        else
            kept.push_back(xs[i]);
    }
    return kept;
}

// The hatch lines through the point p into g_lines; their count (0: no hatch, which also
// stands for a spacing too fine for the region).
int Hatch(const CKivPoint& p) {
    ForgetLines();
    const CKivPoint origin;
    const CKivAngle turn = -g_angle;

    CKivRect bound;
    LX_select_get_bound(g_doc, &bound);
    CKivPoint corners[4];
    bound.Roll(origin, turn, corners);
    double xmin = corners[0].x, xmax = corners[0].x, ymin = corners[0].y, ymax = corners[0].y;
    for (const CKivPoint& c : corners) {
        xmin = std::min(xmin, c.x);
        xmax = std::max(xmax, c.x);
        ymin = std::min(ymin, c.y);
        ymax = std::max(ymax, c.y);
    }
    xmin -= kMargin;
    ymin -= kMargin;
    xmax += kMargin;
    ymax += kMargin;

    Boundary b;
    for (CKivNode* n = g_boundary.GetHeadPosition(); n != nullptr;)
        AddElement(g_boundary.GetNext(n), turn, b, 0);

    CKivPoint start = p;
    start.Roll(origin, turn);
    const double tolerance = KivTouchTolerance(std::max(
        {std::fabs(xmin), std::fabs(xmax), std::fabs(ymin), std::fabs(ymax)}));
    // The crossings left of the point tell whether the intervals that start at an odd or at an
    // even crossing are the inside ones.
    const std::vector<double> through = Crossings(b, start.y, tolerance);
    const auto left = std::count_if(through.begin(), through.end(),
                                    [&](double x) { return x < start.x; });
    const std::size_t first = left % 2 == 1 ? 1 : 2;

    // Scan lines at start.y + k * spacing strictly inside the box. Counting them first keeps a
    // spacing too small to move y from looping for ever.
    const double kLow = std::floor((ymin - start.y) / g_spacing) + 1.0;
    const double kHigh = std::ceil((ymax - start.y) / g_spacing) - 1.0;
    const double lines = kHigh - kLow + 1.0;
    if (!(lines <= kMaxScanLines)) return 0;
    for (int i = 0; i < static_cast<int>(lines); ++i) {
        const double y = start.y + (kLow + i) * g_spacing;
        if (!(y > ymin && y < ymax)) continue;
        const std::vector<double> cross = Crossings(b, y, tolerance);
        for (std::size_t k = first; k < cross.size(); k += 2) {
            CKivPoint from(cross[k - 1], y), to(cross[k], y);
            from.Roll(origin, g_angle);
            to.Roll(origin, g_angle);
            g_lineStore.emplace_back(from, to);
        }
    }
    for (CKivLine& line : g_lineStore) g_lines.AddTail(&line);
    return g_lines.GetCount();
}

void Create() {
    LX_select_reset(g_doc, nullptr);
    if (Written(LX_dbset_hatch_line(g_doc, &g_lines, 0))) CloseAction(g_doc);
    g_boundary.RemoveAll();
    ForgetLines();
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() {
    g_step = kSelect;
    g_angle = CKivAngle(0.0, 0);
    g_spacing = 5.0;
}

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kSelect:
        Ask(rq, 17, InputKind::Select, RQ_ENTER);
        rq->filterMask = kBoundaryKinds;
        break;
    case kAngle: Ask(rq, 79, InputKind::Angle); break;
    case kSpacing:
        Ask(rq, 83, InputKind::Dialog, RQ_KEY_INPUT);
        rq->dialogId = kSpacingDialog;
        LX_dialog_set_double(kSpacingEdit, &g_spacing);
        break;
    case kPoint: Ask(rq, 63, InputKind::Point); break;
    case kConfirm: Ask(rq, 2, InputKind::YesNo); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kSelect:
        if (cancel || ev->selectionCount <= 0) return Refuse();
        g_doc = ev->document;
        g_boundary.RemoveAll();
        LX_select_get_list(g_doc, &g_boundary);
        g_step = kAngle;
        break;
    case kAngle:
        if (cancel) {
            g_step = kSelect;
        } else if (ev->document != g_doc) {
            Refuse();
        } else {
            g_angle = ev->angle;
            g_step = kSpacing;
        }
        break;
    case kSpacing:
        if (cancel) {
            g_step = kAngle;
        } else if (ev->result == ER_REJECT) {
            return;
        } else if (ev->document == g_doc && std::isfinite(g_spacing) && g_spacing > 0.0) {
            g_step = kPoint;
        } else {
            Refuse();
        }
        break;
    case kPoint:
        if (cancel) {
            g_step = kSpacing;
        } else if (ev->result == ER_ACCEPT) {
            // A point of another drawing says nothing about this one's region.
            if (ev->document != g_doc || Hatch(ev->point) == 0) return Refuse();
            g_step = kConfirm;
        }
        break;
    case kConfirm:
        if (ev->result != ER_ACCEPT) {
            ForgetLines();
            g_step = kPoint;
        } else if (ev->document != g_doc) {
            Refuse();
        } else {
            Create();
            g_step = kSelect;
        }
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step == kConfirm && rd->document == g_doc) LX_rubber_line_list(rd, &g_lines);
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    ForgetLines();
    if (g_doc != nullptr) LX_select_reset(g_doc, nullptr);
}
