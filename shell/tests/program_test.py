"""red-black-shell as a program: options, exit statuses, scripts from a file
or a pipe, and input no one should send it.

    RED_BLACK_SHELL=PATH-TO-red-black-shell program_test.py

CTest sets RED_BLACK_SHELL to the program it built.
"""

import collections
import os
import random
import re
import resource
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import threading
import unittest

SHELL = os.path.abspath(os.environ.get("RED_BLACK_SHELL", ""))
# A shell built with the sanitizers, which valgrind cannot run.
SANITIZED = os.environ.get("RED_BLACK_SHELL_SANITIZED", "0") not in ("", "0", "OFF", "FALSE")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXAMPLES = os.path.join(SOURCE, "examples")
ABSENT = b"Node does not exist in the tree\n"
MIB = 1024 * 1024
LINE_LIMIT = 16 * MIB

Done = collections.namedtuple("Done", "returncode stdout stderr max_rss_kib")
# `count` times `piece`, written out a MiB or so at a time.
Repeat = collections.namedtuple("Repeat", "piece count")


def setUpModule():
    if not (os.path.isfile(SHELL) and os.access(SHELL, os.X_OK)):
        named = os.environ.get("RED_BLACK_SHELL")
        raise RuntimeError(f"RED_BLACK_SHELL={named!r} names no program to run")
    # The record of exercises goes to a folder of the tests' own, never the
    # record of the person running them.
    state = tempfile.TemporaryDirectory()
    unittest.addModuleCleanup(state.cleanup)
    os.environ["XDG_STATE_HOME"] = state.name


def own_peak_kib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss


def wait(pid, timeout=120):
    """Waits for the child `pid` to end, killing it past `timeout` seconds.
    Returns its exit status and the most memory it held (resident, KiB).
    os.wait4 tells that of this one child, where the children's total
    would carry the high-water mark of any earlier one. Linux counts into
    it the memory of the process that started it, up to the moment of the
    start: so this test never holds a large input or output itself."""
    pidfd = os.pidfd_open(pid)
    try:
        ended = select.select([pidfd], [], [], timeout)[0]
    finally:
        os.close(pidfd)
    if not ended:
        os.kill(pid, signal.SIGKILL)
    _, status, usage = os.wait4(pid, 0)
    if not ended:
        raise AssertionError(f"red-black-shell ran for more than {timeout} s")
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def write_input(into, parts):
    """Writes `parts`, bytes or a list of bytes and Repeats, into a file."""
    for part in [parts] if isinstance(parts, bytes) else parts:
        if isinstance(part, Repeat):
            whole, rest = divmod(part.count, MIB)
            for _ in range(whole):
                into.write(part.piece * MIB)
            into.write(part.piece * rest)
        else:
            into.write(part)


def fed_through_a_pipe(parts):
    """A pipe's reading end, and the thread that writes `parts` into it."""
    reading, writing = os.pipe()

    def feed():
        with open(writing, "wb") as into:
            try:
                write_input(into, parts)
            except BrokenPipeError:  # the shell stopped reading: quit
                pass

    return reading, threading.Thread(target=feed)


def run(*args, stdin=b"", env=None, stdout=None, cwd=None, pipe=False):
    """Runs the shell to its end on `stdin`: bytes, or a list of bytes and
    Repeats, from a file or else through a pipe. Standard output is
    captured unless `stdout` is where it should go (then it comes back
    empty)."""
    environment = dict(os.environ)
    environment.pop("NO_COLOR", None)
    environment.pop("COLUMNS", None)  # 80 columns, unless a test says otherwise
    environment.update(env or {})
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        if pipe:
            source, feeder = fed_through_a_pipe(stdin)
        else:
            write_input(given, stdin)
            given.seek(0)
            source, feeder = given, None
        child = subprocess.Popen([SHELL, *args], stdin=source, stdout=stdout or out, stderr=err,
                                 env=environment, cwd=cwd)
        if feeder:
            os.close(source)
            feeder.start()
        # Reaped here rather than by Popen, which does not tell the memory used.
        child.returncode, max_rss = wait(child.pid)
        if feeder:
            feeder.join()
        out.seek(0)
        err.seek(0)
        return Done(child.returncode, out.read(), err.read(), max_rss)


