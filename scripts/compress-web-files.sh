#!/usr/bin/env bash
# Makes the compressed copies of the play page's files (NAME.gz beside NAME, "gzip -9n"), which
# the door server sends to browsers that take gzip. Run it after changing any of them: the door
# server's web test fails while a copy differs from its file.
set -euo pipefail
web="$(cd "$(dirname "$0")/.." && pwd)/server/web"
for name in index.html quillmoor.js quillmoor.css favicon.ico vendor/xterm.js vendor/xterm.css; do
  gzip -9nc "$web/$name" > "$web/$name.gz"
done
