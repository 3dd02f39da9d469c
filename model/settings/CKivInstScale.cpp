/*
 * Holds the list of named scales and answers lookups between a scale, its position and its name.
 * GetType finds the position by ratio, and GetName and GetScale turn a position into an entry,
 * with a fallback when there is none. A load fills the list from the section's keys or, if there
 * are none, from the built-in table; a save writes one key per entry.
 */
#include "model/settings/CKivInstScale.h"

#include <cmath>
#include <string>

#include "base/CKivVoidList.h"
#include "base/KivTolerance.h"
#include "model/settings/KivNamedKeys.h"
#include "model/settings/KivOwnedEntries.h"
#include "model/settings/KivProfile.h"

using namespace kiv::settings;

namespace {

const char kSection[] = "Scale";

// Listed from the smallest ratio to the largest, which becomes the order of the list when the
// section has no keys.
constexpr struct {
    unsigned numerator, denominator;
} kBuiltIn[] = {
    {1, 200}, {1, 100}, {1, 60}, {1, 50}, {1, 40}, {1, 30}, {1, 25}, {1, 20},
    {1, 10},  {1, 5},   {1, 2},  {1, 1},  {2, 1},  {5, 1},  {10, 1},
};

CKivStream NameOf(const CKivScale& scale) {
    CKivStream name;
    name.Format("%u / %u", scale.GetNumerator(), scale.GetDenominator());
    return name;
}

}  // namespace

CKivInstScale::CKivInstScale(const CKivInstScale& other) {
    AppendCopies<CKivScaleEntry>(Scales, other.Scales);
}

CKivInstScale& CKivInstScale::operator=(const CKivInstScale& other) {
    AssignCopies<CKivScaleEntry>(Scales, other.Scales);
    return *this;
}

CKivInstScale::~CKivInstScale() { DeleteEntries<CKivScaleEntry>(Scales); }

void CKivInstScale::GetStyleList(CKivList<CKivStream*>& names) const {
    DeleteEntries<CKivStream>(names);
    for (CKivNode* position = Scales.GetHeadPosition(); position;)
        names.AddTail(new CKivStream(Scales.GetNext(position)->name));
}

void CKivInstScale::GetScaleList(CKivList<CKivScale*>& scales) const {
    DeleteEntries<CKivScale>(scales);
    for (CKivNode* position = Scales.GetHeadPosition(); position;)
        scales.AddTail(new CKivScale(Scales.GetNext(position)->scale));
}

int CKivInstScale::GetType(const CKivScale& scale) const {
    // GetNext moves position on inside the comparison, while i steps only after it, so i is still
    // the number of the entry just compared.
    int i = 0;
    for (CKivNode* position = Scales.GetHeadPosition(); position; ++i) {
        // Ratios are compared, not the two numbers, so 2/400 finds the entry for 1/200. Exact
        // equality would be too strict for quotients in floating point.
        if (std::fabs(scale.GetDouble() - Scales.GetNext(position)->scale.GetDouble()) <
            KIV_EPSILON)
            return i;
    }
    return -1;
}

CKivScale CKivInstScale::GetScale(int i) const {
    const CKivScaleEntry* entry = EntryAt<CKivScaleEntry>(Scales, i);
    return entry ? entry->scale : CKivScale();
}

CKivStream CKivInstScale::GetName(const CKivScale& scale) const {
    // For a scale without an entry GetType gives -1, EntryAt then yields no entry, and the name is
    // built from the numbers.
    const CKivScaleEntry* entry = EntryAt<CKivScaleEntry>(Scales, GetType(scale));
    return entry ? entry->name : NameOf(scale);
}

void CKivInstScale::Load_INI() {
    DeleteEntries<CKivScaleEntry>(Scales);
    CKivVoidList keys;
    ProfileGetKeys(kSection, keys);
    // With no keys the loop further down has nothing to walk, so the list comes either from the
    // table or from the profile, never from both. Saving an empty list leaves no keys, so the next
    // load brings the built-in scales back.
    if (keys.GetCount() == 0) {
        for (auto& s : kBuiltIn) {
            auto* entry = new CKivScaleEntry;
            entry->scale = CKivScale(s.numerator, s.denominator);
            entry->name = NameOf(entry->scale);
            Scales.AddTail(entry);
        }
    }
    for (CKivNode* position = keys.GetHeadPosition(); position;) {
        const auto* key = static_cast<const CKivStream*>(keys.GetNext(position));
        auto* entry = new CKivScaleEntry;
        entry->name = *key;
        // The entry is kept even when its value is unusable, so the name stays in the list with
        // the scale 1/1.
        entry->scale = CKivScale(ProfileGetText(kSection, *key, ""));
        Scales.AddTail(entry);
    }
    DeleteEntries<CKivStream>(keys);
}

void CKivInstScale::Save_INI() const {
    ProfileDeleteSection(kSection);
    KivNamedKeys keys;
    for (CKivNode* position = Scales.GetHeadPosition(); position;) {
        const CKivScaleEntry* entry = Scales.GetNext(position);
        // The numeric form goes along as the second text, so an entry named "A3" with the scale
        // 1/50 passes "A3" and "1 / 50".
        std::string key = keys.Take(entry->name.Str(), NameOf(entry->scale).Str());
        ProfileSetText(kSection, key.c_str(), entry->scale.ToText());
    }
}
