"""A full disk under the game directory (a small tmpfs in a private mount namespace, so root
only): the start goes on without the opening screen's rotation, and an error the log cannot take
is told to the sysop (standard error, where the caller is not) and in one line to the caller,
the door ending with a non-zero status."""
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402

DISK_FULL_LINE = "The board's disk is full, so the game must end here. Please tell the sysop."
UNLOGGED = "quillmoor: VANTRY.ERR could not be written: Disk Full (error 61): Vantry: ERROR #  61  in Line"

# Copies the game directory onto a fresh tmpfs mounted over an empty folder, leaves $FREE_KB of
# it free and starts the door there. Everything happens in a mount namespace of its own, which
# ends with the door.
ON_SMALL_DISK = r'''
set -e
mount -t tmpfs -o size=16m tmpfs "$MOUNT"
cp -a "$GAME"/. "$MOUNT"/
cd "$MOUNT"
dd if=/dev/zero of=fill bs=4k 2>/dev/null || true
if [ "$FREE_KB" -gt 0 ]; then
  rm fill
  free=$(df -k --output=avail . | tail -1)
  dd if=/dev/zero of=fill bs=1k count=$((free - FREE_KB)) 2>/dev/null
fi
exec "$@"
'''


@unittest.skipUnless(os.geteuid() == 0, "mounting a small tmpfs needs root")
class FullDiskTest(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=5)
        gamelib.put_record(self.game, 1, gamelib.detective_record(
            "Disk Caller", "Marple", last_played=gamelib.yesterday_text()))
        os.makedirs(os.path.join(self.game, "node1"))
        gamelib.write_door_sys(self.game, "Disk Caller", name="node1/DOOR.SYS")
        gamelib.write_door_config(self.game, drop_file="node1/DOOR.SYS", name="door1.cfg")
        mount = tempfile.TemporaryDirectory(prefix="quill-disk-")
        self.addCleanup(mount.cleanup)
        self.mount = mount.name

    def command(self, free_kb):
        return ["unshare", "-m", "sh", "-c", ON_SMALL_DISK, "sh",
                doorlib.program("quillmoor"), "door1.cfg"], {
                    "GAME": self.game, "MOUNT": self.mount, "FREE_KB": str(free_kb)}

    def test_a_remote_caller_is_told_in_one_line_why_the_visit_ends(self):
        # At 0 KB the first of the day's case copies fails, at 8 KB a later one.
        for free_kb in (0, 8):
            with self.subTest(free_kb=free_kb):
                command, env = self.command(free_kb)
                caller = doorlib.Caller(command, cwd=self.game, env=env)
                gamelib.answer_ansi_probe(caller)
                self.callers.append(caller)
                # The opening screen's rotation could not be written: the start goes on. With
                # no room at all, noting the node that plays the detective already fails, before
                # the instructions question.
                end = time.monotonic() + 30
                while "instructions?" not in caller.text() and caller.process.poll() is None:
                    self.assertLess(time.monotonic(), end, caller.text())
                    caller.pump(0.1)
                if "instructions?" in caller.text():
                    caller.send("\r")
                self.assertEqual(caller.wait_exit(timeout=30), 1)
                caller.pump(0.3)
                self.assertIn(DISK_FULL_LINE, caller.text())
                # Nothing meant for the sysop reached the caller's line.
                self.assertNotIn(b"VANTRY.ERR", caller.raw)

    def test_the_sysop_reads_the_error_on_standard_error_when_the_caller_is_not_there(self):
        command, env = self.command(0)
        door_end, caller_end = socket.socketpair()
        self.addCleanup(caller_end.close)
        env.update(os.environ, DOOR_LINK="fd:%d" % door_end.fileno(), DOOR_TELNET="off")
        door = subprocess.Popen(command, cwd=self.game, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                pass_fds=(door_end.fileno(),), start_new_session=True)
        door_end.close()
        received = b""
        caller_end.settimeout(0.2)
        end = time.monotonic() + 30
        while (b"instructions?" not in received and b"disk is full" not in received and
               time.monotonic() < end):
            try:
                data = caller_end.recv(65536)
            except socket.timeout:
                continue
            if b"\x1b[6n" in data:
                caller_end.send(b"\x1b[1;1R")
            received += data
        self.assertTrue(b"instructions?" in received or b"disk is full" in received, received)
        if b"instructions?" in received:
            caller_end.send(b"\r")
        _, err = door.communicate(timeout=30)
        self.assertEqual(door.returncode, 1)
        self.assertIn(UNLOGGED, err.decode("latin-1"))


if __name__ == "__main__":
    unittest.main()
