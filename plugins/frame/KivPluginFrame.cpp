/*
 * Wraps the host's LX_ calls for the plug-ins: file choice, filling a request, answers to Cancel
 * and bad input, closing an undo step, and profile values. The functions keep no state between
 * calls; what they change lies in the caller's request, the drawing or the profile. Refusals pass
 * through Refuse, which only beeps, so a step that gets false back should return without moving
 * its counter.
 */
#include "plugins/frame/KivPluginFrame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "app/engine/lx/KivLx.h"
#include "base/CKivStream.h"

namespace kiv::plugin {

namespace {

// The empty section stands for the running plug-in's own.
CKivStream OwnSection() { return CKivStream(""); }

}  // namespace

bool ChooseDrawingFile(const char* title, const char* filter, const char* extension, bool save,
                       std::string& path) {
    // Far longer than any path a file system takes, so that only a path cut short fills it.
    constexpr int kPathBytes = 4096;
    constexpr int kDrawingFolder = 2;
    std::string chosen(kPathBytes, '\0');
    // Zero means that nothing was chosen; path has not been touched yet at this point.
    if (LX_file_open_dialog(title, filter, extension, chosen.data(), kPathBytes, save ? 1 : 0,
                            kDrawingFolder) == 0)
        return false;
    // The dialog leaves a C string in the buffer, so the string is cut at the first zero byte.
    chosen.resize(chosen.find('\0'));
    // With the end mark, 4095 bytes fill the buffer, and such a path may have lost its tail. One
    // of 4094 bytes is still accepted.
    if (chosen.size() >= static_cast<std::size_t>(kPathBytes - 1)) return false;
    path = std::move(chosen);
    return true;
}

void Ask(CommandRequest* request, int prompt, InputKind kind, int flags, CKivDoc* restriction) {
    request->prompt = prompt;
    request->kind = static_cast<std::int32_t>(kind);
    request->flags = flags;
    request->restriction = restriction;
}

void AskLength(CommandRequest* request, int prompt, int flags, double offered,
               CKivDoc* restriction) {
    // Ask does not write the default value. The flag is added here so that a caller cannot offer a
    // value without it.
    Ask(request, prompt, InputKind::Length, flags | RQ_DEFAULT_VALUE, restriction);
    request->defaultValue = offered;
}

void CancelFirstStep(FirstStepCancel what, const EventData* event) {
    switch (what) {
    case FirstStepCancel::Stay:
        return;
    case FirstStepCancel::ClearSelection:
        // The selection is cleared first, then the case runs on into the beep.
        LX_select_reset(event->document, nullptr);
        [[fallthrough]];
    case FirstStepCancel::Beep:
        Refuse();
        return;
    }
}

bool SelectionTaken(FirstStepCancel onCancel, const EventData* event) {
    // Cancel is tested before the count, so a cancelled step follows onCancel even when nothing is
    // selected.
    if (event->result == ER_CANCEL) {
        CancelFirstStep(onCancel, event);
        return false;
    }
    if (event->selectionCount <= 0) {
        Refuse();
        return false;
    }
    return true;
}

void Refuse() { LX_beep(); }

bool Written(const CKivObject* element) {
    if (element == nullptr) Refuse();
    return element != nullptr;
}

void CloseAction(CKivDoc* document) { LX_dbset_count(document); }

CKivStream ShortOfMemoryText(std::size_t made) {
    // "メモリが足りなくなるため、要素%d個で読み込みを途中で終えました。"
    // "それより前の内容は図面に入っています。"
    constexpr char kShortOfMemory[] =
        "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xad\x82\xc8\x82\xe9"
        "\x82\xbd\x82\xdf\x81\x41\x97\x76\x91\x66%d\x8c\xc2\x82\xc5\x93\xc7\x82\xdd\x8d"
        "\x9e\x82\xdd\x82\xf0\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xa6\x82\xdc\x82\xb5"
        "\x82\xbd\x81\x42\x82\xbb\x82\xea\x82\xe6\x82\xe8\x91\x4f\x82\xcc\x93\xe0\x97"
        "\x65\x82\xcd\x90\x7d\x96\xca\x82\xc9\x93\xfc\x82\xc1\x82\xc4\x82\xa2\x82\xdc"
        "\x82\xb7\x81\x42";
    CKivStream text;
    // The count is held at INT_MAX before the cast, because %d takes an int: 3000000000 would
    // print as 2147483647 and not as a negative number.
    text.Format(kShortOfMemory, static_cast<int>(std::min<std::size_t>(made, INT_MAX)));
    return text;
}

double ProfileDouble(const char* key, double fallback) {
    // The LX_ profile calls take pointers, so key and section need named objects that live through
    // the call.
    CKivStream name(key), section = OwnSection();
    const double value = LX_ini_get_double(&name, fallback, &section);
    // "%lf" reads "nan" and "inf" as numbers; no plug-in can work with them.
    return std::isfinite(value) ? value : fallback;
}

void SetProfileDouble(const char* key, double value) {
    CKivStream name(key), section = OwnSection();
    LX_ini_set_double(&name, value, &section);
}

int ProfileInt(const char* key, int fallback) {
    CKivStream name(key), section = OwnSection();
    return LX_ini_get_int(&name, fallback, &section);
}

// Uses the same key and section as ProfileInt, so that function reads the value back on a later
// run.
void SetProfileInt(const char* key, int value) {
    CKivStream name(key), section = OwnSection();
    LX_ini_set_int(&name, value, &section);
}

}  // namespace kiv::plugin
