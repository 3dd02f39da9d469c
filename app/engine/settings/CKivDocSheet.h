#pragma once

#include <cstdint>

#include "app/engine/KivCoreApi.h"
#include "app/engine/settings/CKivPropertySheet.h"
#include "base/CKivStream.h"

class CKivCfTextPage;
class CKivDoc;

// The document settings sheet: the nine pages of one drawing's settings, in the order layer,
// grid, style, number, dimension, text, paper, print, information. The pages are the
// document's (made at the first run, kept for its life); the sheet lives for one run. Besides OK
// and Cancel it has the defaults button and Help.
class KIV_CORE_API CKivDocSheet final : public CKivPropertySheet {
public:
    static constexpr int kPageCount = 9;
    // Positions of the pages.
    enum : int { kLayerPage, kGridPage, kStylePage, kNumberPage, kSizePage, kTextPage,
                 kPaperPage, kPrintPage, kInfoPage };
    // The button that stores the drawing's settings as the defaults of new drawings and then
    // closes the sheet as OK does.
    static constexpr std::int32_t kDefaultButton = 12321;

    explicit CKivDocSheet(CKivDoc& document);

    CKivStream GetDefaultButtonText() const;
    CKivDoc& GetDocument() const { return document_; }

    // The defaults of new drawings become the drawing's settings as they stand (what was typed
    // on the page shown reaches the drawing only with the OK that follows), then OK.
    bool OnSetDefault();
    // The main help file's contents.
    void OnHelp();

    bool ShowsButton(std::int32_t id) const override;
    CKivStream GetButtonText(std::int32_t id) const override;
    int OnButton(std::int32_t id) override;

    // The document's text style page, made on first use: the text input sheet shows it too.
    static CKivCfTextPage& GetTextPage(CKivDoc& document);

    // The remembered page, for the program run (0 at start).
    static int GetRememberedPage();
    static void SetRememberedPage(int index);

private:
    CKivDoc& document_;
};
