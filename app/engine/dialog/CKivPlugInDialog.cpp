/*
 * Runs a plug-in's dialog by moving values between its variables and the controls, following the
 * engine's list of bindings. DoModal creates the window, fills it and stays in RunModal while
 * OnNotify receives what the user does. A notification may end the dialog or lead to Refresh,
 * which reads the controls, runs the plug-in's callback and then shows lists, previews and labels
 * again. controls_, ended_ and refreshing_ decide whether a notification still counts, so their
 * order of change matters.
 */
#include "app/engine/dialog/CKivPlugInDialog.h"

#include <string>
#include <string_view>

#include "app/engine/command/CKivCommandEngine.h"
#include "app/engine/dialog/KivEditNumbers.h"
#include "app/engine/dialog/CKivAtomWnd.h"
#include "app/engine/dialog/CKivDialogItem.h"
#include "app/engine/dialog/KivDialogTemplates.h"
#include "app/engine/dialog/KivPluginBuffer.h"
#include "base/CKivAngle.h"

namespace {

CKivStream IntText(std::int32_t value) {
    CKivStream text;
    text.Format("%d", static_cast<int>(value));
    return text;
}

std::vector<CKivStream> ItemTexts(const CKivDialogItem& item) {
    std::vector<CKivStream> texts;
    texts.reserve(item.items.size());
    // A null string becomes an empty item, so positions in the control stay equal to the plug-in's
    // own indexes.
    for (const CKivStream* s : item.items) texts.push_back(s ? *s : CKivStream());
    return texts;
}

}  // namespace

KivDialogControls::~KivDialogControls() = default;

CKivPlugInDialog::CKivPlugInDialog(CKivCommandEngine& engine, std::int32_t dialogId)
    : engine_(engine), dialogId_(dialogId) {}

int CKivPlugInDialog::DoModal(KivDialogControls& controls) {
    const std::optional<std::string_view> form =
        KivFindDialogTemplate(engine_.GetLibraryHandle(), dialogId_);
    // controls_ is still null during Create, so OnNotify drops whatever the window reports while
    // it is being built.
    if (!form || !controls.Create(*form, *this)) return kNoTemplate;
    controls_ = &controls;
    ended_ = false;
    // Another run builds its window anew, so the previews have to be attached again.
    attached_.clear();
    OnInitDialog();
    const int code = controls.RunModal();
    // From here on late notifications, exchanges and refreshes find null and return at once.
    controls_ = nullptr;
    attached_.clear();
    return code;
}

void CKivPlugInDialog::OnInitDialog() {
    DoDataExchange(false);
    // The lists get their items only now, so the first exchange could select nothing in them:
    // the second one selects the bound items.
    const auto& bindings = engine_.GetBindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        CKivDialogItem& item = *bindings[i];
        if (!controls_->HasControl(item.controlId)) continue;
        if (item.kind == BK_LIST) {
            ShowItems(item);
        } else if (item.kind == BK_COMBO) {
            controls_->SetItems(item.controlId, ItemTexts(item));
        }
    }
    DoDataExchange(false);
}

void CKivPlugInDialog::ShowItems(const CKivDialogItem& item) {
    // The items go in first, because an index past the end of the old list would select nothing.
    controls_->SetItems(item.controlId, ItemTexts(item));
    controls_->SetSelection(item.controlId, item.intVariable ? *item.intVariable : -1);
}

bool CKivPlugInDialog::DoDataExchange(bool save) {
    if (controls_ == nullptr) return false;
    // By position: a callback may add bindings while an exchange of its refresh is running.
    const auto& bindings = engine_.GetBindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        // A binding to a control the template lacks has nothing to exchange with.
        if (!controls_->HasControl(bindings[i]->controlId)) continue;
        // Stopping here leaves the variables of earlier bindings with their new values and those
        // of later ones with their old.
        if (!Exchange(*bindings[i], save)) return false;
    }
    return true;
}

