#!/usr/bin/env bash
# Installs what the tests need, builds everything with the address and undefined-behaviour
# sanitizers and with warnings as errors, and runs every test (unit, end-to-end, fuzz) through
# ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)" "$@"