class Program(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name

    def script_file(self, text, name="script.rb"):
        """A script of `text`: bytes, or a list of bytes and Repeats."""
        path = os.path.join(self.scratch, name)
        with open(path, "wb") as script:
            write_input(script, text)
        return path

    def test_help_and_version(self):
        shown = run("--help")
        self.assertEqual(shown.returncode, 0)
        self.assertIn(b"usage: red-black-shell", shown.stdout)
        # The version is the project's, as CMake has it.
        with open(os.path.join(SOURCE, "CMakeLists.txt")) as project:
            version = re.search(r"project\(red-black VERSION ([0-9.]+)", project.read()).group(1)
        self.assertEqual(run("--version").stdout, f"red-black-shell {version}\n".encode())

    def test_bad_options_are_refused(self):
        for args, word in ((["--colour"], b'"--colour"'), (["-x"], b'"-x"'),
                           (["--color=sometimes"], b'"sometimes" for --color')):
            with self.subTest(args=args):
                refused = run(*args)
                self.assertEqual(refused.returncode, 2)
                self.assertIn(word, refused.stderr)
                self.assertEqual(refused.stdout, b"")

    def test_a_second_script_is_refused(self):
        first = self.script_file(b"insert 1\n", name="a.rb")
        second = self.script_file(b"insert 2\n", name="b.rb")
        refused = run(first, second)
        self.assertEqual((refused.returncode, refused.stdout), (2, b""))
        self.assertEqual(refused.stderr.decode(),
                         f'red-black-shell: one script at most, found a second: "{second}"; '
                         "see red-black-shell --help\n")

    def test_a_bad_colour_says_what_is_valid(self):
        refused = run("--color=blue")
        self.assertEqual(refused.returncode, 2)
        self.assertEqual(refused.stderr.decode(),
                         'red-black-shell: invalid argument "blue" for --color; '
                         "valid arguments are auto, always and never; see red-black-shell --help\n")

    def test_a_directory_is_a_script_that_cannot_be_read(self):
        done = run(self.scratch)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stderr.decode(),
                         f'red-black-shell: cannot read "{self.scratch}": Is a directory\n')

    def test_a_byte_order_mark_before_the_first_line_is_passed_over(self):
        path = self.script_file(b"\xef\xbb\xbfinsert 1\n\xef\xbb\xbfinsert 2\n")
        done = run("-q", path)
        self.assertEqual(done.returncode, 1)
        # Only at the start of the script: on line 2 it is a stray word.
        self.assertEqual(done.stderr.decode(),
                         path + ': line 2: unknown command "\\xef\\xbb\\xbfinsert"; '
                                "type help for the commands\n")

    def test_sigint_ends_a_script(self):
        # Away from a terminal nothing is put back: SIGINT ends the run. It
        # comes once the script runs: its picture (1.3 MB) has begun to come
        # through a pipe that is not read further.
        path = self.script_file(b"insert 1..20000\nprint\ninsert 1..1000000\nremove 1..1000000\n")
        child = subprocess.Popen([SHELL, "-q", path], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(child.kill)
        self.assertTrue(child.stdout.read(1))
        child.send_signal(signal.SIGINT)
        _, errors = child.communicate(timeout=60)
        self.assertEqual((child.returncode, errors), (-signal.SIGINT, b""))

    def test_a_closed_pipe_ends_it_as_it_ends_any_filter(self):
        # Like `red-black-shell | head -1`: the reader goes, SIGPIPE ends
        # the shell, and nothing is said.
        reading, writing = os.pipe()
        os.close(reading)
        try:
            done = run(stdin=b"insert 1..100\nprint\n", stdout=writing)
        finally:
            os.close(writing)
        self.assertEqual((done.returncode, done.stderr), (-signal.SIGPIPE, b""))

    def test_print_says_when_the_tree_is_empty(self):
        self.assertEqual(run(stdin=b"print\n").stdout, b"line 1, print:\nthe tree is empty\n")
        self.assertEqual(run("-q", stdin=b"print\n").stdout, b"")

    def test_missing_script(self):
        missing = run("no-such-script.rb")
        self.assertEqual(missing.returncode, 2)
        self.assertIn(b'cannot open "no-such-script.rb": No such file or directory', missing.stderr)

    def test_script_file_pipe_and_dash_print_the_same(self):
        text = b"insert 2 1 3\nremove 2\n"
        # Each picture is headed with the line that drew it.
        picture = ("line 1, insert 2 1 3:\n    .——— 3(R)\n——— 2(B)\n    `——— 1(R)\n"
                   "line 2, remove 2:\n——— 3(B)\n    `——— 1(R)\n").encode()
        for name, args, stdin in (("file", [self.script_file(text)], b""), ("pipe", [], text),
                                  ("dash", ["-"], text)):
            with self.subTest(name):
                done = run(*args, stdin=stdin)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout, picture)

    def test_a_scripts_pictures_are_headed_with_their_lines(self):
        done = run(stdin=b"insert 2 1 3   # three keys\r\nsteps on\nremove 2\n\n"
                         b"insert" + b" 7" * 30 + b"\nundo\nclear\nprint\nrandom 200 1\n")
        self.assertEqual(done.returncode, 0)
        shown = done.stdout.decode().split("\n")
        captions = [line for line in shown if line.startswith("line ")]
        self.assertEqual(captions, [
            "line 1, insert 2 1 3:", "line 3, remove 2:",
            "line 5, " + ("insert" + " 7" * 30)[:40] + "...:",  # the line's first 40 bytes
            "line 6, undo:", "line 7, clear:", "line 8, print:", "line 9, random 200 1:"])
        # The caption comes first, above all the line shows: the trace, then
        # the picture.
        at = shown.index("line 3, remove 2:")
        self.assertEqual(shown[at + 1], "remove 2")
        after = shown.index("line 5, " + ("insert" + " 7" * 30)[:40] + "...:")
        self.assertTrue(shown[after - 3].startswith("    the root 3 made black"), shown[after - 3])
        self.assertEqual(shown[after - 2:after], ["——— 3(B)", "    `——— 1(R)"])
        at = shown.index("line 9, random 200 1:")
        self.assertEqual(shown[at + 1], "random 200 1: keys from 0 to 1999")
        # The trace of its keys, then the line for the tree, in two lines of 80 columns.
        self.assertTrue(shown[-3].startswith("200 keys: print draws them"), shown[-3])
        self.assertTrue(shown[-2].startswith("    "), shown[-2])

    def test_double_dash_ends_the_options(self):
        # After "--" a word that looks like an option is the script's name,
        # a second "--" too.
        for name in ("-q", "--"):
            with self.subTest(name):
                self.script_file(b"insert 3\n", name=name)
                done = run("--", name, cwd=self.scratch, stdin=b"insert 4\n")
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout, "line 1, insert 3:\n——— 3(B)\n".encode())

    def test_colour_only_when_asked_for_through_a_pipe(self):
        plain = "line 1, insert 2 1:\n——— 2(B)\n    `——— 1(R)\n".encode()
        painted = "line 1, insert 2 1:\n——— 2(B)\n    `——— \x1b[31m1(R)\x1b[0m\n".encode()
        for args, env, expected in (([], {}, plain),
                                    (["--color=auto"], {}, plain),
                                    (["--color=never"], {}, plain),
                                    (["--color=always"], {}, painted),
                                    (["--color"], {}, painted),
                                    (["--color"], {"NO_COLOR": "1"}, painted),
                                    (["--color=always", "--color=auto"], {}, plain)):
            with self.subTest(args=args, env=env):
                self.assertEqual(run(*args, stdin=b"insert 2 1\n", env=env).stdout, expected)

    def test_quiet_prints_only_what_is_asked_for(self):
        done = run("-q", stdin=b"insert 5 3 8\nremove 4\nremove 5\nprint\n")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout, ABSENT + "——— 8(B)\n    `——— 3(R)\n".encode())

    def test_errors_name_the_line_and_set_the_status(self):
        path = self.script_file(b"insert 1\r\nisnert 2\r\ninsert 3 x\r\nprint\r\n")
        done = run("-q", path)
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

    def test_output_made_before_the_input_fails_comes_first(self):
        # A socket whose other end went away with data unread: the shell
        # reads the two lines sent, then the read fails.
        ours, theirs = socket.socketpair()
        with ours, theirs:
            theirs.sendall(b"left unread")
            ours.sendall(b"insert 2\ninsert 1\n")
            ours.close()
            with tempfile.TemporaryFile() as shown:
                child = subprocess.Popen([SHELL, "--color=never"], stdin=theirs, stdout=shown,
                                         stderr=shown)
                child.returncode, _ = wait(child.pid)
                shown.seek(0)
                self.assertEqual((child.returncode, shown.read().decode()), (2, (
                    "line 1, insert 2:\n——— 2(B)\nline 2, insert 1:\n——— 2(B)\n    `——— 1(R)\n"
                    "red-black-shell: cannot read standard input: Connection reset by peer\n")))

    def test_a_failed_write_is_reported(self):
        with open("/dev/full", "wb") as full:
            done = run(stdin=b"insert 1\n", stdout=full)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"cannot write standard output: No space left on device", done.stderr)

    def test_lines_up_to_sixteen_mib_are_read(self):
        # A line of `insert 1` padded with blanks to its length; the limit
        # counts the line's bytes without its line end, LF or CRLF.
        def line(length):
            return [b"insert 1", Repeat(b" ", length - len(b"insert 1"))]

        def drawn(number, command, picture):
            return f"line {number}, {command}:\n{picture}".encode()

        five, both = "——— 5(B)\n", "——— 5(B)\n    `——— 1(R)\n"
        first = drawn(1, "insert 5", five)
        refused = b"line 2: longer than 16 MiB; skipped\n"
        for name, text, status, stdout, stderr in (
                ("at the limit", [b"insert 5\n", *line(LINE_LIMIT), b"\nprint\n"], 0,
                 first + drawn(2, "insert 1", both) + drawn(3, "print", both), b""),
                ("at the limit, CRLF", [b"insert 5\r\n", *line(LINE_LIMIT), b"\r\nprint\r\n"], 0,
                 first + drawn(2, "insert 1", both) + drawn(3, "print", both), b""),
                ("at the limit, CRLF, last", [b"insert 5\r\n", *line(LINE_LIMIT), b"\r\n"], 0,
                 first + drawn(2, "insert 1", both), b""),
                ("past the limit, CRLF", [b"insert 5\r\n", *line(LINE_LIMIT + 1), b"\r\nprint\r\n"],
                 1, first + drawn(3, "print", five), refused),
                ("at the limit, last", [b"insert 5\n", *line(LINE_LIMIT)], 0,
                 first + drawn(2, "insert 1", both), b""),
                ("past the limit", [b"insert 5\n", *line(LINE_LIMIT + 1), b"\nprint\n"], 1,
                 first + drawn(3, "print", five), refused),
                ("past the limit, last", [b"insert 5\n", *line(LINE_LIMIT + 1)], 1, first, refused),
                ("far past the limit", [b"insert 5\n", *line(200 * MIB), b"\ninsert 1\n"], 1,
                 first + drawn(3, "insert 1", both), refused)):
            for through in ("pipe", "file"):
                with self.subTest(name, through=through):
                    if through == "pipe":
                        done, source = run(stdin=text, pipe=True), b""
                    else:
                        path = self.script_file(text)
                        done, source = run(path), path.encode() + b": "
                    self.assertEqual((done.returncode, done.stderr),
                                     (status, source + stderr if stderr else b""))
                    self.assertEqual(done.stdout, stdout)
                    # What is past the limit is not kept.
                    self.assertLess(done.max_rss_kib, 160 * 1024, "KiB at most")

    def test_too_many_keys_on_a_ten_megabyte_line(self):
        done = run("-q", stdin=[b"insert", Repeat(b" 7", 5 * MIB), b"\nprint\n"])
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr,
                         b"line 1: insert names more than 1,000,000 keys; one command may name at most 1,000,000\n")
        self.assertEqual(done.stdout, b"")
        self.assertLess(done.max_rss_kib, 160 * 1024, "KiB at most")

    def test_output_goes_out_in_blocks_as_it_is_made(self):
        # Ten pictures of 18 MB each: written as they come, they take no more
        # memory than one does.
        script = b"random 200000 7\n"
        one = run("-q", stdin=script + b"print\n", stdout=subprocess.DEVNULL)
        ten = run("-q", stdin=script + b"print\n" * 10, stdout=subprocess.DEVNULL)
        self.assertEqual((one.returncode, ten.returncode), (0, 0))
        self.assertGreater(one.max_rss_kib, own_peak_kib(), "a figure of the shell's own")
        self.assertLess(ten.max_rss_kib - one.max_rss_kib, 8 * 1024, "KiB more at most")

    def instructions(self, script):
        """The instructions the shell executes to run a script, as callgrind
        counts them: the same from run to run, on a busy machine too."""
        done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                               SHELL, script], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=300, check=True)
        return int(re.search(rb"Collected : ([0-9]+)", done.stderr).group(1))

    @unittest.skipIf(shutil.which("valgrind") is None, "valgrind counts the instructions")
    @unittest.skipIf(SANITIZED, "valgrind cannot run a shell built with the sanitizers")
    def test_a_long_script_costs_in_proportion_to_its_lines(self):
        # One-key insertions, each followed by the line that stands for the
        # picture. That line must not walk the tree, or the script costs the
        # square of its length: its second half three times its first.
        keys = random.Random(3)
        lines = [b"insert %d\n" % keys.randrange(10**6) for _ in range(20_000)]
        start, half, whole = (self.instructions(self.script_file(b"".join(lines[:count])))
                              for count in (0, 10_000, 20_000))
        first, second = half - start, whole - half
        self.assertLess(second, 1.5 * first, (first, second))

    def test_random_bytes_nul_bytes_and_invalid_utf8(self):
        noise = random.Random(5)
        for round in range(3):
            with self.subTest(round=round):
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

    def test_tree_both_stands_the_pictures_side_by_side_where_columns_allow(self):
        # The two pictures of 1 2 3 6 7 5 4 take 46 columns side by side.
        script = b"insert 1 2 3 6 7 5 4\ntree both\nprint\n"

        def printed(script, env=None):
            """What print shows, after the tree line's own lines."""
            said = run("-q", stdin=script.split(b"\n")[1] + b"\n", env=env).stdout
            shown = run("-q", stdin=script, env=env).stdout
            self.assertTrue(shown.startswith(said))
            return shown[len(said):]

        alone = {which: printed(script.replace(b"both", which)) for which in (b"variant", b"textbook")}
        stacked = b"variant\n" + alone[b"variant"] + b"\ntextbook\n" + alone[b"textbook"]
        # COLUMNS other than a whole number above 0 counts for nothing: 80.
        for columns, side_by_side in (("200", True), ("46", True), ("45", False), (None, True),
                                      ("wide", True), ("0", True), ("30", False), ("40x", True),
                                      ("40 ", True), ("", True)):
            with self.subTest(columns=columns):
                env = {} if columns is None else {"COLUMNS": columns}
                shown = printed(script, env)
                if side_by_side:
                    self.assertEqual(shown.split(b"\n")[0], b"variant" + b" " * 18 + b"textbook")
                    # The right half of each line is the textbook's picture.
                    right = [line[25:] for line in shown.decode().split("\n")[1:-1]]
                    self.assertEqual("\n".join(right) + "\n", alone[b"textbook"].decode())
                else:
                    self.assertEqual(shown, stacked)

    def test_the_textbook_tree_through_a_pipe(self):
        # The demonstration's first removal: the textbook makes up for the
        # black 12 took away, and every path meets two black nodes.
        done = run("-q", stdin=b"tree textbook\ninsert 41 38 31 12 19 8\nremove 12\nprint\n"
                               b"remove 12\ncheck\n")
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        said = run("-q", stdin=b"tree textbook\n").stdout  # the tree line's own lines
        self.assertTrue(done.stdout.startswith(said))
        self.assertEqual(done.stdout[len(said):].decode().split("\n"), [
            "    .——— 41(B)", "——— 38(B)", "   |    .——— 31(B)", "    `——— 19(R)",
            "        `——— 8(B)", ABSENT.decode().strip(),
            "root is black: yes", "no red node has a red child: yes",
            "every path down meets as many black nodes: yes, 2",
            "size 5, height 2, mean depth 1.20", ""])

    def test_quiet_stays_the_variants_bytes_across_tree_lines(self):
        script = b"insert 41 38 31 12 19 8\nremove 12\nremove 7\nprint\ninsert 32\nprint\n"
        switches = b"tree textbook\ntree both\ntree variant\n"
        plain = run("-q", stdin=script)
        said = run("-q", stdin=switches).stdout  # the tree lines' own lines
        switched = run("-q", stdin=switches + script)
        self.assertEqual((plain.returncode, switched.returncode), (0, 0))
        self.assertEqual(switched.stdout, said + plain.stdout)
        self.assertTrue(plain.stdout.startswith(ABSENT + "        .——— 41(B)\n".encode()))

    def test_both_trees_say_where_they_part_and_a_bad_tree_line_is_named(self):
        done = run(stdin=b"tree both\ninsert 1 2 3 6 7 5 4\ntree sideways\n",
                   env={"COLUMNS": "100"})
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b'line 3: tree takes variant, textbook or both, found '
                                      b'"sideways"\n')
        shown = done.stdout.decode().split("\n")
        # The caption, then where the trees first differ in lines of 100
        # columns at most, then the pictures.
        at = shown.index("line 2, insert 1 2 3 6 7 5 4:")
        self.assertTrue(shown[at + 1].startswith("first difference, at insert 4: "), shown[at + 1])
        pictures = next(i for i in range(at + 2, len(shown)) if not shown[i].startswith("    "))
        self.assertGreater(pictures, at + 2)
        self.assertTrue(all(len(line) <= 100 for line in shown[at + 1:pictures]), shown[at + 1:pictures])
        self.assertTrue(shown[pictures].startswith("variant "), shown[pictures])

    def test_a_quiz_through_a_pipe_takes_the_lines_that_follow_as_answers(self):
        script = b"insert 2 1 3\npredict on\nremove 1\nleaf\n2   # by number\nyes\nprint\n"
        done = run("-q", stdin=script)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        menu = ("  1 yes: it recolours or rotates\n  2 no: it changes nothing\n"
                "answer 1 to 2, or yes, no\n")
        self.assertEqual(done.stdout.decode(), (
            "predict on: an insert or remove of one key asks before each step what comes next\n"
            "remove 1\n"
            # Each question comes after the tree as it stands, its node marked.
            "    .——— 3(R)\n——— 2(B)\n    `——— 1(R) <- here\n"
            "remove 1: how is it taken out?\n"
            "  1 a leaf: cut off its parent\n"
            "  2 only a left child: the left child takes its place\n"
            "  3 a right child: its successor takes its place\n"
            "  4 no node holds 1\n"
            "answer 1 to 4, or leaf, left, successor, absent\n"
            "answer: leaf\nright\n"
            "  the leaf 1 is cut off its parent 2\n"
            "    .——— 3(R)\n——— 2(B) <- here\n"
            "pass 1 of 2 from 2: does it change anything?\n" + menu +
            "answer: 2\nright\n"
            "  pass 1 of 2 from 2: changes nothing\n"
            "    .——— 3(R)\n——— 2(B) <- here\n"
            "pass 2 of 2 from 2: does it change anything?\n" + menu +
            "answer: yes\nwrong: 2 is the root, and it is black, so the pass changes nothing\n"
            "  pass 2 of 2 from 2: changes nothing\n"
            "score: 2 of 3 right\n"
            "    .——— 3(R)\n——— 2(B)\n"))

    def test_quizzes_on_either_tree_and_both_score_right_wrong_and_mixed(self):
        # (tree, the keys, the command, the right answers for each tree)
        cases = (
            (b"variant", b"1 2 3 6 7 5", b"insert 4",
             [[b"yes", b"inner", b"outer", b"ends", b"yes", b"inner", b"ends", b"no"]]),
            (b"textbook", b"1 2 3 4 5 6", b"remove 1", [[b"right", b"red", b"black", b"absorbed"]]),
            (b"both", b"9 12 15 28 10", b"remove 12",
             [[b"successor", b"15", b"no"], [b"successor", b"15", b"absorbed"]]),
        )
        # A wrong answer: another key, or another entry of the menu (the
        # first entries of the menus are yes, uncle, leaf, right and red).
        def wrong(answer):
            if answer.isdigit():
                return b"999"
            return b"2" if answer in (b"yes", b"uncle", b"leaf", b"right", b"red") else b"1"

        for tree, keys, command, answers in cases:
            for mode in ("right", "wrong", "mixed"):
                with self.subTest(tree=tree, mode=mode):
                    given, expected = [], []
                    for tree_answers in answers:
                        right = 0
                        for answer in tree_answers:
                            keep = mode == "right" or (mode == "mixed" and len(given) % 2 == 0)
                            given.append(answer if keep else wrong(answer))
                            right += keep
                        expected.append(f"{right} of {len(tree_answers)} right")
                    script = (b"tree " + tree + b"\ninsert " + keys + b"\npredict on\n" + command +
                              b"\n" + b"\n".join(given) + b"\ncheck\n")
                    done = run("-q", stdin=script)
                    self.assertEqual((done.returncode, done.stderr), (0, b""))
                    shown = done.stdout.decode().split("\n")
                    names = [" on the variant", " on the textbook tree"] if tree == b"both" else [""]
                    scores = [line for line in shown if line.startswith("score")]
                    self.assertEqual(scores, [f"score{name}: {score}"
                                              for name, score in zip(names, expected)])
                    verdicts = [line for line in shown if line.startswith(("right", "wrong"))]
                    self.assertEqual(len(verdicts), len(given))
                    # check runs once the quiz is over.
                    self.assertGreater(shown.index("root is black: yes"), shown.index(scores[-1]))

    def test_an_unreadable_answer_is_an_error_of_its_line(self):
        done = run("-q", stdin=b"insert 2 1 3\npredict on\ninsert 4\nmaybe\nyes\nstop\n")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"line 4: expected 1 to 2, or yes, no, or stop; "
                                      b'found "maybe"\n')
        self.assertIn(b"\nanswer: yes\nright\n", done.stdout)
        self.assertTrue(done.stdout.endswith(b"score: 1 of 1 right; 3 questions not answered\n"))

    def test_the_input_ending_breaks_off_a_quiz_or_a_try(self):
        quiz = run("-q", stdin=b"insert 2 1 3\npredict on\nremove 9\nabsent")
        self.assertEqual((quiz.returncode, quiz.stderr), (0, b""))
        self.assertTrue(quiz.stdout.decode().endswith(
            "answer: absent\nright\nNode does not exist in the tree\n"
            "  no node holds 9; the search path's passes still run\n"
            "    .——— 3(R) <- here\n——— 2(B)\n    `——— 1(R)\n"
            "pass 1 of 2 from 3: does it change anything?\n"
            "  1 yes: it recolours or rotates\n  2 no: it changes nothing\n"
            "answer 1 to 2, or yes, no\n"
            # The quiz's own lines fitted to 80 columns, as the shell's are.
            "the input ended: the quiz stops; the rest of the steps, and the score of what\n"
            "    was answered\n"
            "  pass 1 of 2 from 3: changes nothing\n  pass 2 of 2 from 2: changes nothing\n"
            "score: 1 of 1 right; 2 questions not answered\n"), quiz.stdout)
        attempt = run("-q", stdin=b"insert 5 3\ntry insert 4\nrotate left 3\n")
        self.assertEqual((attempt.returncode, attempt.stderr), (0, b""))
        self.assertTrue(attempt.stdout.endswith(
            b"the input ended: try insert 4 is given up; the tree is as it was before it\n"))

    def test_a_try_through_a_pipe(self):
        script = (b"insert 5 3\ntry insert 4\nrotate right 5\nback\ninsert 7\nrotate left 3\n"
                  b"colour 4 black\ncolour 5 red\nrotate right 5\ndone\nundo\n")
        done = run(stdin=script)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(), (
            "line 5: during try insert 4 the tree is yours to repair: rotate left K, rotate "
            "right K, colour K red|black, back, done or done keep; print, check, report K and "
            'help show it, quit gives the try up; found "insert"\n'))
        shown = done.stdout.decode()
        # Each move is told under its line, and the learner's tree drawn after it.
        for told in ("line 3, rotate right 5:\nrotated right at 5: 3 rises into its place\n",
                     "line 4, back:\ntook back: rotate right at 5\n",
                     "line 7, colour 4 black:\n4 made black\n",
                     "line 10, done:\nright: the same shape and colours as the variant's tree\n"
                     "your 4 moves follow the variant's repair, move for move\n"
                     "going on from the variant's tree\n"
                     "    .——— 5(R)\n——— 4(B)\n    `——— 3(R)\n",
                     "line 11, undo:\nundone; 1 more can be undone\n——— 5(B)\n    `——— 3(R)\n"):
            self.assertIn(told, shown)

    def test_i_then_a_pipe_goes_on_from_where_the_file_left_off(self):
        # An exercise cut after its quizzed command, as its comment says to
        # hand it out, then its answers through a pipe: as the exercise
        # run whole shows it.
        with open(os.path.join(EXAMPLES, "predict-repeated-pass.txt"), "rb") as example:
            whole = example.read()
        cut = whole.index(b"\ninsert 4\n") + len(b"\ninsert 4\n")
        handout = self.script_file(whole[:cut], name="handout.txt")
        done = run("-i", handout, stdin=whole[cut:], pipe=True)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(done.stdout, run(self.script_file(whole)).stdout)
        self.assertIn(b"score: 8 of 8 right\n", done.stdout)
        # FILE's errors are headed with its name, the pipe's with nothing, and
        # numbered each from its own first line; either sets the status 1.
        # The pipe's end breaks off the quiz it leaves waiting.
        handout = self.script_file(b"insert 2 1 3\nisnert 4\npredict on\nremove 1\n",
                                   name="errors.txt")
        done = run("-q", "-i", handout, stdin=b"leaf\nmaybe\n", pipe=True)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode().splitlines(), [
            handout + ': line 2: unknown command "isnert"; did you mean "insert"?',
            'line 2: expected 1 to 2, or yes, no, or stop; found "maybe"'])
        self.assertIn(b"answer: leaf\nright\n", done.stdout)
        self.assertIn(b"the input ended: the quiz stops;", done.stdout)
        # quit in FILE leaves: standard input is not read.
        done = run("-i", self.script_file(b"insert 1\nquit\n", name="quits.txt"),
                   stdin=b"insert 2\n")
        self.assertEqual((done.returncode, done.stdout), (0, "line 1, insert 1:\n——— 1(B)\n".encode()))

    def test_the_shells_own_lines_fit_columns_and_quiet_pictures_stay_the_librarys(self):
        script = b"insert 1 2 3 6 7 5\nsteps on\ninsert 4\ncheck\n"
        for columns in ("30", "60", None):
            with self.subTest(columns=columns):
                done = run("-q", stdin=script, env={} if columns is None else {"COLUMNS": columns})
                width = int(columns or 80)
                lines = done.stdout.decode().split("\n")
                self.assertTrue(all(len(line) <= width for line in lines), lines)
                self.assertTrue(any(len(line) > width - 10 for line in lines), lines)
                words = b" ".join(run("-q", stdin=script, env={"COLUMNS": "1000"}).stdout.split())
                self.assertEqual(b" ".join(done.stdout.split()), words)
        # Quiet scripts of insert, remove and print print the library's bytes
        # in any width: its pictures are never broken.
        path = b"".join(f"insert {x} {x + 1}\nremove {x}\n".encode() for x in range(1, 30, 2))
        narrow = run("-q", stdin=path + b"remove 100\nprint\n", env={"COLUMNS": "10"})
        wide = run("-q", stdin=path + b"remove 100\nprint\n", env={"COLUMNS": "1000"})
        self.assertEqual(narrow.stdout, wide.stdout)
        self.assertTrue(narrow.stdout.startswith(ABSENT))
        self.assertGreater(max(len(line) for line in narrow.stdout.split(b"\n")), 50)

    def test_the_exercises_are_answered_right(self):
        exercises = [name for name in sorted(os.listdir(EXAMPLES))
                     if name.startswith(("predict-", "try-"))]
        self.assertGreaterEqual(len(exercises), 3)
        for name in exercises:
            with self.subTest(name):
                done = run(os.path.join(EXAMPLES, name))
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                shown = done.stdout.decode().split("\n")
                if name.startswith("predict-"):
                    scores = [line for line in shown if line.startswith("score")]
                    self.assertTrue(scores)
                    for score in scores:
                        self.assertRegex(score, r"^score: (\d+) of \1 right$")
                else:
                    verdicts = [line for line in shown if line.startswith(("right", "not "))]
                    self.assertTrue(verdicts)
                    for verdict in verdicts:
                        self.assertRegex(verdict, r"^right: the same shape and colours as ")
                self.assertNotIn("wrong", done.stdout.decode())

    def test_the_2_3_4_tree_through_a_pipe(self):
        # The plain form alone, away from a terminal, whatever COLUMNS says;
        # each change drawn in the view chosen, headed with its line.
        done = run(stdin=b"tree textbook\ninsert 10 20 30 40 50 60 70 80 5 15 25\nprint 234\n"
                         b"view 234\nremove 5\nview sideways\n", env={"COLUMNS": "200"})
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b'line 6: view takes rb, 234 or both, found "sideways"\n')
        shown = done.stdout.decode().split("\n")
        at = shown.index("line 3, print 234:")
        self.assertEqual(shown[at + 1:at + 3], ["[20 40 60]", "[5 10 15]  [25 30]  [50]  [70 80]"])
        self.assertEqual(shown[-4:], ["line 5, remove 5:", "[20 40 60]",
                                      "[10 15]  [25 30]  [50]  [70 80]", ""])
        quiet = run("-q", stdin=b"view both\ninsert 1 2 3\nprint 234\n")
        # The view line's own line in two of 80 columns.
        self.assertEqual(quiet.stdout, b"view both: a change draws the tree sideways, then the "
                                       b"2-3-4 tree it stands for,\n    and with steps on each "
                                       b"step says what it is in 2-3-4 terms\n[1 2 3]\n")

    def test_view_rb_leaves_every_example_byte_for_byte(self):
        # Quiet, each example prints what it printed before views were
        # chosen: the view line's own line, then the same bytes.
        said = b"view rb: a change draws the tree sideways\n"
        for name in sorted(os.listdir(EXAMPLES)):
            with self.subTest(name):
                with open(os.path.join(EXAMPLES, name), "rb") as example:
                    script = example.read()
                plain = run("-q", stdin=script)
                viewed = run("-q", stdin=b"view rb\n" + script)
                self.assertEqual((viewed.returncode, viewed.stderr), (plain.returncode, plain.stderr))
                self.assertEqual(viewed.stdout, said + plain.stdout)

    def test_the_examples_run_cleanly(self):
        names = sorted(os.listdir(EXAMPLES))
        self.assertGreaterEqual(len(names), 3)
        for name in names:
            with self.subTest(name):
                done = run(os.path.join(EXAMPLES, name))
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertIn(b"root is black", done.stdout)


