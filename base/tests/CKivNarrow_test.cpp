/*
 * Checks what each CKivNarrow constructor puts in mode, mask and name, and that copies and
 * assigned filters can be renamed without changing their source.
 */
#include "base/CKivNarrow.h"

#include <gtest/gtest.h>

TEST(CKivNarrow, ConstructorsFillTheOtherFields) {
    const struct {
        CKivNarrow filter;
        int mode;
        std::uint32_t mask;
        const char* name;
    } kCases[] = {
        {CKivNarrow(), NARROW_ALL, 0xFFFFFFFF, ""},
        {CKivNarrow(NARROW_TYPE, 0x3D000u), NARROW_TYPE, 0x3D000, ""},
        // A filter made from a name passes every element type in type mode.
        {CKivNarrow(NARROW_TYPE, CKivStream("tagText")), NARROW_TYPE, 0xFFFFFFFF, "tagText"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.mode, c.mode);
        EXPECT_EQ(c.filter.mask, c.mask);
        EXPECT_EQ(c.filter.name, c.name);
    }
}

TEST(CKivNarrow, CopiesOwnTheirName) {
    const CKivNarrow source(NARROW_TAG, CKivStream("a"));
    CKivNarrow copy(source);
    copy.name = CKivStream("b");
    EXPECT_EQ(source.name, "a");

    // Starts with another mode and mask, so the checks below fail if the assignment skips either.
    // The full mask comes from the source, which was made from a name.
    CKivNarrow assigned(NARROW_TYPE, 255u);
    assigned = source;
    EXPECT_EQ(assigned.mode, NARROW_TAG);
    EXPECT_EQ(assigned.mask, 0xFFFFFFFFu);
    assigned.name = CKivStream("c");
    EXPECT_EQ(source.name, "a");
}
