// Cleans up wall lines where walls meet. The user frames a junction with a window; the face
// lines of neighbouring walls that run into it are joined at their crossings, then every line is
// cut at its nearest crossings so that the faces form one outline without the lines that ran
// through the junction. Lines are deleted and written again with the current attributes.
//
// Points are drawing units.

#include <cmath>
#include <cstddef>
#include <vector>

#include "app/engine/lx/KivLx.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObject.h"
#include "plugins/frame/KivPluginFrame.h"

using namespace kiv::plugin;

namespace {

enum Step { kFirstCorner, kSecondCorner };

// Walls run up to this many lines into one junction; more is not a junction to clean up.
constexpr std::size_t kMaxLines = 20;
// A line crosses two window edges, or more when it runs through a corner.
constexpr std::size_t kMaxRecords = 2 * kMaxLines;
constexpr double kTolerance = 1e-10;

struct Collected {
    CKivObject* element;
    CKivLine line;
};

// One line crossing one window edge: outer end, the other end, the crossing.
struct Crossing {
    CKivPoint a, b, c;
    int line;  // index into the collection
};

int g_step;
CKivDoc* g_doc;
CKivPoint g_first;
CKivRect g_window;
CKivPoint g_corner[4];  // W1 top-left, W2 bottom-left, W3 bottom-right, W4 top-right

using Lines = std::vector<Collected>;

bool Same(const CKivPoint& p, const CKivPoint& q) {
    return std::fabs(p.x - q.x) < kTolerance && std::fabs(p.y - q.y) < kTolerance;
}

// Walk order, counter-clockwise from the top-left corner: left, bottom, right, top.
CKivLine Edge(int edge) { return CKivLine(g_corner[edge], g_corner[(edge + 1) % 4]); }

void SetWindow(const CKivPoint& a, const CKivPoint& b) {
    g_window = CKivRect(a, b);
    g_corner[0] = g_window.P12();
    g_corner[1] = g_window.P1();
    g_corner[2] = g_window.P21();
    g_corner[3] = g_window.P2();
}

bool CrossesAnEdge(const CKivLine& line) {
    for (int edge = 0; edge < 4; ++edge) {
        CKivPoint x;
        if (line.CrossOnline(Edge(edge), x)) return true;
    }
    return false;
}

// The visible, searchable lines of the drawing (outside any group and off the auxiliary layer)
// that cross a window edge, or with endsInside also those with an end in the window. The
// selection serves to enumerate what is displayed and is cleared again.
Lines Collect(CKivDoc* doc, bool endsInside) {
    LX_select_set(doc, nullptr);
    CKivVoidList selected;
    LX_select_get_list(doc, &selected);
    Lines lines;
    const int aux = LX_get_layer_aux(doc);
    for (CKivNode* p = selected.GetHeadPosition(); p != nullptr;) {
        CKivObject* element = static_cast<CKivObject*>(selected.GetNext(p));
        if (LX_dbget_id(element) != OB_LINE) continue;
        const int layer = LX_dbget_layer(element);
        if (layer == aux || !LX_get_layer_show(doc, layer) || !LX_get_layer_search(doc, layer))
            continue;
        CKivLine line;
        LX_dbget_line(element, &line, nullptr, nullptr);
        const bool caught = CrossesAnEdge(line) ||
                            (endsInside && (g_window.IsInside(line.p1) ||
                                            g_window.IsInside(line.p2)));
        if (!caught) continue;
        bool twice = false;
        for (const Collected& c : lines) twice = twice || c.line == line;
        if (!twice) lines.push_back({element, line});
    }
    LX_select_reset(doc, nullptr);
    return lines;
}

// Whether p1 is the end outside the edge; on a tie the second end is.
bool OuterIsFirst(int edge, const CKivLine& l) {
    switch (edge) {
    case 0: return l.p1.x < l.p2.x;
    case 1: return l.p1.y < l.p2.y;
    case 2: return l.p1.x > l.p2.x;
    default: return l.p1.y > l.p2.y;
    }
}

// Whether record r comes after s along the walk of their edge.
bool After(int edge, const Crossing& r, const Crossing& s) {
    switch (edge) {
    case 0: return r.c.y < s.c.y;
    case 1: return r.c.x > s.c.x;
    case 2: return r.c.y > s.c.y;
    default: return r.c.x < s.c.x;
    }
}

// The crossing records around the window in walk order; false when they would not fit.
bool MakeRecords(const Lines& lines, std::vector<Crossing>& records) {
    for (int edge = 0; edge < 4; ++edge) {
        const std::size_t first = records.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const CKivLine& l = lines[i].line;
            CKivPoint c;
            if (!l.CrossOnline(Edge(edge), c)) continue;
            if (records.size() == kMaxRecords) return false;
            const bool outerFirst = OuterIsFirst(edge, l);
            records.push_back({outerFirst ? l.p1 : l.p2, outerFirst ? l.p2 : l.p1, c,
                               static_cast<int>(i)});
        }
        // Stable exchange sort, so that crossings at one point keep the collection's order.
        for (std::size_t end = records.size(); end > first + 1; --end)
            for (std::size_t i = first; i + 1 < end; ++i)
                if (After(edge, records[i], records[i + 1])) std::swap(records[i], records[i + 1]);
    }
    return true;
}

