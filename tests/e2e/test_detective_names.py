"""The name a new caller gives his detective, through the real door and the caller's screen read
with pyte (code page 437, and a lean line): blanks before it are dropped, a name of blanks only
is answered (one line says why, also on a lean line), and a name another caller's detective holds
(whatever its case and trailing blanks) is refused, while detectives that already share a name
keep playing."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import gamelib  # noqa: E402

NAME_PROMPT = "Enter the name of your Detective:"


class DetectiveNames(gamelib.GameTestCase):
    def setUp(self):
        super().setUp()
        gamelib.run_daily(self.game, seed=7)
        # Two board users whose detectives were both called "José" before names were checked.
        for slot, owner in ((1, "Ann Reader"), (2, "Bob Reader")):
            gamelib.put_record(self.game, slot, gamelib.detective_record(
                owner, "Jos\x82", last_played=gamelib.yesterday_text()))

    def answer(self, caller, typed):
        """Types a name at the prompt and waits until the door has answered it."""
        mark = len(caller.raw)
        caller.send(typed.encode("latin-1") + b"\r")
        end_marks = (b"Enter the name", b"Selection:", b"Press (ENTER)", b"Do you question")
        for _ in range(200):
            caller.pump(0.05)
            if any(needle in caller.raw[mark:] for needle in end_marks):
                break
        caller.pump(0.3)

    def test_a_new_detectives_name(self):
        for wire in ("exact", "lean"):
            with self.subTest(wire=wire):
                caller = self.start("New Caller %s" % wire, env={"DOOR_WIRE": wire})
                gamelib.start_to_name_prompt(caller)

                self.answer(caller, "    ")
                self.assertEqual(caller.row(23).strip(),
                                 "Your detective needs a name: type one, then press Enter.")
                self.assertIn(NAME_PROMPT, caller.row(22))

                # Another caller's name, in another case and with blanks around it.
                self.answer(caller, " JOS\x82  ")
                self.assertEqual(caller.row(23).strip(),
                                 "\"JOSé\" is another caller's detective: please choose another.")
                self.assertIn(NAME_PROMPT, caller.row(22))

                name = "Zo\x89" + (" Lean" if wire == "lean" else "")
                self.answer(caller, " " + name)
                gamelib.wait_for_selection(caller)
                # The name without its blank, in the panel's first column.
                shown = name.encode("latin-1").decode("cp437")
                self.assertEqual(caller.row(2)[58:58 + len(name) + 1], shown + " ")
                self.assertEqual(gamelib.quit_to_goodbye(caller), 0)
        records = [gamelib.record(self.game, slot) for slot in (3, 4)]
        self.assertEqual([gamelib.field(record, 20, 20) for record in records],
                         ["Zo\x89".ljust(20), "Zo\x89 Lean".ljust(20)])

    def test_detectives_who_already_share_a_name_keep_playing(self):
        for owner in ("Ann Reader", "Bob Reader"):
            with self.subTest(owner=owner):
                caller = self.start(owner)
                gamelib.start_to_case(caller)
                self.assertEqual(caller.row(2)[58:62], "José")
                self.assertEqual(gamelib.quit_to_goodbye(caller), 0)


if __name__ == "__main__":
    unittest.main()
