"""What the shell's Python test scripts share: the program they run, named
by RED_BLACK_SHELL, and a main that tells CTest a script whose every test
was skipped (a program or package missing) by the exit status 77, which
CTest shows as a skipped test."""

import os
import unittest

SHELL = os.path.abspath(os.environ.get("RED_BLACK_SHELL", ""))
ALL_SKIPPED = 77


def require_shell():
    """Refuses to run the tests without a program to run them on."""
    if not (os.path.isfile(SHELL) and os.access(SHELL, os.X_OK)):
        named = os.environ.get("RED_BLACK_SHELL")
        raise RuntimeError(f"RED_BLACK_SHELL={named!r} names no program to run")


def main():
    """Runs the script's tests: 0 if they passed, 1 if one failed, 77 if
    every test that ran was skipped."""
    outcome = unittest.main(module="__main__", verbosity=2, exit=False).result
    if not outcome.wasSuccessful():
        return 1
    if outcome.testsRun == len(outcome.skipped):
        return ALL_SKIPPED
    return 0
