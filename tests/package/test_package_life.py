"""The Debian package on a machine, as a sysop lives with it (run as root by check_package.sh,
QUILL_PACKAGE_DEB the built package): what its maintainer scripts do to a running server on
install, upgrade and removal (run with the service manager's commands recorded), then the package
installed with apt: the manual and examples in place, every program answering --version and
--help, every command of the manual found under sudo's PATH, the unit's hardening score, a key
made as the manual says readable by the service, qserver --check as the service's user, and
purge keeping the boards' game directories only."""
import glob
import os
import pwd
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

DEB = os.environ["QUILL_PACKAGE_DEB"]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PROGRAMS = ["/usr/games/" + name for name in
            ("quillmoor", "qsetup", "qsysop", "qleague", "qserver", "qconnect")] + \
           ["/usr/lib/quillmoor/daily", "/usr/lib/quillmoor/qscore"]
# Debian's sudoers: the PATH of every command run through sudo.
SECURE_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"


def run(command, **kwargs):
    kwargs.setdefault("capture_output", True)
    kwargs.setdefault("text", True)
    kwargs.setdefault("timeout", 300)
    return subprocess.run(command, **kwargs)


def changelog_version():
    with open(os.path.join(SOURCE, "debian", "changelog")) as f:
        return re.match(r"\S+ \(([^)]+)\)", f.readline()).group(1)


