#pragma once

// Helpers shared by the tests of the curved shapes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/CKivAtom.h"
#include "base/CKivLine.h"
#include "base/CKivList.h"
#include "base/CKivPoint.h"
#include "base/CKivStream.h"

inline ::testing::AssertionResult Near(const CKivPoint& got, const CKivPoint& want,
                                       double tolerance) {
    if (got.Distance(want) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << CKivStream(got) << " is not " << CKivStream(want);
}

// Deletes the lines a Make call appended and reads them back as plain segments.
inline std::vector<CKivLine> TakeLines(CKivList<CKivAtom*>& list) {
    std::vector<CKivLine> lines;
    while (list.GetCount() > 0) {
        std::unique_ptr<CKivAtom> atom(list.RemoveHead());
        EXPECT_EQ(atom->GetID(), ATOM_LINE);
        lines.push_back(*static_cast<CKivLine*>(atom.get()));
    }
    return lines;
}
