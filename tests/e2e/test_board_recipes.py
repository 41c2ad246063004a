"""The sysop's guide's board recipes as the door reads them: WWIV's chain (its DOOR.SYS in the
node's temp folder, in lower case with LF line ends, found through %WWIV_INSTANCE%, a new caller's
last call "Never." written back as the board wrote it), a variable the drop-file path names that
the board did not set, and a local session that has no terminal to be played on."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402

INSTRUCTIONS = "Do you wish to read the player's instructions?"
WWIV_DROP_PATH = "e/%WWIV_INSTANCE%/temp/door.sys"


def wwiv_door_sys(instance):
    """DOOR.SYS as WWIV 5 writes it for a new caller on a chain: LF line ends, port line without
    a colon, "Never." for the last call, the minutes left on line 19."""
    lines = ["COM1", "38400", "8", str(instance), "38400", "Y", "N", "N", "N", "John Public",
             "Springfield, OR", "555-1212", "555-1213", "X", "10", "1", "Never.", "3600", "60",
             "GR", "25", "N", "1,2,3", "0", "12/31/99", "1", "Y", "0", "0", "0", "0", "00/00/00"]
    return "\n".join(lines) + "\n"


def without_door_link(extra=None):
    env = {name: value for name, value in os.environ.items()
           if name not in ("DOOR_LINK", "WWIV_INSTANCE", "QUILLMOOR_SEED")}
    env.update(extra or {})
    return env


class WwivChainTest(unittest.TestCase):
    def test_door_sys_in_the_nodes_temp_folder_and_never_written_back(self):
        with doorlib.game_directory() as game:
            gamelib.make_game_directory(game)
            gamelib.run_daily(game)
            os.makedirs(os.path.join(game, "e", "2", "temp"))
            gamelib.write_file(game, "e/2/temp/door.sys", wwiv_door_sys(2).encode())
            config = gamelib.write_door_config(game, drop_file=WWIV_DROP_PATH, name="wwiv.cfg")
            caller = doorlib.Caller([doorlib.program("quillmoor"), config], cwd=game,
                                    env={"DOOR_LINK": "stdio", "WWIV_INSTANCE": "2"})
            self.addCleanup(caller.close)
            gamelib.answer_ansi_probe(caller)
            caller.wait_for(INSTRUCTIONS, timeout=30)
            # The node's socket is named by the drop file's node.
            self.assertTrue(any(name.startswith("2.") for name in os.listdir(
                os.path.join(game, "nodes"))))
            caller.hang_up()
            self.assertEqual(caller.wait_exit(), 0)
            written = gamelib.read_file(game, "e/2/temp/door.sys").decode("latin-1").split("\r\n")
            self.assertEqual(written[16], "Never.")  # line 17, as WWIV wrote it
            self.assertEqual(written[3], "2")
            self.assertFalse(os.path.exists(os.path.join(game, "VANTRY.ERR")))

    def test_a_variable_the_board_did_not_set_is_named_in_the_log(self):
        with doorlib.game_directory() as game:
            gamelib.make_game_directory(game)
            config = gamelib.write_door_config(game, drop_file=WWIV_DROP_PATH, name="wwiv.cfg")
            # The test's own environment must not hand the door the variable.
            os.environ.pop("WWIV_INSTANCE", None)
            caller = doorlib.Caller([doorlib.program("quillmoor"), config], cwd=game,
                                    env={"DOOR_LINK": "stdio"})
            self.addCleanup(caller.close)
            self.assertEqual(caller.wait_exit(), 1)
            log = gamelib.read_file(game, "VANTRY.ERR").decode("latin-1")
            self.assertIn("Configuration file WWIV.CFG line 1: the environment variable "
                          "WWIV_INSTANCE is not set", log)
            self.assertIn("ERROR #  5  in Line 10 ", log)


# (what, drop file or None for the LOCAL option, its contents, what the log must name)
LOCAL_WITHOUT_TERMINAL = [
    ("WWIV's DOOR32.SYS: comm type 0 for a remote caller", "door32.sys",
     "0\n7\n38400\nWWIV 5.9\n1\nJohn Public\nJohn\n10\n3600\n1\n2\n",
     "door32.sys says comm type 0 and DOOR_LINK is unset"),
    ("DOOR.SYS port 0", "DOOR.SYS", wwiv_door_sys(1).replace("COM1\n", "COM0:\n", 1),
     "DOOR.SYS names port \"COM0:\" and DOOR_LINK is unset"),
    ("DOOR.SYS rate LOCAL", "DOOR.SYS", wwiv_door_sys(1).replace("38400\n", "LOCAL\n", 1),
     "DOOR.SYS says the caller is local (a local logon: rate LOCAL or 0) and DOOR_LINK is unset"),
    ("the LOCAL option", None, None, "the LOCAL option was given"),
]


class LocalSessionWithoutTerminalTest(unittest.TestCase):
    def test_it_logs_why_and_ends_at_once(self):
        for what, drop_file, contents, named in LOCAL_WITHOUT_TERMINAL:
            with self.subTest(what), doorlib.game_directory() as game:
                gamelib.make_game_directory(game)
                if drop_file is None:
                    args = [doorlib.program("quillmoor"), "LOCAL"]
                else:
                    gamelib.write_file(game, drop_file, contents.encode())
                    args = [doorlib.program("quillmoor"),
                            gamelib.write_door_config(game, drop_file=drop_file)]
                # Standard input and output are no terminal, as under a board that passes the
                # caller some other way. Without the fix the door waits out its 4-minute
                # keyboard time-out; the timeout here only keeps a failing run short.
                run = subprocess.run(args, cwd=game, env=without_door_link(),
                                     stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stdout, b"")
                self.assertEqual(run.stderr, b"")
                log = gamelib.read_file(game, "VANTRY.ERR").decode("latin-1")
                self.assertIn("ERROR #  68  in Line 6 ", log)
                self.assertIn("a local session needs the sysop's terminal", log)
                self.assertIn(named, log)
                self.assertEqual(os.listdir(os.path.join(game, "nodes"))
                                 if os.path.isdir(os.path.join(game, "nodes")) else [], [])


if __name__ == "__main__":
    unittest.main()
