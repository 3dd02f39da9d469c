/*
 * Fills a list of line patterns from the profile, or from a built-in table when the profile yields
 * none, and writes it back. Shared templates, told the entry type, copy, delete and look up the
 * heap entries. Saving numbers keys by list position, so a load and a save keep each pattern's
 * number.
 */
#include "model/settings/CKivPatternList.h"

#include "model/settings/CKivPattern.h"
#include "model/settings/KivListKeys.h"
#include "model/settings/KivOwnedEntries.h"
#include "model/settings/KivProfile.h"

using namespace kiv::settings;

namespace {

const char kSection[] = "Pattern";

constexpr double kDashed[] = {4.0, 1.0};
constexpr double kDotted[] = {1.0, 1.0};
// One repeat is 18 + 0.8 + 0.4 + 0.8 = 20 mm, the same as for kDashDotDot.
constexpr double kDashDot[] = {18.0, 0.8, 0.4, 0.8};
constexpr double kDashDotDot[] = {16.8, 0.8, 0.4, 0.8, 0.4, 0.8};

// The built-in patterns in list order: name resource and lengths in millimetres.
constexpr struct {
    unsigned id;
    // Must match the size of the array in lengths, from which the constructor takes n values.
    int n;
    const double* lengths;
} kBuiltIn[] = {
    {40280, 0, nullptr}, {40281, 2, kDashed}, {40282, 2, kDotted},
    {40283, 4, kDashDot}, {40284, 6, kDashDotDot},
};

}  // namespace

CKivPatternList::CKivPatternList(const CKivPatternList& other) : CKivVoidList() {
    AppendCopies<CKivPattern>(*this, other);
}

CKivPatternList& CKivPatternList::operator=(const CKivPatternList& other) {
    AssignCopies<CKivPattern>(*this, other);
    return *this;
}

CKivPatternList::~CKivPatternList() { DeleteEntries<CKivPattern>(*this); }

const CKivPattern* CKivPatternList::GetEntry(int i) const {
    return EntryAt<CKivPattern>(*this, i);
}

void CKivPatternList::Load_INI() {
    DeleteEntries<CKivPattern>(*this);
    int count = ListCount(kSection, "Count");
    for (int i = 0; i < count; ++i) {
        auto* pattern = new CKivPattern;
        // The result is not tested: dropping an empty entry would shift the numbers behind it.
        pattern->Load_INI(ListKey("Type", i));
        AddTail(pattern);
    }
    if (GetCount() == 0) {
        for (auto& p : kBuiltIn) AddTail(new CKivPattern(ObjString(p.id), p.n, p.lengths));
    }
}

void CKivPatternList::Save_INI() const {
    ProfileSetInt(kSection, "Count", GetCount());
    for (int i = 0; i < GetCount(); ++i) GetEntry(i)->Save_INI(ListKey("Type", i));
}
