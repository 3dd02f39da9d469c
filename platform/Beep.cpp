/*
 * Keeps one shared hook that SetBeepHook swaps and Beep calls, doing nothing while it is empty.
 */
#include "platform/Beep.h"

#include <utility>

namespace kiv::platform {
namespace {

BeepHook& Hook() {
    static BeepHook hook;
    return hook;
}

}  // namespace

BeepHook SetBeepHook(BeepHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

void Beep(unsigned type) {
    if (Hook()) Hook()(type);
}

}  // namespace kiv::platform
