#pragma once

#include "app/engine/KivCoreApi.h"
#include "app/engine/settings/CKivInstSelectPage.h"
#include "app/engine/settings/CKivPropertySheet.h"
#include "app/engine/settings/KivInstListPages.h"
#include "app/engine/settings/KivInstPages.h"

class CKivInst;

// The installation settings sheet: the seven pages of the program-wide settings, in the order
// mode, tool, colour, text styles, scales, files, selection. The pages are the sheet's and the
// sheet lives for one run; what they change stays in memory and reaches the profile when the
// program ends. OK and Cancel only: no Help.
class KIV_CORE_API CKivInstSheet final : public CKivPropertySheet {
public:
    static constexpr int kPageCount = 7;
    enum : int { kModePage, kToolPage, kColorPage, kFontPage, kScalePage, kFilePage,
                 kSelectPage };

    explicit CKivInstSheet(CKivInst& inst);
    ~CKivInstSheet() override;

    // The remembered page, for the program run (0 at start).
    static int GetRememberedPage();
    static void SetRememberedPage(int index);

private:
    CKivInstModePage mode_;
    CKivInstToolPage tool_;
    CKivInstColorPage color_;
    CKivInstFontPage font_;
    CKivInstScalePage scale_;
    CKivInstFilePage file_;
    CKivInstSelectPage select_;
};
