/*
 * Loads and saves one name as the whole value of a profile key; loading an empty value keeps the
 * old name.
 */
#include "model/settings/CKivTerminal.h"

#include "model/settings/KivProfile.h"

namespace {

const char kSection[] = "Terminal";

}  // namespace

int CKivTerminal::Load_INI(const char* key) {
    CKivStream name = ProfileGetText(kSection, key, "");
    if (name.IsEmpty()) return 0;
    Name = name;
    return 1;
}

void CKivTerminal::Save_INI(const char* key) const {
    ProfileSetText(kSection, key, Name);
}
