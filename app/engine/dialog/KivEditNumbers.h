#pragma once

#include "app/engine/KivCoreApi.h"
#include "base/CKivStream.h"

// Numbers as the user types them into the edits of dialogs and settings pages, and as the edits
// show them. Independent of the locale.
namespace kiv {

// The messages for an edit whose text is refused (string resources): not an integer, not a
// number, not a whole number above 0.
inline constexpr unsigned kEnterIntegerMessage = 61712;
inline constexpr unsigned kEnterNumberMessage = 61713;
inline constexpr unsigned kEnterPositiveMessage = 61714;

// The number is the whole text, blanks around it aside; a leading '+' is taken. False (value
// left as it was) for anything else. Doubles are decimal only: no infinities, no "nan",
// nothing out of range.
KIV_CORE_API bool ReadEditInt(const CKivStream& text, int& value);
KIV_CORE_API bool ReadEditDouble(const CKivStream& text, double& value);
// Fifteen significant digits, shortest form.
KIV_CORE_API CKivStream EditDoubleText(double value);

}  // namespace kiv
