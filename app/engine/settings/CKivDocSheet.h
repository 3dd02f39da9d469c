#pragma once

#include <array>
#include <cstdint>

#include "app/engine/KivCoreApi.h"
#include "app/engine/settings/KivPageControls.h"
#include "base/CKivStream.h"

class CKivDoc;
class CKivSettingsPage;

// The document settings sheet: the nine pages of one drawing's settings, in the order layer,
// grid, style, number, dimension, text, paper, print, information. The pages are the
// document's (made at the first run, kept for its life); the sheet lives for one run.
//
// The window shows the pages and reports to the sheet: which page it shows, what the user did on
// it, and how it ends. A page is set up the first time it is shown, read back when the user
// leaves it and, if it is the page shown, on OK; Cancel puts back what every page shown changed.
class KIV_CORE_API CKivDocSheet {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kPageCount = 9;
    // Positions of the pages.
    enum : int { kLayerPage, kGridPage, kStylePage, kNumberPage, kSizePage, kTextPage,
                 kPaperPage, kPrintPage, kInfoPage };
    // The button that stores the drawing's settings as the defaults of new drawings and then
    // closes the sheet as OK does.
    static constexpr std::int32_t kDefaultButton = 12321;

    explicit CKivDocSheet(CKivDoc& document);
    CKivDocSheet(const CKivDocSheet&) = delete;
    CKivDocSheet& operator=(const CKivDocSheet&) = delete;

    CKivStream GetCaption() const;
    CKivStream GetDefaultButtonText() const;
    CKivDoc& GetDocument() const { return document_; }
    CKivSettingsPage& GetPage(int index) const { return *pages_[index]; }
    // The page the sheet opens on: the one shown when a settings sheet was last closed.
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
    // The defaults of new drawings become the drawing's settings as they stand (what was typed
    // on the page shown reaches the drawing only with the OK that follows), then OK.
    bool OnSetDefault();
    // The main help file's contents.
    void OnHelp();
    // The window is going: the page shown is remembered for the next sheet.
    void Close();

    // The remembered page, for the program run (0 at start).
    static int GetRememberedPage();
    static void SetRememberedPage(int index);

private:
    CKivDoc& document_;
    std::array<CKivSettingsPage*, kPageCount> pages_{};
    std::array<KivPageControls*, kPageCount> controls_{};
    std::array<bool, kPageCount> shown_{};
    int active_ = -1;
};
