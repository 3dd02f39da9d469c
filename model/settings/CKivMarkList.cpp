/*
 * Keeps the point-mark names in step with the profile: loading replaces the entries held, and
 * saving writes the section out again from them. Copying, deleting and indexed access go through
 * the shared owned-entry templates, told here that the entries are CKivMarks.
 */
#include "model/settings/CKivMarkList.h"

#include "model/settings/CKivMark.h"
#include "model/settings/KivListKeys.h"
#include "model/settings/KivOwnedEntries.h"
#include "model/settings/KivProfile.h"

using namespace kiv::settings;

namespace {

const char kSection[] = "Mark";

// The string resources of the built-in marks, in list order.
constexpr unsigned kBuiltIn[] = {40270, 40271, 40272, 40273};

}  // namespace

CKivMarkList::CKivMarkList(const CKivMarkList& other) : CKivVoidList() {
    AppendCopies<CKivMark>(*this, other);
}

CKivMarkList& CKivMarkList::operator=(const CKivMarkList& other) {
    AssignCopies<CKivMark>(*this, other);
    return *this;
}

CKivMarkList::~CKivMarkList() { DeleteEntries<CKivMark>(*this); }

const CKivMark* CKivMarkList::GetEntry(int i) const { return EntryAt<CKivMark>(*this, i); }

void CKivMarkList::Load_INI() {
    DeleteEntries<CKivMark>(*this);
    int count = ListCount(kSection, "Count");
    for (int i = 0; i < count; ++i) {
        CKivStream name = ProfileGetText(kSection, ListKey("Type", i), "");
        // Names "Dot", "" and "Cross" under three counted keys become entries 0 and 1, so "Cross"
        // is saved back one key lower.
        if (!name.IsEmpty()) AddTail(new CKivMark(name));
    }
    if (GetCount() == 0) {
        for (unsigned id : kBuiltIn) AddTail(new CKivMark(ObjString(id)));
    }
}

void CKivMarkList::Save_INI() const {
    // Without this, saving a shorter list would leave the higher numbered keys of a longer one
    // behind.
    ProfileDeleteSection(kSection);
    ProfileSetInt(kSection, "Count", GetCount());
    for (int i = 0; i < GetCount(); ++i)
        ProfileSetText(kSection, ListKey("Type", i), GetEntry(i)->GetName());
}
