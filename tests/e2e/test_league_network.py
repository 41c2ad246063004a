"""A league of seven boards built as FidoNet networks are: each board runs its own binkd on a
loopback port whose configuration knows only its uplink and the boards it serves. 1:100/1 is
the league hub (and keeper), 1:100/10 and 1:100/20 zone hubs under it, two members under each.
Callers play visits through the real door on every board on two replayed league days; the
mailers poll their neighbours, each board takes what arrived, and after each day's polls the
standings are the same on all seven, byte for byte.

On day one the zone hub 1:100/10 alters board 1:100/11's packet on its way up (the copy waiting
in its outgoing folder, replaced by an altered file): the league hub refuses it, and the true
packet reaches everyone through the resend that follows the league hub's evening packet, which
shows it lacks it while holding what the zone hub passed up after it (1:100/12's evening packet,
sent first so that it arrives after the altered one whatever order the day's polls took). On day
two the zone hub 1:100/20's mailer is down until the evening; its members catch up after. At the
end no league file is left in any inbound, outbound or outgoing folder.
"""
import concurrent.futures
import os
import shutil
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
from test_league_boards import day_env, mailer_port, start_binkd, wait_for_standings_offer  # noqa: E402

BINKD = shutil.which("binkd") or "/usr/sbin/binkd"
LEAGUE = "Moor League"
DAY_ONE = "2026-12-20"
DAY_TWO = "2026-12-21"
# node: (uplink node or None, board name)
TREE = {1: (None, "Moor League Hub"), 10: (1, "Fen Zone Hub"), 20: (1, "Tor Zone Hub"),
        11: (10, "Fen Board One"), 12: (10, "Fen Board Two"), 21: (20, "Tor Board One"),
        22: (20, "Tor Board Two")}


def address(node):
    return "1:100/%d" % node


