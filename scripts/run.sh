#!/usr/bin/env bash
# Builds the optimised runnable tree in build/dist and starts the program when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF
cmake --build build
if [ -x build/dist/bin/tavKiv ]; then
    exec build/dist/bin/tavKiv "$@"
fi
echo "The program is not built yet. What there is, in build/dist/bin:"
ls -1 build/dist/bin
