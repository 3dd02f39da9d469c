// A command for the key-input tests: asks for a length (the value dialog starts with 7) and
// keeps each length it receives in the profile, section "LengthTest", key "Length".
#include "app/engine/lx/KivLx.h"
#include "app/engine/command/KivPluginProtocol.h"

#define KIV_EXPORT extern "C" __attribute__((visibility("default")))

KIV_EXPORT void Ex_Command(CommandRequest* rq) {
    rq->kind = static_cast<std::int32_t>(InputKind::Length);
    rq->flags = RQ_DEFAULT_VALUE;
    rq->defaultValue = 7.0;
    rq->prompt = 0;
}

KIV_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result != ER_ACCEPT) return;
    CKivStream key("Length");
    CKivStream section("LengthTest");
    LX_ini_set_double(&key, ev->value, &section);
}
