#pragma once

#include <vector>

#include "model/elements/CKivObject.h"
#include "model/elements/KivGroupDepthLimit.h"

namespace kiv::lx {

// How many levels of groups lie below the element (0 for a single element), counted without
// recursion and no further than one level past the limit the drawing files keep. Everything that
// passes an operation on to a group's members recurses a level at a time, so plug-ins may neither
// edit nor build groups deeper than that limit.
inline int GroupDepth(const CKivObject& element) {
    std::vector<const CKivObject*> level{&element};
    int depth = 0;
    while (depth <= KivGroupDepthLimit::kMaxDepth) {
        std::vector<const CKivObject*> below;
        for (const CKivObject* object : level) {
            if (object->GetId() != OB_COMPOSE) continue;
            const CKivList<CKivObject*>& members = object->GetMember();
            for (CKivNode* p = members.GetHeadPosition(); p != nullptr;)
                below.push_back(members.GetNext(p));
        }
        if (below.empty()) break;
        ++depth;
        level.swap(below);
    }
    return depth;
}

}  // namespace kiv::lx