struct Joiner {
    const std::vector<Crossing>& records;
    std::vector<CKivLine>& writes;
    std::vector<bool>& joined;

    // Joins records i and j at the crossing of their lines, or writes their common line once.
    bool Join(std::size_t i, std::size_t j) {
        const Crossing& ri = records[i];
        const Crossing& rj = records[j];
        CKivPoint x;
        if (CKivLine(ri.a, ri.b).Cross(CKivLine(rj.a, rj.b), x)) {
            writes.emplace_back(ri.a, x);
            writes.emplace_back(rj.a, x);
        } else if ((Same(ri.a, rj.b) && Same(ri.b, rj.a)) ||
                   (Same(ri.a, rj.a) && Same(ri.b, rj.b))) {
            writes.emplace_back(ri.a, ri.b);
        } else {
            return false;
        }
        joined[i] = joined[j] = true;
        return true;
    }
};

// Joins the face lines of neighbouring walls around the window: first the records that meet
// across a wall end (1-2, 3-4, ... and the last with the first), and when one of those pairs
// cannot be joined, the records that meet along a wall (0-1, 2-3, ...).
// True when it changed the drawing.
bool JoinJunction(CKivDoc* doc, const Lines& lines, const std::vector<Crossing>& records) {
    const std::size_t n = records.size();
    if (n == 0) return false;
    std::vector<CKivLine> writes;
    std::vector<bool> joined(n, false);
    Joiner joiner{records, writes, joined};
    bool all = true;
    for (std::size_t i = 1; i + 1 < n; i += 2) {
        if (!joiner.Join(i, i + 1)) {
            all = false;
            break;
        }
    }
    if (all) {
        joiner.Join(n - 1, 0);
    } else {
        for (std::size_t i = 0; i + 1 < n; i += 2)
            if (!joiner.Join(i, i + 1)) break;
    }

    // A line none of whose crossings was joined is left as it is: deleting it would lose the
    // wall outside the window. A line joined at one crossing only keeps, at each other one, its
    // part outside the window.
    std::vector<int> joinedCount(lines.size(), 0);
    for (std::size_t r = 0; r < n; ++r)
        if (joined[r]) ++joinedCount[static_cast<std::size_t>(records[r].line)];
    for (std::size_t i = 0; i < n; ++i) {
        const Crossing& r = records[i];
        const bool kept = joinedCount[static_cast<std::size_t>(r.line)] == 0;
        if (!kept && !joined[i] && !Same(r.a, r.c)) writes.emplace_back(r.a, r.c);
    }

    CKivList<CKivObject*> gone;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (joinedCount[i] > 0) gone.AddTail(lines[i].element);
    if (gone.GetCount() > 0) LX_dbset_delete_list(doc, &gone);
    for (CKivLine& line : writes) Written(LX_dbset_line(doc, &line, 0));
    return gone.GetCount() > 0 || !writes.empty();
}

// A line that shares an end with another while its other end lies on that line is a stretch of
// it; it stays as it is.
bool IsStretchOfAnother(const Lines& lines, const CKivLine& l) {
    for (const Collected& m : lines) {
        if (m.line == l) continue;
        const bool shares1 = l.p1 == m.line.p1 || l.p1 == m.line.p2;
        const bool shares2 = l.p2 == m.line.p1 || l.p2 == m.line.p2;
        if ((shares1 && m.line.Distance(l.p2) < kTolerance) ||
            (shares2 && m.line.Distance(l.p1) < kTolerance))
            return true;
    }
    return false;
}

