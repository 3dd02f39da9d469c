#pragma once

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
