"""A league of three boards on this machine, each a game directory with its own binkd on a
loopback port: the keeper signs the league file, every board joins, callers play visits through
the real door on two league days (the replay clock sets the days), the mailers poll each other,
and every board ends with the same standings, byte for byte. Board 3's mailer is down on day
one; it catches up on day two. A forged packet, a replayed one and one of another league are
refused or found already held, each with its line in league.log, and no league file is left in
any inbound.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402

BINKD = shutil.which("binkd") or "/usr/sbin/binkd"
LEAGUE = "Moor League"
DAY_ONE = "2026-12-20"
DAY_TWO = "2026-12-21"
BOARD_NAMES = ["Moor Board One", "Fen Board Two", "Tor Board Three"]


# The ports the mailers listen on, held by the test for its whole run: each bound here, never
# listening and with SO_REUSEADDR as binkd binds its own, so that no other program can take one
# while its mailer is not yet started or is down between polls, and binkd still listens on it.
_HELD_PORTS = []


def mailer_port():
    """A loopback port for a mailer, held until the test ends."""
    held = socket.socket()
    held.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    held.bind(("127.0.0.1", 0))
    _HELD_PORTS.append(held)
    return held.getsockname()[1]


def wait_for_standings_offer(caller):
    """Pages through the Hall of Fame at a visit's end until the league's standings are offered.
    The end of a visit runs qscore and the league's send in turn: on a busy machine that takes a
    while, so the offer is awaited for what it is, with a generous bound."""
    end = time.monotonic() + 120
    while "standings" not in caller.row(23) and time.monotonic() < end:
        if "Press (ENTER) to Continue" in caller.text():
            # One Enter a page: the next only once the door took this one (its screen changed),
            # so none is left over to answer the standings' question.
            shown = caller.text()
            caller.send("\r")
            while caller.text() == shown and time.monotonic() < end:
                caller.pump(0.1)
        caller.pump(0.3)
    if "Do you wish to see the league's standings? (Y/N)" not in caller.row(23):
        raise AssertionError("the standings were not offered:\n" + caller.text())


def start_binkd(config, port, mail, who):
    """binkd as a board's mailer, once it listens on its port (held for it by mailer_port); a
    binkd that cannot listen ends at once, and its own words say why."""
    server = subprocess.Popen([BINKD, "-s", config], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    end = time.monotonic() + 60
    while time.monotonic() < end and server.poll() is None:
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) == 0:
                return server
        time.sleep(0.05)
    server.kill()
    _, stderr = server.communicate(timeout=10)
    try:
        with open(os.path.join(mail, "binkd.log"), errors="replace") as f:
            log = f.read()[-2000:]
    except OSError:
        log = "(no log)"
    raise AssertionError("binkd of %s does not listen on %d (exit %s):\n%s\n%s" %
                         (who, port, server.returncode, stderr.decode(errors="replace"), log))


def day_env(day):
    """The programs' clock on `day`, 10 o'clock UTC."""
    return {"QUILLMOOR_DATE": day + "T10:00:00", "TZ": "UTC"}


def mmddyyyy(day):
    year, month, date = day.split("-")
    return "%s-%s-%s" % (month, date, year)


class Board:
    """One board: its game directory, its mailer's folders and configuration."""

    def __init__(self, root, number, ports):
        self.number = number
        self.address = "1:100/%d" % number
        self.name = BOARD_NAMES[number - 1]
        self.game = os.path.join(root, "board%d" % number)
        self.mail = os.path.join(root, "mail%d" % number)
        self.inbound = os.path.join(self.mail, "in")
        self.outbound = os.path.join(self.mail, "out")
        for folder in (self.inbound, self.outbound, os.path.join(self.mail, "partial")):
            os.makedirs(folder)
        gamelib.make_game_directory(self.game)
        self.port = ports[number - 1]
        self.config = os.path.join(self.mail, "binkd.cfg")
        lines = [
            "domain fidonet %s 1" % self.outbound,
            "address %s@fidonet" % self.address,
            'sysname "%s"' % self.name,
            'sysop "Sysop %d"' % number,
            'location "Moor"',
            "nodeinfo 115200,TCP,BINKP",
            "iport %d" % self.port,
            "inbound %s" % self.inbound,
            "inbound-nonsecure %s" % self.inbound,
            "temp-inbound %s" % os.path.join(self.mail, "partial"),
            "log %s" % os.path.join(self.mail, "binkd.log"),
            "loglevel 4",
            "conlog 0",
            "pid-file %s" % os.path.join(self.mail, "binkd.pid"),
        ]
        for other in range(1, 4):
            if other != number:
                lines.append("node 1:100/%d@fidonet 127.0.0.1:%d -" % (other, ports[other - 1]))
        with open(self.config, "w") as f:
            f.write("\n".join(lines) + "\n")
        self.server = None

    def qleague(self, *arguments, day=DAY_ONE):
        env = dict(os.environ)
        env.update(day_env(day))
        result = subprocess.run([doorlib.program("qleague"), "-d", self.game] + list(arguments),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60, env=env)
        if result.returncode != 0:
            raise AssertionError("qleague %s failed: %r" % (arguments, result.stdout + result.stderr))
        return result.stdout.decode()

    def start_mailer(self):
        self.server = start_binkd(self.config, self.port, self.mail, "board %d" % self.number)

    def stop_mailer(self):
        if self.server is not None:
            self.server.send_signal(signal.SIGTERM)
            self.server.wait(timeout=10)
            self.server = None

    def poll(self):
        """The mailer calls every board it has mail for, sends and receives, and quits."""
        subprocess.run([BINKD, "-p", self.config], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)

    def read(self, name):
        return gamelib.read_file(self.game, name)

    def log(self):
        return self.read("league.log").decode("latin-1")

    def league_files_in_inbound(self):
        return [name for name in os.listdir(self.inbound) if name.startswith("qm-")]


