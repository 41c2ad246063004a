"""qsetup on an empty directory, on a directory already in use and updating one set up by an
earlier version; the house pictures as a caller's terminal shows them."""
import hashlib
import os
import subprocess
import sys
import tempfile
import unittest

import pyte

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402

SAMPLES = {"doorsys.cfg": "DOOR.SYS", "door32.cfg": "DOOR32.SYS", "dorinfo.cfg": "DORINFO1.DEF",
           "callinfo.cfg": "CALLINFO.BBS", "sfdoors.cfg": "SFDOORS.DAT",
           "userinfo.cfg": "USERINFO.DAT", "gtuser.cfg": "GTUSER.BBS", "tribbs.cfg": "TRIBBS.SYS",
           "pcboard.cfg": "PCBOARD.SYS", "users.cfg": "USERS.SYS", "bbsdev.cfg": "BBSDEV.DRP"}
WALL_GLYPHS = set("╣║╗╝╚╔╩╦╠═╬■")


def setup(directory, *extra):
    return subprocess.run([doorlib.program("qsetup"), *extra, directory], capture_output=True,
                          text=True, timeout=60)


def read(directory, name):
    with open(os.path.join(directory, name), "rb") as f:
        return f.read()


def legend_grid(text):
    """The wall squares of a legend file: {(x, y)} for the 55 x 21 grid, column by column."""
    values = [v.strip() for v in text.decode("cp437").replace("\r\n", "\n").split("\n")]
    walls = set()
    for index in range(55 * 21):
        x, y = index // 21 + 1, index % 21 + 1
        if int(values[index]) == 1:
            walls.add((x, y))
    rooms = []
    for r in range(30):
        base = 55 * 21 + 5 * r
        rooms.append((values[base], *[int(v) for v in values[base + 1:base + 5]]))
    return walls, rooms


