#!/usr/bin/env bash
# Builds Quillmoor, sets up a game directory (./play by default) and starts the door in local
# mode on this terminal, as a sysop would.
set -euo pipefail
cd "$(dirname "$0")/.."
top="$PWD"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The build's progress on one line; a first build takes about five minutes on two cores, a
# later one only what changed.
[[ -x build/quillmoor ]] || echo "Building Quillmoor: a first build takes about five minutes on two cores."
log="build/play-build.log"
# make counts each of the targets asked for from 0 % again: the line shows the most reached,
# so it never runs backwards after 100 %.
show_progress() {
  local most=0
  while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]] && ((BASH_REMATCH[1] > most)); then
      most=${BASH_REMATCH[1]}
      printf '\r  built %3s %%' "$most"
    fi
  done
  printf '\r%20s\r' ""
}
if ! cmake --build build -j"$(nproc)" --target quillmoor qscore daily qsetup qsysop 2>&1 |
    tee "$log" | show_progress; then
  tail -n 40 "$log"
  echo "The build failed; its whole output is in $log."
  exit 1
fi
game="${1:-play}"
build/qsetup "$game"
cd "$game"
exec "$top/build/quillmoor" LOCAL