class MaintainerScriptsTest(unittest.TestCase):
    """The package's own scripts, run with stand-ins for the service manager's commands that
    record what they are asked, on a machine where systemd runs."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="quill-scripts-")
        self.addCleanup(self.tmp.cleanup)
        control = os.path.join(self.tmp.name, "control")
        run(["dpkg-deb", "-e", DEB, control], check=True)
        self.bin = os.path.join(self.tmp.name, "bin")
        os.makedirs(self.bin)
        self.log = os.path.join(self.tmp.name, "log")
        for name in ("deb-systemd-invoke", "deb-systemd-helper", "systemctl", "systemd-sysusers",
                     "systemd-tmpfiles", "dpkg-statoverride"):
            with open(os.path.join(self.bin, name), "w") as f:
                f.write('#!/bin/sh\necho "%s $*" >> %s\n' % (name, self.log))
                # "dpkg-statoverride --list" finds no override; "deb-systemd-helper
                # debian-installed" and "was-enabled" say no.
                f.write('case "$1" in --list|debian-installed|was-enabled|--quiet) exit 1;; esac\n')
            os.chmod(os.path.join(self.bin, name), 0o755)
        self.scripts = {}
        for name in ("postinst", "prerm", "postrm"):
            with open(os.path.join(control, name)) as f:
                # Where systemd runs: a folder that exists stands for /run/systemd/system.
                self.scripts[name] = f.read().replace("/run/systemd/system", self.tmp.name)

    def invoked(self, script, *arguments):
        if os.path.exists(self.log):
            os.remove(self.log)
        path = os.path.join(self.tmp.name, script)
        with open(path, "w") as f:
            f.write(self.scripts[script])
        result = run(["sh", path] + list(arguments),
                     env=dict(os.environ, PATH=self.bin + ":" + os.environ["PATH"]))
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.log) if os.path.exists(self.log) else open(os.devnull) as f:
            return [line.strip() for line in f if line.startswith("deb-systemd-invoke")]

    def test_install_starts_nothing_upgrade_restarts_a_running_server_removal_stops_it(self):
        cases = [
            ("first install", "postinst", ["configure"], []),
            ("upgrade", "postinst", ["configure", "2.07"],
             ["deb-systemd-invoke try-restart qserver.service"]),
            ("upgrade, old package's side", "prerm", ["upgrade", "9.99"], []),
            ("removal", "prerm", ["remove"],
             ["deb-systemd-invoke stop qserver.socket qserver.service"]),
        ]
        for what, script, arguments, expected in cases:
            self.assertEqual(self.invoked(script, *arguments), expected, what)


class InstalledTest(unittest.TestCase):
    """Installed with apt, as a sysop installs it; purged at the end."""

    @classmethod
    def setUpClass(cls):
        result = run(["apt-get", "install", "-y", "-q", "--allow-downgrades", DEB],
                     env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), timeout=600)
        assert result.returncode == 0, result.stdout + result.stderr

    def test_1_manual_examples_and_folders_are_in_place(self):
        doc = "/usr/share/doc/quillmoor"
        for name in ("README.md", "README.Debian", "copyright", "docs/door-server.md",
                     "docs/sysop-guide.md", "examples/qserver.conf", "examples/board-moor.conf"):
            self.assertTrue(glob.glob(os.path.join(doc, name) + "*"), name)
        group = pwd.getpwnam("quillmoor").pw_gid
        for folder, mode in (("/etc/quillmoor", 0o2755), ("/etc/quillmoor/boards.d", 0o2750)):
            info = os.stat(folder)
            self.assertEqual((stat.S_IMODE(info.st_mode), info.st_uid, info.st_gid),
                             (mode, 0, group), folder)

    def test_1_every_program_answers_version_and_help_and_leaves_nothing(self):
        for program in PROGRAMS:
            for option, expected in (("--version", " (Quillmoor) " + changelog_version() + "\n"),
                                     ("--help", "usage: ")):
                with tempfile.TemporaryDirectory(prefix="quill-here-") as here:
                    result = run([program, option], cwd=here, timeout=30)
                    self.assertEqual(result.returncode, 0, program + " " + option)
                    self.assertIn(expected, result.stdout, program + " " + option)
                    self.assertEqual(os.listdir(here), [], program + " " + option)

    def test_1_each_command_of_the_manual_is_found_under_sudo(self):
        programs = set()
        manual = [os.path.join(SOURCE, "README.md")] + glob.glob(os.path.join(SOURCE, "docs", "*.md"))
        for path in manual:
            with open(path) as f:
                # A command in code: an inline span or a line of a code block.
                for words in re.findall(r"(?:^\s*|`)sudo((?: -[a-zA-Z] \S+)*) ([^`\s]+)",
                                        f.read(), re.M):
                    programs.add(words[1])
        self.assertTrue(programs, "the manual runs commands through sudo")
        for program in programs:
            found = shutil.which(program, path=SECURE_PATH) if "/" not in program else program
            self.assertTrue(found and os.access(found, os.X_OK), program)

    def test_1_the_unit_is_hardened(self):
        result = run(["systemd-analyze", "security", "--offline=yes",
                      "/lib/systemd/system/qserver.service"], timeout=120)
        score = re.search(r"Overall exposure level for qserver.service: ([0-9.]+)", result.stdout)
        self.assertIsNotNone(score, result.stdout + result.stderr)
        self.assertLessEqual(float(score.group(1)), 2.5, result.stdout)

    def test_2_a_key_made_as_the_manual_says_is_read_by_the_service(self):
        key = "/etc/quillmoor/server.key"
        result = run(["/usr/games/qserver", "--new-key", key])
        self.assertEqual(result.returncode, 0, result.stderr)
        info = os.stat(key)
        self.assertEqual((stat.S_IMODE(info.st_mode), info.st_gid),
                         (0o640, pwd.getpwnam("quillmoor").pw_gid))
        game = "/var/games/quillmoor/moor"
        made = run(["runuser", "-u", "quillmoor", "--", "/usr/games/qsetup", game])
        self.assertEqual(made.returncode, 0, made.stderr)
        public = run(["/usr/games/qconnect", "--new-key", "/tmp/quill-board-%d.key" % os.getpid()])
        os.remove("/tmp/quill-board-%d.key" % os.getpid())
        board = "/etc/quillmoor/boards.d/moor.conf"
        cases = [
            ("a board the service can serve", game, 0, "(checked as quillmoor"),
            ("a game directory root made", "/var/games/quillmoor/rootmade", 1,
             "board MOOR: the game directory /var/games/quillmoor/rootmade cannot be written "
             "by quillmoor"),
        ]
        run(["/usr/games/qsetup", "/var/games/quillmoor/rootmade"], check=True)
        for what, directory, status, said in cases:
            with open(board, "w") as f:
                f.write("[MOOR]\ngame = %s\n%s" % (directory, public.stdout))
            result = run(["/usr/games/qserver", "--check"])
            self.assertEqual(result.returncode, status, what + ": " + result.stdout + result.stderr)
            self.assertIn(said, result.stdout + result.stderr, what)

    def test_2_a_visit_plays_through_the_installed_server_and_door(self):
        result = run(["/usr/bin/python3", os.path.join(SOURCE, "tests", "package", "test_installed.py"),
                      "DoorServerTest.test_a_caller_through_the_connector_plays_on_the_server",
                      "VisitsTest.test_remote_visit_on_a_pseudo_terminal"],
                     env=dict(os.environ, QUILL_PACKAGE_ROOT="/", QUILL_PACKAGE_DEB=DEB),
                     timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_3_purge_keeps_the_game_directories_only(self):
        result = run(["apt-get", "purge", "-y", "-q", "quillmoor"],
                     env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertFalse(os.path.exists("/etc/quillmoor"))
        self.assertTrue(os.path.exists("/var/games/quillmoor/moor/user.qlr"))
        for made in ("moor", "rootmade"):
            shutil.rmtree(os.path.join("/var/games/quillmoor", made))


if __name__ == "__main__":
    unittest.main(verbosity=2)
