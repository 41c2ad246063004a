#!/usr/bin/python3
"""The play page's benchmark (not a test): a door server on loopback with one board, the page
opened N times (5 unless given) in Debian's chromium (headless, an empty cache each time) with a
fresh link, as a caller does. Prints what the browser fetched before the first screen, each file
as sent (compressed where the server compresses it), and the time from opening the page to the
first text in its terminal; then as many rlogin callers (Debian's rlogin client) to the same board
and the time from dialling to the same first screen text, for comparison. Run from anywhere;
QUILL_BUILD names the build directory (build-test unless given). Last line:
  web page: B KB fetched before the first screen (goal 120 KB), first screen text median T ms;
  rlogin: first screen text median R ms (N runs each)"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
os.environ.setdefault("QUILL_BUILD", os.path.join(SOURCE, "build-test"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
import serverlib  # noqa: E402
from test_play_in_browser import BROWSER_TESTS, ensure_puppeteer, token, web_settings  # noqa: E402


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    ensure_puppeteer()
    with tempfile.TemporaryDirectory(prefix="quill-bench-web-") as root:
        board = serverlib.Board(root, "MOOR", callers=2 * runs)
        server = serverlib.Server(root, [board], extra=web_settings())
        try:
            base = "http://127.0.0.1:%d/MOOR/?token=" % server.port
            settings = {"chromium": shutil.which("chromium"),
                        "urls": [base + token(board, "Walt%d" % i, 30) for i in range(runs)]}
            out = subprocess.run(["node", os.path.join(BROWSER_TESTS, "first_screen.js"),
                                  json.dumps(settings)], capture_output=True, text=True,
                                 timeout=300, check=True).stdout
            rlogin_millis = []
            for i in range(runs):
                started = time.monotonic()
                caller = serverlib.rlogin_caller(server, "[MOOR:%s]Rlogin%d" % (board.secret, i))
                caller.wait_for("Do you wish to read the player's instructions?", timeout=30)
                rlogin_millis.append(round((time.monotonic() - started) * 1000))
                caller.close()
        finally:
            server.stop()
    result = json.loads(out.strip().splitlines()[-1])
    for name, size in sorted(result["bytes"].items()):
        print("%-28s %8d bytes" % (name, size))
    total = sum(result["bytes"].values())
    print("times to the page's load event (ms):", result["loaded"])
    print("times to the first screen text (ms):", result["millis"])
    print("rlogin times to the first screen text (ms):", rlogin_millis)
    print("web page: %.0f KB fetched before the first screen (goal 120 KB), first screen text "
          "median %.0f ms; rlogin: first screen text median %.0f ms (%d runs each)"
          % (total / 1024, statistics.median(result["millis"]), statistics.median(rlogin_millis),
             runs))


if __name__ == "__main__":
    main()