bool CKivPlugInDialog::Exchange(CKivDialogItem& item, bool save) {
    KivDialogControls& c = *controls_;
    const std::int32_t id = item.controlId;
    switch (item.kind) {
    case BK_TEXT:
        if (save)
            KivCopyToPluginBuffer(c.GetText(id).Str(), item.textBuffer, item.bufferLength);
        else
            c.SetText(id, CKivStream(KivReadPluginBuffer(item.textBuffer, item.bufferLength)));
        break;
    case BK_STREAM:
        if (item.streamVariable == nullptr) break;
        if (save)
            *item.streamVariable = c.GetText(id);
        else
            c.SetText(id, *item.streamVariable);
        break;
    case BK_INT:
    case BK_LONG: {
        std::int32_t* variable = item.kind == BK_INT ? item.intVariable : item.longVariable;
        if (variable == nullptr) break;
        if (!save) {
            // The plug-in's variable can be passed straight to ReadEditInt below, since a refused
            // text leaves it unchanged.
            c.SetText(id, IntText(*variable));
        } else if (!kiv::ReadEditInt(c.GetText(id), *variable)) {
            RefuseNumber(id, true);
            return false;
        }
        break;
    }
    case BK_DOUBLE:
        if (item.doubleVariable == nullptr) break;
        if (!save) {
            c.SetText(id, kiv::EditDoubleText(*item.doubleVariable));
        } else if (!kiv::ReadEditDouble(c.GetText(id), *item.doubleVariable)) {
            RefuseNumber(id, false);
            return false;
        }
        break;
    case BK_ANGLE:
        if (item.angleVariable == nullptr) break;
        if (!save) {
            c.SetText(id, kiv::EditDoubleText(item.angleVariable->GetDeg(0)));
        } else {
            // The angle is replaced only after the whole text has been read as degrees, so a
            // refused text keeps the old angle.
            double degrees = 0.0;
            if (!kiv::ReadEditDouble(c.GetText(id), degrees)) {
                RefuseNumber(id, false);
                return false;
            }
            *item.angleVariable = CKivAngle(degrees, 0);
        }
        break;
    case BK_BUTTON:
        // Reading the controls must leave the variable alone: Refresh does so after OnNotify has
        // set it to 1 and before the callback looks at it.
        if (!save && item.intVariable) *item.intVariable = 0;
        break;
    case BK_CHECK:
        if (item.intVariable == nullptr) break;
        if (save)
            *item.intVariable = c.GetCheck(id);
        else
            c.SetCheck(id, *item.intVariable);
        break;
    case BK_RADIO:
        if (item.intVariable == nullptr) break;
        if (save)
            *item.intVariable = c.GetRadio(id);
        else
            c.SetRadio(id, *item.intVariable);
        break;
    case BK_LIST:
        if (item.intVariable == nullptr) break;
        if (save)
            *item.intVariable = c.GetSelection(id);
        else
            c.SetSelection(id, *item.intVariable);
        break;
    case BK_COMBO:
        if (save) {
            KivCopyToPluginBuffer(c.GetText(id).Str(), item.textBuffer, item.bufferLength);
        } else {
            const CKivStream text(KivReadPluginBuffer(item.textBuffer, item.bufferLength));
            int match = -1;
            // The search ends at the first equal item, so duplicates select the earliest: items A,
            // B, B with B in the buffer give 1. Null items are skipped but still count as
            // positions.
            for (std::size_t k = 0; k < item.items.size() && match < 0; ++k) {
                if (item.items[k] && *item.items[k] == text) match = static_cast<int>(k);
            }
            // Without an equal item an editable combo box still shows the text.
            if (match >= 0)
                c.SetSelection(id, match);
            else
                c.SetText(id, text);
        }
        break;
    case BK_DRAW:
        if (!save && item.controlWindow) {
            bool seen = false;
            // Opening the dialog exchanges twice, so the second pass must recognise the previews
            // the first has attached.
            for (const CKivDialogItem* a : attached_) seen = seen || a == &item;
            if (!seen) {
                c.AttachPreview(id, *item.controlWindow);
                attached_.push_back(&item);
            }
        }
        break;
    default:  // BK_CONTROL shows its text at refreshes only
        break;
    }
    return true;
}

void CKivPlugInDialog::RefuseNumber(std::int32_t controlId, bool integer) {
    CKivStream text;
    text.LoadStringA(integer ? kiv::kEnterIntegerMessage : kiv::kEnterNumberMessage);
    controls_->ShowMessage(text);
    controls_->SetFocus(controlId);
}

