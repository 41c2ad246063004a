"""qsysop watch against what a hostile or broken world leaves it: doors that do not answer (a
stopped node, one whose queue of connections is full), a terminal that goes away without a
SIGHUP, a nodes/ folder that is another user's or a symbolic link, and the sockets of killed
doors, which whoever finds them (the watcher or a door starting on that node) removes."""
import os
import pty
import signal
import socket
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402


def qsysop_watch(game, *arguments, **options):
    return subprocess.run([doorlib.program("qsysop"), "watch"] + list(arguments), cwd=game,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20,
                          **options)


def stale_socket(path):
    """A socket whose door was killed: nobody listens on it any more."""
    stale = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    stale.bind(path)
    stale.close()


class HostileWatchTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game)
        self.nodes = os.path.join(self.game, "nodes")

    def start_door(self, user, node):
        caller = self.start(user, node=node)
        gamelib.start_to_name_prompt(caller)
        return caller

    def test_doors_that_do_not_answer_are_listed_as_such_without_blocking(self):
        stopped = self.start_door("Stopped Caller", 3)
        self.start_door("Running Caller", 4)
        # A door that stopped accepting: its queue of connections is full.
        full = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        full.bind(os.path.join(self.nodes, "6.4242.sock"))
        full.listen(0)
        self.addCleanup(full.close)
        queued = []
        while True:
            client = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
            client.setblocking(False)
            queued.append(client)
            try:
                client.connect(full.getsockname())
            except BlockingIOError:
                break
        self.addCleanup(lambda: [c.close() for c in queued])
        os.kill(stopped.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, stopped.process.pid, signal.SIGCONT)

        listing = qsysop_watch(self.game)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        rows = listing.stdout.splitlines()
        self.assertIn("   3  %7d  (not answering)" % stopped.process.pid, rows)
        self.assertIn("   6     4242  (not answering)", rows)
        self.assertTrue(any("Running Caller" in row and row.split()[0] == "4" for row in rows),
                        listing.stdout)
        for node in ("3", "6"):
            chosen = qsysop_watch(self.game, node)
            self.assertEqual(chosen.returncode, 1)
            self.assertIn("node %s is not answering" % node, chosen.stderr)

    def test_a_terminal_gone_without_a_hang_up_signal_ends_the_watch(self):
        self.start_door("Watched Caller", 3)
        # The watcher's terminal is no controlling terminal: closing it sends no SIGHUP.
        watcher = doorlib.Caller([doorlib.program("qsysop"), "watch", "3"], cwd=self.game,
                                 env={"TERM": "xterm"})
        self.addCleanup(watcher.close)
        watcher.wait_for("Enter the name of your Detective:", timeout=20)
        watcher.hang_up()
        self.assertNotEqual(watcher.wait_exit(timeout=10), 0)

    def test_a_nodes_folder_of_another_user_or_behind_a_link_is_refused(self):
        os.chmod(self.game, 0o755)
        os.makedirs(self.nodes, mode=0o700)
        stale_socket(os.path.join(self.nodes, "5.1.sock"))
        other_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        result = subprocess.run(other_user + [doorlib.program("qsysop"), "watch"], cwd=self.game,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=20)
        self.assertEqual(result.returncode, 1)
        self.assertIn("qsysop watch: nodes is not a folder of this user", result.stderr)
        self.assertEqual(os.listdir(self.nodes), ["5.1.sock"])

        # nodes/ a symbolic link to a folder holding a file named like a socket.
        os.rename(self.nodes, os.path.join(self.game, "old-nodes"))
        elsewhere = os.path.join(self.game, "elsewhere")
        os.makedirs(elsewhere)
        gamelib.write_file(elsewhere, "7.1.sock", b"the sysop's own file")
        os.symlink(elsewhere, self.nodes)
        result = qsysop_watch(self.game)
        self.assertEqual(result.returncode, 1)
        self.assertIn("qsysop watch: nodes is not a folder of this user", result.stderr)
        self.assertEqual(os.listdir(elsewhere), ["7.1.sock"])

    def test_stale_sockets_are_removed_by_a_door_starting_on_their_node(self):
        os.makedirs(self.nodes, mode=0o700)
        stale_socket(os.path.join(self.nodes, "3.1.sock"))
        stale_socket(os.path.join(self.nodes, "7.1.sock"))
        caller = self.start_door("Starting Caller", 3)
        # Its own node's is gone; another node's waits for that node's door or a watcher.
        self.assertEqual(sorted(os.listdir(self.nodes)),
                         ["3.%d.sock" % caller.process.pid, "7.1.sock"])
        listing = qsysop_watch(self.game)
        self.assertEqual(listing.returncode, 0)
        self.assertEqual(os.listdir(self.nodes), ["3.%d.sock" % caller.process.pid])


if __name__ == "__main__":
    unittest.main()
