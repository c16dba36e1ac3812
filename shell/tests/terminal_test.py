"""red-black-shell at a real pseudo-terminal, as a person at a terminal meets
it: the prompt, colour, Ctrl-C and Ctrl-D, and a script's output and errors
on one screen (Terminal); line editing, history and Tab completion, which
only a shell built with libedit has (Editing); and the terminal's own line
reading, which a shell built without it relies on (Plain).

    RED_BLACK_SHELL=PATH RED_BLACK_SHELL_EDITING=libedit|none terminal_test.py [Terminal|Editing|Plain]

CTest sets both. When every test that ran was skipped, the exit status is
77, which CTest shows as a skipped test.
"""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

from script_support import SHELL, main, require_shell

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
EDITING = os.environ.get("RED_BLACK_SHELL_EDITING")
PROMPT = "rb> "
ANSWER_PROMPT, TRY_PROMPT = "answer> ", "try> "
RED = "\x1b[31m"
UP, LEFT = "\x1b[A", "\x1b[D"
CTRL_C, CTRL_D, CTRL_R, CTRL_U = "\x03", "\x04", "\x12", "\x15"


def setUpModule():
    require_shell()
    if EDITING not in ("libedit", "none"):
        raise RuntimeError(f"RED_BLACK_SHELL_EDITING={EDITING!r}: expected libedit or none")


def environment(**env):
    # Only what the shell needs, so that no NO_COLOR or editor settings of
    # the person running the tests get in.
    return {"TERM": "xterm", "PATH": os.environ.get("PATH", ""), **env}


class Screen:
    """The other side of a pseudo-terminal: what the programs write to it
    is read here, and what is written here they read as typed keys."""

    def __init__(self, test, fd):
        self.fd = fd
        self.unread = b""
        self.closed = False
        test.addCleanup(os.close, fd)

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def expect(self, text, timeout=10):
        """Reads until `text` is shown and returns everything shown up to
        it and with it."""
        wanted = text.encode()
        deadline = time.monotonic() + timeout
        while wanted not in self.unread:
            if not self.read_more(deadline):
                raise AssertionError(f"waited for {text!r}; the terminal showed {self.unread[-500:]!r}")
        end = self.unread.index(wanted) + len(wanted)
        seen, self.unread = self.unread[:end], self.unread[end:]
        return seen.decode(errors="replace")

    def rest(self, timeout=10):
        """Reads until the programs have closed the terminal and returns what
        was not read yet."""
        deadline = time.monotonic() + timeout
        while self.read_more(deadline):
            pass
        if not self.closed:
            raise AssertionError(f"the terminal stayed open; it showed {self.unread[-500:]!r}")
        seen, self.unread = self.unread, b""
        return seen.decode(errors="replace")

    def read_more(self, deadline):
        """Adds what was written next; false once the terminal is closed or
        the deadline has passed."""
        left = deadline - time.monotonic()
        if self.closed or left <= 0 or not select.select([self.fd], [], [], left)[0]:
            return False
        try:
            written = os.read(self.fd, 1 << 16)
        except OSError:  # EIO: no program holds the terminal any more
            written = b""
        self.closed = not written
        self.unread += written
        return not self.closed


class Shell(Screen):
    """red-black-shell at a terminal of its own, its controlling terminal,
    as when a person starts it there: Ctrl-C sends it SIGINT."""

    def __init__(self, test, *args, env=None, cwd=None, prompt=PROMPT):
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 120, 0, 0))
                if cwd:
                    os.chdir(cwd)
                os.execve(SHELL, [SHELL, *args], environment(**(env or {})))
            finally:
                os._exit(127)
        super().__init__(test, fd)
        self.pid = pid
        test.addCleanup(self.stop)
        self.greeted = self.expect("type help for the commands")
        self.opening = self.expect(prompt)  # what shows before the first prompt

    def command(self, line, until, prompt=PROMPT):
        """Types a line and returns what the shell wrote up to `until` and
        the next prompt."""
        self.type(line + "\r")
        seen = self.expect(until)
        return seen + self.expect(prompt)

    def leave(self, keys=CTRL_D):
        """Types `keys`, which should end the shell, and returns its exit
        status once it has closed the terminal."""
        return self.end(keys)[0]

    def end(self, keys):
        """Types `keys`, which should end the shell, and returns its exit
        status and what it showed before it closed the terminal."""
        self.type(keys)
        shown = self.rest()
        _, status = os.waitpid(self.pid, 0)
        self.pid = None
        return os.waitstatus_to_exitcode(status), shown

    def wait_until_read(self, timeout=10):
        """Waits until the shell has read every line the terminal can hand
        over; nothing tells when, so this looks every few milliseconds."""
        terminal = os.open(f"/proc/{self.pid}/fd/0", os.O_RDONLY | os.O_NOCTTY)
        try:
            deadline = time.monotonic() + timeout
            while struct.unpack("i", fcntl.ioctl(terminal, termios.FIONREAD, b"\0" * 4))[0]:
                if time.monotonic() > deadline:
                    raise AssertionError("the shell did not read what was typed")
                select.select([], [], [], 0.005)
        finally:
            os.close(terminal)

    def stop(self):
        if self.pid is not None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)


