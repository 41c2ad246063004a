#!/usr/bin/env bash
# Builds Quillmoor, sets up a game directory (./play by default) and starts the door in local
# mode on this terminal, as a sysop would.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
game="${1:-play}"
if [[ -x build/qsetup ]]; then
  build/qsetup "$game"
else
  mkdir -p "$game"
fi
cd "$game"
exec ../build/quillmoor LOCAL
