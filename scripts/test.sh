#!/usr/bin/env bash
# Installs what the tests need, builds everything with the address and undefined-behaviour
# sanitizers and with warnings as errors, and runs every test (unit, end-to-end, fuzz) through
# ctest; then the unit tests built with an unsigned char, and the Debian package's check
# (tests/package/check_package.sh). Arguments go to ctest, and then the suite alone runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
# puppeteer-core, as tests/browser/package-lock.json pins it, for the play page's browser test.
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
(cd build-test && ctest --output-on-failure -j"$(nproc)" "$@")
# With arguments (a chosen set of tests) the suite alone runs.
(($# == 0)) || exit 0
# arm64's char is unsigned (Raspberry Pis): the unit tests again, built that way.
cmake -S . -B build-unsigned-char -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_WERROR=ON \
  -DCMAKE_CXX_FLAGS=-funsigned-char >/dev/null
cmake --build build-unsigned-char -j"$(nproc)" --target quill_unit_tests
(cd build-unsigned-char && ctest -L unit --output-on-failure -j"$(nproc)")
# The Debian package: built, checked with lintian, unpacked and played from.
tests/package/check_package.sh