def handout(test, example, last):
    """The example exercise cut as a teacher cuts it to hand it out: its
    lines up to and with the first that is `last`, written to a file of
    its own. Returns the file's path, the number of its last line, and the
    lines cut, their comments taken off."""
    with open(os.path.join(EXAMPLES, example)) as whole:
        lines = whole.read().split("\n")
    end = lines.index(last) + 1
    scratch = tempfile.TemporaryDirectory()
    test.addCleanup(scratch.cleanup)
    path = os.path.join(scratch.name, example)
    with open(path, "w") as cut:
        cut.write("\n".join(lines[:end]) + "\n")
    rest = [line.split("#")[0].strip() for line in lines[end:]]
    return path, end, [line for line in rest if line]


def at_a_terminal(test, args, stdin=None, stdout=None):
    """Runs the shell to its end with the given standard input and output,
    and the terminal for whichever is None and for standard error. Returns
    its exit status and what the terminal showed."""
    screen_fd, terminal = os.openpty()
    screen = Screen(test, screen_fd)
    child = subprocess.Popen([SHELL, *args], stdin=stdin or terminal, stdout=stdout or terminal,
                             stderr=terminal, env=environment())
    os.close(terminal)
    test.addCleanup(child.wait)
    test.addCleanup(child.kill)  # nothing to do once it has ended
    shown = screen.rest()
    return child.wait(timeout=10), shown


