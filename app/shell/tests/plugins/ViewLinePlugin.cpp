// A drawing command for the view's tests: asks for two points and draws the line between them,
// as one undo step; then asks again. Built with KIV_TEST_BOX it is a rectangle command instead:
// the two points are opposite corners, the four sides are drawn, and while it waits for the
// second corner the rectangle from the first one to the cursor follows as a rubber band.
#include "app/engine/lx/KivLx.h"
#include "app/engine/command/KivPluginProtocol.h"
#include "base/CKivLine.h"
#include "base/CKivRect.h"

#define KIV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool g_haveFirst = false;
CKivPoint g_first;

}  // namespace

KIV_EXPORT void Ex_Command(CommandRequest* rq) {
    rq->kind = static_cast<std::int32_t>(InputKind::Point);
    rq->prompt = 0;
}

KIV_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result != ER_ACCEPT) {
        g_haveFirst = false;
        return;
    }
    if (!g_haveFirst) {
        g_first = ev->point;
        g_haveFirst = true;
        return;
    }
#ifdef KIV_TEST_BOX
    const CKivPoint a = g_first, b = ev->point;
    CKivLine sides[4] = {{a, {b.x, a.y}}, {{b.x, a.y}, b}, {b, {a.x, b.y}}, {{a.x, b.y}, a}};
    for (CKivLine& side : sides) LX_dbset_line(ev->document, &side, 0);
#else
    CKivLine line(g_first, ev->point);
    LX_dbset_line(ev->document, &line, 0);
#endif
    LX_dbset_count(ev->document);
    g_haveFirst = false;
}

#ifdef KIV_TEST_BOX
KIV_EXPORT void Ex_Rubber(RubberData* rubber) {
    if (!g_haveFirst) return;
    CKivRect box(g_first, rubber->cursor);
    LX_rubber_rect(rubber, &box);
}
#endif
