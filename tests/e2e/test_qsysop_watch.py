"""The sysop watches a node: a caller on standard input and output at node 3, watched with
`qsysop watch 3` in a tmux pane. The watcher shows the caller's screen and the status lines live,
its sysop keys act as the local keyboard's (time, chat), Ctrl-] leaves the call running; a
watcher killed mid-screen and clients that send garbage leave the call untouched."""
import os
import signal
import socket
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import tmuxlib  # noqa: E402

NODE = 3
USER = "Wendy Watcher"


def node_sockets(game):
    folder = os.path.join(game, "nodes")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def pump_until(caller, condition, timeout=10.0, what="the condition"):
    """Keeps the caller's terminal reading (the door must never wait on it) until `condition`."""
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for %s; caller's screen:\n%s"
                                 % (what, caller.text()))
        caller.pump(0.05)


def play_to_selection(caller, timeout=60):
    """Takes the caller into the case's "Selection:" prompt, declining to question anyone met on
    the way and passing the pauses."""
    end = time.monotonic() + timeout
    while "Selection:" not in caller.row(23):
        if time.monotonic() > end:
            raise AssertionError("no Selection: prompt; screen:\n" + caller.text())
        if "(Y/N)" in caller.text():
            caller.send("n")
            caller.pump(0.3)
        elif "Press (ENTER) to Continue" in caller.text():
            caller.send("\r")
            caller.pump(0.3)
        caller.pump(0.1)


def connect(game, name):
    client = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    client.connect(os.path.join(game, "nodes", name))
    client.settimeout(10)
    return client


def closed_by_door(client):
    """True when the door closed the connection (after any packets it had sent)."""
    try:
        while client.recv(9000):
            pass
        return True
    except socket.timeout:
        return False


class WatchNodeTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game)
        self.caller = self.start(USER, node=NODE)
        gamelib.start_to_name_prompt(self.caller)

    def watcher(self, choice=str(NODE)):
        # Run from a shell, so that what qsysop prints as it ends stays on the pane.
        pane = tmuxlib.Pane([doorlib.program("qsysop"), "watch", choice], cwd=self.game, shell=True)
        self.addCleanup(pane.close)
        return pane

    def test_watch_list_keys_chat_and_detach(self):
        caller = self.caller
        # The node's socket: named by node and process, only for the door's user.
        sockets = node_sockets(self.game)
        self.assertEqual(sockets, ["%d.%d.sock" % (NODE, caller.process.pid)])
        self.assertEqual(os.stat(os.path.join(self.game, "nodes")).st_mode & 0o777, 0o700)
        self.assertEqual(os.stat(os.path.join(self.game, "nodes", sockets[0])).st_mode & 0o777,
                         0o600)

        listing = subprocess.run([doorlib.program("qsysop"), "-d", self.game, "watch"],
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        line = [row for row in listing.stdout.splitlines() if USER in row]
        self.assertEqual(len(line), 1, listing.stdout)
        self.assertTrue(line[0].split()[0] == str(NODE), line[0])
        self.assertIn(str(caller.process.pid), line[0])

        pane = self.watcher()
        # The caller's screen and the two status lines, as the local console shows them.
        pane.wait_for("Enter the name of your Detective:")
        pane.wait_for(USER, row=24)
        minutes = int(pane.row(25)[69:73])
        self.assertIn(minutes, (59, 60), pane.row(25))

        # What the caller types shows in the watcher within moments.
        caller.send("Marl")
        pump_until(caller, lambda: "Marl" in pane.text(), what="the caller's typing in the watcher")

        # Up: five more minutes, on the watcher's status line.
        pane.send("Up")
        pump_until(caller, lambda: pane.row(25)[69:73].strip() in (str(minutes + 5), str(minutes + 4)),
                   what="five more minutes")

        # F5 is refused from a watcher (the shell would run in the door's process).
        pane.send("F5")
        pump_until(caller, lambda: "F5 from a watcher" in pane.text(), what="the refused shell")
        # The message takes the whole status row: nothing of the status line stands after it
        # (the watcher's one status row keeps its own minutes and clock at the right).
        refused = next(row for row in pane.text().splitlines() if "F5 from a watcher" in row)
        self.assertRegex(refused, r"^ F5 from a watcher: the command shell is not available\s*"
                                  r"(Left:\s*\d+ min\s+\d\d:\d\d)?\s*$")

        # F10: a chat; the sysop types in the watcher and the caller reads it.
        pane.send("F10")
        caller.wait_for("Sysop CHAT active")
        pane.send("-l", "Hello from the sysop")
        caller.wait_for("Hello from the sysop")
        pane.send("Escape")
        caller.wait_for("Sysop CHAT ended")
        caller.wait_for("Press (ENTER) to Continue")
        caller.send("\r")
        caller.wait_for("Enter the name of your Detective:")
        pump_until(caller, lambda: "Marl" in pane.text(), what="the restored answer")

        # Ctrl-] leaves the node; the call goes on.
        pane.send("C-]")
        pane.wait_for("Left node %d; the call goes on." % NODE)
        caller.send("owe\r")
        pump_until(caller, lambda: "Marlowe" in caller.text() and caller.process.poll() is None,
                   what="the call going on")

    def test_minutes_return_in_drop_file_and_socket_is_removed(self):
        caller = self.caller
        pane = self.watcher()
        pane.wait_for("Enter the name of your Detective:")
        minutes = int(pane.row(25)[69:73])
        pane.send("Up")
        pump_until(caller, lambda: pane.row(25)[69:73].strip() in (str(minutes + 5), str(minutes + 4)),
                   what="five more minutes")
        caller.send("Marple\r")
        play_to_selection(caller)
        self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        pane.wait_for("Node %d's call has ended: the caller quit the game." % NODE)
        drop = gamelib.read_file(self.game, "node%d/DOOR.SYS" % NODE).decode("latin-1").split("\r\n")
        self.assertGreaterEqual(int(drop[18]), 63, drop[18])  # 60 granted, 5 given, a minute or two used
        self.assertEqual(node_sockets(self.game), [])

    def test_the_watcher_says_the_caller_hung_up(self):
        pane = self.watcher()
        pane.wait_for("Enter the name of your Detective:")
        self.caller.hang_up()
        self.assertEqual(self.caller.wait_exit(), 0)
        pane.wait_for("Node %d's call has ended: hang-up: the caller's line was lost." % NODE)

    def test_the_watcher_says_the_sysop_pressed_f8(self):
        caller = self.caller
        pane = self.watcher()
        pane.wait_for("Enter the name of your Detective:")
        pane.send("F8")
        caller.wait_for("Thank you for using")
        self.assertEqual(caller.wait_exit(), 0)
        pane.wait_for("Node %d's call has ended: F8: the sysop sent the caller back to the board."
                      % NODE)
    def test_display_turned_off_in_a_watcher_is_told_to_the_next(self):
        caller = self.caller
        pane = self.watcher()
        pane.wait_for("Enter the name of your Detective:")
        pane.send("F9")
        pump_until(caller, lambda: "The local display is off: F9 turns it on." in pane.text(),
                   what="the note of the display turned off")
        pane.send("C-]")
        pane.wait_for("Left node %d" % NODE)

        # A later watcher, in a window of 24 rows: the note, and the status in one row.
        later = tmuxlib.Pane([doorlib.program("qsysop"), "watch", str(NODE)], cwd=self.game,
                             rows=24)
        self.addCleanup(later.close)
        later.wait_for("The local display is off: F9 turns it on.")
        later.wait_for(USER, row=24)
        self.assertNotIn("Enter the name of your Detective:", later.text())
        # F5 says why it does nothing, in that one status row too.
        later.send("F5")
        pump_until(caller, lambda: "F5 from a watcher" in later.text(), what="the refused shell")
        later.send("F9")
        pump_until(caller, lambda: "The local display is off" not in later.text(),
                   what="the display on again")
        caller.send("Marlowe")
        pump_until(caller, lambda: "Marlowe" in later.text(), what="the caller's typing shown")
        self.assertIsNone(caller.process.poll())

    def test_chat_opened_from_watcher_ends_when_it_leaves(self):
        caller = self.caller
        pane = self.watcher()
        pane.wait_for("Enter the name of your Detective:")
        pane.send("F10")
        caller.wait_for("Sysop CHAT active")
        pane.send("C-]")
        pane.wait_for("Left node %d" % NODE)
        caller.wait_for("Sysop CHAT ended")

    def test_killed_watcher_and_garbage_leave_the_call_alone(self):
        caller = self.caller
        name = node_sockets(self.game)[0]
        # A watcher that never reads, and one killed while the screen is being drawn.
        sleeper = connect(self.game, name)
        sleeper.send(b"W\x01\x00\x00")
        pane = self.watcher()
        pane.wait_for("Enter the name of your Detective:")
        caller.send("Holmes\r")
        caller.pump(0.05)
        watcher_pid = subprocess.run(["pgrep", "-P", str(pane.pid())], capture_output=True,
                                     text=True).stdout.split()
        self.assertEqual(len(watcher_pid), 1)
        os.kill(int(watcher_pid[0]), signal.SIGKILL)

        # Garbage, a cut-short message, a huge length, a key before attaching, too long a
        # packet: each connection is closed by the door.
        for packet in [b"garbage!", b"W\x01", b"K\x01\xff\xff", b"K\x01\x04\x00\x11\x48\x00\x00",
                       b"W\x01\x00\x00" + b"x" * 200, b"W\x07\x00\x00"]:
            client = connect(self.game, name)
            client.send(packet)
            pump_until(caller, lambda: True)
            self.assertTrue(closed_by_door(client), packet)
            client.close()
        # A connection that says nothing is closed after a few seconds.
        silent = connect(self.game, name)
        silent.settimeout(0)
        end = time.monotonic() + 15
        closed = False
        while not closed and time.monotonic() < end:
            caller.pump(0.2)
            try:
                closed = silent.recv(100) == b""
            except BlockingIOError:
                pass
        self.assertTrue(closed, "the silent connection stayed open")

        # The call goes on: the caller plays into the case, the stuck watcher notwithstanding.
        play_to_selection(caller)
        self.assertIsNone(caller.process.poll())
        # A query still answers.
        listing = subprocess.run([doorlib.program("qsysop"), "watch"], cwd=self.game,
                                 capture_output=True, text=True, timeout=30)
        self.assertIn("Holmes", listing.stdout)
        sleeper.close()

    def test_stale_socket_is_told_by_a_failed_connect(self):
        caller = self.caller
        os.makedirs(os.path.join(self.game, "nodes"), exist_ok=True)
        stale = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        stale.bind(os.path.join(self.game, "nodes", "7.1.sock"))
        stale.close()  # a door killed without cleaning up
        self.assertIn("7.1.sock", node_sockets(self.game))
        result = subprocess.run([doorlib.program("qsysop"), "watch", "7"], cwd=self.game,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn("node 7 is not running", result.stderr)
        self.assertNotIn("7.1.sock", node_sockets(self.game))
        self.assertIsNone(caller.process.poll())


if __name__ == "__main__":
    unittest.main()
