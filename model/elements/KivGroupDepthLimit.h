#pragma once

#include <unordered_map>

class CKivObject;

// Every operation a group passes on to its members recurses, one stack frame a level, so the
// readers of drawing files refuse groups nested deeper than kMaxDepth. Depths are remembered for
// the length of one read, so checking a file of n groups costs O(n). The class is internal to
// tavObj; kMaxDepth is the limit every reader and command holds groups to.
class KivGroupDepthLimit {
public:
    static constexpr int kMaxDepth = 256;

    void Clear() { depths_.clear(); }
    // 1, with the group's depth remembered, when the group just read nests no deeper than
    // kMaxDepth; else 0.
    int Accept(const CKivObject& group);
    // Accept; a group refused after it took its members lets them go again: each member whose
    // owner is the group becomes a free element. Dropping the group is the caller's.
    int AcceptOrFree(CKivObject& group);

private:
    // A group that was in the drawing before the read is measured by walking it without
    // recursion; every group below it is remembered on the way.
    int DepthOf(const CKivObject* start);

    std::unordered_map<const CKivObject*, int> depths_;
};
