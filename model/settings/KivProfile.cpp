/*
 * Puts the settings' number formats on top of the application profile, which stores text. Integers
 * go through the profile's own integer calls; hexadecimal numbers and doubles are fetched as text
 * by StoredNumber and parsed here, and their setters format the value and pass it to Write.
 * Nothing is cached, so each call reaches the profile.
 */
#include "model/settings/KivProfile.h"

#include <cmath>
#include <string>
#include <string_view>

#include "base/CKivVoidList.h"
#include "base/KivNumberText.h"
#include "platform/Profile.h"

namespace {

std::string_view View(const char* text) {
    // A string_view made from a null pointer is undefined behaviour, so null becomes an empty
    // view.
    return text ? std::string_view(text) : std::string_view();
}

// The stored text as the number readers scan it: scanf skips leading white space.
std::string StoredNumber(const char* section, const char* key) {
    // Asks with an empty default: a missing key then looks like a text without a number, and the
    // caller's own default stands.
    std::string text =
        kiv::platform::ApplicationProfile().ReadText(View(section), View(key), std::string_view());
    std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    return start == std::string::npos ? std::string() : text.substr(start);
}

int Write(const char* section, const char* key, std::string_view text) {
    return kiv::platform::ApplicationProfile().WriteText(View(section), View(key), text) ? 1 : 0;
}

}  // namespace

int ProfileGetInt(const char* section, const char* key, int defaultValue) {
    return kiv::platform::ApplicationProfile().ReadInt(View(section), View(key), defaultValue);
}

std::uint32_t ProfileGetHex(const char* section, const char* key, std::uint32_t defaultValue) {
    // The parse result is not looked at; value starts as the default and keeps it when no number
    // is found.
    std::uint32_t value = defaultValue;
    kiv::ParseHex(StoredNumber(section, key), value);
    return value;
}

double ProfileGetDouble(const char* section, const char* key, double defaultValue) {
    double value = defaultValue;
    kiv::ParseDouble(StoredNumber(section, key), value);
    return value;
}

CKivStream ProfileGetText(const char* section, const char* key, const char* defaultValue) {
    return CKivStream(
        kiv::platform::ApplicationProfile().ReadText(View(section), View(key), View(defaultValue)));
}

void ProfileGetKeys(const char* section, CKivVoidList& keys) {
    for (const std::string& name : kiv::platform::ApplicationProfile().KeyNames(View(section)))
        keys.AddTail(new CKivStream(name));
}

int ProfileSetInt(const char* section, const char* key, int value) {
    return kiv::platform::ApplicationProfile().WriteInt(View(section), View(key), value) ? 1 : 0;
}

int ProfileSetHex(const char* section, const char* key, std::uint32_t value) {
    return Write(section, key, kiv::FormatHex(value));
}

int ProfileSetDouble(const char* section, const char* key, double value) {
    // Refused before anything is written, so the value stored earlier stays.
    if (!std::isfinite(value)) return 0;
    return Write(section, key, CKivStream(value).Str());
}

int ProfileSetText(const char* section, const char* key, const CKivStream& value) {
    return Write(section, key, value.Str());
}

int ProfileDeleteSection(const char* section) {
    return kiv::platform::ApplicationProfile().DeleteSection(View(section)) ? 1 : 0;
}
