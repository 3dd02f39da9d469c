// A drawing command for the view's tests: asks for two points and draws the line between them,
// as one undo step; then asks again.
#include "app/engine/KivLx.h"
#include "app/engine/KivPluginProtocol.h"
#include "base/CKivLine.h"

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
    CKivLine line(g_first, ev->point);
    LX_dbset_line(ev->document, &line, 0);
    LX_dbset_count(ev->document);
    g_haveFirst = false;
}
