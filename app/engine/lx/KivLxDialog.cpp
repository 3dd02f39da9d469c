// The dialog family of the plug-in interface: bindings of the request's dialog, and the two
// system dialogs a plug-in may show.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/KivFolders.h"
#include "app/engine/lx/KivLx.h"
#include "app/engine/lx/KivLxCheck.h"
#include "app/engine/dialog/CKivAtomWnd.h"
#include "app/engine/dialog/CKivDialogItem.h"
#include "app/engine/dialog/KivPluginBuffer.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "model/settings/CKivInst.h"
#include "platform/Cp932.h"

namespace {

// Null when there is no application object or it has no engine, so callers test the result before
// each use.
CKivCommandEngine* Engine() {
    CKivAppCore* app = KivGetApp();
    return app ? app->GetCommandEngine() : nullptr;
}

// The vector takes the list's own pointers in list order, not copies of the texts. The plug-in's
// strings must therefore stay alive as long as the entries are used.
std::vector<const CKivStream*> Strings(const CKivVoidList* list) {
    std::vector<const CKivStream*> strings;
    // A null list counts as one without strings, so a binding can be made first and get its
    // strings later.
    if (list == nullptr) return strings;
    strings.reserve(static_cast<std::size_t>(list->GetCount()));
    // GetNext hands out the entry and moves p on, which is why the loop has no step of its own.
    for (CKivNode* p = list->GetHeadPosition(); p != nullptr;)
        strings.push_back(static_cast<const CKivStream*>(list->GetNext(p)));
    return strings;
}

// A message box of the host's, shown by the given member; 0 without an engine.
int ShowBox(const char* text, int (KivEngineHost::*show)(const CKivStream&)) noexcept {
    // The function is noexcept, so an exception leaving it would end the process. The try also
    // covers the making of the CKivStream from text.
    try {
        CKivCommandEngine* engine = Engine();
        if (engine == nullptr) return 0;
        // The box comes after the work: the busy pointer and the progress go first.
        engine->EndWork();
        // show is a pointer to a member of the host, which lets both message functions share this
        // path; the host's own result goes back to the plug-in.
        return (engine->GetHost().*show)(CKivStream(text));
    } catch (...) {
        KivLxCaught();
        return 0;
    }
}

// Makes a binding, lets fill set its variables and appends it to the engine's list.
template <class Fill>
void* Bind(BindingKind kind, int id, Fill&& fill) noexcept {
    try {
        CKivCommandEngine* engine = Engine();
        if (engine == nullptr) return nullptr;
        // The item is filled before the engine gets it. If fill throws, for instance while
        // gathering strings, the unique_ptr frees the item and the engine's list has not been
        // touched.
        auto item = std::make_unique<CKivDialogItem>(kind, id);
        std::forward<Fill>(fill)(*item);
        return engine->AddBinding(std::move(item));
    } catch (...) {
        KivLxCaught();
        return nullptr;
    }
}

// Runs body on every binding of the kind and id.
template <class Body>
void ForEachBinding(BindingKind kind, int id, Body&& body) noexcept {
    try {
        CKivCommandEngine* engine = Engine();
        if (engine == nullptr) return;
        // Kind and id must both match: a call for list 5 passes over a combo with id 5. Several
        // matching bindings are all changed, and with no match the call does nothing.
        for (const auto& item : engine->GetBindings())
            if (item->kind == kind && item->controlId == id) body(*item);
    } catch (...) {
        KivLxCaught();
    }
}


}  // namespace

// Only the pointer and the length are kept, so the plug-in's buffer must outlive the binding.
void* LX_dialog_set_text(int id, char* buffer, int length) {
    return Bind(BK_TEXT, id, [&](CKivDialogItem& item) {
        item.textBuffer = buffer;
        item.bufferLength = length;
    });
}

void* LX_dialog_set_stream(int id, CKivStream* text) {
    return Bind(BK_STREAM, id, [&](CKivDialogItem& item) { item.streamVariable = text; });
}

void* LX_dialog_set_int(int id, int* value) {
    return Bind(BK_INT, id, [&](CKivDialogItem& item) { item.intVariable = value; });
}

// The variable is an int here as well, but it goes into longVariable, so the kind and the field
// must be changed together.
void* LX_dialog_set_long(int id, int* value) {
    return Bind(BK_LONG, id, [&](CKivDialogItem& item) { item.longVariable = value; });
}

void* LX_dialog_set_double(int id, double* value) {
    return Bind(BK_DOUBLE, id, [&](CKivDialogItem& item) { item.doubleVariable = value; });
}

void* LX_dialog_set_angle(int id, CKivAngle* angle) {
    return Bind(BK_ANGLE, id, [&](CKivDialogItem& item) { item.angleVariable = angle; });
}

// Button, check, radio, list and int bindings share intVariable; only the kind tells them apart.
void* LX_dialog_set_button(int id, int* flag) {
    return Bind(BK_BUTTON, id, [&](CKivDialogItem& item) { item.intVariable = flag; });
}

