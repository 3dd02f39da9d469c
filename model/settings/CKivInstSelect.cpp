/*
 * Stores the selection filter as three single values and the tags as a counted list with numbered
 * keys. The count decides how many tags a load reads, so a save must write it together with the
 * entries.
 */
#include "model/settings/CKivInstSelect.h"

#include "model/settings/KivListKeys.h"
#include "model/settings/KivOwnedEntries.h"
#include "model/settings/KivProfile.h"

using namespace kiv::settings;

namespace {

const char kSection[] = "Select";

}  // namespace

CKivInstSelect::CKivInstSelect(const CKivInstSelect& other) : Filter(other.Filter) {
    AppendCopies<CKivStream>(Tags, other.Tags);
}

CKivInstSelect& CKivInstSelect::operator=(const CKivInstSelect& other) {
    Filter = other.Filter;
    AssignCopies<CKivStream>(Tags, other.Tags);
    return *this;
}

CKivInstSelect::~CKivInstSelect() { DeleteEntries<CKivStream>(Tags); }

void CKivInstSelect::Load_INI() {
    Filter.mode = ProfileGetInt(kSection, "Switch", 0);
    // All 32 bits set by default, so no type is filtered out.
    Filter.mask = ProfileGetHex(kSection, "Kind", 0xFFFFFFFF);
    Filter.name = ProfileGetText(kSection, "Tag", "Tag");
    // Frees the old tags first, so a repeated load replaces the list and does not append to it.
    DeleteEntries<CKivStream>(Tags);
    int count = ListCount(kSection, "TagCount");
    for (int i = 0; i < count; ++i)
        Tags.AddTail(new CKivStream(ProfileGetText(kSection, ListKey("TagList", i), "")));
}

void CKivInstSelect::Save_INI() const {
    ProfileDeleteSection(kSection);
    ProfileSetInt(kSection, "Switch", Filter.mode);
    ProfileSetHex(kSection, "Kind", Filter.mask);
    ProfileSetText(kSection, "Tag", Filter.name);
    ProfileSetInt(kSection, "TagCount", Tags.GetCount());
    int i = 0;
    // i and position advance together from 0, matching the numbering of the load: the third tag is
    // written and read with index 2.
    for (CKivNode* position = Tags.GetHeadPosition(); position; ++i)
        ProfileSetText(kSection, ListKey("TagList", i), *Tags.GetNext(position));
}
