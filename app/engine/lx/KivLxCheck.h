#pragma once

// What every plug-in interface function does first: the handle check, and the wall that keeps
// an exception (short of memory, mostly) from crossing into a plug-in, which expects a null
// result and nothing else. Memory that ran out is noted on the way, so that the command engine,
// once the plug-in returns, withdraws what the call did and tells the user.

#include <new>
#include <stdexcept>
#include <utility>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "platform/MemoryRoom.h"

// The document when the handle is one of the open drawings, else null. Only pointers are
// compared, so a stale or stray handle is never looked into.
inline CKivDoc* KivLxOpen(CKivDoc* doc) {
    const CKivAppCore* app = KivGetApp();
    return app != nullptr && app->IsDocument(doc) ? doc : nullptr;
}

// Called in the catch (...) of an interface function, where what was thrown stops: memory that
// ran out, or a size beyond any allocation, is noted for the command engine; anything else is
// only kept from the plug-in.
inline void KivLxCaught() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        kiv::platform::NoteMemoryRanOut();
    } catch (const std::length_error&) {
        kiv::platform::NoteMemoryRanOut();
    } catch (...) {
    }
}

// Runs body on the checked document; fail when the handle is refused or the body throws.
template <class R, class Body>
R KivLxRun(CKivDoc* doc, R fail, Body&& body) noexcept {
    try {
        if (CKivDoc* open = KivLxOpen(doc)) return std::forward<Body>(body)(*open);
    } catch (...) {
        KivLxCaught();
    }
    return fail;
}

// The same for functions without a result.
template <class Body>
void KivLxDo(CKivDoc* doc, Body&& body) noexcept {
    KivLxRun(doc, 0, [&](CKivDoc& open) {
        std::forward<Body>(body)(open);
        return 0;
    });
}

// The object a refused pointer getter gives, one per type and slot. It is made new again on
// every use, so that nothing a plug-in wrote through an earlier result reaches the next caller.
template <class T, int Slot>
T* KivLxDefault() {
    static T value;
    value = T();
    return &value;
}
