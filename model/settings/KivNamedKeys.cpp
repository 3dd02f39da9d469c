/*
 * Turns names the user chose into distinct keys the profile can store. Take reshapes the name,
 * falls back when nothing is left of it, numbers it until it is new and records the result in
 * taken_, so one object has to serve all entries of a section.
 */
#include "model/settings/KivNamedKeys.h"

#include "platform/Cp932.h"
#include "platform/Profile.h"

namespace {

// The blanks the profile trims around key names.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string Storable(std::string_view name) {
    std::string key;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t n = kiv::platform::CharLength(name, i);
        char c = name[i];
        // None of these bytes can be the trail byte of a double-byte character.
        if (n == 1 && c == '=')
            key += "\x81\x81";
        else if (n == 1 && (c == '\n' || c == '\r' || c == '\0'))
            key += ' ';
        else
            key.append(name.substr(i, n));
        i += n;
    }
    std::size_t first = 0, last = key.size();
    while (first < last && IsBlank(key[first])) ++first;
    while (last > first && IsBlank(key[last - 1])) --last;
    key = key.substr(first, last - first);
    // Runs after the trimming, so that in " ;a" the ';' already stands in front and is replaced.
    if (!key.empty() && key.front() == ';') key.replace(0, 1, "\x81\x47");
    if (!key.empty() && key.front() == '[') key.replace(0, 1, "\x81\x6d");
    return key;
}

}  // namespace

bool KivNamedKeys::IsTaken(std::string_view key) const {
    for (const std::string& taken : taken_)
        if (kiv::platform::Profile::SameName(taken, key)) return true;
    return false;
}

std::string KivNamedKeys::Take(std::string_view name, std::string_view fallback) {
    std::string key = Storable(name);
    if (key.empty()) key = Storable(fallback);
    if (key.empty()) key.push_back('_');
    if (IsTaken(key)) {
        std::string base = key;
        // Each try starts from base, so a third "Font" becomes "Font (3)" and not "Font (2) (3)".
        for (int n = 2; IsTaken(key); ++n) key = base + " (" + std::to_string(n) + ")";
    }
    taken_.push_back(key);
    return key;
}
