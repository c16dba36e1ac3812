#!/usr/bin/env python3
"""How soon red-black-shell at a terminal answers Ctrl-C during a long
command, timed by hand; it asserts nothing. At a pseudo-terminal, as a
person types: insert 1..1000000 twice and remove 1..1000000 build a path
96,682 levels deep, then a further remove 1..1000000 (some minutes of work)
is stopped by Ctrl-C after a second. Each round prints how many keys the
command had removed and the seconds from Ctrl-C to the shell's answer.

    bench/interrupt_latency.py [SHELL [ROUNDS]]

SHELL defaults to build-release/shell/red-black-shell, ROUNDS to 3.
"""

import os
import pty
import re
import select
import signal
import sys
import time

PROMPT = b"rb> "


class Screen:
    """What the shell writes to its terminal, read up to what is awaited."""

    def __init__(self, fd):
        self.fd = fd
        self.unread = b""

    def until(self, wanted, timeout=600):
        """Reads until `wanted` is shown; returns what was shown up to it."""
        deadline = time.monotonic() + timeout
        while wanted not in self.unread:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise SystemExit(f"waited for {wanted!r}; the shell showed {self.unread[-300:]!r}")
            self.unread += os.read(self.fd, 1 << 16)
        end = self.unread.index(wanted) + len(wanted)
        seen, self.unread = self.unread[:end], self.unread[end:]
        return seen


def one_round(shell):
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(shell, [shell, "--color=never"])
    screen = Screen(fd)
    try:
        screen.until(PROMPT)
        for line in (b"insert 1..1000000", b"insert 1..1000000", b"remove 1..1000000"):
            os.write(fd, line + b"\r")
            screen.until(b"keys")
            screen.until(PROMPT)
        os.write(fd, b"remove 1..1000000\r")
        screen.until(b"remove 1..1000000\r\n")
        time.sleep(1)
        os.write(fd, b"\x03")
        pressed = time.monotonic()
        said = screen.until(b"\r\n" + PROMPT)
        answered = time.monotonic() - pressed
        removed = re.search(rb"stopped after ([0-9,]+)", said)
        print(f"stopped after {removed.group(1).decode() if removed else '?'} keys, "
              f"answered {answered:.3f} s after Ctrl-C")
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)


def main():
    shell = sys.argv[1] if len(sys.argv) > 1 else "build-release/shell/red-black-shell"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for _ in range(rounds):
        one_round(os.path.abspath(shell))


if __name__ == "__main__":
    main()