class FreshDirectory(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-setup-")
        self.dir = os.path.join(self.tmp.name, "game")
        self.result = setup(self.dir)

    def tearDown(self):
        self.tmp.cleanup()

    def test_everything_is_created(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        for name in ["murder1.ans", "murder1.leg", "murder2.ans", "murder2.leg", "plan1.ans",
                     "plan2.ans", "open1.ans", "open2.ans", "alibi.ans", "player.ins", "user.qlr", "top.qlr", "score.fil",
                     "open.fil", "Daily.fil", "caselim.fil", *SAMPLES]:
            self.assertIn("created " + name, self.result.stdout)
            self.assertTrue(os.path.isfile(os.path.join(self.dir, name)), name)

    def test_register_holds_fifty_free_records(self):
        register = read(self.dir, "user.qlr")
        self.assertEqual(len(register), 50 * 101)
        for n in range(50):
            record = register[n * 101:(n + 1) * 101]
            self.assertEqual(record[:4], b"None")
            self.assertEqual(record[4:], b" " * 97)

    def test_start_up_files(self):
        self.assertEqual(read(self.dir, "open.fil").strip(), b"1")
        self.assertEqual(read(self.dir, "caselim.fil").strip(), b"3")
        self.assertEqual(read(self.dir, "score.fil"), b"")
        top = read(self.dir, "top.qlr").split(b"\r\n")
        self.assertRegex(top[0].decode(), r"^\d\d-\d\d-\d{4}$")
        self.assertEqual(top[1:5], [b"None", b"0", b"None", b"0"])
        # No day can be the one recorded, so the first visit runs the maintenance.
        self.assertNotRegex(read(self.dir, "Daily.fil").decode(), r"^(0[1-9]|1[0-2])-[0-3]\d-")

    def test_sample_configurations(self):
        for name, drop in SAMPLES.items():
            lines = read(self.dir, name).decode().split("\r\n")
            self.assertTrue(lines[0].endswith(drop), name)
            board_lines = 6 if drop == "GTUSER.BBS" else 4
            # The board's lines, then four game lines with the cases per day last.
            self.assertEqual(lines[board_lines + 3], "3", name)
            self.assertEqual(lines[board_lines + 4:], [""], name)

    def test_instructions_fit_the_screen(self):
        lines = read(self.dir, "player.ins").decode("cp437").split("\r\n")
        self.assertGreater(len(lines), 42)
        for line in lines:
            self.assertLessEqual(len(line), 79, line)
        for word in ["Arrest", "Compare", "Quit", "points", "killer", "cases"]:
            self.assertIn(word, "\n".join(lines))

    def test_house_pictures_match_their_legends(self):
        for house in (1, 2):
            walls, rooms = legend_grid(read(self.dir, "murder%d.leg" % house))
            screen = pyte.Screen(80, 25)
            stream = pyte.ByteStream(screen)
            stream.feed(read(self.dir, "murder%d.ans" % house).decode("cp437").encode())
            for y in range(1, 22):
                for x in range(1, 56):
                    shown = screen.buffer[y - 1][x - 1].data
                    self.assertEqual(shown in WALL_GLYPHS, (x, y) in walls,
                                     "house %d column %d row %d shows %r" % (house, x, y, shown))
                # Nothing is drawn right of the map.
                self.assertEqual(screen.display[y - 1][55:].strip(), "")
            self.assertEqual(len(rooms), 30)
            self.assertNotIn((28, 21), walls)
            # Closed on the left, right and top.
            self.assertTrue(all((1, y) in walls and (55, y) in walls for y in range(1, 22)))
            self.assertTrue(all((x, 1) in walls for x in range(1, 56)))


class DirectoryInUse(unittest.TestCase):
    def test_nothing_is_overwritten(self):
        with tempfile.TemporaryDirectory(prefix="quill-setup-") as directory:
            played = b"Alice" + b" " * 15 + b"Inspector Alice" + b" " * 66
            with open(os.path.join(directory, "USER.QLR"), "wb") as f:
                f.write(played * 50)
            for name, contents in [("case1.mas", b" 3 \r\n"), ("open1.ans", b"my own screen"),
                                   ("open.fil", b" 2 \r\n")]:
                with open(os.path.join(directory, name), "wb") as f:
                    f.write(contents)
            result = setup(directory)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(read(directory, "USER.QLR"), played * 50)
            self.assertFalse(os.path.exists(os.path.join(directory, "user.qlr")))
            self.assertEqual(read(directory, "case1.mas"), b" 3 \r\n")
            self.assertEqual(read(directory, "open1.ans"), b"my own screen")
            self.assertEqual(read(directory, "open.fil"), b" 2 \r\n")
            for name in ["user.qlr", "open1.ans", "open.fil"]:
                self.assertIn("kept    " + name, result.stdout)
            self.assertIn("created open2.ans", result.stdout)
            # A second run keeps everything.
            again = setup(directory)
            self.assertNotIn("created", again.stdout)

    def test_a_short_register_is_completed(self):
        with tempfile.TemporaryDirectory(prefix="quill-setup-") as directory:
            played = b"Bob" + b" " * 17 + b"Sam Spade" + b" " * 72
            with open(os.path.join(directory, "user.qlr"), "wb") as f:
                f.write(played * 3)
            result = setup(directory)
            self.assertEqual(result.returncode, 0, result.stderr)
            register = read(directory, "user.qlr")
            self.assertEqual(len(register), 50 * 101)
            self.assertEqual(register[:3 * 101], played * 3)
            self.assertEqual(register[3 * 101:3 * 101 + 4], b"None")

    def test_missing_data_is_reported(self):
        with tempfile.TemporaryDirectory(prefix="quill-setup-") as directory:
            result = setup(os.path.join(directory, "game"), "--data", directory)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("not found", result.stderr)
            self.assertFalse(os.path.exists(os.path.join(directory, "game")))


DATA_FILES = ["murder1.ans", "murder1.leg", "murder2.ans", "murder2.leg", "plan1.ans",
              "plan2.ans", "open1.ans", "open2.ans", "alibi.ans", "player.ins"]


def build_data(name):
    return read(os.path.join(os.path.dirname(doorlib.program("qsetup")), "data"), name)


class UpdatedDirectory(unittest.TestCase):
    """A game directory of an earlier version: its data files as they were shipped are replaced,
    the ones the sysop edited are kept, the new ones created; nothing else is touched."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-update-")
        self.addCleanup(self.tmp.cleanup)
        # The build's data with one earlier version of murder1.ans on its record.
        self.data = os.path.join(self.tmp.name, "data")
        os.mkdir(self.data)
        self.old_picture = b"\x1b[0mthe picture of an earlier version\x1b[0m\x00"
        for name in DATA_FILES + ["shipped.sums"]:
            contents = build_data(name)
            if name == "shipped.sums":
                contents += (hashlib.sha256(self.old_picture).hexdigest() +
                             "  murder1.ans\n").encode()
            with open(os.path.join(self.data, name), "wb") as f:
                f.write(contents)
        self.dir = os.path.join(self.tmp.name, "game")
        self.assertEqual(setup(self.dir).returncode, 0)

    def put(self, name, contents):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(contents)

    def test_unedited_files_are_replaced_and_edited_ones_kept(self):
        # As an old installation made on DOS: the name in capitals, the plans not there yet.
        os.remove(os.path.join(self.dir, "murder1.ans"))
        self.put("MURDER1.ANS", self.old_picture)
        os.remove(os.path.join(self.dir, "plan1.ans"))
        edited = build_data("player.ins") + b"  House rule: no arrests before midnight.\r\n"
        self.put("player.ins", edited)
        register = read(self.dir, "user.qlr")

        result = setup(self.dir, "--data", self.data, "--update")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("replaced murder1.ans", result.stdout)
        self.assertEqual(read(self.dir, "MURDER1.ANS"), build_data("murder1.ans"))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "murder1.ans")))
        self.assertIn("kept    player.ins (edited here", result.stdout)
        self.assertEqual(read(self.dir, "player.ins"), edited)
        self.assertIn("created plan1.ans", result.stdout)
        self.assertEqual(read(self.dir, "plan1.ans"), build_data("plan1.ans"))
        self.assertIn("kept    murder2.ans (already the current version)", result.stdout)
        self.assertIn("kept    user.qlr", result.stdout)
        self.assertEqual(read(self.dir, "user.qlr"), register)

    def test_without_the_record_nothing_is_replaced(self):
        os.remove(os.path.join(self.data, "shipped.sums"))
        self.put("murder1.ans", self.old_picture)
        result = setup(self.dir, "--data", self.data, "--update")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("failed  shipped.sums", result.stdout)
        self.assertEqual(read(self.dir, "murder1.ans"), self.old_picture)

    def test_the_build_records_the_versions_it_ships(self):
        record = build_data("shipped.sums").decode()
        for name in DATA_FILES:
            line = hashlib.sha256(build_data(name)).hexdigest() + "  " + name
            self.assertIn(line, record.splitlines(), name)


if __name__ == "__main__":
    unittest.main()
