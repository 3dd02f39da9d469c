// A command plug-in whose event writes three lines into the drawing and then runs out of memory
// as KIV_HUNGRY_PLUGIN says: "throw" lets std::bad_alloc go, "length" a std::length_error from a
// reserve beyond any size, "noted" notes it as a plug-in interface function that caught one
// does, and then closes its step. Anything else writes the lines and closes the step.
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "app/engine/command/KivPluginProtocol.h"
#include "app/engine/lx/KivLx.h"
#include "base/CKivLine.h"
#include "platform/MemoryRoom.h"

#define KIV_EXPORT extern "C" __attribute__((visibility("default")))

KIV_EXPORT void Ex_Init() {}

KIV_EXPORT void Ex_Command(CommandRequest* rq) {
    rq->prompt = 1;
    rq->kind = static_cast<std::int32_t>(InputKind::Point);
}

KIV_EXPORT void Ex_Event(EventData* ev) {
    if (ev->result != ER_ACCEPT) return;
    for (int i = 0; i < 3; ++i) {
        CKivLine line(CKivPoint(i, 0), CKivPoint(i, 10));
        LX_dbset_line(ev->document, &line, 0);
    }
    const char* how = std::getenv("KIV_HUNGRY_PLUGIN");
    const std::string_view mode = how ? how : "";
    if (mode == "throw") throw std::bad_alloc();
    if (mode == "length") std::vector<double>().reserve(std::vector<double>().max_size() + 1);
    if (mode == "noted") kiv::platform::NoteMemoryRanOut();
    LX_dbset_count(ev->document);
}

KIV_EXPORT void Ex_Rubber(RubberData*) {}

KIV_EXPORT void Ex_Reset() {}
