#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

// How many separate groups n things make, where meet(i, j) tells whether things i and j touch
// and touching things are one group with everything they touch.
template <class Meet>
int CountConnectedComponents(std::size_t n, Meet meet) {
    std::vector<std::size_t> root(n);
    std::iota(root.begin(), root.end(), std::size_t{0});
    auto find = [&](std::size_t k) {
        while (root[k] != k) k = root[k] = root[root[k]];
        return k;
    };
    int groups = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (find(i) != find(j) && meet(i, j)) {
                root[find(i)] = find(j);
                --groups;
            }
    return groups;
}

// Whether the segments from a to b and from c to d share at least one point: they cross, or an
// end of one lies on the other. P is any point with x and y; whole numbers decide it exactly.
template <class P>
bool SegmentsMeet(const P& a, const P& b, const P& c, const P& d) {
    const auto turn = [](const P& p, const P& q, const P& r) {
        const auto v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return (v > 0) - (v < 0);
    };
    const auto on = [&](const P& p, const P& q, const P& r) {  // r on the segment from p to q
        return turn(p, q, r) == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return (turn(a, b, c) * turn(a, b, d) < 0 && turn(c, d, a) * turn(c, d, b) < 0) ||
           on(a, b, c) || on(a, b, d) || on(c, d, a) || on(c, d, b);
}
