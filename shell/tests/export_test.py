"""red-black-shell's export, as a person meets it: the files it writes, read
back and compared with the trees the library made, and the files it must
not write.

    RED_BLACK_SHELL=PATH export_test.py [Files|Drawings|Dot|Tikz]

Files: a file written whole or not at all, and the places it cannot go.
Drawings: SVG read back with Python's XML parser, and text, against the
trees print draws. Dot: the DOT files laid out by Graphviz (graphviz).
Tikz: the LaTeX documents compiled by pdflatex (texlive-latex-base,
texlive-latex-extra for the standalone class, texlive-pictures for TikZ).
A test whose program or package is missing is skipped, naming the
package; when every test that ran was skipped, the exit status is 77,
which CTest shows as a skipped test.
"""

import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from script_support import SHELL, main, require_shell

SVG = "{http://www.w3.org/2000/svg}"
NOBODY = 65534


def setUpModule():
    require_shell()


# Columns enough for every line of the shell's whole, as the records export
# draws from keep them.
WHOLE = {**os.environ, "COLUMNS": "1000000"}


def run(lines, cwd, *options, preexec=None):
    """Runs the lines as a script through a pipe, in `cwd`."""
    done = subprocess.run([SHELL, "-q", *options], input="\n".join(lines).encode() + b"\n",
                          capture_output=True, cwd=cwd, timeout=120, preexec_fn=preexec, env=WHOLE)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


# --- Trees read back ------------------------------------------------------
#
# A tree is a dict from each key to (colour, parent key or None, side):
# the tests use distinct keys, so a key names one node.

def tree_of_picture(picture):
    """The tree print's sideways picture draws: one node a line, right
    subtrees above, each line's depth told by where its own segment starts
    (four columns a level), its side by the segment's first character."""
    rows = []
    for line in picture.splitlines():
        match = re.fullmatch(r"((?:    |   \|)*)([.`]?)\u2014\u2014\u2014 (-?\d+)\((R|B)\)", line)
        assert match, f"not a picture line: {line!r}"
        side = {".": "right", "`": "left", "": "root"}[match.group(2)]
        rows.append((len(match.group(1)) // 4, int(match.group(3)),
                     "red" if match.group(4) == "R" else "black", side))
    rows.reverse()  # key order
    tree = {}
    for i, (depth, key, color, side) in enumerate(rows):
        parent = None
        if side == "left":  # its parent is the first shallower node after it
            parent = next(r[1] for r in rows[i + 1:] if r[0] < depth)
        elif side == "right":  # or before it
            parent = next(r[1] for r in reversed(rows[:i]) if r[0] < depth)
        tree[key] = (color, parent, side)
    return tree


def tree_of_group(group):
    """The tree an SVG group draws, read from its nodes' data attributes."""
    tree = {}
    for node in group.iter(SVG + "g"):
        if node.get("class") != "node":
            continue
        parent = node.get("data-parent")
        tree[int(node.get("data-key"))] = (node.get("data-color"),
                                           int(parent) if parent else None, node.get("data-side"))
    return tree


def leaves_of_group(group):
    return sorted((int(leaf.get("data-parent")), leaf.get("data-side"))
                  for leaf in group.iter(SVG + "rect") if leaf.get("class") == "nil")


def absent_children(tree):
    """Each (key, side) of an absent child, as the empty leaves stand."""
    children = {(parent, side) for _, parent, side in tree.values() if parent is not None}
    return sorted((key, side) for key in tree for side in ("left", "right")
                  if (key, side) not in children)


def pictures_of_text_steps(text):
    """The steps of a text export: (heading, line, picture) for each."""
    steps, heading = [], None
    for block in text.split("\n\n"):
        if not block:
            continue
        lines = block.split("\n")
        if not lines[0].startswith(" "):
            heading = lines.pop(0)
        steps.append((heading, lines[0], "\n".join(lines[1:]) + "\n"))
    return steps


# A line of the 2-3-4 tree's plain form: each node's keys in brackets (a
# red node under a red node marked *), two spaces apart.
PLAIN_234 = re.compile(r"\[[^\]]*\]\*?(  \[[^\]]*\]\*?)*")


