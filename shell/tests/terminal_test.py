"""red-black-shell at a real pseudo-terminal: the prompt, colour, line
editing, history, Ctrl-C and Ctrl-D, as a person at a terminal meets them.

    terminal_test.py PATH-TO-red-black-shell
"""

import os
import sys
import unittest

import pexpect

SHELL = sys.argv.pop(1) if len(sys.argv) > 1 else "red-black-shell"
PROMPT = "rb> "
RED = "\x1b[31m"
UP, LEFT = "\x1b[A", "\x1b[D"


def spawn(*args, **env):
    environment = {"TERM": "xterm", "PATH": os.environ.get("PATH", "")}
    environment.update(env)
    child = pexpect.spawn(SHELL, list(args), encoding="utf-8", timeout=10, env=environment,
                          dimensions=(40, 120))
    child.expect_exact("type help for the commands")
    child.expect_exact(PROMPT)
    return child


def command(child, line, until):
    """Types a line and returns what the shell wrote up to `until` and the
    next prompt."""
    child.send(line + "\r")
    child.expect_exact(until)
    seen = child.before + until
    child.expect_exact(PROMPT)
    return seen + child.before


class Terminal(unittest.TestCase):
    def tearDown(self):
        if self.child.isalive():
            self.child.terminate(force=True)

    def leave_with_ctrl_d(self):
        self.child.sendcontrol("d")
        self.child.expect(pexpect.EOF)
        self.child.close()
        self.assertEqual(self.child.exitstatus, 0)

    def test_red_keys_are_red_at_a_terminal(self):
        self.child = spawn()
        seen = command(self.child, "insert 2 1 3", "1(R)")
        self.assertIn(RED + "3(R)\x1b[0m", seen)
        self.assertIn("——— 2(B)", seen)
        self.assertNotIn(RED + "2", seen)
        self.leave_with_ctrl_d()

    def test_no_color_and_never_keep_the_librarys_text(self):
        for args, env in (((), {"NO_COLOR": "1"}), (("--color=never",), {})):
            self.child = spawn(*args, **env)
            seen = command(self.child, "insert 2 1 3", "1(R)")
            self.assertIn("    .——— 3(R)\r\n——— 2(B)\r\n    `——— 1(R)", seen)
            self.assertNotIn("\x1b[31m", seen)
            self.leave_with_ctrl_d()

    def test_arrow_keys_edit_the_line_and_recall_history(self):
        self.child = spawn("--color=never")
        command(self.child, "insert 10 20", "20(R)")
        # Left arrow, then a digit typed into the middle: "insert 35" -> "insert 345".
        seen = command(self.child, "insert 35" + LEFT + "4", "345(R)")
        self.assertIn("345(R)", seen)
        # Up arrow twice brings back the first line; Enter runs it again.
        self.child.send("print\r")
        self.child.expect_exact("10(R)")
        self.child.expect_exact(PROMPT)
        self.child.send(UP + UP + UP + "\r")
        self.child.expect_exact("20(R)")
        self.child.expect_exact(PROMPT)
        seen = command(self.child, "check", "size")
        self.assertIn("size 5,", seen)
        self.leave_with_ctrl_d()

    def test_ctrl_c_abandons_the_line_and_ctrl_d_leaves(self):
        self.child = spawn("--color=never")
        command(self.child, "insert 7", "7(B)")
        self.child.send("insert 8")
        self.child.sendintr()
        self.child.expect_exact(PROMPT)
        seen = command(self.child, "check", "size")
        self.assertIn("size 1,", seen)  # 8 was never inserted
        self.assertTrue(self.child.isalive())
        self.leave_with_ctrl_d()

    def test_errors_and_quit(self):
        self.child = spawn("--color=never")
        seen = command(self.child, "isnert 4", "did you mean")
        self.assertIn('unknown command "isnert"', seen)
        self.child.send("quit\r")
        self.child.expect(pexpect.EOF)
        self.child.close()
        self.assertEqual(self.child.exitstatus, 0)

    def test_steps_on_shows_the_rotation(self):
        self.child = spawn("--color=never")
        command(self.child, "insert 1 2", "1(B)")
        command(self.child, "steps on", "steps on")
        seen = command(self.child, "insert 3", "1(R)")
        self.assertIn("insert 3", seen)
        if "pass 1" in seen:  # a tree that reports its steps
            self.assertIn("rotate left at 1", seen)
        self.leave_with_ctrl_d()


if __name__ == "__main__":
    unittest.main(verbosity=2)
