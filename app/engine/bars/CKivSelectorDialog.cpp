/*
 * Supplies the selector dialogs and runs the one that a command id asks for. Each dialog gives the
 * base class its ids, title and context; the base fills the list by the list id and on OK stores
 * the selection under the same id. The host must call OnInitDialog before OnOK, because the
 * selection to store comes from the filled list. After OK the host is told to refresh its bars.
 */
#include "app/engine/bars/CKivSelectorDialog.h"

#include <utility>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivCommandIds.h"
#include "app/engine/bars/KivSelectorHost.h"

namespace {

// String resources of the titles; the dialogs' own ids, and two more for the line-end dialog.
constexpr unsigned kStartTitle = 5850;
constexpr unsigned kEndTitle = 5851;

CKivStream Text(unsigned id) {
    CKivStream text;
    text.LoadStringA(id);
    return text;
}

// The context only borrows the document and its installation, so both must outlive the dialog. The
// engine and definitions stay null because the document's lists do not read them.
KivSelectorContext Of(CKivDoc& document) { return {&document.GetInst(), &document, nullptr, nullptr}; }

}  // namespace

CKivSelectorDialog::CKivSelectorDialog(int dialogId, int listBoxId, CKivStream title,
                                       std::uint32_t listId, KivSelectorContext context)
    : title_(std::move(title)),
      listId_(listId),
      context_(context),
      dialogId_(dialogId),
      listBoxId_(listBoxId) {}

CKivSelectorDialog::~CKivSelectorDialog() = default;

void CKivSelectorDialog::OnInitDialog() { list_ = KivFillSelector(listId_, context_); }

// OK on the entry selected at the start stores it again, and for a document's list that still
// marks the document as modified.
void CKivSelectorDialog::OnOK() { choice_ = KivChooseSelector(listId_, list_.selected, context_); }

CKivLayerDialog::CKivLayerDialog(CKivDoc& document)
    : CKivSelectorDialog(580, 4430, Text(580), ID_WRITE_LAYER, Of(document)) {}

CKivPatternDialog::CKivPatternDialog(CKivDoc& document)
    : CKivSelectorDialog(581, 4431, Text(581), ID_LINE_TYPE, Of(document)) {}

CKivSnapDialog::CKivSnapDialog(CKivInst& inst)
    : CKivSelectorDialog(582, 2230, Text(582), ID_POINT_DETECT, {&inst, nullptr, nullptr, nullptr}) {}

CKivCommandDialog::CKivCommandDialog(const CKivCommandEngine& engine,
                                     const CKivMenuDefinition* definitions,
                                     std::function<void(std::uint32_t)> post)
    : CKivSelectorDialog(583, 4433, Text(583), ID_COMMAND_SELECT,
                         {nullptr, nullptr, &engine, definitions}),
      post_(std::move(post)) {}

void CKivCommandDialog::OnOK() {
    CKivSelectorDialog::OnOK();
    // The base OnOK has to run first, since it sets the choice read here. Command 0 means that no
    // entry was selected, and an empty post_ is allowed: then nothing runs.
    if (GetChoice().command != 0 && post_) post_(GetChoice().command);
}

CKivScaleDialog::CKivScaleDialog(CKivDoc& document)
    : CKivSelectorDialog(584, 4434, Text(584), ID_SCALE, Of(document)) {}

// For both kinds the list id falls to the end kind. That serves for filling, because the start and
// end lists hold the same names.
CKivArrowDialog::CKivArrowDialog(CKivDoc& document, int which)
    : CKivSelectorDialog(585, 4438, Text(585),
                         which == kStart ? ID_START_TERMINAL : ID_END_TERMINAL, Of(document)),
      which_(which) {}

void CKivArrowDialog::OnInitDialog() {
    CKivSelectorDialog::OnInitDialog();
    switch (which_) {
    case kStart: title_ = Text(kStartTitle); break;
    case kEnd: title_ = Text(kEndTitle); break;
    default:
        // Both kinds at once: neither kind is the value shown.
        title_ = Text(585);
        // The base class has selected the drawing's end kind, which would say nothing about the
        // start kind. OK without a further choice therefore stores the first entry for both.
        list_.selected = list_.entries.empty() ? -1 : 0;
        break;
    }
}

void CKivArrowDialog::OnOK() {
    if (which_ == kStart || which_ == kEnd) {
        CKivSelectorDialog::OnOK();
        return;
    }
    // One index serves both calls because both lists number the same installation entries. The
    // base OnOK is bypassed, so GetChoice keeps its empty default in this mode.
    KivChooseSelector(ID_START_TERMINAL, list_.selected, context_);
    KivChooseSelector(ID_END_TERMINAL, list_.selected, context_);
}

CKivMarkDialog::CKivMarkDialog(CKivDoc& document)
    : CKivSelectorDialog(586, 4439, Text(586), ID_MARK_TYPE, Of(document)) {}

bool KivRunSelectorCommand(std::uint32_t id, const KivSelectorContext& context,
                           KivSelectorHost& host) {
    // These two are handled before the document check because they work with no drawing open.
    if (id == ID_POINT_DETECT || id == ID_COMMAND_SELECT) {
        bool ok = false;
        if (id == ID_POINT_DETECT) {
            if (context.inst == nullptr) return false;
            CKivSnapDialog dialog(*context.inst);
            ok = host.RunSelectorDialog(dialog);
        } else {
            if (context.engine == nullptr) return false;
            // The lambda holds the host by reference, which is sound because the dialog ends with
            // this block while the host belongs to the caller.
            CKivCommandDialog dialog(*context.engine, context.definitions,
                                     [&host](std::uint32_t command) { host.PostCommand(command); });
            ok = host.RunSelectorDialog(dialog);
        }
        // The result says that a dialog was run, not how it ended: Cancel also returns true, only
        // without the refresh.
        if (ok) host.UpdateSnapBar();
        return true;
    }
    if (context.document == nullptr) return false;
    CKivDoc& document = *context.document;
    bool ok = false;
    switch (id) {
    case ID_WRITE_LAYER: {
        CKivLayerDialog dialog(document);
        ok = host.RunSelectorDialog(dialog);
        break;
    }
    case ID_SCALE: {
        CKivScaleDialog dialog(document);
        ok = host.RunSelectorDialog(dialog);
        break;
    }
    case ID_LINE_TYPE: {
        CKivPatternDialog dialog(document);
        ok = host.RunSelectorDialog(dialog);
        break;
    }
    case ID_START_TERMINAL:
    case ID_END_TERMINAL: {
        CKivArrowDialog dialog(document, id == ID_START_TERMINAL ? CKivArrowDialog::kStart
                                                                 : CKivArrowDialog::kEnd);
        ok = host.RunSelectorDialog(dialog);
        break;
    }
    case ID_MARK_TYPE: {
        CKivMarkDialog dialog(document);
        ok = host.RunSelectorDialog(dialog);
        break;
    }
    // Returns at once, so an unknown id neither opens a dialog nor refreshes a bar.
    default: return false;
    }
    if (ok) host.ShowDocumentInBars(&document);
    return true;
}
