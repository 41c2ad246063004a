"""Keeping a league, on three boards each running its own binkd on loopback under the keeper's
hub (1:100/1 serving 1:100/2 and 1:100/3), as the league keeper's guide's "Keeping a league" tells
the sysops:

- the keeper names a spare key kept offline as co-keeper, and its signature pins the game files;
- a directory on the replay clock leaves the mail alone until league.cfg says "replay send";
- a caller's visit sends the board's new scores at once: they count the same day;
- a copy of board 3's directory refuses to send until claimed; claimed while board 3 still runs,
  it writes a second packet of the same revision, and every board counts the same one;
- the keeper's key is lost: the board's new key is refused by `send` at once; the spare signs
  the next revision with the new key and without board 2, which learns it through the hub, stops
  sending and says so;
- a board in Auckland draws the same house and cases as one in UTC at the same moment.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import doorlib  # noqa: E402
import gamelib  # noqa: E402
import test_league_network as network  # noqa: E402
from test_league_boards import day_env, mailer_port, wait_for_standings_offer  # noqa: E402

LEAGUE = "Moor League"
DAY = "2026-12-20"
# node: (uplink node or None, board name); the network test's boards are built over this tree.
TREE = {1: (None, "Moor League Hub"), 2: (1, "Fen Board"), 3: (1, "Tor Board")}
network.TREE = TREE


def qleague(game, *arguments, fails=False):
    """qleague on the game directory `game`; its output, or its complaint when it must fail."""
    result = subprocess.run([doorlib.program("qleague"), "-d", game] + list(arguments),
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                            env=dict(os.environ, **day_env(DAY)))
    if (result.returncode != 0) != fails:
        raise AssertionError("qleague %s in %s: %r" % (arguments, game, result))
    return (result.stderr if fails else result.stdout).decode()


def draft(path, revision, keeper_key, cokeeper_key, member_lines, files=None):
    with open(path, "w") as f:
        f.write("QUILLMOOR LEAGUE 2\nname %s\nrevision %d\nstart %s\nkeeper 1:100/1 %s\n"
                "packets 2\ncokeeper 1:100/1 %s\n" % (LEAGUE, revision, DAY, keeper_key,
                                                      cokeeper_key))
        if files:
            f.write("files %s\n" % files)
        f.write("".join(member_lines))
        for line in member_lines:
            node = int(line.split()[1].split("/")[1])
            if TREE[node][0]:
                f.write("uplink 1:100/%d 1:100/%d\n" % (node, TREE[node][0]))


class LeagueKeepingTest(unittest.TestCase):
    def setUp(self):
        directory = doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        self.root = directory.name
        ports = {node: mailer_port() for node in TREE}
        self.boards = {node: network.Board(self.root, node, ports) for node in TREE}
        for board in self.boards.values():
            self.addCleanup(board.stop_mailer)

    def mail_rounds(self, boards):
        """Polls and takes until nothing is on its way among `boards`."""
        for board in boards:
            board.start_mailer()
        try:
            for _ in range(6):
                with concurrent.futures.ThreadPoolExecutor(max_workers=len(boards)) as pool:
                    for polled in [pool.submit(board.poll) for board in boards]:
                        polled.result()
                for board in boards:
                    qleague(board.game, "take")
                if not any(board.waiting() for board in boards):
                    break
        finally:
            for board in boards:
                board.stop_mailer()

    def same_standings(self, boards):
        pages = {board.read("league.txt") for board in boards}
        self.assertEqual(len(pages), 1, "the standings differ; the logs:\n" +
                         "\n".join(board.address + "\n" + board.log() for board in boards))
        return pages.pop().decode("latin-1")

    def visit(self, board, user, detective):
        """A new caller names a detective and quits; he is offered the league's standings."""
        caller = gamelib.start_caller(board.game, user, env=day_env(DAY))
        try:
            caller.wait_for("Do you wish to read the player's instructions?", timeout=60)
            caller.send("\r")
            caller.wait_for("Enter the name of your Detective:", timeout=30)
            caller.send(detective + "\r")
            gamelib.wait_for_selection(caller)
            caller.send("q")
            caller.wait_for("Top Scores", timeout=30)
            wait_for_standings_offer(caller)
            caller.send("n")
            self.assertEqual(gamelib.enter_until_exit(caller), 0)
        finally:
            caller.close()

    def test_a_league_kept_through_copies_lost_keys_and_a_removal(self):
        one, two, three = (self.boards[node] for node in sorted(TREE))
        boards = [one, two, three]
        # The keeper's spare key, made in a folder of its own and kept offline.
        spare = os.path.join(self.root, "spare")
        os.makedirs(spare)
        spare_key = qleague(spare, "key", "1:100/1", "Moor Spare").split()[2]
        lines = {board.node: qleague(board.game, "key", board.address, board.name)
                 for board in boards}
        draft(os.path.join(self.root, "draft1"), 1, lines[1].split()[2], spare_key,
              [lines[n] for n in sorted(TREE)])
        out = qleague(one.game, "sign", os.path.join(self.root, "draft1"),
                      os.path.join(self.root, "league1.qlf"))
        files = re.search(r"pinned the game files of this directory: files ([0-9a-f]{64})",
                          out).group(1)
        for board in boards:
            qleague(board.game, "join", os.path.join(self.root, "league1.qlf"), board.address,
                    board.outbound, board.inbound)
        # On the replay clock the league's mail is left alone until league.cfg says otherwise.
        self.assertIn("replay clock", qleague(one.game, "send", fails=True))
        self.assertEqual(os.listdir(one.outbound), [])
        for board in boards:
            with open(os.path.join(board.game, "league.cfg"), "a") as f:
                f.write("replay send\n")
        self.assertIn("game files %s (accepted by the league)" % files,
                      qleague(two.game, "status"))

        # A caller on board 2: the day's first visit wrote its packet before he played, the end
        # of his visit the next one, with his detective.
        self.visit(two, "Fen Caller", "Wolfe")
        self.assertIn("wrote qm-1-100-2-0-20261220-2.qsp", two.log())
        self.assertIn("Wolfe", two.read("league.txt").decode("latin-1"))
        for board in (one, three):
            qleague(board.game, "send")
        self.mail_rounds(boards)
        self.assertIn("Wolfe", self.same_standings(boards))

        # A copy of board 3's directory sends nothing until its sysop claims it.
        copy = os.path.join(self.root, "board3-copy")
        shutil.copytree(three.game, copy, symlinks=True)
        self.assertIn("is a copy of 1:100/3's league board", qleague(copy, "send", fails=True))
        self.assertIn("now 1:100/3's league board", qleague(copy, "claim"))
        gamelib.put_record(copy, 2, gamelib.detective_record("Copy Caller", "Copycat",
                                                             last_played="12-20-2026",
                                                             points=" 500"))
        # Claimed while board 3 runs on: both write revision 2 of the day, with other bytes.
        qleague(copy, "send")
        qleague(three.game, "send")
        self.mail_rounds(boards)
        page = self.same_standings(boards)
        for board in boards:
            self.assertIn("conflict: qm-1-100-3-0-20261220-2-", qleague(board.game, "status"))
        shutil.rmtree(copy)

        # The keeper's key is lost and made anew: its board sends nothing under the old file.
        os.remove(os.path.join(one.game, "league.key"))
        lines[1] = qleague(one.game, "key", one.address, one.name)
        self.assertIn("league.key is not the key the league file lists for 1:100/1",
                      qleague(one.game, "send", fails=True))
        # The spare signs revision 2: the keeper's board under its new key, board 2 taken out.
        draft(os.path.join(self.root, "draft2"), 2, spare_key, spare_key,
              [lines[1], lines[3]], files)
        qleague(spare, "sign", os.path.join(self.root, "draft2"),
                os.path.join(self.root, "league2.qlf"))
        self.assertIn("published qm-league-2.qlf",
                      qleague(one.game, "publish", os.path.join(self.root, "league2.qlf")))
        self.mail_rounds(boards)
        self.assertIn("this board is no longer a member and sends no packets", two.log())
        self.assertIn("this board is not a member of revision 2", qleague(two.game, "status"))
        self.assertIn("is not a member of", qleague(two.game, "send", fails=True))
        self.assertIn("This board is no longer a member", two.read("league.txt").decode("latin-1"))
        for board in (one, three):
            qleague(board.game, "send")
        self.mail_rounds([one, three])
        page = self.same_standings([one, three])
        self.assertNotIn("Fen Board", page)
        self.assertIn("1:100/1 Moor League Hub: day %s" % DAY, page)
        for board in boards:
            self.assertEqual(board.waiting(), [], board.address)

        # At 12:00 UTC it is already the 21st in Auckland: a league board there plays the league
        # day all the same, the house and cases of a board in UTC.
        for board, zone, moment in ((one, "UTC", DAY + "T12:00:00"),
                                    (three, "Pacific/Auckland", "2026-12-21T01:00:00")):
            subprocess.run([doorlib.program("daily"), "--cases", "3", "--dir", board.game],
                           env=dict(os.environ, TZ=zone, QUILLMOOR_DATE=moment),
                           stdin=subprocess.DEVNULL, capture_output=True, check=True, timeout=60)
        for name in ("case1.mas", "cord1.mas", "case3.mas"):
            self.assertEqual(one.read(name), three.read(name), name)


if __name__ == "__main__":
    unittest.main()
