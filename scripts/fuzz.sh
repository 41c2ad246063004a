#!/usr/bin/env bash
# Runs every fuzz target (or those whose test name matches a pattern) for longer than the tests
# do, from a random seed:
#   scripts/fuzz.sh [seconds per target, default 300] [ctest name pattern, e.g. "telnet|utf8"]
# Builds the fuzzers in build-test first (configured as scripts/test.sh does). The inputs found
# stay in build-test/tests/fuzz/work/corpus-<target> for the next run; a crash, hang or sanitizer
# report fails the target and leaves its input in build-test/tests/fuzz/work/<target>-crash-...
# (or -timeout-, -leak-, ...). Keep such an input in tests/fuzz/corpus/<target>/ once its fault
# is fixed, so the tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
pattern=${2:-}
[ -f build-test/CMakeCache.txt ] ||
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON >/dev/null
cmake --build build-test --target fuzzers
cd build-test
QUILL_FUZZ_SECONDS=$seconds ctest --output-on-failure -L fuzz -R "fuzz_(${pattern:-.*})" \
  --timeout $((seconds + 300)) -j"$(nproc)"
