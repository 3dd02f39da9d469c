// A command plug-in that asks for its dialog 146 at once; the tests bind its controls
// themselves.
#include "app/engine/command/KivPluginProtocol.h"

extern "C" __attribute__((visibility("default"))) void Ex_Command(CommandRequest* rq) {
    rq->kind = static_cast<std::int32_t>(InputKind::Dialog);
    rq->dialogId = 146;
}
