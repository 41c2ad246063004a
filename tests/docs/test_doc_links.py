"""Every relative link in the front page, the guides in docs/ and bench/'s figures leads somewhere:
the file or folder exists in the tree, and an anchor (#...) names a heading of the page it points
into, as the forge that shows these pages makes anchors from headings. Links to other sites are
not followed."""
import os
import re
import tempfile
import unittest

SOURCE = os.environ.get("QUILL_SOURCE",
                        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

LINK = re.compile(r"\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+).*?\1")


def pages(root):
    """The pages whose links are checked, as paths relative to root."""
    found = ["README.md", os.path.join("bench", "README.md")]
    for folder, _, names in os.walk(os.path.join(root, "docs")):
        found += [os.path.relpath(os.path.join(folder, n), root) for n in sorted(names)
                  if n.endswith(".md")]
    return found


def prose_lines(text):
    """The page's lines outside fenced code blocks, as numbers and lines."""
    inside = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, line


def anchor_of(heading):
    """The anchor the forge gives a heading's text: lower case, punctuation dropped (code marks
    and emphasis included), each blank a hyphen."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading.strip().lower())
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(text):
    """Every anchor of a page; a heading met again gets -1, -2, ... as the forge numbers it."""
    seen = {}
    result = set()
    for _, line in prose_lines(text):
        match = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not match:
            continue
        base = anchor_of(match.group(1))
        count = seen.get(base, 0)
        seen[base] = count + 1
        result.add(base if count == 0 else "%s-%d" % (base, count))
    return result


def broken_links(root, page):
    """The links of one page that lead nowhere, as 'page:line: target (why)'."""
    with open(os.path.join(root, page), encoding="utf-8") as f:
        text = f.read()
    faults = []
    for number, line in prose_lines(text):
        # Links are not read inside code spans.
        for target in LINK.findall(CODE_SPAN.sub("", line)):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                continue  # another site, or mail
            path, _, anchor = target.partition("#")
            where = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            why = None
            if where.startswith(".."):
                why = "outside the tree"
            elif not os.path.exists(os.path.join(root, where)):
                why = "no such file"
            elif anchor:
                if not where.endswith(".md"):
                    why = "an anchor into a page that is no markdown"
                else:
                    with open(os.path.join(root, where), encoding="utf-8") as f:
                        if anchor not in anchors(f.read()):
                            why = "no heading makes #" + anchor
            if why:
                faults.append("%s:%d: %s (%s)" % (page, number, target, why))
    return faults


class DocLinks(unittest.TestCase):
    def test_anchors_are_made_as_the_forge_makes_them(self):
        cases = [
            ("Each board's entry: `qsetup --board`", "each-boards-entry-qsetup---board"),
            ("Errors and `VANTRY.ERR`", "errors-and-vantryerr"),
            ("A door server for many boards: `qserver` and `qconnect`",
             "a-door-server-for-many-boards-qserver-and-qconnect"),
            ("rlogin (RFC 1282)", "rlogin-rfc-1282"),
            ("Replaying a game: `QUILLMOOR_SEED` and `QUILLMOOR_DATE`",
             "replaying-a-game-quillmoor_seed-and-quillmoor_date"),
            ("The sysop's console and keys", "the-sysops-console-and-keys"),
        ]
        for heading, anchor in cases:
            with self.subTest(heading=heading):
                self.assertEqual(anchor_of(heading), anchor)

    def test_a_broken_link_is_found(self):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, "docs"))
            with open(os.path.join(root, "docs", "guide.md"), "w") as f:
                f.write("# Guide\n\n## Two words\n\n## Two words\n")
            page = ("# Front\n\n[a](docs/guide.md#two-words-1) [b](#front) [c](https://x.org/y)\n"
                    "`[d](nowhere.md)`\n```\n[e](nowhere.md)\n```\n"
                    "[f](docs/guide.md#three-words) [g](docs/missing.md) [h](#two-words)\n"
                    "[i](../outside.md)\n")
            with open(os.path.join(root, "README.md"), "w") as f:
                f.write(page)
            self.assertEqual(broken_links(root, "README.md"), [
                "README.md:8: docs/guide.md#three-words (no heading makes #three-words)",
                "README.md:8: docs/missing.md (no such file)",
                "README.md:8: #two-words (no heading makes #two-words)",
                "README.md:9: ../outside.md (outside the tree)",
            ])

    def test_every_link_of_the_manual_leads_somewhere(self):
        checked = pages(SOURCE)
        self.assertIn(os.path.join("docs", "sysop-guide.md"), checked)
        faults = [fault for page in checked for fault in broken_links(SOURCE, page)]
        self.assertEqual(faults, [])


if __name__ == "__main__":
    unittest.main()