# One attempt at an exercise, missed: the quiz stops at once.
ATTEMPT = "exercise predict insert uncle seed {}\nstop\n"
HEADING = "red-black-shell exercise record, version 1\n"


def attempts(seeds):
    return "".join(ATTEMPT.format(seed) for seed in seeds).encode()


class Record(unittest.TestCase):
    """The record of exercises in its file, as shells share it: kept whole
    across runs, by two shells at once, and set aside when it cannot be read."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.state = folder.name
        self.folder = os.path.join(self.state, "red-black-shell")
        self.record = os.path.join(self.folder, "record")

    def shell(self, stdin, *args):
        return run("-q", *args, stdin=stdin, env={"XDG_STATE_HOME": self.state})

    def uncle_attempts(self):
        with open(self.record) as kept:
            text = kept.read()
        self.assertTrue(text.startswith(HEADING), text)
        lines = [line.split() for line in text.splitlines()[1:]]
        return sum(int(line[3]) for line in lines if line[:3] == ["variant", "insert", "uncle"])

    def test_the_record_survives_a_restart_and_is_the_users_alone(self):
        for runs in (1, 2):
            done = self.shell(attempts([runs]))
            self.assertEqual((done.returncode, done.stderr), (0, b""))
            self.assertIn(b"exercise missed: uncle", done.stdout)
            self.assertEqual(self.uncle_attempts(), runs)
        self.assertEqual(os.stat(self.record).st_mode & 0o777, 0o600)
        self.assertEqual(os.stat(self.folder).st_mode & 0o777, 0o700)
        shown = self.shell(b"progress\n").stdout.decode()
        self.assertRegex(shown, r"variant +insert +uncle +2 +0 +0\n")
        self.assertEqual(sorted(os.listdir(self.folder)), ["record", "record.lock"])

    def test_home_holds_it_when_xdg_state_home_is_not_set_or_not_absolute(self):
        for xdg in (None, "relative/place"):
            with self.subTest(xdg=xdg), tempfile.TemporaryDirectory() as home:
                env = {"HOME": home, "XDG_STATE_HOME": xdg} if xdg else {"HOME": home}
                environment = {key: value for key, value in os.environ.items() if key != "XDG_STATE_HOME"}
                environment.update(env)
                done = subprocess.run([SHELL, "-q"], input=attempts([1]), env=environment,
                                      capture_output=True, timeout=60)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                kept = os.path.join(home, ".local", "state", "red-black-shell", "record")
                with open(kept) as record:
                    self.assertIn("variant insert uncle 1 0 0\n", record.read())

    def test_no_record_reads_none_and_writes_none(self):
        done = self.shell(attempts([1]), "--no-record")
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertIn(b"exercise missed: uncle", done.stdout)
        self.assertFalse(os.path.exists(self.folder))
        os.makedirs(self.folder)
        with open(self.record, "w") as damaged:
            damaged.write("not a record\n")
        done = self.shell(attempts([1]) + b"progress\n", "--no-record")
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertRegex(done.stdout.decode(), r"variant +insert +uncle +1 +0 +0\n")
        self.assertEqual(sorted(os.listdir(self.folder)), ["record"])
        with open(self.record) as left:
            self.assertEqual(left.read(), "not a record\n")

    def test_a_record_that_cannot_be_read_is_set_aside_never_overwritten(self):
        table = [
            ("damaged", b"half a record\x00\xff", "record.damaged"),
            ("damaged", (HEADING + "variant insert uncle 3 2").encode(), "record.damaged.2"),
            ("newer", b"red-black-shell exercise record, version 9\nwhat it holds\n", "record.newer"),
        ]
        for kind, text, aside in table:
            with self.subTest(aside):
                os.makedirs(self.folder, exist_ok=True)
                with open(self.record, "wb") as record:
                    record.write(text)
                done = self.shell(b"progress\n" + attempts([1]))
                said = done.stderr.decode()
                self.assertEqual(done.returncode, 0)
                self.assertEqual(said.count("\n"), 1, said)
                self.assertIn(f"the record {self.record} is", said)
                self.assertIn(f"it is set aside as {os.path.join(self.folder, aside)}", said)
                self.assertIn("this shell starts an empty record", said)
                self.assertIn("newer version" if kind == "newer" else "damaged", said)
                with open(os.path.join(self.folder, aside), "rb") as kept:
                    self.assertEqual(kept.read(), text)
                self.assertRegex(done.stdout.decode(), r"variant +insert +uncle +0 +0 +0\n")
                self.assertEqual(self.uncle_attempts(), 1)
                self.assertTrue(os.path.exists(os.path.join(self.folder, "record.damaged")))

    def test_a_record_damaged_while_a_shell_runs_is_set_aside_when_it_writes(self):
        shell = subprocess.Popen([SHELL, "-q"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, env={**os.environ, "XDG_STATE_HOME": self.state})
        shell.stdin.write(attempts([1]))
        shell.stdin.flush()
        self.wait_for_attempts(1)
        with open(self.record, "w") as record:
            record.write("scribbled over\n")
        shell.stdin.write(attempts([2]))
        shell.stdin.close()
        with shell.stderr:
            said = shell.stderr.read().decode()
        self.assertEqual(shell.wait(timeout=60), 0)
        self.assertIn("is damaged", said)
        self.assertIn("record.damaged", said)
        self.assertEqual(self.uncle_attempts(), 1)

    def test_an_unwritable_place_is_told_once_and_the_run_goes_on(self):
        with open(os.path.join(self.state, "red-black-shell"), "w") as blocking:
            blocking.write("a file where the folder would go\n")
        done = self.shell(attempts([1, 2, 3]) + b"progress\n")
        said = done.stderr.decode()
        self.assertEqual(done.returncode, 0)
        self.assertEqual(said.count("\n"), 1, said)
        self.assertIn("this shell's attempts are kept in memory", said)
        self.assertRegex(done.stdout.decode(), r"variant +insert +uncle +3 +0 +0\n")

    def wait_for_attempts(self, count, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.uncle_attempts() == count:
                    return
            except (FileNotFoundError, AssertionError):
                pass
            time.sleep(0.01)
        self.fail(f"the record never reached {count} attempts")

    def test_two_shells_at_once_lose_neither_ones_attempts(self):
        env = {**os.environ, "XDG_STATE_HOME": self.state}
        shells = [subprocess.Popen([SHELL, "-q"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, env=env) for _ in range(2)]
        # Turn by turn, each shell's attempt kept before the other's: each
        # writes over a record the other has changed since it read it.
        for turn in range(10):
            shell = shells[turn % 2]
            shell.stdin.write(attempts([turn]))
            shell.stdin.flush()
            self.wait_for_attempts(turn + 1)
        # Then both at once, as fast as they go.
        for shell in shells:
            shell.stdin.write(attempts(range(100, 150)))
            shell.stdin.close()
        for shell in shells:
            self.assertEqual(shell.wait(timeout=120), 0)
            with shell.stderr:
                self.assertEqual(shell.stderr.read(), b"")
        self.assertEqual(self.uncle_attempts(), 110)
        self.assertNotIn("record.new", os.listdir(self.folder))


if __name__ == "__main__":
    unittest.main(verbosity=2)