class LeagueOfBoardsTest(unittest.TestCase):
    def setUp(self):
        directory = doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        self.root = directory.name
        ports = [mailer_port() for _ in range(3)]
        self.boards = [Board(self.root, number, ports) for number in (1, 2, 3)]
        for board in self.boards:
            self.addCleanup(board.stop_mailer)
        self.callers = []
        self.addCleanup(lambda: [caller.close() for caller in self.callers])

    def form_league(self):
        """Each board makes its key pair; the keeper (board 1) signs the league; all join."""
        member_lines = [board.qleague("key", board.address, board.name) for board in self.boards]
        for board in self.boards:
            mode = os.stat(os.path.join(board.game, "league.key")).st_mode & 0o777
            self.assertEqual(mode, 0o600)
        keeper_key = member_lines[0].split()[2]
        draft = os.path.join(self.root, "league.draft")
        with open(draft, "w") as f:
            f.write("QUILLMOOR LEAGUE 1\nname %s\nrevision 1\nstart %s\nkeeper 1:100/1 %s\n"
                    % (LEAGUE, DAY_ONE, keeper_key) + "".join(member_lines))
        signed = os.path.join(self.root, "league1.qlf")
        self.boards[0].qleague("sign", draft, signed)
        for board in self.boards:
            out = board.qleague("join", signed, board.address, board.outbound, board.inbound)
            self.assertIn("joined as %s %s" % (board.address, board.name), out)
            # The boards run on the replay clock, which leaves the league's mail alone unless told.
            with open(os.path.join(board.game, "league.cfg"), "a") as f:
                f.write("replay send\n")
        # Each board's own detectives before the league starts.
        for board, (owner, name, points) in zip(self.boards, [
                ("Ann Reader", "Marple", " 147.7"), ("Bob Reader", "Poirot", " 12.3"),
                ("Cy Reader", "Holmes", " 30")]):
            gamelib.put_record(board.game, 1, gamelib.detective_record(
                owner, name, last_played="12-01-2026", points=points))

    def visit(self, board, user, day, detective=None, see_standings=False):
        """One visit through the real door: a new caller names a detective, a known caller goes
        straight to his case; he quits, pages the Hall of Fame and answers the league's offer."""
        caller = gamelib.start_caller(board.game, user, env=day_env(day))
        self.callers.append(caller)
        caller.wait_for("Do you wish to read the player's instructions?", timeout=60)
        caller.send("\r")
        if detective:
            caller.wait_for("Enter the name of your Detective:", timeout=30)
            caller.send(detective + "\r")
        gamelib.wait_for_selection(caller)
        caller.send("q")
        caller.wait_for("Top Scores", timeout=30)
        wait_for_standings_offer(caller)
        caller.send("y" if see_standings else "n")
        page = ""
        if see_standings:
            caller.wait_for("League Standings of " + LEAGUE, timeout=30)
            caller.pump(0.5)
            page = caller.text()
        self.assertEqual(gamelib.enter_until_exit(caller), 0)
        return page

    def mail_round(self, boards):
        """The mailers of `boards` are up; each polls the others."""
        for board in boards:
            board.start_mailer()
        for board in boards:
            board.poll()
        for board in boards:
            board.stop_mailer()

    def test_two_league_days_across_three_boards(self):
        self.form_league()
        one, two, three = self.boards

        # Day one: every board plays (its first visit runs the day's maintenance, which writes
        # its packet); board 3's mailer stays down.
        for board, detective in zip(self.boards, ["Spade", "Wolfe", "Maigret"]):
            self.visit(board, "New Caller %d" % board.number, DAY_ONE, detective=detective)
        for board in self.boards:
            self.assertIn("wrote qm-1-100-%d-0-20261220-1.qsp" % board.number, board.log())
        # The same cases on every board: the day's seed is the league's.
        self.assertEqual(one.read("case1.mas"), three.read("case1.mas"))
        self.mail_round([one, two])
        for board in (one, two):
            board.qleague("take", day=DAY_ONE)
        self.assertEqual(one.read("league.txt"), two.read("league.txt"))
        day_one_page = one.read("league.txt").decode("latin-1")
        self.assertIn("1:100/3 Tor Board Three: no scores yet", day_one_page)
        self.assertIn("Marple", day_one_page)
        self.assertIn("Poirot", day_one_page)

        # Into board 1's inbound: a forged packet (board 2's with its points raised), a replay of
        # board 2's packet it already holds, one of another league, and a mailer's partial file.
        # Board 2's latest packet of day one: the one its caller's visit sent, with his detective.
        latest = "qm-1-100-2-0-20261220-2.qsp"
        with open(os.path.join(two.game, "league", "held", latest), "rb") as f:
            genuine = f.read()
        forged = genuine.replace(b"detective 12.3|", b"detective 912.3|")
        self.assertNotEqual(forged, genuine)
        gamelib.write_file(one.inbound, "qm-1-100-2-0-20261220-7.qsp", forged)
        gamelib.write_file(one.inbound, latest, genuine)
        gamelib.write_file(one.inbound, "qm-1-100-2-0-20261220-8.qsp", self.other_league_packet())
        gamelib.write_file(one.inbound, "7f3a9c21.hr", b"partial")

        # Day two: a visit on each board runs its maintenance; all three mailers are up.
        for board, user in zip(self.boards, ["New Caller 1", "New Caller 2", "New Caller 3"]):
            self.visit(board, user, DAY_TWO)
        self.mail_round(self.boards)
        for board in self.boards:
            board.qleague("take", day=DAY_TWO)

        pages = [board.read("league.txt") for board in self.boards]
        self.assertEqual(pages[0], pages[1])
        self.assertEqual(pages[0], pages[2])
        jsons = [board.read("league.json") for board in self.boards]
        self.assertEqual(jsons[0], jsons[1])
        self.assertEqual(jsons[0], jsons[2])
        page = pages[0].decode("latin-1")
        self.assertIn("as of league day %s (UTC)" % DAY_TWO, page)
        for board in self.boards:
            self.assertIn("%s %s: day %s" % (board.address, board.name, DAY_TWO), page)
        # Day two's packets carry what was played on day one: the new detectives, each with the
        # bonus point of his first visit.
        for detective in ("Marple", "Poirot", "Holmes", "Spade", "Wolfe", "Maigret"):
            self.assertIn(detective, page)
        self.assertNotIn("912.3", page)
        # Board 3 caught up: its day-one packet reached the others, late but kept.
        for board in (one, two):
            self.assertIn("took qm-1-100-3-0-20261220-1.qsp", board.log())

        log = one.log()
        self.assertIn("refused qm-1-100-2-0-20261220-7.qsp: the signature is not 1:100/2's", log)
        self.assertIn("already held " + latest, log)
        self.assertIn('refused qm-1-100-2-0-20261220-8.qsp: from another league ("Fen League")', log)
        self.assertEqual(sorted(os.listdir(os.path.join(one.game, "league", "refused"))),
                         ["qm-1-100-2-0-20261220-7.qsp", "qm-1-100-2-0-20261220-8.qsp"])
        self.assertEqual(os.listdir(one.inbound), ["7f3a9c21.hr"])
        for board in self.boards:
            self.assertEqual(board.league_files_in_inbound(), [])
            # The mailer sent every copy and deleted it, as the flow files asked.
            outgoing = os.path.join(board.game, "league", "outgoing")
            for member in os.listdir(outgoing):
                self.assertEqual(os.listdir(os.path.join(outgoing, member)), [])

        # A caller on board 3 takes the offer and pages through the league's standings.
        screen = self.visit(three, "Cy Reader", DAY_TWO, see_standings=True)
        self.assertIn("League Standings of Moor League", screen)
        self.assertIn("Marple", screen)
        self.assertIn("Moor Board One", screen)

    def other_league_packet(self):
        """A packet of board 2's address from a board of another league, signed with its key."""
        rogue = os.path.join(self.root, "rogue")
        mail = os.path.join(self.root, "rogue-mail")
        os.makedirs(mail)
        gamelib.make_game_directory(rogue)
        run = lambda *arguments: subprocess.run(  # noqa: E731
            [doorlib.program("qleague"), "-d", rogue] + list(arguments), capture_output=True,
            check=True, timeout=60, env=dict(os.environ, **day_env(DAY_ONE))).stdout.decode()
        line = run("key", "1:100/2", "Fen Board Two")
        draft = os.path.join(self.root, "fen.draft")
        with open(draft, "w") as f:
            f.write("QUILLMOOR LEAGUE 1\nname Fen League\nrevision 1\nstart %s\nkeeper 1:100/2 %s\n%s"
                    % (DAY_ONE, line.split()[2], line))
        run("sign", draft, os.path.join(self.root, "fen.qlf"))
        run("join", os.path.join(self.root, "fen.qlf"), "1:100/2", mail, mail)
        with open(os.path.join(rogue, "league.cfg"), "a") as f:
            f.write("replay send\n")
        run("send")
        return gamelib.read_file(os.path.join(rogue, "league", "held"), "qm-1-100-2-0-20261220-1.qsp")


if __name__ == "__main__":
    unittest.main()
