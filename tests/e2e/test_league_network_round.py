"""The seven boards of the league network (test_league_network.py) set up as the league keeper's
guide says: the hubs' mailers take league mail as soon as they have received it (binkd's `exec`
line runs `qleague take`), the members that only call in are `-` in their hub's configuration,
and the boards poll in the guide's hourly order: the members under the zone hubs (:00), the
zone hubs their uplink (:15), the league hub's own take (:25), the zone hubs again (:30), the
members again (:45). Each step's polls run at once, as cron starts them.

Every board's packet of the day crosses the tree in one such round, and the league hub took
them as they arrived. Then the league hub is lost: the zone hub 1:100/20's evening packet is
queued for it, and the co-keeper 1:100/10 publishes a revision that puts itself at the top,
1:100/20 and the lost board under it. The zone hubs change their mailers' set-up, and the next
round brings the stranded packet to every live board the same day, with nothing left waiting for
the former uplink at 1:100/20.
"""
import concurrent.futures
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
from test_league_boards import day_env, mailer_port  # noqa: E402
from test_league_network import BINKD, DAY_ONE, LEAGUE, TREE, Board, address  # noqa: E402

LEAVES = (11, 12, 21, 22)
ZONE_HUBS = (10, 20)


class MailerBoard(Board):
    """A board whose binkd runs `qleague take` on received league mail and calls only its
    uplink; the members it serves call in."""

    def __init__(self, root, node, ports):
        super().__init__(root, node, ports)
        self.ports = ports
        self.set_neighbours(self.uplink, [n for n, (hub, _) in TREE.items() if hub == node])

    def set_neighbours(self, uplink, served):
        """The mailer's node lines: the uplink with its host, the members served with `-`."""
        self.uplink = uplink
        with open(self.config) as f:
            lines = [line for line in f.read().splitlines()
                     if not line.startswith(("node ", "exec "))]
        lines.append('exec "%s -d %s take" */qm-*' % (doorlib.program("qleague"), self.game))
        if uplink:
            lines.append("node %s@fidonet 127.0.0.1:%d pw%d%d" % (
                address(uplink), self.ports[uplink], min(self.node, uplink),
                max(self.node, uplink)))
        for other in served:
            lines.append("node %s@fidonet - pw%d%d" % (
                address(other), min(self.node, other), max(self.node, other)))
        with open(self.config, "w") as f:
            f.write("\n".join(lines) + "\n")

    def start_server(self, day):
        """binkd as a hub runs it, with the league day on the clock of the takes it starts. A
        port another program holds makes binkd end: it starts again on another, and the boards
        that call this one are told (set_neighbours reads the ports afresh)."""
        env = dict(os.environ)
        env.update(day_env(day))
        for _ in range(10):
            self.set_port(self.ports[self.node])
            self.server = subprocess.Popen([BINKD, "-s", self.config], stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           env=env)
            end = time.monotonic() + 10
            while (self.server.poll() is None and not self.listening()
                   and time.monotonic() < end):
                time.sleep(0.05)
            if self.listening():
                return
            self.stop_mailer()
            self.ports[self.node] = mailer_port()
        raise AssertionError("binkd of %s does not listen" % self.address)

    def set_port(self, port):
        self.port = port
        with open(self.config) as f:
            lines = [("iport %d" % port) if line.startswith("iport ") else line
                     for line in f.read().splitlines()]
        with open(self.config, "w") as f:
            f.write("\n".join(lines) + "\n")

    def listening(self):
        """This board's binkd (not another program) listens on its port: a listening socket of
        that port in the kernel's tables is one of binkd's descriptors."""
        if self.server is None or self.server.poll() is not None:
            return False
        inodes = set()
        for table in ("/proc/net/tcp", "/proc/net/tcp6"):
            try:
                with open(table) as f:
                    rows = f.read().splitlines()[1:]
            except FileNotFoundError:
                continue
            for row in rows:
                fields = row.split()
                if fields[3] == "0A" and int(fields[1].rsplit(":", 1)[1], 16) == self.port:
                    inodes.add("socket:[%s]" % fields[9])
        folder = "/proc/%d/fd" % self.server.pid
        try:
            return any(os.readlink(os.path.join(folder, fd)) in inodes
                       for fd in os.listdir(folder))
        except (FileNotFoundError, ProcessLookupError):
            return False

    def sessions_running(self):
        """The hub's mailer is still in a session, or running what a session received."""
        if self.server is None:
            return False
        try:
            with open("/proc/%d/task/%d/children" % (self.server.pid, self.server.pid)) as f:
                return bool(f.read().split())
        except FileNotFoundError:
            return False

    def scheduled_poll(self, day):
        """The cron line: call the uplink (binkd takes what it receives at once), then take."""
        env = dict(os.environ)
        env.update(day_env(day))
        subprocess.run([BINKD, "-p", "-P", address(self.uplink), self.config],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60, env=env)
        self.qleague("take", day=day)