class Terminal(unittest.TestCase):
    def test_colour_at_a_terminal(self):
        # (options, environment, whether the keys of red nodes are red)
        for args, env, painted in (((), {}, True),
                                   ((), {"NO_COLOR": ""}, True),
                                   ((), {"NO_COLOR": "1"}, False),
                                   (("--color=never",), {}, False),
                                   (("--color",), {"NO_COLOR": "1"}, True)):
            with self.subTest(args=args, env=env):
                shell = Shell(self, *args, env=env)
                seen = shell.command("insert 2 1 3", "1(R)")
                if painted:
                    self.assertIn("    .——— " + RED + "3(R)\x1b[0m\r\n——— 2(B)\r\n", seen)
                else:
                    self.assertIn("    .——— 3(R)\r\n——— 2(B)\r\n    `——— 1(R)", seen)
                    self.assertNotIn("\x1b[", seen)
                self.assertEqual(shell.leave(), 0)

    def test_colour_follows_standard_output_not_input(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "script.rb")
            with open(path, "wb") as script:
                script.write(b"insert 2 1\n")
            with open(path, "rb") as script:
                status, shown = at_a_terminal(self, [], stdin=script)
            self.assertEqual(status, 0)
            self.assertEqual(shown, "line 1, insert 2 1:\r\n——— 2(B)\r\n    `——— " + RED +
                             "1(R)\x1b[0m\r\n")
            with tempfile.TemporaryFile() as out:
                status, shown = at_a_terminal(self, [path], stdout=out)
                out.seek(0)
                self.assertEqual((status, shown), (0, ""))
                self.assertEqual(out.read(), "line 1, insert 2 1:\n——— 2(B)\n    `——— 1(R)\n".encode())

    def test_a_scripts_output_and_errors_come_in_order(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "script.rb")
            with open(path, "wb") as script:
                script.write(b"insert 2\nisnert 1\ninsert 1\n")
            status, shown = at_a_terminal(self, ["--color=never", path])
        self.assertEqual(status, 1)
        self.assertEqual(shown.split("\r\n"), [
            "line 1, insert 2:", "——— 2(B)",
            path + ': line 2: unknown command "isnert"; did you mean "insert"?',
            "line 3, insert 1:", "——— 2(B)", "    `——— 1(R)", ""])

    def test_tree_both_follows_the_width_of_the_window(self):
        # The terminal is 120 columns wide: the two pictures of 1 2 3 6 7 5 4
        # (46 columns) stand side by side, whatever COLUMNS says; once the
        # window is 40 wide, one above the other.
        shell = Shell(self, "--color=never", env={"COLUMNS": "20"})
        shell.command("tree both", "empty")
        seen = shell.command("insert 1 2 3 6 7 5 4", "1(B)")
        self.assertIn("\r\nvariant" + " " * 18 + "textbook\r\n", seen)
        fcntl.ioctl(shell.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 40, 0, 0))
        seen = shell.command("print", "textbook\r\n")
        self.assertIn("print\r\nvariant\r\n", seen)
        self.assertIn("——— 2(B)\r\n    `——— 1(B)\r\n\r\ntextbook\r\n", seen)
        self.assertEqual(shell.leave(), 0)

    def test_print_234_draws_the_links_where_the_window_allows(self):
        # At 120 columns the drawing with its links follows the plain form;
        # once the window is 20 wide, the plain form alone.
        shell = Shell(self, "--color=never")
        shell.command("tree textbook", "empty")
        shell.command("insert 10 20 30 40 50 60 70 80 5 15 25", "5(R)")
        seen = shell.command("print 234", "\u2510\r\n[5 10 15]  [25 30]  [50]  [70 80]\r\n")
        self.assertIn("print 234\r\n[20 40 60]\r\n[5 10 15]  [25 30]  [50]  [70 80]\r\n\r\n"
                      "           [20 40 60]\r\n    \u250c", seen)
        fcntl.ioctl(shell.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 20, 0, 0))
        seen = shell.command("print 234", "[70 80]\r\n")
        self.assertIn("print 234\r\n[20 40 60]\r\n[5 10 15]  [25 30]  [50]  [70 80]\r\n", seen)
        self.assertNotIn("\u250c", seen)
        self.assertEqual(shell.leave(), 0)

    def test_ctrl_c_abandons_the_line_and_ctrl_d_leaves(self):
        shell = Shell(self, "--color=never")
        shell.command("insert 7", "7(B)")
        shell.type("insert 8")
        shell.expect("insert 8")
        shell.type(CTRL_C)
        after = shell.expect(PROMPT)
        self.assertTrue(after.endswith("\r\n" + PROMPT), repr(after))  # a line of its own
        seen = shell.command("check", "size")
        self.assertIn("size 1,", seen)  # 8 was never inserted
        self.assertEqual(shell.leave(), 0)

    def test_ctrl_c_stops_a_command_and_puts_the_tree_back(self):
        # Removal builds a path 96,682 levels deep; removing the keys again
        # then takes half a millisecond a key, some minutes in all.
        shell = Shell(self, "--color=never")
        for line in ("insert 1..1000000", "insert 1..1000000", "remove 1..1000000"):
            shell.command(line, "keys")
        before = shell.command("check", "size")
        shell.type("remove 1..1000000\r")
        shell.expect("remove 1..1000000\r\n")
        shell.wait_until_read()
        shell.type(CTRL_C)
        said = shell.expect("\r\n" + PROMPT, timeout=60)
        stopped = re.fullmatch(r"\^C\r\ninterrupted: remove stopped after ([0-9,]+) of its "
                               r"1,000,000 keys; the tree is as it was before it\r\n" + PROMPT, said)
        self.assertTrue(stopped, said)
        self.assertLess(int(stopped.group(1).replace(",", "")), 1_000_000)
        self.assertEqual(shell.command("check", "size"), before)
        seen = shell.command("undo", "keys")
        self.assertIn("undone; 2 more can be undone", seen)
        self.assertEqual(shell.leave(), 0)

    def test_ctrl_c_cuts_a_long_output_short(self):
        shell = Shell(self, "--color=never", "-q")
        shell.type("insert 1..400000\r")
        shell.expect(PROMPT)
        # The picture (35 MB) fills the terminal, which is not read, so the
        # shell waits to write it: Ctrl-C breaks off the wait.
        shell.type("print\r")
        shell.expect("(B)")
        shell.type(CTRL_C)
        seen = shell.expect("\r\ninterrupted: the rest of the output is left out\r\n" + PROMPT,
                            timeout=60)
        self.assertLess(len(seen), 4 << 20)
        self.assertIn("size 400000,", shell.command("check", "size"))
        self.assertEqual(shell.leave(), 0)

    def test_keys_typed_while_a_command_runs_are_kept_once_in_order(self):
        shell = Shell(self, "--color=never", "-q")
        shell.command("insert 1..20000", "insert 1..20000")
        # The picture (1.3 MB) fills the terminal, which is not read, so the
        # shell waits to write it while a line, another and Ctrl-D are typed.
        shell.type("print\r")
        shell.expect("(B)")
        shell.type("insert -5\rcheck\r" + CTRL_D)
        status, shown = shell.end("")
        self.assertEqual(status, 0)
        # The line is shown once: by libedit as it reads it; without it by the
        # terminal as it is typed, which a terminal whose output waits may
        # leave out.
        shown_times = shown.count("insert -5")
        if EDITING == "libedit":
            self.assertEqual(shown_times, 1, shown[-300:])
        else:
            self.assertLessEqual(shown_times, 1, shown[-300:])
        self.assertIn("\r\nsize 20001, ", shown)
        # The shell has left the terminal echoing lines again, as it found it.
        modes = termios.ECHO | termios.ICANON
        self.assertEqual(termios.tcgetattr(shell.fd)[3] & modes, modes)

    def test_the_prompt_comes_back_after_ctrl_z_and_fg(self):
        # A job-control shell in the terminal runs red-black-shell, as a
        # person would; Ctrl-Z stops it and fg brings it back.
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"],
                          environment(PS1="$ "))
            finally:
                os._exit(127)
        screen = Screen(self, fd)
        self.addCleanup(lambda: (os.kill(pid, signal.SIGKILL), os.waitpid(pid, 0)))
        screen.expect("$ ")
        screen.type(SHELL + " --color=never\r")
        screen.expect(PROMPT)
        screen.type("insert 5\r")
        screen.expect("5(B)")
        screen.expect(PROMPT)
        screen.type("\x1a")  # Ctrl-Z
        screen.expect("Stopped")
        screen.expect("$ ")
        screen.type("fg\r")
        screen.expect(PROMPT)
        screen.type("insert 7\r")
        screen.expect("7(R)")
        screen.type("quit\r")
        screen.expect("$ ")

    def test_an_error_at_a_terminal_leaves_the_status_0_as_help_tells(self):
        shown = subprocess.run([SHELL, "--help"], stdout=subprocess.PIPE, check=True).stdout
        told = " ".join(shown.decode().split())
        self.assertIn("Exit status: 0; 1 if output failed, or in a script or a pipe if a line had "
                      "an error;", told)
        self.assertIn("At a terminal an error is told and the shell goes on: a line's error "
                      "leaves the status 0.", told)
        for keys in ("quit\r", CTRL_D):
            with self.subTest(keys=keys):
                shell = Shell(self, "--color=never")
                seen = shell.command("isnert 4", "did you mean")
                self.assertIn('unknown command "isnert"', seen)
                self.assertEqual(shell.leave(keys), 0)

    def test_steps_on_shows_the_rotation(self):
        shell = Shell(self, "--color=never")
        shell.command("insert 1 2", "1(B)")
        seen = shell.command("steps on", "rotation")
        self.assertEqual(seen.count("steps on"), 2, seen)  # the line, and what it did
        seen = shell.command("insert 3", "1(R)")
        # The terminal shows the line as typed; the trace does not say it
        # again, and a command of several keys heads each key's steps.
        self.assertEqual(seen.count("insert 3"), 1, seen)
        self.assertIn("pass 1", seen)
        self.assertIn("rotate left at 1", seen)
        seen = shell.command("remove 9 3", "1(R)")
        self.assertEqual(seen.count("remove 9"), 2, seen)
        self.assertEqual(shell.leave(), 0)

    def test_a_quiz_asks_at_a_prompt_of_its_own_and_ctrl_c_stops_it(self):
        shell = Shell(self, "--color=never")
        shell.command("insert 2 1 3", "1(R)")
        shell.command("predict on", "predict on:")
        seen = shell.command("insert 4", "answer 1 to 2, or yes, no", ANSWER_PROMPT)
        self.assertIn("pass 1 of 2 from 4: does it change anything?", seen)
        self.assertNotIn("4(R)\r\n", seen)  # the picture waits for the quiz's end
        seen = shell.command("yes", "uncle, inner, outer, ends", ANSWER_PROMPT)
        self.assertTrue(seen.startswith("yes\r\nright\r\n  pass 1 of 2 from 4\r\n"), seen)
        self.assertNotIn("answer: yes", seen)  # the terminal shows the line as typed
        seen = shell.command("stripes", "found", ANSWER_PROMPT)
        self.assertIn('expected 1 to 4, or uncle, inner, outer, ends, or stop; found "stripes"',
                      seen)
        shell.type(CTRL_C)
        seen = shell.expect("\r\n" + PROMPT)
        self.assertIn("interrupted: the quiz stops; the rest of the steps, and the score of what "
                      "was answered\r\n", seen)
        self.assertIn("score: 1 of 1 right; 3 questions not answered\r\n", seen)
        self.assertIn("    .——— 4(R)\r\n", seen)  # then the tree, as the command left it
        self.assertIn("size 4,", shell.command("check", "size"))
        self.assertEqual(shell.leave(), 0)

    def test_ctrl_d_during_a_quiz_stops_it_and_leaves(self):
        shell = Shell(self, "--color=never", "-q")
        shell.command("insert 2 1 3", "insert 2 1 3")
        shell.command("predict on", "predict on:")
        shell.command("remove 2", "answer 1 to 4", ANSWER_PROMPT)
        status, shown = shell.end(CTRL_D)
        self.assertEqual(status, 0)
        self.assertIn("the input ended: the quiz stops;", shown)
        self.assertIn("score: 0 of 0 right; 4 questions not answered", shown)

    def test_a_try_takes_moves_at_a_prompt_of_its_own_and_ctrl_c_gives_it_up(self):
        shell = Shell(self, "--color=never")
        shell.command("insert 5 3", "3(R)")
        seen = shell.command("try insert 4", "4(R)", TRY_PROMPT)
        self.assertIn("your turn: rotate left K", seen)
        seen = shell.command("rotate left 3", "3(R)", TRY_PROMPT)
        self.assertIn("rotated left at 3: 4 rises into its place\r\n——— 5(B)\r\n", seen)
        seen = shell.command("undo", "found", TRY_PROMPT)
        self.assertIn('the tree is yours to repair', seen)
        shell.type(CTRL_C)
        seen = shell.expect("\r\n" + PROMPT)
        self.assertIn("interrupted: try insert 4 is given up; the tree is as it was before it",
                      seen)
        self.assertIn("size 2,", shell.command("check", "size"))
        shell.command("try insert 4", "4(R)", TRY_PROMPT)
        for move in ("rotate left 3", "colour 4 black", "colour 5 red", "rotate right 5"):
            shell.command(move, "made" if move.startswith("colour") else "rises", TRY_PROMPT)
        seen = shell.command("done", "going on from")
        self.assertIn("right: the same shape and colours as the variant's tree", seen)
        self.assertEqual(shell.leave(), 0)

    def test_an_exercise_at_a_terminal_and_progress_reset_asks_y_or_n(self):
        with tempfile.TemporaryDirectory() as state:
            shell = Shell(self, "--color=never", env={"XDG_STATE_HOME": state})
            seen = shell.command("exercise predict insert uncle seed 3", "replay: ", ANSWER_PROMPT)
            self.assertIn("exercise: predict each step of insert", seen)
            shell.command("stop", "exercise missed: uncle")
            shell.command("progress reset", "empty the record of 1 attempts? (y or n)", "y or n> ")
            shell.command("n", "the record is kept as it was")
            self.assertRegex(shell.command("progress", "uncle"), r"uncle +1 +0 +0")
            shell.command("progress reset", "attempts?", "y or n> ")
            shell.type(CTRL_C)
            shell.expect("the record is kept as it was")
            shell.expect(PROMPT)
            shell.command("progress reset", "attempts?", "y or n> ")
            shell.command("y", "the record is empty")
            self.assertEqual(shell.leave(), 0)
            with open(os.path.join(state, "red-black-shell", "record")) as record:
                self.assertEqual(record.read(), "red-black-shell exercise record, version 1\n")

    def test_ctrl_c_drops_a_half_typed_move_or_answer_and_at_an_empty_line_breaks_off(self):
        # (lines that start the wait, each with the prompt after it, the
        # wait's prompt, a line half typed, a line then typed and what it
        # shows, what Ctrl-C at an empty line says)
        for start, prompt, half, line, shown, broken_off in (
                ((("insert 5 3", PROMPT), ("try insert 4", TRY_PROMPT),
                  ("rotate right 5", TRY_PROMPT)), TRY_PROMPT, "colour 4 bl",
                 "print", "\r\n——— 3(R)\r\n",
                 "interrupted: try insert 4 is given up; the tree is as it was before it\r\n"),
                ((("insert 2 1 3", PROMPT), ("predict on", PROMPT), ("insert 4", ANSWER_PROMPT)),
                 ANSWER_PROMPT, "ye",
                 "yes", "\r\nright\r\n  pass 1 of 2 from 4",
                 "interrupted: the quiz stops; the rest of the steps, and the score of what was "
                 "answered\r\n")):
            with self.subTest(prompt=prompt):
                shell = Shell(self, "--color=never")
                for typed, after in start:
                    shell.command(typed, typed, after)
                shell.type(half)
                shell.expect(half)
                shell.type(CTRL_C)
                seen = shell.expect("\r\n" + prompt)
                self.assertNotIn("interrupted", seen)
                shell.command(line, shown, prompt)  # the wait goes on
                shell.type(CTRL_C)
                seen = shell.expect("\r\n" + PROMPT)
                self.assertIn(broken_off, seen)
                self.assertEqual(shell.leave(), 0)

    def test_i_asks_a_handouts_question_at_the_answer_prompt(self):
        # The exercise cut after its quizzed command, as its comment says to
        # hand it out; its answers are typed at the prompt, one at a time.
        path, last, answers = handout(self, "predict-repeated-pass.txt", "insert 4")
        shell = Shell(self, "--color=never", "-i", path, prompt=ANSWER_PROMPT)
        self.assertEqual(shell.greeted, "red-black-shell: type help for the commands")
        opening = shell.opening
        self.assertTrue(opening.startswith(", Ctrl-D to leave\r\n"), opening)  # greeted first
        self.assertIn(f"\r\nline {last}, insert 4:\r\ninsert 4\r\n", opening)  # FILE's lines are headed
        self.assertTrue(opening.endswith("pass 1 of 4 from 4: does it change anything?\r\n"
                                         "  1 yes: it recolours or rotates\r\n"
                                         "  2 no: it changes nothing\r\n"
                                         "answer 1 to 2, or yes, no\r\n" + ANSWER_PROMPT), opening)
        self.assertNotIn("the input ended", opening)
        self.assertEqual(answers[:2], ["yes", "inner"])
        for answer in answers[:answers.index("predict off")]:
            seen = shell.command(answer, "right" if answer != answers[7] else "score",
                                 ANSWER_PROMPT if answer != answers[7] else PROMPT)
            self.assertNotIn("wrong", seen)
            # The answer typed is seen once, as typed, not shown again.
            self.assertNotIn(f"answer: {answer}", seen)
        self.assertIn("score: 8 of 8 right\r\n", seen)
        self.assertIn("    .——— 4(B)\r\n", seen)  # then the tree the command made
        self.assertIn("6(R) above 5(R)", shell.command("check", "size"))
        self.assertEqual(shell.leave(), 0)

    def test_i_hands_a_try_over_at_the_try_prompt(self):
        path, _, moves = handout(self, "try-extra-black.txt", "try remove 1")
        shell = Shell(self, "--color=never", "-i", path, prompt=TRY_PROMPT)
        self.assertIn("the leaf 1 is cut off its parent 2", shell.opening)
        for move in moves[:moves.index("done")]:
            shell.command(move, move.split()[-1], TRY_PROMPT)
        seen = shell.command("done", "going on from")
        self.assertIn("right: the same shape and colours as the textbook tree", seen)
        self.assertEqual(shell.leave(), 0)

    def test_i_files_errors_are_headed_with_its_name_and_count_as_a_scripts(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "exercise.txt")
            with open(path, "wb") as script:
                script.write(b"insert 2\nisnert 1\ninsert 1\n")
            shell = Shell(self, "--color=never", "-i", path)
            self.assertIn(path + ': line 2: unknown command "isnert"; did you mean "insert"?\r\n'
                          "line 3, insert 1:\r\n", shell.opening)
            # The terminal's own lines' errors are headed with nothing.
            seen = shell.command("isnert 4", "did you mean")
            self.assertIn('\r\nunknown command "isnert"', seen)
            self.assertEqual(shell.leave(), 1)

    def test_i_without_a_file_it_can_run_ends_at_once(self):
        with tempfile.TemporaryDirectory() as scratch:
            left = os.path.join(scratch, "quits.txt")
            with open(left, "wb") as script:
                script.write(b"insert 1\nquit\ninsert 2\n")
            missing = os.path.join(scratch, "missing.txt")
            # (arguments, exit status, what the terminal shows)
            for args, status, shown in (
                    (["-i", missing], 2,
                     f'red-black-shell: cannot open "{missing}": No such file or directory\r\n'),
                    (["-i", scratch], 2, f'red-black-shell: cannot read "{scratch}": Is a directory\r\n'),
                    (["-i"], 2, "red-black-shell: -i needs a FILE to run first; see red-black-shell "
                                "--help\r\n"),
                    (["-i", "-"], 2, "red-black-shell: -i needs a FILE to run first: standard "
                                     "input is read after it; see red-black-shell --help\r\n"),
                    (["-i", left, left], 2, "red-black-shell: -i FILE goes on with standard input, "
                                            f'so it takes no script besides; found "{left}"; see '
                                            "red-black-shell --help\r\n"),
                    (["-i", left], 0, "red-black-shell: type help for the commands, Ctrl-D to "
                                      "leave\r\nline 1, insert 1:\r\n——— 1(B)\r\n")):
                with self.subTest(args=args):
                    self.assertEqual(at_a_terminal(self, ["--color=never", *args]), (status, shown))

    def test_the_shells_own_lines_fit_the_window(self):
        # At a terminal the width is the window's as it is now, COLUMNS
        # whatever it says; in FILE's lines too.
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "steps.txt")
            with open(path, "wb") as script:
                script.write(b"insert 1 2\nsteps on\ninsert 3\n")
            shell = Shell(self, "--color=never", "-q", "-i", path, env={"COLUMNS": "20"})
            steps = shell.opening.split("\r\n")
            self.assertIn("    3(R) is an outer child of 2(R); the uncle is absent, so black: the "
                          "parent 2 made black, the grandparent 1 made red,", steps)
            self.assertIn("        rotate at the grandparent", steps)
            fcntl.ioctl(shell.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 40, 0, 0))
            seen = shell.command("check", "mean depth").split("\r\n")
            self.assertEqual(seen[1:4], ["root is black: yes",
                                         "no red node has a red child: yes",
                                         "every path down meets as many black"])
            self.assertEqual(seen[4], "    nodes: yes, 1")
            # FILE's insert 3 was headed in the trace, as a script's; a line
            # typed is not headed again.
            self.assertIn("\r\ninsert 3\r\n", shell.opening)
            seen = shell.command("insert 4", "pass 2 of 2")
            self.assertEqual(seen.count("insert 4"), 1, seen)
            self.assertEqual(shell.leave(), 0)

    def test_help_names_the_line_editing_built_in(self):
        shown = subprocess.run([SHELL, "--help"], stdout=subprocess.PIPE, check=True).stdout
        self.assertEqual(b"this build has no libedit" in shown, EDITING == "none")


