#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_TESTS=ON
cmake --build build-test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$(nproc)"

# The same tree with clang, optimised and without sanitizers: the fuzzers are built with clang,
# so they and the programs that replay their seeds must keep compiling with it, and the tests
# labelled "unsanitized" (run under a capped address space, which the sanitizers' shadow memory
# cannot live in) run here. Only those targets and what they need are built.
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=ON
cmake --build build-clang --target tests-replay tests-unsanitized fuzzers
ctest --test-dir build-clang --output-on-failure -j "$(nproc)" -L 'replay|unsanitized'
