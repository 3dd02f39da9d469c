#pragma once

#include <cstdint>

#include "base/CKivStream.h"
#include "model/KivObjApi.h"

class CKivVoidList;

// The application profile (kiv::platform::ApplicationProfile), in the number formats the
// settings are stored in: integers as decimal text, colours and masks as lower-case hexadecimal
// without prefix, doubles in the text form of CKivStream. Sections, keys and texts are CP932.
//
// Reads give the default when the profile, the section or the key is missing. Writes return 1
// when the profile holds the value, 0 when it could not be written or was refused (a key name
// that would not read back as itself: empty, with '=', CR or LF, blanks at either end, a leading
// ';' or '[', or only the case differing from a key the section holds); the profile is then
// unchanged.

KIV_OBJ_API int ProfileGetInt(const char* section, const char* key, int defaultValue);
// "0x123" and "123" both read as 0x123; a text without a hexadecimal number, or one beyond 32
// bits, gives the default.
KIV_OBJ_API std::uint32_t ProfileGetHex(const char* section, const char* key,
                                        std::uint32_t defaultValue);
// Decimal only ("inf", "nan" and out-of-range numbers give the default), in any locale.
KIV_OBJ_API double ProfileGetDouble(const char* section, const char* key, double defaultValue);
KIV_OBJ_API CKivStream ProfileGetText(const char* section, const char* key,
                                      const char* defaultValue);
// Appends a new heap CKivStream for every key name of the section, in file order, each name
// whole however many there are; the caller owns and deletes them.
KIV_OBJ_API void ProfileGetKeys(const char* section, CKivVoidList& keys);

// The setters return 1 when the value was stored (inside a profile batch: accepted in memory,
// reaching the file when the batch ends) and 0 when the store refused it.
KIV_OBJ_API int ProfileSetInt(const char* section, const char* key, int value);
KIV_OBJ_API int ProfileSetHex(const char* section, const char* key, std::uint32_t value);
// A value that is not finite has no text form that reads back; it is refused.
KIV_OBJ_API int ProfileSetDouble(const char* section, const char* key, double value);
KIV_OBJ_API int ProfileSetText(const char* section, const char* key, const CKivStream& value);
// Removes the section with all its keys; writes after it rebuild it in the order of the writes.
KIV_OBJ_API int ProfileDeleteSection(const char* section);
