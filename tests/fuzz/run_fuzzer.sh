#!/usr/bin/env bash
# Runs one fuzz target in the current (work) directory:
#   run_fuzzer.sh <fuzzer> <name> <runs> <corpus directory> [seed directories...]
# By default (ctest) the run is repeatable: a fixed seed and a fixed number of runs over the kept
# corpus and the seeds, new inputs going to a fresh directory, so a test finds what it found last
# time and never fails on a new random find. With QUILL_FUZZ_SECONDS set (scripts/fuzz.sh) it
# runs that many seconds from a random seed, and the inputs it finds are kept in corpus-<name>
# for the next long run.
set -euo pipefail
fuzzer=$1 name=$2 runs=$3
shift 3
seeds=()
for directory in "$@"; do
  [ -d "$directory" ] && seeds+=("$directory")
done
common=(-timeout=10 -rss_limit_mb=1024 -artifact_prefix="$PWD/$name-")
if [ -n "${QUILL_FUZZ_SECONDS:-}" ]; then
  mkdir -p "corpus-$name"
  exec "$fuzzer" "${common[@]}" -max_total_time="$QUILL_FUZZ_SECONDS" -print_final_stats=1 \
    "corpus-$name" "${seeds[@]}"
fi
rm -rf "new-$name"
mkdir "new-$name"
# The time bound only guards against a machine far slower than usual; it stops the run quietly.
exec "$fuzzer" "${common[@]}" -seed=1 -runs="$runs" -max_total_time=100 "new-$name" "${seeds[@]}"
