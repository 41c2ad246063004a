"""The day the end-to-end tests play on.

Every program the tests start (the door, daily, qscore, qsysop, qsetup) runs on the replay clock
of QUILLMOOR_DATE, and what the tests expect (today's and yesterday's dates, the house of the day)
is reckoned from the same setting, so the machine's own date never decides a result. ctest runs
the date-dependent scripts once more on other days by setting the variable; a script run by hand
plays on DEFAULT_DAY unless the variable is set.
"""
import datetime
import os

VARIABLE = "QUILLMOOR_DATE"
# An even day (house 1), at noon so that a visit of a few minutes stays on it.
DEFAULT_DAY = "2026-12-14T12:00:00"

os.environ.setdefault(VARIABLE, DEFAULT_DAY)


def start():
    """The date and time the programs' clocks start from."""
    return datetime.datetime.fromisoformat(os.environ[VARIABLE])


def today():
    return start().date()


def yesterday():
    return today() - datetime.timedelta(days=1)


def days_ago(days):
    return today() - datetime.timedelta(days=days)


def house():
    """The house of the day: 1 on even days of the month, 2 on odd ones."""
    return 1 if today().day % 2 == 0 else 2
