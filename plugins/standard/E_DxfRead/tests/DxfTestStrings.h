#pragma once

// The plug-in's texts (CP932) by id, from its own string table, registered here under a name of
// the tests': the messages are checked for what they say, not for their wording.

#include <fstream>
#include <iterator>
#include <string>

#include "platform/StringResources.h"

namespace dxf_test {

enum : unsigned {
    kRead = 9400, kCannotOpen, kNotDxf, kBinary, kEndedEarly, kStopped, kMade, kNothingMade,
    kSkipped, kSeparator, kLines, kCircles, kArcs, kEllipses, kPoints, kTexts, kTooDeep,
    kOverBudget, kLeftOut, kNotKept, kMoreKinds, kShortOfMemory, kPaperSpace
};

inline std::string Res(unsigned id) {
    static const std::string table = [] {
        std::ifstream in(KIV_DXF_STRINGS, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    static const bool registered =
        kiv::platform::RegisterStringTable("E_DxfRead_tests", table.c_str());
    (void)registered;
    return kiv::platform::FindModuleString("E_DxfRead_tests", id).value_or("?");
}

}  // namespace dxf_test