class Board:
    """One board: its game directory and a binkd that knows only its neighbours."""

    def __init__(self, root, node, ports):
        self.node = node
        self.address = address(node)
        self.uplink, self.name = TREE[node]
        self.game = os.path.join(root, "board%d" % node)
        self.mail = os.path.join(root, "mail%d" % node)
        self.inbound = os.path.join(self.mail, "in")
        self.outbound = os.path.join(self.mail, "out")
        for folder in (self.inbound, self.outbound, os.path.join(self.mail, "partial")):
            os.makedirs(folder)
        gamelib.make_game_directory(self.game)
        self.port = ports[node]
        self.config = os.path.join(self.mail, "binkd.cfg")
        neighbours = [other for other, (hub, _) in TREE.items() if hub == node]
        if self.uplink:
            neighbours.append(self.uplink)
        self.neighbours = sorted(neighbours)
        lines = [
            "domain fidonet %s 1" % self.outbound,
            "address %s@fidonet" % self.address,
            'sysname "%s"' % self.name,
            'sysop "Sysop %d"' % node,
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
        for other in self.neighbours:
            lines.append("node %s@fidonet 127.0.0.1:%d pw%d%d" % (
                address(other), ports[other], min(node, other), max(node, other)))
        with open(self.config, "w") as f:
            f.write("\n".join(lines) + "\n")
        self.server = None

    def qleague(self, *arguments, day=DAY_ONE):
        env = dict(os.environ)
        env.update(day_env(day))
        result = subprocess.run([doorlib.program("qleague"), "-d", self.game] + list(arguments),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60, env=env)
        if result.returncode != 0:
            raise AssertionError("qleague %s on %s failed: %r"
                                 % (arguments, self.address, result.stdout + result.stderr))
        return result.stdout.decode()

    def start_mailer(self):
        self.server = start_binkd(self.config, self.port, self.mail, self.address)

    def stop_mailer(self):
        if self.server is not None:
            self.server.send_signal(signal.SIGTERM)
            self.server.wait(timeout=10)
            self.server = None

    def poll(self):
        """The sysop's scheduled poll: call the uplink even with nothing queued (to collect),
        and every neighbour something waits for."""
        command = [BINKD, "-p"]
        if self.uplink:
            command += ["-P", address(self.uplink)]
        subprocess.run(command + [self.config], stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=60)

    def read(self, name):
        return gamelib.read_file(self.game, name)

    def log(self):
        return self.read("league.log").decode("latin-1")

    def waiting(self):
        """League files still on their way at this board: in its inbound, its outgoing folders
        or named by a flow file."""
        names = [name for name in os.listdir(self.inbound) if name.startswith("qm-")]
        outgoing = os.path.join(self.game, "league", "outgoing")
        for member in os.listdir(outgoing):
            names += os.listdir(os.path.join(outgoing, member))
        names += [name for name in os.listdir(self.outbound) if name.endswith((".flo", ".bsy"))]
        return names


class LeagueNetworkTest(unittest.TestCase):
    def setUp(self):
        directory = doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        self.root = directory.name
        ports = {node: mailer_port() for node in TREE}
        self.boards = {node: Board(self.root, node, ports) for node in TREE}
        for board in self.boards.values():
            self.addCleanup(board.stop_mailer)

    def form_league(self):
        """Each board makes its key pair; the keeper signs a version 2 league file naming each
        member's uplink; every board joins."""
        lines = {node: board.qleague("key", board.address, board.name)
                 for node, board in self.boards.items()}
        draft = os.path.join(self.root, "league.draft")
        with open(draft, "w") as f:
            f.write("QUILLMOOR LEAGUE 2\nname %s\nrevision 1\nstart %s\nkeeper 1:100/1 %s\n"
                    "packets 2\n" % (LEAGUE, DAY_ONE, lines[1].split()[2]))
            f.write("".join(lines[node] for node in sorted(TREE)))
            for node, (hub, _) in sorted(TREE.items()):
                if hub:
                    f.write("uplink %s %s\n" % (address(node), address(hub)))
        signed = os.path.join(self.root, "league1.qlf")
        self.boards[1].qleague("sign", draft, signed)
        for board in self.boards.values():
            board.qleague("join", signed, board.address, board.outbound, board.inbound)
            # The boards run on the replay clock, which leaves the league's mail alone unless told.
            with open(os.path.join(board.game, "league.cfg"), "a") as f:
                f.write("replay send\n")
            gamelib.put_record(board.game, 1, gamelib.detective_record(
                "Reader %d" % board.node, "Sleuth %d" % board.node, last_played="12-01-2026",
                points=" %d" % (board.node * 3)))
            status = board.qleague("status")
            self.assertIn("neighbours (the mailer needs these nodes): %s"
                          % " ".join(address(n) for n in board.neighbours), status)

    def visit(self, board, user, day, detective=None):
        """One visit through the real door; the day's first runs the league's maintenance."""
        caller = gamelib.start_caller(board.game, user, env=day_env(day))
        try:
            caller.wait_for("Do you wish to read the player's instructions?", timeout=60)
            caller.send("\r")
            if detective:
                caller.wait_for("Enter the name of your Detective:", timeout=30)
                caller.send(detective + "\r")
            gamelib.wait_for_selection(caller)
            caller.send("q")
            wait_for_standings_offer(caller)
            caller.send("n")
            self.assertEqual(gamelib.enter_until_exit(caller), 0)
        finally:
            caller.close()

    def visit_all(self, day, first):
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            visits = [pool.submit(self.visit, board, "Caller %d" % board.node, day,
                                  "Hound %d" % board.node if first else None)
                      for board in self.boards.values()]
            for visit in visits:
                visit.result()

    def mail_rounds(self, boards, day, after_take=None):
        """Rounds of polls and takes until nothing is on its way among `boards`."""
        for board in boards:
            board.start_mailer()
        try:
            for _ in range(10):
                # The boards poll at once (two calling each other meet binkd's busy flags, and
                # what waits goes in the next round), then take.
                with concurrent.futures.ThreadPoolExecutor(max_workers=len(boards)) as pool:
                    for polled in [pool.submit(board.poll) for board in boards]:
                        polled.result()
                with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
                    for took in [pool.submit(board.qleague, "take", day=day) for board in boards]:
                        took.result()
                if after_take:
                    after_take()
                if not any(board.waiting() for board in boards):
                    break
        finally:
            for board in boards:
                board.stop_mailer()

    def assert_same_standings(self, boards, day):
        pages = {board.address: board.read("league.txt") for board in boards}
        first = next(iter(pages.values()))
        for where, page in pages.items():
            self.assertEqual(page, first, "the standings of %s differ" % where)
        jsons = {board.read("league.json") for board in boards}
        self.assertEqual(len(jsons), 1)
        return first.decode("latin-1")

    def alter_on_its_way_up(self):
        """The zone hub 1:100/10 raises board 1:100/11's points in the copy of its latest packet
        it sends up: a new file put in the copy's place (the copies toward its other neighbours
        may be the same file under other names, and they stay true)."""
        folder = os.path.join(self.boards[10].game, "league", "outgoing", "1-100-1-0")
        names = os.listdir(folder) if os.path.isdir(folder) else []
        names.sort(key=lambda name: int(name.split("-")[-1].split(".")[0]), reverse=True)
        for name in names:
            if name.startswith("qm-1-100-11-0-") and not self.altered:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    data = f.read()
                with open(path + ".new", "wb") as f:
                    f.write(data.replace(b"detective 33|", b"detective 933|", 1))
                os.replace(path + ".new", path)
                self.altered = name

    def test_two_days_through_hubs(self):
        self.form_league()
        boards = list(self.boards.values())
        hub, zone_one, zone_two = self.boards[1], self.boards[10], self.boards[20]

        # Day one: a new detective on every board; the packets go up and down the tree; the
        # zone hub 1:100/10 alters 1:100/11's on its way up.
        self.visit_all(DAY_ONE, first=True)
        self.altered = None
        self.mail_rounds(boards, DAY_ONE, after_take=self.alter_on_its_way_up)
        # Revision 2: the packet the end of the visit sent, after the day's first.
        self.assertEqual(self.altered, "qm-1-100-11-0-20261220-2.qsp")
        self.assertIn("refused qm-1-100-11-0-20261220-2.qsp: the signature is not 1:100/11's",
                      hub.log())
        # The evening send of every board but 1:100/11, 1:100/12's first: the league hub's packet
        # shows it lacks 1:100/11's while holding 1:100/12's, which the zone hub passed up after
        # it, so the boards on the way send the true one again.
        self.boards[12].qleague("send", day=DAY_ONE)
        self.mail_rounds(boards, DAY_ONE)
        for board in boards:
            if board.node not in (11, 12):
                board.qleague("send", day=DAY_ONE)
        self.mail_rounds(boards, DAY_ONE)
        self.assertIn("resent qm-1-100-11-0-20261220-2.qsp toward 1:100/1, whose packet lacks it",
                      zone_one.log())
        page = self.assert_same_standings(boards, DAY_ONE)
        for node, (_, name) in TREE.items():
            self.assertIn("%s %s: day %s" % (address(node), name, DAY_ONE), page)
        self.assertIn("Sleuth 11", page)
        self.assertNotIn("933.0", page)

        # Day two: the zone hub 1:100/20's mailer is down until the evening.
        self.visit_all(DAY_TWO, first=False)
        awake = [board for board in boards if board.node not in (20, 21, 22)]
        self.mail_rounds(awake, DAY_TWO)
        page = self.assert_same_standings(awake, DAY_TWO)
        self.assertIn("1:100/21 Tor Board One: day %s" % DAY_ONE, page)
        for board in boards:
            board.qleague("send", day=DAY_TWO)
        self.mail_rounds(boards, DAY_TWO)
        page = self.assert_same_standings(boards, DAY_TWO)
        for node, (_, name) in TREE.items():
            self.assertIn("%s %s: day %s" % (address(node), name, DAY_TWO), page)
        self.assertIn("Hound 21", page)

        # Nothing waits anywhere; a hub passed each packet on and held only the latest.
        for board in boards:
            self.assertEqual(board.waiting(), [], board.address)
            held = os.listdir(os.path.join(board.game, "league", "held"))
            self.assertEqual(len(held), len(TREE), board.address)
        self.assertNotIn("refused", zone_two.log())


if __name__ == "__main__":
    unittest.main()
