#!/usr/bin/env bash
# Builds Quillmoor, sets up a game directory (./play by default) and starts the door in local
# mode on this terminal, as a sysop would.
set -euo pipefail
cd "$(dirname "$0")/.."
top="$PWD"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quillmoor qscore daily qsetup qsysop >/dev/null
game="${1:-play}"
build/qsetup "$game"
cd "$game"
exec "$top/build/quillmoor" LOCAL
