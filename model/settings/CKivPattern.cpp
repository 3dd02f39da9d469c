/*
 * Keeps a named run of lengths and stores it as one profile value: the count, the lengths, then
 * the name. Loading checks the lengths before it takes them over, so a renderer can step through
 * what was loaded.
 */
#include "model/settings/CKivPattern.h"

#include <cmath>
#include <string>

#include "base/KivNumberText.h"
#include "model/settings/KivProfile.h"

namespace {

const char kSection[] = "Pattern";

// A renderer steps along a line by the lengths: each must be a real length and one full repeat
// must move on, or drawing a line would never end.
bool CanBeWalked(const std::vector<double>& lengths) {
    double total = 0.0;
    for (double length : lengths) {
        if (!std::isfinite(length) || length < 0.0) return false;
        total += length;
    }
    // No lengths at all is accepted. The sum is tested for finiteness as well, since finite
    // lengths can still overflow when added.
    return lengths.empty() || (std::isfinite(total) && total > 0.0);
}

}  // namespace

CKivPattern::CKivPattern(const CKivStream& name, int n, const double* lengths) : Name(name) {
    if (n > 0 && lengths) Bits.assign(lengths, lengths + n);
}

CKivPattern::~CKivPattern() = default;

double CKivPattern::GetBits(int i) const {
    return i >= 0 && i < GetRepeat() ? Bits[static_cast<std::size_t>(i)] : 0.0;
}

int CKivPattern::Load_INI(const char* key) {
    CKivStream rest = ProfileGetText(kSection, key, "");
    if (rest.IsEmpty()) return 0;
    int n = GetRepeat();
    rest >> n;
    std::vector<double> lengths;
    while (static_cast<int>(lengths.size()) < n) {
        // The token is tried on a copy, so one that is not a number stays in the rest and begins
        // the name: "3,5,2,Dash" gives lengths 5 and 2 and the name "Dash".
        CKivStream ahead(rest);
        double length = 0.0;
        if (!kiv::ParseDouble(ahead.NextToken(), length)) break;
        lengths.push_back(length);
        rest = ahead;
    }
    // Unusable lengths are dropped together but the name is still read: "2,0,0,Thin" gives "Thin"
    // without lengths.
    if (!CanBeWalked(lengths)) lengths.clear();
    Bits = std::move(lengths);
    Name = rest.Get();
    return 1;
}

void CKivPattern::Save_INI(const char* key) const {
    std::string text = std::to_string(GetRepeat()) + ",";
    for (double length : Bits) text += kiv::FormatDouble(length) + ",";
    ProfileSetText(kSection, key, CKivStream(text + Name.Str()));
}
