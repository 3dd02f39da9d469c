#pragma once

#include "base/KivBaseApi.h"

class CKivStream;

// The dimension style: four distances in paper millimetres and the kind of the arrow heads.
class KIV_BASE_API CKivSize {
public:
    double textGap = 2.0;    // between the dimension line and its text
    double pointGap = 2.0;   // between the measured point and the start of the extension line
    double extension = 1.0;  // of the extension line beyond the dimension line
    double overshoot = 5.0;  // least run of a prolonged dimension line past the extension lines
    int arrowKind = 1;       // line-end kind of the arrow heads (ARROW_OPEN)

    CKivSize() = default;
    CKivSize(const CKivSize&) = default;
    // Reads the five fields from a copy of the text; a missing or unreadable field is 0.
    explicit CKivSize(const CKivStream& text);
    CKivSize& operator=(const CKivSize&) = default;
    virtual ~CKivSize();
};
