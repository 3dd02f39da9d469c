#pragma once

#include <cstdint>

#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// A drawing scale: 1/100 means that 1 mm on paper stands for 100 mm of the real object.
// The ratio is always numerator / denominator. A scale with a zero term has no meaning (the
// drawing's coordinates would divide by it) and is 1/1 instead.
class KIV_OBJ_API CKivScale {
public:
    CKivScale() = default;
    CKivScale(unsigned numerator, unsigned denominator);
    // The numerator and then the denominator as unsigned decimals, separated by blanks, commas,
    // tabs or line breaks ("1,100", " 1 , 200 ").
    explicit CKivScale(const CKivStream& text);

    unsigned GetNumerator() const { return Numerator; }
    unsigned GetDenominator() const { return Denominator; }
    double GetDouble() const { return Ratio; }

    // "1,100".
    CKivStream ToText() const;

    // A key of section "Scale". An empty value gives 0 and leaves the scale as it was; else a
    // number missing from the value keeps its term, and 1 is returned.
    int Load_INI(const char* key);
    void Save_INI(const char* key) const;

private:
    void SetTerms(unsigned numerator, unsigned denominator);

    std::uint32_t Numerator = 1;
    std::uint32_t Denominator = 1;
    double Ratio = 1.0;
};
