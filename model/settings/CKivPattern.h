#pragma once

#include <vector>

#include "base/CKivStream.h"
#include "model/KivObjApi.h"

// A line pattern: lengths in paper millimetres, drawn as dash, gap, dash, gap, ... repeated
// along the line. No lengths is a solid line.
class KIV_OBJ_API CKivPattern {
public:
    CKivPattern() = default;
    // n lengths from `lengths`; a negative n or a null array gives a solid line.
    CKivPattern(const CKivStream& name, int n, const double* lengths);
    CKivPattern(const CKivPattern&) = default;
    CKivPattern& operator=(const CKivPattern&) = default;
    virtual ~CKivPattern();

    const CKivStream& GetName() const { return Name; }
    int GetRepeat() const { return static_cast<int>(Bits.size()); }
    // Length i for i in [0, GetRepeat()); 0 outside.
    double GetBits(int i) const;

    // A key of section "Pattern", written "n,length,...,length,name" ("2,4,1,<name>"). An empty
    // value gives 0 and leaves the pattern as it was; else 1. The name is the whole rest of the
    // value, commas included. A value with fewer lengths than it announces keeps those it has
    // (a token that is not a number starts the name); lengths that could not be walked along a
    // line (negative, or none longer than 0) make the pattern solid.
    int Load_INI(const char* key);
    void Save_INI(const char* key) const;

private:
    CKivStream Name;  // CP932
    std::vector<double> Bits;
};