void* LX_dialog_set_check(int id, int* state) {
    return Bind(BK_CHECK, id, [&](CKivDialogItem& item) { item.intVariable = state; });
}

void* LX_dialog_set_radio(int id, int* position) {
    return Bind(BK_RADIO, id, [&](CKivDialogItem& item) { item.intVariable = position; });
}

void* LX_dialog_set_list(int id, int* selected, CKivVoidList* strings) {
    return Bind(BK_LIST, id, [&](CKivDialogItem& item) {
        item.intVariable = selected;
        item.items = Strings(strings);
    });
}

// A combo is bound to a text buffer, where a list is bound to an int for the selection.
// LX_dialog_list_data looks for BK_LIST only and does not reach the strings set here.
void* LX_dialog_set_combo(int id, char* buffer, int length, CKivVoidList* strings) {
    return Bind(BK_COMBO, id, [&](CKivDialogItem& item) {
        item.textBuffer = buffer;
        item.bufferLength = length;
        item.items = Strings(strings);
    });
}

// The item owns the window made here. It has to exist before LX_dialog_draw_atom can hand atoms to
// it.
void* LX_dialog_set_draw(int id, int background) {
    return Bind(BK_DRAW, id, [&](CKivDialogItem& item) {
        item.controlWindow = std::make_unique<CKivAtomWnd>(background);
    });
}

// No variable is attached; the binding gives LX_dialog_control_text an entry to find by id.
void* LX_dialog_set_control(int id) {
    return Bind(BK_CONTROL, id, [](CKivDialogItem&) {});
}

// Replaces the strings of a list already bound with LX_dialog_set_list. A null list leaves it
// without strings.
void LX_dialog_list_data(int id, CKivVoidList* strings) {
    ForEachBinding(BK_LIST, id, [&](CKivDialogItem& item) { item.items = Strings(strings); });
}

void LX_dialog_control_text(int id, const char* text) {
    ForEachBinding(BK_CONTROL, id, [&](CKivDialogItem& item) { item.itemText = text; });
}

void LX_dialog_draw_atom(int id, CKivVoidList* atoms) {
    ForEachBinding(BK_DRAW, id, [&](CKivDialogItem& item) {
        if (item.controlWindow) item.controlWindow->SetAtoms(atoms);
    });
}

// Returns 1 when a name was chosen, else 0. After a cancel path has still been written, while the
// early checks return before touching it, so the result decides whether path holds a choice.
int LX_file_open_dialog(const char* title, const char* description, const char* extension,
                        char* path, int length, int save, int folderKind) {
    try {
        CKivAppCore* app = KivGetApp();
        CKivCommandEngine* engine = app ? app->GetCommandEngine() : nullptr;
        const CKivInst* inst = app ? app->GetInst() : nullptr;
        if (engine == nullptr || inst == nullptr) return 0;
        // Only 2 (plans) and 3 (parts) are accepted, so the else branch below can only mean 3.
        if (folderKind != 2 && folderKind != 3) return 0;
        const KivFolder folder = folderKind == 2 ? KivFolder::Plan : KivFolder::Parts;

        KivFileDialog dialog;
        dialog.title = title;
        dialog.filterName = description;
        dialog.extension = kiv::platform::Cp932ToUtf8(extension ? extension : "");
        dialog.pattern = "*." + dialog.extension;
        dialog.initialPath =
            KivFolderPath(*inst, app->GetAppFolder(), folder) + "/" + dialog.pattern;
        dialog.save = save != 0;
        // The dialog is not shown under the busy pointer of a reading that came before it.
        engine->EndWork();
        // An empty optional means the user cancelled. The path goes back to code page 932 before
        // it is copied into the plug-in's buffer.
        const std::optional<std::string> chosen = engine->GetHost().AskFileName(dialog);
        // Cancelled, the buffer gets the initial text, as the dialog's name field held it.
        KivCopyToPluginBuffer(kiv::platform::Utf8ToCp932(chosen.value_or(dialog.initialPath)),
                              path, length);
        return chosen ? 1 : 0;
    } catch (...) {
        KivLxCaught();
        return 0;
    }
}

int LX_message_text(const char* text) { return ShowBox(text, &KivEngineHost::ShowMessage); }

int LX_message_info(const char* text) { return ShowBox(text, &KivEngineHost::ShowInformation); }

void LX_read_progress(const char* path, long long done, long long total) {
    try {
        CKivCommandEngine* engine = Engine();
        // Negative values are turned away before the casts to unsigned, where a done of -1 would
        // become 18446744073709551615. A total of 0 is refused too, as no share can be worked out
        // from it.
        if (engine == nullptr || done < 0 || total <= 0) return;
        engine->ReadProgress(path, static_cast<std::uint64_t>(done),
                             static_cast<std::uint64_t>(total));
    } catch (...) {
        KivLxCaught();
    }
}
