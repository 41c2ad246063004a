"""The lean line's screens against the exact line's, through the real door on a pseudo-terminal
or a telnet socket, read back with pyte: a terminal whose own colours are not grey on black,
keys typed ahead, and a caller whose window shrinks during the call (the pseudo-terminal resized
with SIGWINCH, a telnet client's new window size)."""
import fcntl
import os
import signal
import struct
import sys
import termios
import unittest

import doorlib
import gamelib
import test_lean_wire as lean
import test_modern_telnet as telnet

WIRES = ("exact", "lean")


class OwnColoursVisit(lean.Visit):
    """A caller whose terminal has its own default colours (not grey on black): what its
    screen shows keeps "the terminal's default" apart from white and black."""

    def __init__(self, directory, user, node, wire):
        self.caller = gamelib.start_caller(directory, user, node=node,
                                           env={"DOOR_WIRE": wire, "QUILLMOOR_SEED": "1234"},
                                           rows=lean.ROWS, screen_type=lean.Terminal)
        self.screens = []

    def look(self):
        screen = self.caller.screen
        rows = []
        for y in range(lean.ROWS):
            cells = []
            for x in range(80):
                c = screen.buffer[y][x]
                shown = None if c.data == " " else (c.fg, c.bold)
                cells.append((c.data, c.bg, getattr(c, "blink", False), c.reverse, shown))
            rows.append(tuple(cells))
        return (screen.cursor.y, screen.cursor.x, screen.cursor.hidden, tuple(rows))



