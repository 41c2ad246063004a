#!/usr/bin/env bash
# Makes the play page's font, server/web/font/quillmoor-mono.woff2: Debian's DejaVu Sans Mono
# (fonts-dejavu-core) cut down to the characters the game can send, the 256 of the PC's character
# set as platform/cp437.cpp maps them, with fontTools' subsetter (python3-fonttools,
# python3-brotli for WOFF2). The result is kept in the tree so that neither the build nor the
# package needs these tools; run this again after changing that table.
#   scripts/make-web-font.sh [SOURCE_TTF]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source_ttf="${1:-/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf}"
out="$here/server/web/font/quillmoor-mono.woff2"
# The table's code points: every 0xNNNN inside the kCp437 array.
unicodes="$(sed -n '/kCp437 = {/,/};/p' "$here/platform/cp437.cpp" |
            grep -o '0x[0-9A-Fa-f]\{4\}' | sed 's/^0x/U+/' | sort -u | paste -sd, -)"
count="$(tr ',' '\n' <<<"$unicodes" | wc -l)"
[[ "$count" -gt 200 ]] || { echo "make-web-font: only $count characters read from cp437.cpp" >&2; exit 1; }
/usr/bin/python3 -m fontTools.subset "$source_ttf" --unicodes="$unicodes" --flavor=woff2 --output-file="$out" \
  --layout-features='' --no-hinting --desubroutinize --name-IDs='*' --name-languages='*' \
  --notdef-outline
echo "$out: $count characters, $(stat -c %s "$out") bytes"
