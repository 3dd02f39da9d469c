/*
 * Keeps a scale as two terms with their ratio and exchanges it with the profile as text. Both
 * constructors with arguments and Load_INI end in SetTerms, which replaces zero terms and
 * recomputes the ratio.
 */
#include "model/settings/CKivScale.h"

#include "model/settings/KivProfile.h"

namespace {

const char kSection[] = "Scale";

}  // namespace

CKivScale::CKivScale(unsigned numerator, unsigned denominator) {
    SetTerms(numerator, denominator);
}

CKivScale::CKivScale(const CKivStream& text) {
    CKivStream rest(text);
    unsigned numerator = 0, denominator = 0;
    rest >> numerator >> denominator;
    SetTerms(numerator, denominator);
}

void CKivScale::SetTerms(unsigned numerator, unsigned denominator) {
    // One zero resets both terms: 0 and 50 give 1/1, not 1/50.
    if (numerator == 0 || denominator == 0) numerator = denominator = 1;
    Numerator = numerator;
    Denominator = denominator;
    Ratio = static_cast<double>(Numerator) / static_cast<double>(Denominator);
}

CKivStream CKivScale::ToText() const {
    return KivJoin({CKivStream(Numerator), CKivStream(Denominator)});
}

int CKivScale::Load_INI(const char* key) {
    CKivStream rest = ProfileGetText(kSection, key, "");
    if (rest.IsEmpty()) return 0;
    // Preset with the present terms: on 1/100, the value "5" gives 5/100.
    unsigned numerator = Numerator, denominator = Denominator;
    rest >> numerator >> denominator;
    SetTerms(numerator, denominator);
    return 1;
}

void CKivScale::Save_INI(const char* key) const {
    ProfileSetText(kSection, key, ToText());
}
