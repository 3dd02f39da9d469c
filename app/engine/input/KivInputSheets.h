#pragma once

#include <cstdint>

#include "app/engine/KivCoreApi.h"
#include "app/engine/input/CKivTextPage.h"
#include "app/engine/settings/CKivInstSelectPage.h"
#include "app/engine/settings/CKivPropertySheet.h"
#include "base/CKivStream.h"

class CKivDoc;
class CKivInst;

// The selection filter sheet of the key input while a pick or a selection is asked for: the
// installation's selection page alone. Its result does not matter: the page has changed the
// filter on OK and put it back on Cancel.
class KIV_CORE_API CKivPopSeetSelect final : public CKivPropertySheet {
public:
    explicit CKivPopSeetSelect(CKivInst& inst);
    ~CKivPopSeetSelect() override;

private:
    CKivInstSelectPage page_;
};

// The text sheet of the key input: the text page, then the drawing's own text style page, which
// edits its current text style in place.
class KIV_CORE_API CKivPopSeetText final : public CKivPropertySheet {
public:
    // text (CP932) is shown and, on OK, replaced by what was typed.
    CKivPopSeetText(CKivDoc& document, CKivStream& text);
    ~CKivPopSeetText() override;

private:
    CKivTextPage text_;
};

// The YES or NO question of the key input. Enter answers YES, Escape NO.
struct KIV_CORE_API CKivYesNoDialog {
    static constexpr std::int32_t kDialog = 579;
    static constexpr std::int32_t kYes = 4427;
    static constexpr std::int32_t kNo = 4426;
    static constexpr std::int32_t kEscape = 4428;
    // The answer a button gives: 1 YES, 2 NO, 0 the escape button; -1 for any other control.
    static int EndCode(std::int32_t button);
};
