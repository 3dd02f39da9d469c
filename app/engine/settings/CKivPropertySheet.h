#pragma once

#include <cstdint>
#include <vector>

#include "app/engine/KivCoreApi.h"
#include "app/engine/settings/KivPageControls.h"
#include "base/CKivStream.h"

class CKivSettingsPage;

// A sheet of settings pages shown one at a time, ended with OK or Cancel. The window shows the
// pages and reports to the sheet: which page it shows, what the user did on it, and how it ends.
// A page is set up the first time it is shown, read back when the user leaves it and, if it is
// the page shown, on OK; Cancel puts back what every page shown changed. The sheet does not own
// its pages.
class KIV_CORE_API CKivPropertySheet {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr std::int32_t kOkButton = 1;
    static constexpr std::int32_t kCancelButton = 2;
    static constexpr std::int32_t kHelpButton = 9;

    CKivPropertySheet(const CKivPropertySheet&) = delete;
    CKivPropertySheet& operator=(const CKivPropertySheet&) = delete;
    virtual ~CKivPropertySheet();

    CKivStream GetCaption() const;
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CKivSettingsPage& GetPage(int index) const { return *pages_[index]; }
    // The page the sheet opens on: the one shown when a sheet of its kind was last closed.
    int GetStartPage() const;

    // The window's controls of each page (not owned); set before the page is shown.
    void SetControls(int index, KivPageControls* controls);
    // The window shows the page (the start page first); its first showing sets it up.
    void ShowPage(int index);
    int GetActivePage() const { return active_; }
    // The user asks for another page: the page shown is read back first; false keeps it.
    bool ChangePage(int index);
    // What the user did with a control of the page shown.
    void OnNotify(std::int32_t id, KivPageNotify code);

    // OK: false (the sheet stays open) when the page shown cannot be read back.
    bool OnOK();
    void OnCancel();
    // The window is going: the page shown is remembered for the next sheet of this kind.
    void Close();

    // The buttons of the sheet besides OK and Cancel: whether the window shows one, its text
    // (empty: the form's own), and what a click does: the sheet's result to end with, or 0 to
    // stay open.
    virtual bool ShowsButton(std::int32_t id) const;
    virtual CKivStream GetButtonText(std::int32_t id) const;
    virtual int OnButton(std::int32_t id);

protected:
    // captionString: the string resource of the title. remembered: where the sheet's kind keeps
    // the page last shown for the program run; null opens every sheet on its first page.
    CKivPropertySheet(unsigned captionString, int* remembered);
    void AddPage(CKivSettingsPage& page);

private:
    unsigned caption_;
    int* remembered_;
    std::vector<CKivSettingsPage*> pages_;
    std::vector<KivPageControls*> controls_;
    std::vector<bool> shown_;
    int active_ = -1;
};