class LeagueRoundTest(unittest.TestCase):
    def setUp(self):
        directory = doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        self.root = directory.name
        # Each mailer's port is held for it for the whole test (no other test's program can
        # take it); a hub that still cannot listen moves to another (start_server).
        ports = {node: mailer_port() for node in TREE}
        self.boards = {node: MailerBoard(self.root, node, ports) for node in TREE}
        for board in self.boards.values():
            self.addCleanup(board.stop_mailer)

    def form_league(self):
        """Version 2, the tree of TREE, the zone hub 1:100/10's key a co-keeper's."""
        lines = {node: board.qleague("key", board.address, board.name)
                 for node, board in self.boards.items()}
        self.keys = {node: line.split()[2] for node, line in lines.items()}
        self.draft = ("QUILLMOOR LEAGUE 2\nname %s\nstart %s\npackets 2\ncokeeper 1:100/10 %s\n"
                      % (LEAGUE, DAY_ONE, self.keys[10]) +
                      "".join(lines[node] for node in sorted(TREE)))
        draft = os.path.join(self.root, "league1.draft")
        with open(draft, "w") as f:
            f.write(self.draft + "revision 1\nkeeper 1:100/1 %s\n" % self.keys[1])
            for node, (hub, _) in sorted(TREE.items()):
                if hub:
                    f.write("uplink %s %s\n" % (address(node), address(hub)))
        signed = os.path.join(self.root, "league1.qlf")
        self.boards[1].qleague("sign", draft, signed)
        for node, board in self.boards.items():
            board.qleague("join", signed, board.address, board.outbound, board.inbound)
            with open(os.path.join(board.game, "league.cfg"), "a") as f:
                f.write("replay send\n")
            self.score(node, node * 3)

    def score(self, node, points):
        gamelib.put_record(self.boards[node].game, 1, gamelib.detective_record(
            "Reader %d" % node, "Sleuth %d" % node, last_played="12-01-2026",
            points=" %d" % points))

    def step(self, pollers, day):
        """One time of the schedule: these boards poll at once; then every hub's mailer has
        finished its sessions and the takes they started."""
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(pollers)) as pool:
            for polled in [pool.submit(board.scheduled_poll, day) for board in pollers]:
                polled.result()
        end = time.monotonic() + 60
        while any(b.sessions_running() for b in self.boards.values()):
            self.assertLess(time.monotonic(), end, "a mailer's session does not end")
            time.sleep(0.05)

    def round_of_polls(self, day, leaves, zone_hubs, league_hub, after_zone_hubs=None):
        self.step(leaves, day)       # :00
        self.step(zone_hubs, day)    # :15
        if after_zone_hubs:
            after_zone_hubs()
        league_hub.qleague("take", day=day)  # :25
        self.step(zone_hubs, day)    # :30
        self.step(leaves, day)       # :45

    def assert_same_standings(self, boards):
        pages = {board.address: board.read("league.txt") for board in boards}
        first = next(iter(pages.values()))
        for where, page in pages.items():
            self.assertEqual(page, first, "the standings of %s differ" % where)
        return first.decode("latin-1")

    def test_one_round_and_a_route_change(self):
        self.form_league()
        boards = self.boards
        hub, fen, tor = boards[1], boards[10], boards[20]
        for node in (1, 10, 20):
            boards[node].start_server(DAY_ONE)
        for node, board in boards.items():
            board.set_neighbours(TREE[node][0], [n for n, (up, _) in TREE.items() if up == node])
        for board in boards.values():
            board.qleague("send")

        def league_hub_took_all():
            # Before its own take at :25: the mailer's takes held every packet as it came.
            log = hub.log()
            for node in TREE:
                if node != 1:
                    self.assertIn("took qm-1-100-%d-0-20261220-1.qsp" % node, log)

        self.round_of_polls(DAY_ONE, [boards[n] for n in LEAVES],
                            [boards[n] for n in ZONE_HUBS], hub,
                            after_zone_hubs=league_hub_took_all)
        page = self.assert_same_standings(boards.values())
        for node, (_, name) in TREE.items():
            self.assertIn("%s %s: day %s, 1 detective" % (address(node), name, DAY_ONE), page)
            self.assertIn("Sleuth %d " % node, page)
        for board in boards.values():
            self.assertEqual(board.waiting(), [], board.address)

        # The league hub is lost. The zone hub 1:100/20's evening packet is queued for it.
        hub.stop_mailer()
        self.score(20, 600)
        tor.qleague("send")
        self.assertTrue(os.path.exists(os.path.join(tor.outbound, "00640001.flo")))
        # The co-keeper's revision: itself at the top, 1:100/20 and the lost board under it.
        draft = os.path.join(self.root, "league2.draft")
        with open(draft, "w") as f:
            f.write(self.draft + "revision 2\nkeeper 1:100/10 %s\n" % self.keys[10])
            for node, (hub_node, _) in sorted(TREE.items()):
                moved = {1: 10, 10: None, 20: 10}.get(node, hub_node)
                if moved:
                    f.write("uplink %s %s\n" % (address(node), address(moved)))
        signed = os.path.join(self.root, "league2.qlf")
        fen.qleague("sign", draft, signed)
        fen.qleague("publish", signed)
        # The zone hubs' mailers: 1:100/10 serves 1:100/20 too, 1:100/20 calls 1:100/10.
        fen.stop_mailer()
        fen.set_neighbours(None, [1, 11, 12, 20])
        fen.start_server(DAY_ONE)
        tor.stop_mailer()
        tor.set_neighbours(10, [21, 22])
        tor.start_server(DAY_ONE)
        for node in LEAVES:
            boards[node].set_neighbours(TREE[node][0], [])

        live = [board for node, board in boards.items() if node != 1]
        self.round_of_polls(DAY_ONE, [boards[n] for n in LEAVES], [tor], fen)
        page = self.assert_same_standings(live)
        row = [line for line in page.splitlines() if " Sleuth 20 " in line]
        self.assertEqual(len(row), 1, page)
        self.assertIn(" Tor Zone Hub ", row[0])
        self.assertIn(" 600.0 ", row[0])
        self.assertIn("1:100/20 Tor Zone Hub: day %s" % DAY_ONE, page)
        log = tor.log()
        self.assertIn("installed league file revision 2", log)
        self.assertIn("passed on 1 packets waiting for 1:100/1, no longer a neighbour, along the "
                      "new routes", log)
        self.assertIn("removed 1 files waiting for 1:100/1, no longer a neighbour, and their "
                      "lines in its flow file", log)
        # The next hour's first polls take the members' copies of the new league file back to
        # their hubs (a board passes a league file to every neighbour: the copy that comes back
        # is found installed). Then nothing waits anywhere but at the new top for the lost
        # board, its member now.
        self.step([boards[n] for n in LEAVES], DAY_ONE)
        for board in live:
            waiting = board.waiting()
            if board is fen:
                self.assertTrue(all(name.startswith("qm-") or name == "00640001.flo"
                                    for name in waiting), waiting)
                self.assertEqual(os.listdir(os.path.join(fen.game, "league", "outgoing",
                                                         "1-100-1-0")),
                                 [n for n in waiting if n.startswith("qm-")])
            else:
                self.assertEqual(waiting, [], board.address)


if __name__ == "__main__":
    unittest.main()