void CKivPlugInDialog::OnNotify(std::int32_t controlId, KivDialogNotify code) {
    // Focus changes while the window closes must not read anything out of it any more.
    if (controls_ == nullptr || ended_) return;
    // These three ids act with or without a binding or a callback, and even during a refresh.
    // After a refused OK ended_ is still false, so a binding of id 1 is looked up below as for any
    // other control.
    if (code == KivDialogNotify::Clicked) {
        switch (controlId) {
        case 1: OnOK(); break;
        case 2: OnCancel(); break;
        case 3: OnButton3(); break;
        default: break;
        }
    }
    if (ended_ || engine_.GetRequest().callback == nullptr || refreshing_) return;
    CKivDialogItem* item = nullptr;
    // The first binding of a control decides how it refreshes, though an exchange serves further
    // bindings of the same control too.
    for (const auto& b : engine_.GetBindings()) {
        if (b->controlId == controlId) {
            item = b.get();
            break;
        }
    }
    if (item == nullptr) return;
    switch (item->kind) {
    case BK_TEXT:
    case BK_INT:
    case BK_DOUBLE:
    case BK_ANGLE:
        // Waiting for the focus to leave keeps a half-typed number, such as a lone minus sign,
        // from being refused at each key.
        if (code == KivDialogNotify::KillFocus) Refresh(controlId);
        break;
    case BK_BUTTON:
        if (code != KivDialogNotify::Clicked) break;
        // The plug-in sees its button pressed only inside the callback of this click.
        if (item->intVariable) *item->intVariable = 1;
        Refresh(controlId);
        // No exchange that reads the controls clears this, so without the reset the callback of
        // another control would still see this button pressed.
        if (item->intVariable) *item->intVariable = 0;
        break;
    case BK_CHECK:
    case BK_RADIO:
        if (code == KivDialogNotify::Clicked) Refresh(controlId);
        break;
    case BK_LIST:
        if (code == KivDialogNotify::SelChange) Refresh(controlId);
        break;
    case BK_COMBO:
        if (code == KivDialogNotify::EditChange) {
            Refresh(controlId);
        } else if (code == KivDialogNotify::SelChange) {
            // The callback reads the buffer: it must hold the chosen item already.
            const int selected = controls_->GetSelection(controlId);
            // Text set from here is not notified as an edit change, so the callback runs just
            // once, through the Refresh below. Without a selection the text stays as it is.
            if (selected >= 0)
                controls_->SetText(controlId, controls_->GetItemText(controlId, selected));
            Refresh(controlId);
        }
        break;
    default:  // BK_STREAM, BK_LONG, BK_DRAW and BK_CONTROL never refresh
        break;
    }
}

void CKivPlugInDialog::Refresh(std::int32_t controlId) {
    if (controls_ == nullptr) return;
    // Set before the exchange, because a refused number shows a message and moves the focus, and
    // the notifications this causes must not start a second refresh.
    refreshing_ = 1;
    // A refused number has been reported; the callback still runs with what could be read.
    DoDataExchange(true);
    if (DialogCallback callback = engine_.GetRequest().callback) {
        callback(controlId);
        // What the callback read with progress ends with it: the dialog is not left under
        // the busy pointer.
        engine_.EndWork();
    }
    // The size is read again on each pass, so bindings the callback has added are shown as well.
    const auto& bindings = engine_.GetBindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const CKivDialogItem& item = *bindings[i];
        if (!controls_->HasControl(item.controlId)) continue;
        // Only these kinds are shown again. A value the callback writes to the variable of an
        // edit, check box, radio group or combo box does not appear, and the next reading of the
        // controls replaces it.
        switch (item.kind) {
        case BK_LIST: ShowItems(item); break;
        case BK_DRAW: controls_->Repaint(item.controlId); break;
        case BK_CONTROL: controls_->SetText(item.controlId, item.itemText); break;
        default: break;
        }
    }
    refreshing_ = 0;
}

void CKivPlugInDialog::OnOK() {
    // A refused number keeps the dialog open, with the focus back on its edit.
    if (DoDataExchange(true)) EndDialog(kOk);
}

// Nothing is read here, but nothing is restored either: variables written by earlier refreshes
// keep those values.
void CKivPlugInDialog::OnCancel() { EndDialog(kCancel); }

void CKivPlugInDialog::OnButton3() { EndDialog(kButton3); }

void CKivPlugInDialog::EndDialog(int code) {
    // Set before the window is told to close, since closing can take the focus from an edit and
    // report it back to OnNotify.
    ended_ = true;
    controls_->EndDialog(code);
}