def plain_234_lines(text):
    """The plain form's lines: the first run of them in the text (the
    drawing, where one follows, comes after an empty line)."""
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if PLAIN_234.fullmatch(line))
    end = next((i for i in range(start, len(lines)) if not PLAIN_234.fullmatch(lines[i])), len(lines))
    return lines[start:end]


def box_keys(label):
    """The keys of a plain form's node: "[3 4 6]*" -> [3, 4, 6]."""
    return [int(key) for key in label.strip("[]*").split()]


# Trees whose 2-3-4 trees export draws below them: one that keeps the rules,
# and on both trees one whose variant breaks them (a red node under a red
# node, a node of its own, and leaves on two levels).
FOUR_CASES = [
    ("textbook", ["insert 10 20 30 40 50 60 70 80 5 15 25"]),
    ("both", ["insert 1 2 3 6 7 5 4 -9"]),
]


def random_script(seed, keys=14):
    """Insertions of distinct keys, then removals of some, as lines."""
    chance = random.Random(seed)
    inserted = chance.sample(range(-40, 200), keys)
    removed = chance.sample(inserted, keys // 3)
    return [f"insert {' '.join(map(str, inserted))}", *[f"remove {key}" for key in removed]]


class Scratch(unittest.TestCase):
    """Each test in a scratch folder of its own."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="export-test-")
        os.chmod(self.folder, 0o755)
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def read(self, name, mode="r"):
        with open(self.path(name), mode) as file:
            return file.read()

    def export(self, lines, *words):
        """Runs the lines, then each export named, which must succeed; a
        file already there from before is written over."""
        status, out, err = run([*lines, *[word + " --force" for word in words]], self.folder)
        self.assertEqual((status, err), (0, ""), out)
        return out


class Files(Scratch):
    """A file written whole or not at all; a place it cannot go is named,
    leaves nothing behind, and the session goes on."""

    def listing(self, folder=None):
        return sorted(os.listdir(folder or self.folder))

    def refused(self, words, expected, preexec=None, keys="5 3 8"):
        """`export WORDS` fails with `expected` in its one message, leaves
        the folder as it was, and the lines after it still run."""
        before = self.listing()
        status, out, err = run([f"insert {keys}", f"export {words}", "insert 9", "print"],
                               self.folder, preexec=preexec)
        self.assertEqual(status, 1)
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn("line 2: export: ", err)
        self.assertIn(expected, err)
        self.assertEqual(self.listing(), before)
        self.assertIn("9(R)", out)  # the session went on
        return err

    def test_an_existing_file_is_kept_unless_forced_and_keeps_its_permissions(self):
        with open(self.path("tree.txt"), "w") as file:
            file.write("mine\n")
        os.chmod(self.path("tree.txt"), 0o640)
        err = self.refused("text tree.txt", '"tree.txt" exists and is left as it is; add --force')
        self.assertNotIn("nothing written", err)
        self.assertEqual(self.read("tree.txt"), "mine\n")
        self.export(["insert 5 3 8"], "export text tree.txt")
        self.assertEqual(self.read("tree.txt"), "    .\u2014\u2014\u2014 8(R)\n\u2014\u2014\u2014 5(B)\n"
                                                "    `\u2014\u2014\u2014 3(R)\n")
        self.assertEqual(os.stat(self.path("tree.txt")).st_mode & 0o777, 0o640)
        self.assertEqual(self.listing(), ["tree.txt"])

    def test_a_new_file_takes_the_permissions_the_umask_leaves(self):
        status, _, err = run(["insert 1", "export svg new.svg"], self.folder,
                             preexec=lambda: os.umask(0o027))
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(os.stat(self.path("new.svg")).st_mode & 0o777, 0o640)

    def test_through_a_symbolic_link_the_file_it_names_is_written(self):
        os.mkdir(self.path("real"))
        with open(self.path("real", "tree.dot"), "w") as file:
            file.write("old")
        os.symlink(os.path.join("real", "tree.dot"), self.path("link.dot"))
        self.refused("dot link.dot", '"link.dot" exists')
        self.export(["insert 2"], "export dot link.dot")
        self.assertTrue(os.path.islink(self.path("link.dot")))
        self.assertIn('label="2"', self.read(os.path.join("real", "tree.dot")))
        self.assertEqual(self.listing(self.path("real")), ["tree.dot"])

    def test_places_a_file_cannot_go(self):
        os.mkdir(self.path("folder"))
        long_name = "t" * 300 + ".svg"
        cases = [
            ("svg folder", '"folder": it is a directory; nothing written'),
            ("svg folder/", '"folder/": it names a folder, not a file'),
            ("svg missing/tree.svg", '"missing/tree.svg": No such file or directory'),
            (f"svg {long_name}", ": File name too long; nothing written"),
            ("svg /dev/null --force", '"/dev/null": it is not a regular file'),
        ]
        for words, expected in cases:
            with self.subTest(words):
                self.refused(words, expected)

    def test_an_unwritable_folder(self):
        os.mkdir(self.path("locked"), 0o555)
        # Root writes anywhere: the shell then runs as nobody.
        as_nobody = (lambda: (os.setgid(NOBODY), os.setuid(NOBODY))) if os.getuid() == 0 else None
        self.refused("svg locked/tree.svg", '"locked/tree.svg": Permission denied; nothing written',
                     preexec=as_nobody)
        self.assertEqual(self.listing(self.path("locked")), [])

    def test_a_file_the_disk_has_no_room_for(self):
        # A limit on the size of a file a process may write fails its write
        # as a full disk does, with the signal it would send ignored.
        def small_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        self.refused("svg big.svg", '"big.svg": File too large; nothing written',
                     preexec=small_files, keys="10..40")

    def test_a_full_file_system(self):
        full = self.path("full")
        os.mkdir(full)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", full],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a small file system here (mount needs root)")
        self.addCleanup(subprocess.run, ["umount", full])
        # A tree whose SVG takes more than the 16 KiB the file system holds.
        lines = ["insert 1..60"]
        status, _, err = run([*lines, "export svg full/tree.svg", "print"], self.folder)
        self.assertEqual(status, 1)
        self.assertIn('"full/tree.svg": No space left on device; nothing written', err)
        self.assertEqual(os.listdir(full), [])

    def test_any_bytes_in_a_name(self):
        name = "tr\xe9e\x01.txt".encode("latin-1")
        status, out, err = run_bytes([b"insert 4", b"export text " + name], self.folder)
        self.assertEqual((status, err), (0, b""))
        self.assertIn(b'"tr\\xe9e\\x01.txt"', out)
        self.assertEqual(os.listdir(self.folder.encode()), [name])

    def test_bad_words_change_nothing(self):
        cases = [
            ("export", "export needs a format, text, svg, dot or tikz"),
            ("export png t.png", 'export takes text, svg, dot or tikz, found "png"'),
            ("export svg", "export svg needs a file to write, such as export svg tree.svg"),
            ("export svg t.svg nil nil", 'export takes "nil" once, found it twice'),
            ("export svg t.svg all", 'export takes nil, steps and --force after the file, '
                                     'found "all"'),
            ("export text t.txt nil", "export text writes the picture print draws, which has no "
                                      "empty leaves"),
            ("export svg t.svg steps", "export steps: no command has changed the trees yet"),
        ]
        for line, expected in cases:
            with self.subTest(line):
                status, _, err = run([line], self.folder)
                self.assertEqual(status, 1)
                self.assertIn(expected, err)
                self.assertEqual(self.listing(), [])

    def test_an_empty_tree_is_not_drawn(self):
        status, _, err = run(["export svg t.svg", "tree both", "export svg t.svg"], self.folder)
        self.assertEqual(status, 1)
        self.assertIn("line 1: export: the tree is empty; nothing to draw", err)
        self.assertIn("line 3: export: both trees are empty; nothing to draw", err)


def run_bytes(lines, cwd):
    done = subprocess.run([SHELL, "-q"], input=b"\n".join(lines) + b"\n", capture_output=True,
                          cwd=cwd, timeout=60)
    return done.returncode, done.stdout, done.stderr


class Drawings(Scratch):
    """SVG and text read back against the trees print draws."""

    def printed(self, lines, shown="variant"):
        """The tree print draws after the lines, read back."""
        _, out, _ = run([f"tree {shown}", *lines, "print"], self.folder)
        return tree_of_picture(out.split("\n", 1)[1] if shown != "both" else out)

    def test_svg_holds_the_library_s_tree_with_or_without_its_empty_leaves(self):
        for seed in range(8):
            lines = random_script(seed)
            for shown in ("variant", "textbook"):
                with self.subTest(seed=seed, tree=shown):
                    self.export([f"tree {shown}", *lines], "export svg t.svg", "export svg n.svg nil")
                    group = ElementTree.parse(self.path("t.svg")).getroot().find(SVG + "g").find(SVG + "g")
                    self.assertEqual(group.get("data-tree"), shown)
                    tree = self.printed(lines, shown)
                    self.assertEqual(tree_of_group(group), tree)
                    self.assertEqual(leaves_of_group(group), [])
                    with_nil = ElementTree.parse(self.path("n.svg")).getroot()
                    self.assertEqual(tree_of_group(with_nil), tree)
                    self.assertEqual(leaves_of_group(with_nil), absent_children(tree))

    def test_both_trees_each_in_its_group(self):
        lines = ["insert 1 2 3 6 7 5 4"]
        self.export(["tree both", *lines], "export svg both.svg", "export text both.txt")
        groups = [g for g in ElementTree.parse(self.path("both.svg")).getroot().iter(SVG + "g")
                  if g.get("data-tree")]
        self.assertEqual([g.get("data-tree") for g in groups], ["variant", "textbook"])
        for group in groups:
            _, out, _ = run([f"tree {group.get('data-tree')}", *lines, "print"], self.folder)
            self.assertEqual(tree_of_group(group), tree_of_picture(out.split("\n", 1)[1]))
        # The text is print's bytes, the two pictures side by side.
        _, printed, _ = run(["tree both", *lines, "print"], self.folder)
        self.assertTrue(printed.endswith(self.read("both.txt")))
        self.assertIn("variant", self.read("both.txt"))

    def test_a_node_s_colour_shows_in_its_fill_outline_and_tag(self):
        self.export(["insert 1 2 3 6 7 5 4"], "export svg t.svg")
        nodes = [g for g in ElementTree.parse(self.path("t.svg")).getroot().iter(SVG + "g")
                 if g.get("class") == "node"]
        looks = {}
        for node in nodes:
            circle = node.find(SVG + "circle")
            tag = node.findall(SVG + "text")[1].text
            looks.setdefault(node.get("data-color"), set()).add(
                (circle.get("fill"), circle.get("stroke-dasharray"), tag))
        self.assertEqual(len(looks["red"]), 1)
        self.assertEqual(len(looks["black"]), 1)
        (red_fill, red_dashes, red_tag), = looks["red"]
        (black_fill, black_dashes, black_tag), = looks["black"]
        self.assertNotEqual(red_fill, black_fill)
        self.assertEqual((red_tag, black_tag), ("R", "B"))
        self.assertIsNotNone(red_dashes)
        self.assertIsNone(black_dashes)

    def test_each_step_is_the_tree_as_it_stood(self):
        """The steps of a command: each key's last step is the tree print
        draws after that key alone; the text's lines are the trace's."""
        for shown in ("variant", "textbook"):
            keys = [41, 38, 31, 12, 19, 8]
            before = ["insert 41 38 31 12 19 8"]
            with self.subTest(tree=shown):
                # The two trees differ before the command: each tree's
                # steps start from its own.
                lines = [f"tree {shown}", "insert 1 2 3 6 7 5 4", *before]
                self.export(lines, "export svg s.svg steps", "export text s.txt steps")
                groups = [g for g in ElementTree.parse(self.path("s.svg")).getroot().iter(SVG + "g")
                          if g.get("data-step")]
                texts = pictures_of_text_steps(self.read("s.txt"))
                self.assertEqual(len(groups), len(texts))
                self.assertEqual([int(g.get("data-step")) for g in groups],
                                 list(range(1, len(groups) + 1)))
                for group, (_, _, picture) in zip(groups, texts):
                    self.assertEqual(group.get("data-tree"), shown)
                    self.assertEqual(tree_of_group(group), tree_of_picture(picture) if picture != "(the tree is empty)\n" else {})
                # The last step of each key against print after the keys so far.
                last_of_key = {}
                for heading, _, picture in texts:
                    last_of_key[heading] = picture
                self.assertEqual(list(last_of_key), [f"insert {key}" for key in keys])
                for count, key in enumerate(keys, 1):
                    so_far = [f"insert 1 2 3 6 7 5 4 {' '.join(map(str, keys[:count]))}"]
                    self.assertEqual(tree_of_picture(last_of_key[f"insert {key}"]),
                                     self.printed(so_far, shown))
                # The lines are the trace's, headings and all.
                _, traced, _ = run([f"tree {shown}", "insert 1 2 3 6 7 5 4", "steps on", *before],
                                   self.folder)
                trace = [line for line in traced.splitlines() if not line.startswith("steps on")]
                self.assertEqual([line for heading, line, _ in texts], [l for l in trace if l.startswith(" ")])

    def test_the_steps_of_random_are_those_of_its_seed(self):
        lines = ["insert 500", "random 12 5"]
        self.export(lines, "export text s.txt steps")
        texts = pictures_of_text_steps(self.read("s.txt"))
        self.assertEqual(len({heading for heading, _, _ in texts}), 12)
        _, out, _ = run([*lines, "print"], self.folder)
        self.assertEqual(texts[-1][2], out.split("\n", 1)[1])

    def test_steps_with_both_trees_name_their_tree(self):
        self.export(["tree both", "insert 1 2 3"], "export svg s.svg steps")
        groups = [g for g in ElementTree.parse(self.path("s.svg")).getroot().iter(SVG + "g")
                  if g.get("data-step")]
        trees = [g.get("data-tree") for g in groups]
        self.assertEqual(set(trees), {"variant", "textbook"})
        captions = [next(g.iter(SVG + "text")).text for g in groups]
        for tree, caption in zip(trees, captions):
            self.assertTrue(caption.startswith(f"{tree}: insert "), caption)

    def test_with_the_2_3_4_tree_in_view_each_tree_has_it_below(self):
        """With view 234 or both, each tree's group holds its 2-3-4 tree:
        its boxes level by level are print 234's lines, each under a box a
        level above whose keys hold its keys between two of them. The
        text is print's picture, then each tree's 2-3-4 tree under its
        heading, print 234's lines and notes."""
        for shown, lines in FOUR_CASES:
            for view in ("234", "both"):
                with self.subTest(tree=shown, view=view):
                    self.export([f"tree {shown}", *lines, f"view {view}"], "export svg f.svg",
                                "export text f.txt")
                    text = self.read("f.txt")
                    headings = {tree: (f"{tree}, as a 2-3-4 tree:\n" if shown == "both"
                                       else "as a 2-3-4 tree:\n")
                                for tree in (["variant", "textbook"] if shown == "both" else [shown])}
                    starts = [text.index(heading) for heading in headings.values()]
                    _, printed, _ = run([f"tree {shown}", *lines, "print"], self.folder)
                    self.assertTrue(printed.endswith(text[:starts[0]]))
                    parts = dict(zip(headings, [text[a:b] for a, b in zip(starts, starts[1:] + [len(text)])]))
                    groups = [g for g in ElementTree.parse(self.path("f.svg")).getroot().iter(SVG + "g")
                              if g.get("data-tree")]
                    self.assertEqual([g.get("data-tree") for g in groups], list(headings))
                    for group in groups:
                        tree = group.get("data-tree")
                        _, four, _ = run([f"tree {tree}", *lines, "print 234"], self.folder)
                        four = four.split("\n", 1)[1]  # after what tree said
                        expected = plain_234_lines(four)
                        self.assertEqual(plain_234_lines(parts[tree]), expected)
                        for note in four.splitlines():
                            self.assertIn(note + "\n", parts[tree])
                        boxes = [b for b in group.iter(SVG + "g") if b.get("class") == "four"]
                        levels = {}
                        for box in boxes:
                            x = float(box.find(SVG + "rect").get("x"))
                            levels.setdefault(int(box.get("data-level")), []).append((x, box))
                        drawn = ["  ".join(box.find(SVG + "text").text for _, box in sorted(level, key=lambda b: b[0]))
                                 for _, level in sorted(levels.items())]
                        self.assertEqual(drawn, expected)
                        by_place = {box.get("data-box"): box for box in boxes}
                        for box in boxes:
                            mine = box_keys(box.find(SVG + "text").text)
                            self.assertEqual(box.get("data-keys"), " ".join(map(str, mine)))
                            if box.get("data-level") == "0":
                                self.assertEqual(box.get("data-above"), "")
                                continue
                            above = by_place[box.get("data-above")]
                            self.assertEqual(int(above.get("data-level")) + 1, int(box.get("data-level")))
                            theirs = box_keys(above.find(SVG + "text").text)
                            self.assertFalse([k for k in theirs if mine[0] < k < mine[-1]], (mine, theirs))

    def test_with_the_2_3_4_tree_in_view_the_steps_have_theirs_as_the_trace_does(self):
        """Each step the trace reads in 2-3-4 terms (steps on, view both)
        comes in the export with the same words and the same 2-3-4 tree: in
        text, its plain form; in SVG, its boxes level by level. The textbook
        tree's removal carries its extra black as an empty node."""
        cases = [
            ("textbook", ["insert 1 2 3 4 5 6"], "remove 1"),
            ("textbook", ["insert 10 20 30 40 50 60 70 80"], "insert 90 5 15 25"),
            # Each key's removal read from the tree the key before it left.
            ("textbook", ["insert 10 20 30 40 50 60 70 80 90 5 15 25"], "remove 10 20 30"),
            ("both", ["insert 41 38 31 12 19"], "insert 8"),
        ]
        for shown, setup, command in cases:
            with self.subTest(tree=shown, command=command):
                lines = [f"tree {shown}", *setup, "view both"]
                self.export([*lines, command], "export text s.txt steps", "export svg s.svg steps")
                _, traced, _ = run([*lines, "steps on", command], self.folder)
                expected = self.readings(traced)
                self.assertTrue(expected)
                self.assertEqual(self.readings(self.read("s.txt")), expected)
                drawn = []
                for group in ElementTree.parse(self.path("s.svg")).getroot().iter(SVG + "g"):
                    if group.get("class") != "two-three-four":
                        continue
                    said = " ".join(t.text for t in group.findall(SVG + "text"))  # its caption's lines
                    levels = {}
                    for box in group.findall(SVG + "g"):
                        x = float(box.find(SVG + "rect").get("x"))
                        levels.setdefault(int(box.get("data-level")), []).append((x, box.find(SVG + "text").text))
                    drawn.append((said, ["  ".join(label for _, label in sorted(level))
                                         for _, level in sorted(levels.items())]))
                self.assertEqual(drawn, expected)

    @staticmethod
    def readings(text):
        """Each step's reading in 2-3-4 terms in a trace or a text export:
        its words (a line starting "2-3-4: ") and the plain form after it."""
        lines = [line.strip() for line in text.splitlines()]
        found = []
        for i, line in enumerate(lines):
            if line.strip().startswith("2-3-4: "):
                found.append((line.strip(), plain_234_lines("\n".join(lines[i + 1:]))))
        return found

    def test_the_steps_kept_are_the_last_change_s(self):
        cases = [
            (["insert 1 2 3", "remove 99"], "ran"),  # an absent key that changes nothing keeps them
            (["insert 1 2 3", "undo"], 'the last change, "undo", took no steps to draw'),
            (["insert 1 2 3", "clear"], 'the last change, "clear", took no steps'),
            (["insert 1..301", "insert 400"], 'the last change ran on trees of more than 300 keys'),
            (["insert 1..300"], 'the last change, "insert 1..300", took more than 2,000 steps'),
        ]
        for lines, said in cases:
            with self.subTest(lines):
                status, out, err = run([*lines, "export text s.txt steps"], self.folder)
                if said == "ran":
                    self.assertEqual((status, err), (0, ""))
                    self.assertIn("insert 3\n", self.read("s.txt"))
                    os.remove(self.path("s.txt"))
                else:
                    self.assertEqual(status, 1)
                    self.assertIn(said, err)


class Dot(Scratch):
    """DOT laid out by Graphviz: every left child left of its parent, every
    right child right of it, and the library's tree in its edges."""

    def setUp(self):
        if shutil.which("dot") is None:
            self.skipTest("dot is missing (Debian: graphviz)")
        super().setUp()

    def laid_out(self, name):
        """Each graph dot lays out: {node: (x, y, label)} and its edges."""
        plain = subprocess.run(["dot", "-Tplain", self.path(name)], capture_output=True,
                               text=True, check=True).stdout
        graphs = []
        for line in plain.splitlines():
            words = line.split()
            if words[0] == "graph":
                graphs.append(({}, []))
            elif words[0] == "node":
                graphs[-1][0][words[1]] = (float(words[2]), float(words[3]), words[6])
            elif words[0] == "edge":
                graphs[-1][1].append((words[1], words[2]))
        return graphs

    def check_sides(self, nodes, edges, expected):
        tree = {}
        for parent, child in edges:
            if not (re.fullmatch(r"n\d+", parent) and re.fullmatch(r"n\d+", child)):
                continue
            side = "left" if int(child[1:]) < int(parent[1:]) else "right"
            parent_x, _, parent_key = nodes[parent]
            child_x, _, child_key = nodes[child]
            if side == "left":
                self.assertLess(child_x, parent_x, (parent_key, child_key))
            else:
                self.assertGreater(child_x, parent_x, (parent_key, child_key))
            tree[int(child_key)] = (side, int(parent_key))
        self.assertEqual(tree, {key: (side, parent) for key, (_, parent, side) in expected.items()
                                if parent is not None})

    def test_left_and_right_children_from_the_coordinates(self):
        for seed in range(12):
            lines = random_script(seed, keys=15)
            for shown in ("variant", "textbook"):
                with self.subTest(seed=seed, tree=shown):
                    self.export([f"tree {shown}", *lines], "export dot t.dot", "export dot n.dot nil",
                                "export text t.txt")
                    expected = tree_of_picture(self.read("t.txt"))
                    (nodes, edges), = self.laid_out("t.dot")
                    self.check_sides(nodes, edges, expected)
                    (nodes, edges), = self.laid_out("n.dot")
                    self.check_sides(nodes, edges, expected)
                    leaves = [n for n in nodes if n.startswith("nil")]
                    self.assertEqual(len(leaves), len(expected) + 1)

    def test_the_2_3_4_tree_in_a_graph_of_its_own_level_by_level(self):
        """With the 2-3-4 tree in view, each tree's graph is followed by one
        of its 2-3-4 tree: dot lays each level's records out in a row, left
        to right as print 234 lists them, each below the one it hangs from."""
        for shown, lines in FOUR_CASES:
            with self.subTest(tree=shown):
                self.export([f"tree {shown}", *lines, "view both"], "export dot f.dot")
                graphs = self.laid_out("f.dot")
                # A 2-3-4 graph's nodes are records b0, b1, ..., labelled "2|6".
                fours = [({node: (x, y, [int(k) for k in label.strip('"').split("|")])
                           for node, (x, y, label) in nodes.items()}, edges)
                         for nodes, edges in graphs if all(re.fullmatch(r"b\d+", n) for n in nodes)]
                trees = ["variant", "textbook"] if shown == "both" else [shown]
                self.assertEqual(len(graphs), 2 * len(trees))
                for tree, (boxes, edges) in zip(trees, fours):
                    _, four, _ = run([f"tree {tree}", *lines, "print 234"], self.folder)
                    expected = [[box_keys(label) for label in line.split("  ")]
                                for line in plain_234_lines(four.split("\n", 1)[1])]
                    rows = {}
                    for x, y, keys in boxes.values():
                        rows.setdefault(round(y, 2), []).append((x, keys))
                    self.assertEqual([[keys for _, keys in sorted(row)] for _, row in
                                      sorted(rows.items(), reverse=True)], expected)
                    self.assertEqual(len(edges), len(boxes) - 1)
                    for parent, child in edges:
                        self.assertGreater(boxes[parent][1], boxes[child][1])
                        mine, theirs = boxes[child][2], boxes[parent][2]
                        self.assertFalse([k for k in theirs if mine[0] < k < mine[-1]], (mine, theirs))

    def test_one_graph_a_step(self):
        self.export(["insert 1 2 3 6 7 5", "insert 4"], "export dot s.dot steps",
                    "export text s.txt steps")
        graphs = self.laid_out("s.dot")
        texts = pictures_of_text_steps(self.read("s.txt"))
        self.assertEqual(len(graphs), len(texts))
        for (nodes, edges), (_, _, picture) in zip(graphs, texts):
            self.check_sides(nodes, edges, tree_of_picture(picture))


class Tikz(Scratch):
    """The TikZ documents compiled by pdflatex, one page a picture."""

    def setUp(self):
        missing = [package for program, package in [("pdflatex", "texlive-latex-base"),
                                                    ("kpsewhich", "texlive-base")]
                   if shutil.which(program) is None]
        for file, package in [("standalone.cls", "texlive-latex-extra"),
                              ("tikz.sty", "texlive-pictures")]:
            if not missing and subprocess.run(["kpsewhich", file], capture_output=True).returncode:
                missing.append(package)
        if missing:
            self.skipTest(f"missing {', '.join(missing)} (Debian packages)")
        super().setUp()

    def compiled(self, name):
        """The pages of the PDF pdflatex makes of the file, in a scratch folder."""
        done = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", name],
                              cwd=self.folder, capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stdout[-3000:])
        pages = re.search(r"Output written on \S+ \((\d+) pages?,", done.stdout)
        self.assertIsNotNone(pages, done.stdout[-3000:])
        return int(pages.group(1))

    def test_trees_and_steps_compile(self):
        lines = ["tree both", "insert 1 2 3 6 7 5 -4"]
        self.export(lines, "export tikz t.tex", "export tikz n.tex nil", "export tikz s.tex steps",
                    "export text s.txt steps")
        self.assertEqual(self.compiled("t.tex"), 1)
        self.assertEqual(self.compiled("n.tex"), 1)
        steps = len(pictures_of_text_steps(self.read("s.txt")))
        self.assertEqual(self.compiled("s.tex"), steps)
        # With each tree's 2-3-4 tree below it, and each step's.
        self.export([*lines, "view both"], "export tikz f.tex")
        self.assertIn("as a 2-3-4 tree", self.read("f.tex"))
        self.assertEqual(self.compiled("f.tex"), 1)
        self.export(["tree textbook", "insert 1 2 3 4 5 6", "view both", "remove 1"],
                    "export tikz fs.tex steps", "export text fs.txt steps")
        self.assertIn("2-3-4: ", self.read("fs.tex"))
        self.assertEqual(self.compiled("fs.tex"), len(pictures_of_text_steps(self.read("fs.txt"))))

    def test_the_picture_pastes_into_a_document_of_one_s_own(self):
        self.export(["insert 41 38 31 12 19 8"], "export tikz t.tex nil")
        text = self.read("t.tex")
        start = text.index("\n\\begin{tikzpicture}") + 1
        end = text.index("\n\\end{tikzpicture}") + len("\n\\end{tikzpicture}")
        self.assertIn("the picture starts here", text[:start])
        self.assertIn("the picture ends here", text[end:])
        with open(self.path("mine.tex"), "w") as file:
            file.write("\\documentclass{article}\n\\usepackage{tikz}\n\\begin{document}\n"
                       "A tree:\n\n" + text[start:end] + "\n\\end{document}\n")
        self.assertEqual(self.compiled("mine.tex"), 1)


if __name__ == "__main__":
    sys.exit(main())
