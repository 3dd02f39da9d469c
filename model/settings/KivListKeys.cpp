/*
 * Names and bounds the entries of the profile's numbered lists, and fetches string resources.
 */
#include "model/settings/KivListKeys.h"

#include "model/settings/KivProfile.h"
#include "platform/StringResources.h"

namespace kiv::settings {

int ListCount(const char* section, const char* countKey) {
    int count = ProfileGetInt(section, countKey, 0);
    // A count of 1001 gives 0, not 1000: a damaged list is dropped whole.
    return count > 0 && count <= kMaxListCount ? count : 0;
}

CKivStream ListKey(const char* prefix, int i) {
    CKivStream key;
    key.Format("%s%02d", prefix, i);
    return key;
}

CKivStream ObjString(unsigned id) {
    return CKivStream(kiv::platform::FindModuleString("tavObj", id).value_or(std::string()));
}

}  // namespace kiv::settings
