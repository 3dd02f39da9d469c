/*
 * Turns one paper into a profile value and back; the name stands last because reading takes
 * everything after the size as name.
 */
#include "model/settings/CKivPaper.h"

#include "model/settings/KivProfile.h"

namespace {

const char kSection[] = "Paper";

}  // namespace

int CKivPaper::Load_INI(const char* key) {
    CKivStream rest = ProfileGetText(kSection, key, "");
    if (rest.IsEmpty()) return 0;
    rest >> Size;
    Name = rest.Get();
    return 1;
}

void CKivPaper::Save_INI(const char* key) const {
    ProfileSetText(kSection, key, KivJoin({CKivStream(Size), Name}));
}