// Cuts every line at the crossings nearest to its ends: the stretch between them, running
// through the junction, goes. True when it changed the drawing.
bool Trim(CKivDoc* doc, const Lines& lines) {
    Lines remaining;
    for (const Collected& l : lines)
        if (!IsStretchOfAnother(lines, l.line)) remaining.push_back(l);

    std::vector<CKivLine> pieces;
    for (const Collected& each : remaining) {
        const CKivPoint p1 = each.line.p1, p2 = each.line.p2;
        const bool in1 = g_window.IsInside(p1), in2 = g_window.IsInside(p2);
        CKivPoint r = p2, q = p1;
        for (const Collected& m : remaining) {
            CKivPoint x;
            if (!each.line.CrossOnline(m.line, x)) continue;
            if (!Same(x, p1)) r = CKivLine(p1, r).Near(x);
            if (!Same(x, p2)) q = CKivLine(p2, q).Near(x);
        }
        if (in1 == in2 && Same(q, p1) && Same(r, p2)) {
            pieces.push_back(each.line);
            continue;
        }
        // A crossing within the slack beyond an end cuts nothing off: no piece of no length.
        const CKivLine towardsP1(p1, r), towardsP2(p2, q);
        if (!(in1 && !in2) && !towardsP1.IsEmpty()) pieces.push_back(towardsP1);
        if (!(in2 && !in1) && !towardsP2.IsEmpty()) pieces.push_back(towardsP2);
    }

    LX_select_reset(doc, nullptr);
    CKivList<CKivObject*> gone;
    for (const Collected& l : remaining) gone.AddTail(l.element);
    if (gone.GetCount() > 0) LX_dbset_delete_list(doc, &gone);
    for (CKivLine& piece : pieces) Written(LX_dbset_line(doc, &piece, 0));
    return gone.GetCount() > 0 || !pieces.empty();
}

void MakeEnvelope(CKivDoc* doc) {
    const Lines walls = Collect(doc, false);
    const std::size_t n = walls.size();
    if (n == 0 || n > kMaxLines) return;
    bool changed = false;
    if (n != 2) {
        std::vector<Crossing> records;
        // Lines through window corners can cross more edges than the table holds: refused
        // like too many lines, before anything changes.
        if (!MakeRecords(walls, records)) return;
        changed = JoinJunction(doc, walls, records);
    }
    const Lines faces = Collect(doc, true);
    if (!faces.empty() && faces.size() <= kMaxLines) changed = Trim(doc, faces) || changed;
    LX_select_reset(doc, nullptr);
    if (changed) CloseAction(doc);
}

}  // namespace

KIV_PLUGIN_EXPORT void Ex_Init() { g_step = kFirstCorner; }

KIV_PLUGIN_EXPORT void Ex_Command(CommandRequest* rq) {
    switch (g_step) {
    case kFirstCorner: Ask(rq, 50, InputKind::Point, RQ_FREE_POINT); break;
    case kSecondCorner: Ask(rq, 51, InputKind::Point, 0, g_doc); break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Event(EventData* ev) {
    const bool cancel = ev->result == ER_CANCEL;
    switch (g_step) {
    case kFirstCorner:
        if (cancel) return CancelFirstStep(FirstStepCancel::Stay, ev);
        if (ev->result != ER_ACCEPT) return;
        g_first = ev->point;
        g_doc = ev->document;
        g_step = kSecondCorner;
        break;
    case kSecondCorner:
        if (cancel) {
            g_step = kFirstCorner;
            return;
        }
        if (ev->result != ER_ACCEPT) return;
        // A window without area frames no junction: its edges would lie on each other.
        if (std::fabs(ev->point.x - g_first.x) < kTolerance ||
            std::fabs(ev->point.y - g_first.y) < kTolerance)
            return Refuse();
        SetWindow(g_first, ev->point);
        MakeEnvelope(g_doc);
        g_step = kFirstCorner;
        break;
    }
}

KIV_PLUGIN_EXPORT void Ex_Rubber(RubberData* rd) {
    if (g_step != kSecondCorner) return;
    CKivRect window(g_first, rd->cursor);
    LX_rubber_rect(rd, &window);
}

KIV_PLUGIN_EXPORT void Ex_Reset() {
    if (g_doc != nullptr) LX_select_reset(g_doc, nullptr);
}
