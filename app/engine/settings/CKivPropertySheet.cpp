/*
 * Runs a set of settings pages that it points to but does not own, with their controls and shown
 * flags kept in parallel vectors by page index. Notifications go to the active page, and leaving a
 * page stores it first.
 */
#include "app/engine/settings/CKivPropertySheet.h"

#include "app/engine/settings/CKivSettingsPage.h"

CKivPropertySheet::CKivPropertySheet(unsigned captionString, int* remembered)
    : caption_(captionString), remembered_(remembered) {}

CKivPropertySheet::~CKivPropertySheet() = default;

void CKivPropertySheet::AddPage(CKivSettingsPage& page) {
    pages_.push_back(&page);
    controls_.push_back(nullptr);
    shown_.push_back(false);
}

CKivStream CKivPropertySheet::GetCaption() const {
    CKivStream text;
    text.LoadStringA(caption_);
    return text;
}

int CKivPropertySheet::GetStartPage() const {
    if (remembered_ == nullptr || *remembered_ < 0 || *remembered_ >= GetPageCount()) return 0;
    return *remembered_;
}

void CKivPropertySheet::SetControls(int index, KivPageControls* controls) {
    if (index >= 0 && index < GetPageCount()) controls_[index] = controls;
}

void CKivPropertySheet::ShowPage(int index) {
    if (index < 0 || index >= GetPageCount() || controls_[index] == nullptr) return;
    active_ = index;
    // OnInitDialog runs once per page and sheet: a second run would back up values already edited,
    // and Cancel could not restore the first ones.
    if (shown_[index]) return;
    shown_[index] = true;
    pages_[index]->OnInitDialog(*controls_[index]);
}

bool CKivPropertySheet::ChangePage(int index) {
    if (index == active_) return true;
    if (active_ >= 0 && !pages_[active_]->UpdateData(*controls_[active_], true)) return false;
    ShowPage(index);
    return true;
}

void CKivPropertySheet::OnNotify(std::int32_t id, KivPageNotify code) {
    if (active_ < 0) return;
    pages_[active_]->OnNotify(*controls_[active_], id, code);
}

bool CKivPropertySheet::OnOK() {
    // Only the active page still needs storing, as ChangePage stored the others when they were
    // left.
    if (active_ >= 0 && !pages_[active_]->UpdateData(*controls_[active_], true)) return false;
    for (int i = 0; i < GetPageCount(); ++i)
        if (shown_[i]) pages_[i]->OnOK();
    return true;
}

void CKivPropertySheet::OnCancel() {
    // Pages not shown in this run took no backups, so their OnCancel would write default or old
    // values into the settings.
    for (int i = 0; i < GetPageCount(); ++i)
        if (shown_[i]) pages_[i]->OnCancel();
}

void CKivPropertySheet::Close() {
    if (remembered_ != nullptr && active_ >= 0) *remembered_ = active_;
}

bool CKivPropertySheet::ShowsButton(std::int32_t) const { return false; }

CKivStream CKivPropertySheet::GetButtonText(std::int32_t) const { return CKivStream(); }

int CKivPropertySheet::OnButton(std::int32_t) { return 0; }
