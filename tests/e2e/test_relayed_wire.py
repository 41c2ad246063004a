"""A board that turns the door's LF into CR LF (as some boards' pseudo-terminals do) shows the
caller the same screens as a direct line: one seeded visit on the lean line played twice, with and
without such a relay, compared at every wait for the caller's key."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from test_lean_wire import describe, play_relayed_visit, side_by_side  # noqa: E402


class RelayedLine(unittest.TestCase):
    def test_a_board_that_turns_lf_into_cr_lf_shows_the_same_screens(self):
        results = side_by_side(play_relayed_visit, (False, True))
        (direct, direct_status), (relayed, relayed_status) = results[False], results[True]
        self.assertEqual((direct_status, relayed_status), (0, 0))
        self.assertEqual([key for key, _ in direct], [key for key, _ in relayed])
        self.assertGreater(len(direct), 20)
        for number, ((key, a), (_, b)) in enumerate(zip(direct, relayed)):
            if a != b:
                self.fail("wait %d (before %r) differs behind the relay:\n%s" %
                          (number, key, describe(a, b)))


if __name__ == "__main__":
    unittest.main()