@unittest.skipUnless(EDITING == "libedit", "red-black-shell was built without libedit")
class Editing(unittest.TestCase):
    def test_arrow_keys_edit_the_line_and_recall_history(self):
        shell = Shell(self, "--color=never")
        shell.command("insert 10 20", "20(R)")
        # Left arrow, then a digit typed into the middle: "insert 35" -> "insert 345".
        seen = shell.command("insert 35" + LEFT + "4", "345(R)")
        self.assertIn("345(R)", seen)
        shell.command("print", "10(R)")
        # Up arrow three times brings back the first line; Enter runs it again.
        shell.command(UP + UP + UP, "20(R)")
        seen = shell.command("check", "size")
        self.assertIn("size 5,", seen)
        self.assertEqual(shell.leave(), 0)

    def test_ctrl_r_finds_an_earlier_line(self):
        shell = Shell(self, "--color=never")
        shell.command("insert 11", "11(B)")
        shell.command("print", "11(B)")
        shell.type(CTRL_R + "ins")
        shell.expect("insert 11")
        shell.command("", "11(R)")  # the second 11 hangs red under the first
        seen = shell.command("check", "size")
        self.assertIn("size 2,", seen)
        self.assertEqual(shell.leave(), 0)

    def test_tab_completes_commands_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as scratch:
            # A file whose name a key could be completed to, were file
            # names completed.
            open(os.path.join(scratch, "1000"), "wb").close()
            shell = Shell(self, "--color=never", cwd=scratch)
            shell.command("ins\t5", "5(B)")
            shell.command("insert 1\t", "1(R)")
            seen = shell.command("insert q\t", "expected a key")
            self.assertIn('found "q"', seen)
            shell.type("re\t\t")
            listed = shell.expect("report")
            self.assertIn("remove", listed)
            self.assertNotIn("random", listed)
            shell.type(CTRL_U)
            seen = shell.command("print", "5(B)")
            self.assertNotIn("1000", seen)
            self.assertEqual(shell.leave(), 0)


