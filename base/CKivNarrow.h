#pragma once

#include <cstdint>

#include "base/CKivStream.h"
#include "base/KivBaseApi.h"

// Modes of the selection filter.
inline constexpr int NARROW_ALL = 0;   // every element passes
inline constexpr int NARROW_TYPE = 1;  // an element passes when its type id is in the mask
inline constexpr int NARROW_TAG = 2;   // an element passes when its tag equals the name

// The selection filter that decides which elements a pick or a selection may take. The test
// itself is the element's; an element of a group passes a type filter when the mask holds the
// group's type id.
class KIV_BASE_API CKivNarrow {
public:
    int mode = NARROW_ALL;
    std::uint32_t mask = 0xFFFFFFFF;  // set of one-bit element type ids
    CKivStream name;                  // the tag compared in tag mode (CP932)

    CKivNarrow() = default;
    CKivNarrow(int mode, std::uint32_t mask) : mode(mode), mask(mask) {}
    CKivNarrow(int mode, const CKivStream& name) : mode(mode), name(name) {}
    CKivNarrow(const CKivNarrow&) = default;
    void operator=(const CKivNarrow& other) {
        mode = other.mode;
        mask = other.mask;
        name = other.name;
    }
    virtual ~CKivNarrow();
};
