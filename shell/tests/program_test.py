"""red-black-shell as a program: options, exit statuses, scripts from a file
or a pipe, and input no one should send it.

    program_test.py PATH-TO-red-black-shell
"""

import os
import random
import resource
import subprocess
import sys
import tempfile
import unittest

SHELL = sys.argv.pop(1) if len(sys.argv) > 1 else "red-black-shell"
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
ABSENT = b"Node does not exist in the tree\n"


def run(*args, stdin=b"", env=None, stdout=subprocess.PIPE):
    environment = dict(os.environ)
    environment.pop("NO_COLOR", None)
    environment.update(env or {})
    return subprocess.run([SHELL, *args], input=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          env=environment, timeout=120)


def script_file(text):
    handle = tempfile.NamedTemporaryFile("wb", suffix=".rb", delete=False)
    handle.write(text)
    handle.close()
    return handle.name


class Program(unittest.TestCase):
    def test_options(self):
        shown = run("--help")
        self.assertEqual(shown.returncode, 0)
        self.assertIn(b"usage: red-black-shell", shown.stdout)
        self.assertEqual(run("--version").stdout, b"red-black-shell 1.0\n")
        for args, word in ((["--colour"], b'"--colour"'), (["-x"], b'"-x"'),
                           (["--color=sometimes"], b'"--color=sometimes"'),
                           (["a", "b"], b'"b"')):
            refused = run(*args)
            self.assertEqual(refused.returncode, 2, args)
            self.assertIn(word, refused.stderr)
            self.assertEqual(refused.stdout, b"")

    def test_missing_script(self):
        missing = run("no-such-script.rb")
        self.assertEqual(missing.returncode, 2)
        self.assertIn(b'cannot open "no-such-script.rb": No such file or directory', missing.stderr)

    def test_script_file_and_pipe_print_the_same(self):
        text = b"insert 2 1 3\nremove 2\n"
        path = script_file(text)
        try:
            from_file = run(path)
        finally:
            os.unlink(path)
        from_pipe = run(stdin=text)
        self.assertEqual(from_file.returncode, 0)
        self.assertEqual(from_file.stdout, from_pipe.stdout)
        self.assertEqual(from_pipe.stdout,
                         "    .——— 3(R)\n——— 2(B)\n    `——— 1(R)\n——— 3(B)\n    `——— 1(R)\n"
                         .encode())

    def test_colour_only_when_asked_or_at_a_terminal(self):
        plain = run(stdin=b"insert 2 1\n").stdout
        self.assertEqual(plain, "——— 2(B)\n    `——— 1(R)\n".encode())
        painted = run("--color=always", stdin=b"insert 2 1\n").stdout
        self.assertEqual(painted, "——— 2(B)\n    `——— \x1b[31m1(R)\x1b[0m\n".encode())
        self.assertEqual(run("--color=auto", stdin=b"insert 2 1\n").stdout, plain)

    def test_quiet_prints_only_what_is_asked_for(self):
        done = run("-q", stdin=b"insert 5 3 8\nremove 4\nremove 5\nprint\n")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout, ABSENT + "——— 8(B)\n    `——— 3(R)\n".encode())

    def test_errors_name_the_line_and_set_the_status(self):
        path = script_file(b"insert 1\r\nisnert 2\r\ninsert 3 x\r\nprint\r\n")
        try:
            done = run("-q", path)
        finally:
            os.unlink(path)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode().splitlines(), [
            path + ': line 2: unknown command "isnert"; did you mean "insert"?',
            path + ": line 3: expected a key (a whole decimal number such as 42 or -7), "
                   'found "x"',
        ])
        self.assertEqual(done.stdout, "——— 1(B)\n".encode())

    def test_the_last_line_may_lack_its_newline(self):
        self.assertEqual(run("-q", stdin=b"insert 4\nprint").stdout, "——— 4(B)\n".encode())

    def test_quit_stops_reading(self):
        done = run("-q", stdin=b"insert 4\nquit\nbogus\n")
        self.assertEqual((done.returncode, done.stderr), (0, b""))

    def test_a_failed_write_is_reported(self):
        with open("/dev/full", "wb") as full:
            done = run(stdin=b"insert 1\n", stdout=full)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"cannot write standard output: No space left on device", done.stderr)

    def test_ten_megabyte_line(self):
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        line = b"insert" + b" 7" * (5 * 1024 * 1024) + b"\nprint\n"
        done = run("-q", stdin=line)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr,
                         b"line 1: insert names more than 1,000,000 keys; one command may name at most 1,000,000\n")
        self.assertEqual(done.stdout, b"")
        # Longer than any line the shell takes: refused unread, and the next line runs.
        huge = b"insert 1" + b" " * (17 * 1024 * 1024) + b"\ninsert 5\nprint\n"
        done = run("-q", stdin=huge)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"line 1: longer than 16 MiB; skipped\n")
        self.assertEqual(done.stdout, "——— 5(B)\n".encode())
        used = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        self.assertLess(max(used, before), 400 * 1024, "kilobytes at most")

    def test_random_bytes_nul_bytes_and_invalid_utf8(self):
        noise = random.Random(5)
        for _ in range(3):
            data = bytes(noise.getrandbits(8) for _ in range(1 << 20))
            done = run("-q", stdin=data)
            self.assertIn(done.returncode, (0, 1))
            for line in done.stderr.splitlines():
                self.assertTrue(line.startswith(b"line "), line[:80])
                line.decode("ascii")  # every byte of a quoted word is shown escaped
        done = run("-q", stdin=b"insert 1\x00\nins\xc3\x28rt 2\nremove \xff\xfe\ninsert 3\nprint\n")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode().splitlines(), [
            'line 1: expected a key (a whole decimal number such as 42 or -7), found "1\\x00"',
            'line 2: unknown command "ins\\xc3(rt"; did you mean "insert"?',
            'line 3: expected a key (a whole decimal number such as 42 or -7), '
            'found "\\xff\\xfe"',
        ])
        self.assertEqual(done.stdout, "——— 3(B)\n".encode())

    def test_a_huge_range_is_refused(self):
        done = run("-q", stdin=b"insert -2147483648..2147483647\nrandom 99999999\ncheck\n")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(len(done.stderr.splitlines()), 2)
        self.assertEqual(done.stdout.splitlines()[0], b"the tree is empty: every rule holds")

    def test_the_examples_run_cleanly(self):
        names = sorted(os.listdir(EXAMPLES))
        self.assertGreaterEqual(len(names), 3)
        for name in names:
            done = run(os.path.join(EXAMPLES, name))
            self.assertEqual((done.returncode, done.stderr), (0, b""), name)
            self.assertIn(b"root is black", done.stdout, name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
