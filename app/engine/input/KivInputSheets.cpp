/*
 * Builds the two property sheets by adding their pages in display order, and maps the question's
 * buttons to result codes.
 */
#include "app/engine/input/KivInputSheets.h"

#include "app/engine/document/CKivDoc.h"
#include "app/engine/settings/CKivDocSheet.h"
#include "app/engine/settings/KivSectionPages.h"
#include "model/settings/CKivInst.h"

namespace {

constexpr unsigned kSelectCaption = 140;
constexpr unsigned kTextCaption = 141;

}  // namespace

CKivPopSeetSelect::CKivPopSeetSelect(CKivInst& inst)
    : CKivPropertySheet(kSelectCaption, nullptr), page_(inst.Select) {
    AddPage(page_);
}

CKivPopSeetSelect::~CKivPopSeetSelect() = default;

CKivPopSeetText::CKivPopSeetText(CKivDoc& document, CKivStream& text)
    : CKivPropertySheet(kTextCaption, nullptr), text_(text) {
    AddPage(text_);
    // Fetched for the given drawing; only the first page is a member of the sheet.
    AddPage(CKivDocSheet::GetTextPage(document));
}

CKivPopSeetText::~CKivPopSeetText() = default;

// Zero is a real answer, the escape button's, so a control that gives no answer needs the separate
// value -1.
int CKivYesNoDialog::EndCode(std::int32_t button) {
    switch (button) {
    case kYes: return 1;
    case kNo: return 2;
    case kEscape: return 0;
    default: return -1;
    }
}
