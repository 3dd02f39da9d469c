// A command plug-in that writes one line per call to the file named by KIV_LOG_PLUGIN_FILE, so
// a test sees the order of the calls and what each record held. The kind it asks for comes
// from KIV_LOG_PLUGIN_KIND (Point by default); KIV_LOG_PLUGIN_FLAGS gives the flags of every
// request; with KIV_LOG_PLUGIN_RESTRICT set, every request after the first event names that
// event's document. Built once whole and once without each
// export (LOG_NO_<EXPORT>).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "app/engine/command/KivPluginProtocol.h"

#define KIV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

[[maybe_unused]] int g_loads = 0;     // static state: must be fresh at every start of the command
[[maybe_unused]] int g_requests = 0;
[[maybe_unused]] CKivDoc* g_firstDocument = nullptr;

[[maybe_unused]] [[gnu::format(printf, 1, 2)]] void Log(const char* format, ...) {
    const char* path = std::getenv("KIV_LOG_PLUGIN_FILE");
    if (path == nullptr) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::va_list args;
        va_start(args, format);
        std::vfprintf(f, format, args);
        va_end(args);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

[[maybe_unused]] void Changed(std::int32_t) {}

}  // namespace

#ifndef LOG_NO_INIT
KIV_EXPORT void Ex_Init() { Log("Init %d", ++g_loads); }
#endif

#ifndef LOG_NO_COMMAND
KIV_EXPORT void Ex_Command(CommandRequest* rq) {
    Log("Command prompt=%d kind=%d flags=%d mask=%d restricted=%d dialog=%d callback=%d text=%s",
        rq->prompt, rq->kind, rq->flags, rq->filterMask, rq->restriction != nullptr,
        rq->dialogId, rq->callback != nullptr, rq->defaultText.Str().c_str());
    if (++g_requests == 1) {
        const char* kind = std::getenv("KIV_LOG_PLUGIN_KIND");
        rq->prompt = 7;
        rq->kind = kind ? std::atoi(kind) : static_cast<std::int32_t>(InputKind::Point);
        rq->flags = RQ_ENTER;
        rq->filterMask = 0x2;
        rq->dialogId = 5;
        rq->callback = &Changed;
        rq->defaultText = "abc";
    }
    if (const char* flags = std::getenv("KIV_LOG_PLUGIN_FLAGS")) rq->flags = std::atoi(flags);
    if (std::getenv("KIV_LOG_PLUGIN_RESTRICT")) rq->restriction = g_firstDocument;
}
#endif

#ifndef LOG_NO_EVENT
KIV_EXPORT void Ex_Event(EventData* ev) {
    if (g_firstDocument == nullptr) g_firstDocument = ev->document;
    Log("Event result=%d point=%g,%g", ev->result, ev->point.x, ev->point.y);
}
#endif

#ifndef LOG_NO_RUBBER
KIV_EXPORT void Ex_Rubber(RubberData* rd) {
    Log("Rubber view=%d cursor=%g,%g", rd->view != nullptr, rd->cursor.x, rd->cursor.y);
}
#endif

#ifndef LOG_NO_RESET
KIV_EXPORT void Ex_Reset() { Log("Reset"); }
#endif
