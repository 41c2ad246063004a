"""qsetup --board: each board's entry is read back in the board's own format (ini, Hjson through
Debian's hjson-cli, JSON, the wrapper scripts), names this game directory and this door by
their real paths, explains each choice on a comment line, and, started the way the board starts
it (its command line, environment and working directory, the node's drop file where that board
writes it), brings a caller to the door's first question."""
import configparser
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import serverlib  # noqa: E402

QUILLMOOR = os.path.realpath(doorlib.program("quillmoor"))
# Set for every start below: an entry that does not set the caller's link itself fails on it.
NO_LINK = {"DOOR_LINK": "/dev/null/not-a-link"}


def qsetup(game, board, *extra):
    return subprocess.run([doorlib.program("qsetup"), "--board", board, *extra, game],
                          capture_output=True, text=True, timeout=60)


def lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


class SectionOfQsetup:
    """A board at the server (serverlib.Server) whose entry is the section qsetup wrote, with
    the line the sysop fills in."""

    def __init__(self, section, filled):
        self.text = "\n".join(section + [filled]) + "\n"

    def entry(self):
        return self.text


class BoardEntryTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-board-")
        self.addCleanup(self.tmp.cleanup)
        self.bbs = os.path.join(self.tmp.name, "bbs")
        self.game = os.path.join(self.tmp.name, "game")
        self.callers = []
        self.addCleanup(lambda: [caller.close() for caller in self.callers])

    def write(self, board, *extra):
        result = qsetup(self.game, board, *extra)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result.stdout

    def path(self, name):
        return os.path.join(self.game, name)

    def assert_first_line(self, configuration, expected):
        self.assertEqual(lines(self.path(configuration))[0], expected)

    def assert_explained(self, text_lines, keys, comment):
        """Every line setting one of `keys` follows a comment line."""
        for index, line in enumerate(text_lines):
            if any(line.startswith(key) for key in keys):
                self.assertTrue(text_lines[index - 1].lstrip().startswith(comment),
                                "no comment before " + line)

    def assert_caller_reaches_the_door(self, args, cwd, env, drop_file):
        """Starts the door as the board would, for a caller whose DOOR.SYS is `drop_file`."""
        os.makedirs(os.path.dirname(drop_file), exist_ok=True)
        gamelib.write_door_sys(os.path.dirname(drop_file), "Ann Reader",
                               name=os.path.basename(drop_file))
        caller = doorlib.Caller(args, cwd=cwd, env=dict(NO_LINK, **env))
        self.callers.append(caller)
        gamelib.answer_ansi_probe(caller)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=60)
        self.assertFalse(os.path.exists(self.path("VANTRY.ERR")))

    def test_synchronet_install_xtrn_ini(self):
        self.write("synchronet")
        ini = configparser.ConfigParser(comment_prefixes=(";",), interpolation=None)
        ini.read_string("[root]\n" + "\n".join(lines(self.path("install-xtrn.ini"))))
        self.assertEqual(ini["root"]["Name"], "Quillmoor")
        program = ini["prog:QUILLMOR"]
        wrapper = os.path.join(os.path.realpath(self.game), "sbbs.sh")
        self.assertEqual(program["cmd"], wrapper)
        self.assertIn("exec %s sbbs.cfg" % QUILLMOOR, lines(wrapper))
        self.assertLessEqual(len(program["cmd"]), 63, "Synchronet keeps 63 characters")
        self.assertEqual({flag.strip() for flag in program["settings"].split("|")},
                         {"XTRN_MULTIUSER", "XTRN_NATIVE", "XTRN_IO_INTS"})
        self.assertEqual(program["type"], "XTRN_GAP")
        self.assertEqual(program["startup_dir"], os.path.realpath(self.game))
        self.assert_explained(lines(self.path("install-xtrn.ini")),
                              ("cmd", "settings", "type", "startup_dir"), ";")
        self.assert_first_line("sbbs.cfg", "%SBBSNODE%DOOR.SYS")
        # Synchronet: no shell, the start-up directory, SBBSNODE the node's folder ending in /.
        node = os.path.join(self.bbs, "node1") + "/"
        self.assert_caller_reaches_the_door(program["cmd"].split(), program["startup_dir"],
                                            {"SBBSNODE": node}, node + "DOOR.SYS")

    def test_enigma_menu_entry(self):
        self.write("enigma", "--bbs", self.bbs)
        text = lines(self.path("enigma.hjson"))
        wrapper = os.path.join(os.path.realpath(self.game), "enigma.sh")
        self.assertTrue(os.access(wrapper, os.X_OK))
        subprocess.run(["sh", "-n", wrapper], check=True)
        parsed = subprocess.run(["hjson-cli", "-j", self.path("enigma.hjson")],
                                capture_output=True, text=True, timeout=30, check=True)
        entry = json.loads(parsed.stdout)["doorQuillmoor"]
        self.assertEqual(entry["module"], "abracadabra")
        config = entry["config"]
        self.assertEqual(config["cmd"], wrapper)
        self.assertIn("exec %s enigma.cfg" % QUILLMOOR, lines(wrapper))
        self.assertEqual(config["args"], ["{node}"])
        self.assertEqual(config["cwd"], os.path.realpath(self.game))
        self.assertEqual(config["env"], {"DOOR_LINK": "stdio"})
        self.assertEqual((config["io"], config["encoding"], config["dropFileType"]),
                         ("stdio", "cp437", "DOOR"))
        self.assert_explained(text, ("        dropFileType", "        args", "        cwd",
                                     "        env", "        encoding"), "#")
        self.assert_first_line("enigma.cfg",
                               os.path.join(self.bbs, "drop/node%ENIGMA_NODE%/DOOR.SYS"))
        # ENiGMA½ puts the node in {node}, sets env and starts the door in cwd; it counts every
        # connection, so the node may be far beyond the board's lines.
        args = [config["cmd"]] + [arg.replace("{node}", "17") for arg in config["args"]]
        self.assert_caller_reaches_the_door(args, config["cwd"], config["env"],
                                            os.path.join(self.bbs, "drop/node17/DOOR.SYS"))

    def test_wwiv_chain_and_wrapper(self):
        self.write("wwiv", "--bbs", self.bbs)
        wrapper = os.path.join(os.path.realpath(self.game), "wwiv.sh")
        self.assertTrue(os.access(wrapper, os.X_OK))
        subprocess.run(["sh", "-n", wrapper], check=True)
        chain = [line for line in lines(self.path("wwiv-chain.txt"))]
        self.assertIn("Filename: " + wrapper, chain)
        self.assertIn("#   Filename: %s %%H" % wrapper, chain)
        self.assertIn("//CE", "\n".join(chain))
        self.assert_explained(chain, ("Filename", "Multi User"), "#")
        self.assert_first_line("wwiv.cfg",
                               os.path.join(self.bbs, "e/%WWIV_INSTANCE%/temp/door.sys"))
        # WWIV starts the chain in its own folder through bash, WWIV_INSTANCE the node.
        os.makedirs(self.bbs, exist_ok=True)
        self.assert_caller_reaches_the_door(["/bin/bash", "-c", wrapper], self.bbs,
                                            {"WWIV_INSTANCE": "3"},
                                            os.path.join(self.bbs, "e/3/temp/door.sys"))

    def test_mystic_wrapper_and_menu_command(self):
        self.write("mystic", "--bbs", self.bbs)
        wrapper = os.path.join(os.path.realpath(self.game), "mystic.sh")
        menu = lines(self.path("mystic-menu.txt"))
        self.assertIn("Data: %s %%3" % wrapper, menu)
        self.assert_explained(menu, ("Command", "Data"), "#")
        self.assert_first_line("mystic.cfg", os.path.join(self.bbs, "temp%MYSTIC_NODE%/door.sys"))
        # Mystic runs the command through /bin/sh with the node in place of %3.
        os.makedirs(self.bbs, exist_ok=True)
        self.assert_caller_reaches_the_door(["/bin/sh", "-c", wrapper + " 2"], self.bbs, {},
                                            os.path.join(self.bbs, "temp2/door.sys"))

    def test_binkterm_nativedoor_json(self):
        self.write("binkterm")
        with open(self.path("nativedoor.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        self.assertEqual((manifest["type"], manifest["version"]), ("nativedoor", "1.0"))
        door = manifest["door"]
        wrapper = os.path.join(os.path.realpath(self.game), "binkterm.sh")
        self.assertEqual(door["executable"], "binkterm.sh")
        self.assertEqual(door["launch_command"], wrapper)
        self.assertEqual((door["dropfile_format"], door["output_encoding"]), ("DOOR.SYS", "cp437"))
        self.assertFalse(manifest["config"]["enabled"])
        self.assert_first_line("binkterm.cfg", "%DOOR_DROPFILE%")
        drop = os.path.join(self.bbs, "native-doors/drops/NODE1/DOOR.SYS")
        os.makedirs(self.bbs, exist_ok=True)
        self.assert_caller_reaches_the_door(shlex.split(door["launch_command"]), self.bbs,
                                            {"DOOR_DROPFILE": drop, "DOOR_NODE": "1"}, drop)

    def test_door_server_board_section(self):
        """The section is read by the server's own configuration reader once the sysop fills
        in the board's secret, and a caller of the board reaches the door through the server."""
        self.game = os.path.join(self.tmp.name, "moor")
        self.write("qserver", "--nodes", "2")
        section = lines(self.path("qserver-board.conf"))
        self.assertIn("[MOOR]", section)
        self.assertIn("game = " + os.path.realpath(self.game), section)
        self.assertIn("callers = 2", section)
        self.assert_explained(section, ("[", "name", "game", "callers", "minutes", "allow",
                                        "cases"), "#")
        secret, secret_hash = serverlib.new_secret()
        board = SectionOfQsetup(section, "secret hash = " + secret_hash)
        checked = subprocess.run([doorlib.program("qserver"), "--check", "/dev/stdin"],
                                 input="".join(board.entry()), capture_output=True, text=True,
                                 timeout=30)
        self.assertEqual(checked.returncode, 0, checked.stderr)
        server = serverlib.Server(self.tmp.name, [board])
        self.addCleanup(server.stop)
        caller = serverlib.rlogin_caller(server, "[MOOR:%s]Ann Reader" % secret)
        self.callers.append(caller)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=60)
        server.wait_log("MOOR Ann Reader node 1: rlogin from 127.0.0.1, 60 minutes")
        # WWIV's rlogin chain, as WWIV runs it (through bash, %U the handle, here with a blank),
        # once the board's sysop has filled in the server and the secret.
        chain = lines(self.path("rlogin-wwiv-chain.txt"))
        self.assertIn("Exec Mode: STDIO", chain)
        command = [line for line in chain if line.startswith("Filename: ")][0][len("Filename: "):]
        command = command.replace("SECRET", secret).replace("%U", "Bob Reader") \
            .replace("games.example.org", "127.0.0.1").replace("-p 5130", "-p %d" % server.port)
        chained = doorlib.Caller(["/bin/bash", "-c", command], cwd=self.tmp.name,
                                 pty_size=(80, 25))
        self.callers.append(chained)
        gamelib.answer_ansi_probe(chained)
        chained.wait_for("Do you wish to read the player's instructions?", timeout=60)
        server.wait_log("MOOR Bob Reader node 2: rlogin from 127.0.0.1, 60 minutes")
        # ENiGMA's gold_mine carries the tag and secret in its one field; Synchronet's script
        # sends the alias whole, blanks and all.
        parsed = subprocess.run(["hjson-cli", "-j", self.path("rlogin-enigma.hjson")],
                                capture_output=True, text=True, timeout=30, check=True)
        goldmine = json.loads(parsed.stdout)["doorQuillmoorServer"]
        self.assertEqual((goldmine["module"], goldmine["config"]["bbsTag"]),
                         ("gold_mine", "[MOOR:SECRET]"))
        self.assertIn("door_party", "\n".join(lines(self.path("rlogin-enigma.hjson"))))
        script = "\n".join(lines(self.path("rlogin-synchronet.js")))
        self.assertIn('bbs.rlogin_gate("games.example.org:5130", "SECRET", "[MOOR]" + user.alias);',
                      script)
        self.assertIn("cmd = ?rlogin-synchronet.js", lines(self.path("rlogin-xtrn.ini")))

    def test_an_entry_that_starts_the_connector(self):
        """--connector: the board's entry starts qconnect where it would start the door, with
        the connector's lines after the door's in its configuration."""
        self.write("mystic", "--bbs", self.bbs, "--connector")
        wrapper = lines(self.path("mystic.sh"))
        self.assertIn("exec %s mystic.cfg" % os.path.join(os.path.dirname(QUILLMOOR), "qconnect"),
                      wrapper)
        config = lines(self.path("mystic.cfg"))
        self.assertEqual(config[0], os.path.join(self.bbs, "temp%MYSTIC_NODE%/door.sys"))
        self.assertEqual([line.split(" = ")[0] for line in config if " = " in line],
                         ["server", "board", "key", "server key"])
        self.assertIn("board = GAME", config)

    def test_an_entry_is_written_once_and_kept(self):
        self.write("binkterm")
        with open(self.path("binkterm.sh"), "a") as f:
            f.write("# edited by the sysop\n")
        output = self.write("binkterm")
        self.assertIn("kept    binkterm.sh", output)
        self.assertIn("# edited by the sysop", lines(self.path("binkterm.sh")))

    def test_entries_that_cannot_be_written(self):
        cases = [
            ("an unknown board", os.path.join(self.tmp.name, "game"), ["--board", "pcboard"],
             "no entry is known for the board pcboard"),
            ("a blank in the path", os.path.join(self.tmp.name, "my game"), ["--board", "wwiv"],
             "cannot carry"),
            ("a chain longer than WWIV keeps", os.path.join(self.tmp.name, "g" * 80),
             ["--board", "wwiv"], "WWIV keeps 79 characters"),
            ("no nodes", os.path.join(self.tmp.name, "game"), ["--board", "enigma", "--nodes", "0"],
             "--nodes needs"),
            ("a wrapper longer than Synchronet before 3.20 keeps",
             os.path.join(self.tmp.name, "s" * 50), ["--board", "synchronet", "--bbs-version", "3.19"],
             "Synchronet before 3.20 keeps 63 characters"),
            ("a wrapper longer than Synchronet keeps", os.path.join(self.tmp.name, "s" * 100),
             ["--board", "synchronet"], "Synchronet keeps 100 characters"),
        ]
        for what, game, arguments, message in cases:
            with self.subTest(what):
                result = subprocess.run([doorlib.program("qsetup"), *arguments, game],
                                        capture_output=True, text=True, timeout=60)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                # Refused before anything was made.
                self.assertFalse(os.path.exists(game), what)

    def test_synchronet_since_3_20_takes_a_longer_wrapper_path(self):
        """Synchronet keeps 100 characters of a command since 3.20: a 76-character wrapper path
        is written for it, and refused for an older one."""
        self.game = os.path.join(self.tmp.name, "x" * (76 - len(self.tmp.name) - len("/sbbs.sh") - 1))
        for version, status in (("3.20", 0), ("", 0), ("3.19c", 1)):
            with self.subTest(version=version):
                extra = ["--bbs-version", version] if version else []
                result = qsetup(self.game, "synchronet", *extra)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                if status == 0:
                    ini = lines(self.path("install-xtrn.ini"))
                    self.assertIn("cmd = " + os.path.join(os.path.realpath(self.game), "sbbs.sh"), ini)
                    self.assertIn("; DOOR.SYS (52 lines) in the node's directory, which sbbs.cfg's "
                                  "first line finds", ini)
                    shutil.rmtree(self.game)


if __name__ == "__main__":
    unittest.main(verbosity=2)
