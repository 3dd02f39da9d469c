#pragma once

#include "base/CKivStream.h"

// The numbered lists of the profile: a count key and one key per entry ("Type00", "Type01", ...,
// "Type99", "Type100"). Internal to tavObj.
namespace kiv::settings {

// No list of the installation comes near this; a larger count in the profile is damage, and
// reading that many keys would only stall the start of the program.
inline constexpr int kMaxListCount = 1000;

// The count key of the section when it gives a number of entries to read: 1 to kMaxListCount.
// 0 when it is absent, 0, negative or beyond the limit.
int ListCount(const char* section, const char* countKey);

// prefix and i formatted as "%s%02d".
CKivStream ListKey(const char* prefix, int i);

// A string resource of tavObj (CP932); the empty text when it is missing.
CKivStream ObjString(unsigned id);

}  // namespace kiv::settings
