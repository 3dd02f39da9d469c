/*
 * Holds the known paper sizes, fills them from the profile or a built-in table, and finds a
 * paper's number by size or by name. CKivPaper reads and writes the single values, while the list
 * looks after the count and the keys. The way back, from number to name or size, goes through
 * GetEntry, so its null for an unknown number becomes the free paper.
 */
#include "model/settings/CKivPaperList.h"

#include "model/settings/CKivPaper.h"
#include "model/settings/KivListKeys.h"
#include "model/settings/KivOwnedEntries.h"
#include "model/settings/KivProfile.h"

using namespace kiv::settings;

namespace {

const char kSection[] = "Paper";

// Landscape, width first, in millimetres.
constexpr struct {
    const char* name;
    double width, height;
} kBuiltIn[] = {
    {"A0", 1189, 841}, {"A1", 841, 594}, {"A2", 594, 420}, {"A3", 420, 297},
    {"A4", 297, 210},  {"A5", 210, 148}, {"B1", 1030, 728}, {"B2", 728, 515},
    {"B3", 515, 364},  {"B4", 364, 257}, {"B5", 257, 182},
};

}  // namespace

// The base starts empty and receives copies of the papers: each list deletes its own entries, so
// shared ones would be deleted twice.
CKivPaperList::CKivPaperList(const CKivPaperList& other) : CKivVoidList() {
    AppendCopies<CKivPaper>(*this, other);
}

CKivPaperList& CKivPaperList::operator=(const CKivPaperList& other) {
    AssignCopies<CKivPaper>(*this, other);
    return *this;
}

CKivPaperList::~CKivPaperList() { DeleteEntries<CKivPaper>(*this); }

const CKivPaper* CKivPaperList::GetEntry(int i) const { return EntryAt<CKivPaper>(*this, i); }

void CKivPaperList::Load_INI() {
    DeleteEntries<CKivPaper>(*this);
    int count = ListCount(kSection, "Count");
    for (int i = 0; i < count; ++i) {
        auto* paper = new CKivPaper;
        paper->Load_INI(ListKey("Type", i));
        AddTail(paper);
    }
    if (GetCount() == 0) {
        for (auto& p : kBuiltIn)
            AddTail(new CKivPaper(p.name, CKivPoint(p.width, p.height)));
    }
}

void CKivPaperList::Save_INI() const {
    ProfileSetInt(kSection, "Count", GetCount());
    for (int i = 0; i < GetCount(); ++i) GetEntry(i)->Save_INI(ListKey("Type", i));
}

int CKivPaperList::GetType(const CKivPoint& size) const {
    // A size of 210 by 297 is turned to 297 by 210 and so finds the built-in A4, entry 4.
    const CKivPoint turned(size.y, size.x);
    for (int i = 0; i < GetCount(); ++i) {
        const CKivPoint& paper = GetEntry(i)->GetSize();
        if (paper == size || paper == turned) return i;
    }
    // Passed on to GetName, this number gives "Free".
    return -1;
}

int CKivPaperList::GetType(const CKivStream& name) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetEntry(i)->GetName() == name) return i;
    return -1;
}

CKivStream CKivPaperList::GetName(int i) const {
    const CKivPaper* paper = GetEntry(i);
    return paper ? paper->GetName() : CKivStream("Free");
}

CKivPoint CKivPaperList::GetSize(int i) const {
    const CKivPaper* paper = GetEntry(i);
    return paper ? paper->GetSize() : CKivPoint();
}
