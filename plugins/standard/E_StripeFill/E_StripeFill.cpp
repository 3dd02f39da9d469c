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
// Points, the spacing and the hatch lines are drawing units; angles degrees.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/engine/KivLx.h"
#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObject.h"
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
// Groups nest no deeper than drawing files allow.
constexpr int kMaxGroupDepth = 256;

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

// A reader's point list, deleted with the list.
class PointList {
public:
    PointList() = default;
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;
    ~PointList() {
        for (CKivNode* p = list.GetHeadPosition(); p != nullptr;)
            delete static_cast<CKivPoint*>(list.GetNext(p));
    }
    CKivVoidList list;
};

// The boundary turned into the scan frame: straight pieces, circles and arcs.
struct Boundary {
    std::vector<CKivLine> pieces;
    std::vector<CKivCircle> circles;
    std::vector<CKivArc> arcs;

    void AddPolyline(const CKivVoidList& points) {
        CKivNode* p = points.GetHeadPosition();
        if (p == nullptr) return;
        CKivPoint from = *static_cast<const CKivPoint*>(points.GetNext(p));
        while (p != nullptr) {
            const CKivPoint to = *static_cast<const CKivPoint*>(points.GetNext(p));
            pieces.emplace_back(from, to);
            from = to;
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
        b.pieces.push_back(line);
        break;
    }
    case OB_CIRCLE: {
        CKivCircle circle;
        LX_dbget_circle(e, &circle, nullptr);
        circle.Roll(origin, turn);
        b.circles.push_back(circle);
        break;
    }
    case OB_ARC: {
        CKivArc arc;
        LX_dbget_arc(e, &arc, nullptr, nullptr);
        arc.Roll(origin, turn);
        b.arcs.push_back(arc);
        break;
    }
    case OB_OVAL: {
        CKivOval oval;
        LX_dbget_oval(e, &oval, nullptr);
        oval.Roll(origin, turn);
        PointList points;
        LX_make_oval(&oval, &points.list);
        b.AddPolyline(points.list);
        break;
    }
    case OB_ELLIPSE: {
        CKivEllipse ellipse;
        LX_dbget_ellipse(e, &ellipse, nullptr, nullptr);
        ellipse.Roll(origin, turn);
        PointList points;
        LX_make_ellipse(&ellipse, &points.list);
        b.AddPolyline(points.list);
        break;
    }
    case OB_SPLINE:
    case OB_LOOP: {
        const bool closed = LX_dbget_id(e) == OB_LOOP;
        PointList control;
        if (closed)
            LX_dbget_loop(e, &control.list, nullptr);
        else
            LX_dbget_spline(e, &control.list, nullptr, nullptr);
        for (CKivNode* p = control.list.GetHeadPosition(); p != nullptr;)
            static_cast<CKivPoint*>(control.list.GetNext(p))->Roll(origin, turn);
        PointList points;
        if (closed)
            LX_make_loop(&control.list, &points.list);
        else
            LX_make_spline(&control.list, &points.list);
        b.AddPolyline(points.list);
        break;
    }
    case OB_COMPOSE: {
        if (depth >= kMaxGroupDepth) break;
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

// The crossings of the scan segment with the boundary, sorted by x. A crossing at an end point
// shared by two pieces counts once for each.
std::vector<CKivPoint> Crossings(const Boundary& b, const CKivLine& scan) {
    std::vector<CKivPoint> out;
    CKivPoint found[2];
    for (const CKivLine& piece : b.pieces)
        if (piece.CrossOnline(scan, found[0])) out.push_back(found[0]);
    for (const CKivCircle& circle : b.circles) {
        const int n = circle.CrossOnline(scan, found);
        out.insert(out.end(), found, found + n);
    }
    for (const CKivArc& arc : b.arcs) {
        const int n = arc.CrossOnline(scan, found);
        out.insert(out.end(), found, found + n);
    }
    std::sort(out.begin(), out.end(),
              [](const CKivPoint& a, const CKivPoint& c) { return a.x < c.x; });
    return out;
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
    // The crossings left of the point tell whether the intervals that start at an odd or at an
    // even crossing are the inside ones.
    const std::vector<CKivPoint> through =
        Crossings(b, CKivLine(CKivPoint(xmin, start.y), CKivPoint(xmax, start.y)));
    const auto left = std::count_if(through.begin(), through.end(),
                                    [&](const CKivPoint& c) { return c.x < start.x; });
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
        std::vector<CKivPoint> cross =
            Crossings(b, CKivLine(CKivPoint(xmin, y), CKivPoint(xmax, y)));
        for (CKivPoint& c : cross) c.Roll(origin, g_angle);
        for (std::size_t k = first; k < cross.size(); k += 2)
            g_lineStore.emplace_back(cross[k - 1], cross[k]);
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