class WireScreensTest(gamelib.GameTestCase):
    def test_a_terminal_with_its_own_colours_sees_the_same_on_both_lines(self):
        screens = {}
        for wire in WIRES:
            directory = doorlib.game_directory()
            self.addCleanup(directory.cleanup)
            gamelib.make_game_directory(directory.name)
            gamelib.run_daily(directory.name)
            visit = OwnColoursVisit(directory.name, "Colour Caller", 1, wire)
            self.callers.append(visit.caller)
            visit.press("n")  # the instructions question
            visit.press("Ada\r")  # the detective's name
            visit.answer_until_selection()
            visit.press("q")
            screens[wire] = visit.screens
            visit.caller.close()
        exact, lean_screens = screens["exact"], screens["lean"]
        self.assertEqual([k for k, _ in exact], [k for k, _ in lean_screens])
        for number, ((key, a), (_, b)) in enumerate(zip(exact, lean_screens)):
            if a != b:
                self.fail("wait %d (before %r) differs:\n%s" % (number, key, lean.describe(a, b)))

    def test_keys_typed_ahead_get_only_the_screen_they_leave(self):
        results = {}
        for wire, burst in (("exact", True), ("lean", True), ("lean", False)):
            game = self.seeded_game()
            visit = lean.Visit(game, wire)
            try:
                visit.press("n")  # no instructions
                visit.answer_until_selection()
                case = lean.play.read_case(game)
                location = lean.play.find(case["grid"], 99)
                steps = lean.play.plan(case["grid"], (28, 21), lean.play.neighbours(location),
                                       case["victim"])
                keys = [lean.play.KEYS[step] for step in steps][:4]
                self.assertEqual(len(keys), 4, "the walk is too short for the test")
                mark = len(visit.caller.raw)
                if burst:
                    visit.press("".join(keys))  # four steps typed at once
                    visit.answer_until_selection()
                else:
                    for key in keys:  # each after the screen came
                        visit.command(key)
                visit.settle()
                results[(wire, burst)] = (visit.screens, visit.look(),
                                          len(visit.caller.raw) - mark)
            finally:
                visit.caller.close()
        exact, exact_last, _ = results[("exact", True)]
        lean_screens, lean_last, burst = results[("lean", True)]
        one_by_one = results[("lean", False)][2]
        self.assertEqual([k for k, _ in exact], [k for k, _ in lean_screens])
        for number, ((key, a), (_, b)) in enumerate(zip(exact + [("end", exact_last)],
                                                        lean_screens + [("end", lean_last)])):
            if a != b:
                self.fail("wait %d (before %r) differs:\n%s" % (number, key, lean.describe(a, b)))
        # The lean line sends the screen the burst leaves, not one for each key.
        self.assertLess(burst, one_by_one, "burst %d bytes, one by one %d" % (burst, one_by_one))

    def sized_visit(self, game, columns, rows):
        """A lean visit on a window of `columns` x `rows` (its pseudo-terminal set to it, as a
        board that passes the caller's size sets it)."""
        os.makedirs(os.path.join(game, "node1"), exist_ok=True)
        gamelib.write_door_sys(game, lean.play.USER, name="node1/DOOR.SYS")
        config = gamelib.write_door_config(game, drop_file="node1/DOOR.SYS", name="door1.cfg")
        visit = lean.Visit.__new__(lean.Visit)
        visit.caller = doorlib.Caller(
            [doorlib.program("quillmoor"), config], cwd=game, rows=rows, columns=columns,
            pty_size=(columns, rows), env={"DOOR_WIRE": "lean", "QUILLMOOR_SEED": "1234"},
            screen_type=lean.Terminal)
        gamelib.answer_ansi_probe(visit.caller)
        visit.screens = []
        self.callers.append(visit.caller)
        return visit

    def test_a_tall_window_costs_what_a_short_one_does_and_a_grown_one_is_whole_again(self):
        moves = {}
        stops = {}
        for columns, rows in ((80, 25), (100, 40)):
            game = self.seeded_game()
            visit = self.sized_visit(game, columns, rows)
            visit.press("n")
            visit.answer_until_selection()
            visit.settle()
            stops[(columns, rows)] = visit.look()
            case = lean.play.read_case(game)
            steps = lean.play.plan(case["grid"], (28, 21),
                                   lean.play.neighbours(lean.play.find(case["grid"], 99)),
                                   case["victim"])
            sent = []
            for step in steps[:6]:
                mark = len(visit.caller.raw)
                visit.command(lean.play.KEYS[step])
                visit.settle()
                sent.append(len(visit.caller.raw) - mark)
            moves[(columns, rows)] = sum(sent)
            visit.caller.close()
        short, tall = moves[(80, 25)], moves[(100, 40)]
        print("six moves: %d bytes at 80x25, %d at 100x40" % (short, tall), file=sys.stderr)
        self.assertLessEqual(abs(tall - short), short // 10, "80x25 %d, 100x40 %d" % (short, tall))

        # A window made small (60 x 18) at a prompt and grown past 25 rows (100 x 30) shows the
        # whole game again, as the tall window shows it.
        game = self.seeded_game()
        visit = self.sized_visit(game, 80, 25)
        visit.press("n")
        visit.answer_until_selection()
        for columns, rows in ((60, 18), (100, 30)):
            fcntl.ioctl(visit.caller.master, termios.TIOCSWINSZ,
                        struct.pack("HHHH", rows, columns, 0, 0))
            visit.caller.screen.resize(rows, columns)
            os.kill(visit.caller.process.pid, signal.SIGWINCH)
            visit.settle()
        grown = visit.look()
        self.assertEqual(stops[(100, 40)], grown, lean.describe(stops[(100, 40)], grown))
        visit.caller.close()

    def seeded_game(self):
        directory = doorlib.game_directory()
        self.addCleanup(directory.cleanup)
        gamelib.make_game_directory(directory.name)
        gamelib.run_daily(directory.name, seed=lean.DAILY_SEED, cases=3)
        gamelib.put_record(directory.name, 1, gamelib.detective_record(
            lean.play.USER, "Holmes", last_played=gamelib.yesterday_text()))
        return directory.name

    def resized_visit(self, caller, game, resize):
        """A visit whose caller's window shrinks from 25 rows to 24 after one step: a step on
        the new size, a reprint, a step. Returns the screens at the waits after the step on the
        new size and after the reprint."""
        visit = lean.Visit.__new__(lean.Visit)
        visit.caller, visit.screens = caller, []
        try:
            visit.press("n")
            visit.answer_until_selection()
            case = lean.play.read_case(game)
            location = lean.play.find(case["grid"], 99)
            steps = lean.play.plan(case["grid"], (28, 21), lean.play.neighbours(location),
                                   case["victim"])
            keys = [lean.play.KEYS[step] for step in steps]
            visit.command(keys[0])
            resize(caller)
            visit.command(keys[1])
            visit.command("r")
            visit.command(keys[2])
        finally:
            caller.close()
        at = max(i for i, (key, _) in enumerate(visit.screens) if key == "r")
        return visit.screens[at][1], visit.screens[at + 1][1]

    def check_resized(self, make_caller, resize):
        """Each line with the change, and the exact line on a terminal of 24 rows from the
        start: right after the change and after the reprint the lean line shows what that
        terminal shows."""
        screens = {}
        for wire, rows, change in (("exact", 25, resize), ("lean", 25, resize),
                                   ("reference", 24, lambda caller: None)):
            game = self.seeded_game()
            caller = make_caller(game, "exact" if wire == "reference" else wire, rows)
            screens[wire] = self.resized_visit(caller, game, change)
        (_, exact_after), (lean_before, lean_after) = screens["exact"], screens["lean"]
        truth_before, truth_after = screens["reference"]
        self.assertEqual(truth_before, lean_before, lean.describe(truth_before, lean_before))
        self.assertEqual(truth_after, lean_after, lean.describe(truth_after, lean_after))
        # The exact line sends the door's bytes as ever: the reprint redraws the game's parts.
        self.assertEqual(exact_after[3][22], truth_after[3][22])

    def test_a_pseudo_terminal_resized_during_the_call(self):
        def make_caller(game, wire, rows):
            return gamelib.start_caller(game, lean.play.USER, rows=rows,
                                        env={"DOOR_WIRE": wire, "QUILLMOOR_SEED": "1234"})

        def resize(caller):
            fcntl.ioctl(caller.master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
            caller.screen.resize(24, 80)
            os.kill(caller.process.pid, signal.SIGWINCH)
        self.check_resized(make_caller, resize)

    def test_a_telnet_window_resized_during_the_call(self):
        def make_caller(game, wire, rows):
            caller = telnet.TelnetCaller(game, lean.play.USER,
                                         env={"DOOR_WIRE": wire, "QUILLMOOR_SEED": "1234"})
            caller.screen.resize(rows, 80)
            return caller

        def resize(caller):
            caller.send_raw(bytes([telnet.IAC, telnet.SB, telnet.NAWS, 0, 80, 0, 24, telnet.IAC,
                                   telnet.SE]))
            caller.screen.resize(24, 80)
        self.check_resized(make_caller, resize)


if __name__ == "__main__":
    unittest.main()
