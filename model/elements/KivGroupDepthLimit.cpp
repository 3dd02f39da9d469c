/*
 * Limits how deeply groups may nest. Accept takes the greatest depth among the member groups, adds
 * one and records the result if it is within kMaxDepth; DepthOf measures groups not yet recorded.
 * Depths are remembered by object address and reused without a new look, so a measured group must
 * keep its members while this object is in use.
 */
#include "model/elements/KivGroupDepthLimit.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "model/elements/CKivObCompose.h"
#include "model/elements/CKivObject.h"

int KivGroupDepthLimit::Accept(const CKivObject& group) {
    int deepest = 0;
    const CKivList<CKivObject*>& members = group.GetMember();
    for (CKivNode* pos = members.GetHeadPosition(); pos != nullptr;) {
        const CKivObject* member = members.GetNext(pos);
        if (member != nullptr && member->GetId() == OB_COMPOSE)
            deepest = std::max(deepest, DepthOf(member));
    }
    // A group of plain lines has depth 1, a group holding that one depth 2. A refused group is not
    // recorded.
    if (deepest + 1 > kMaxDepth) return 0;
    depths_[&group] = deepest + 1;
    return 1;
}

int KivGroupDepthLimit::AcceptOrFree(CKivObject& group) {
    if (Accept(group)) return 1;
    // The cast below is valid only for this id, and the assert is gone when NDEBUG is defined.
    assert(group.GetId() == OB_COMPOSE);
    static_cast<CKivObCompose&>(group).Release();
    return 0;
}

int KivGroupDepthLimit::DepthOf(const CKivObject* start) {
    if (auto found = depths_.find(start); found != depths_.end()) return found->second;
    // An explicit stack instead of recursion, so deep nesting cannot exhaust the call stack. Each
    // entry in deepest belongs to the group at the same place in stack.
    std::vector<std::pair<const CKivObject*, CKivNode*>> stack;
    std::vector<int> deepest;
    stack.emplace_back(start, start->GetMember().GetHeadPosition());
    deepest.push_back(0);
    while (!stack.empty()) {
        auto& [current, position] = stack.back();
        if (position == nullptr) {
            const int depth = deepest.back() + 1;
            depths_[current] = depth;
            stack.pop_back();
            deepest.pop_back();
            if (!deepest.empty()) deepest.back() = std::max(deepest.back(), depth);
            continue;
        }
        // The position is a reference into the stack, so the walk resumes at the next member. The
        // emplace_back below may move the stack, so neither reference is used after it.
        const CKivObject* member = current->GetMember().GetNext(position);
        if (member == nullptr || member->GetId() != OB_COMPOSE) continue;
        if (auto found = depths_.find(member); found != depths_.end()) {
            deepest.back() = std::max(deepest.back(), found->second);
        } else {
            stack.emplace_back(member, member->GetMember().GetHeadPosition());
            deepest.push_back(0);
        }
    }
    return depths_[start];
}