@unittest.skipUnless(EDITING == "none", "red-black-shell was built with libedit, which reads each key")
class Plain(unittest.TestCase):
    """Without libedit the terminal edits the line and hands it over whole."""

    def test_the_terminals_own_editing(self):
        shell = Shell(self, "--color=never")
        erase, kill = "\x7f", CTRL_U  # the terminal's defaults
        shell.command("insert 9" + erase + "8", "8(B)")
        seen = shell.command("insert 5" + kill + "print", "8(B)")
        self.assertNotIn("5(", seen)
        self.assertEqual(shell.leave(), 0)

    def test_ctrl_d_hands_over_a_line_then_ends_the_input(self):
        shell = Shell(self, "--color=never")
        shell.type("ins" + CTRL_D)
        shell.command("ert 6", "6(B)")
        status, shown = shell.end("insert 7" + CTRL_D + CTRL_D)
        self.assertEqual(status, 0)
        self.assertIn("    .——— 7(R)\r\n——— 6(B)", shown)

    def test_ctrl_c_drops_what_ctrl_d_handed_over(self):
        shell = Shell(self, "--color=never")
        shell.command("insert 7", "7(B)")
        # The x is shown once the terminal has taken the Ctrl-D before it.
        shell.type("insert 8" + CTRL_D + "x")
        shell.expect("insert 8x")
        shell.wait_until_read()
        shell.type(CTRL_C)
        shell.expect(PROMPT)
        seen = shell.command("print", "7(B)")
        self.assertNotIn("8", seen)
        self.assertEqual(shell.leave(), 0)

    def test_a_line_over_16_mib_is_refused_as_it_passes_the_limit(self):
        shell = Shell(self, "--color=never")
        # Keys handed over as typed, not a line at a time, and not echoed:
        # then nothing but this program bounds a line.
        settings = termios.tcgetattr(shell.fd)
        settings[3] &= ~(termios.ICANON | termios.ECHO)
        termios.tcsetattr(shell.fd, termios.TCSANOW, settings)
        shell.type("insert 1" + " " * (16 * 1024 * 1024))
        shell.expect("the line is longer than 16 MiB; nothing done")
        shell.command(" 2 3\rinsert 4", "4(B)")
        seen = shell.command("check", "size")
        self.assertIn("size 1,", seen)
        self.assertEqual(shell.leave("quit\r"), 0)  # no Ctrl-D without lines


if __name__ == "__main__":
    sys.exit(main())
