"""red-black-shell --worksheet, as a teacher meets it: the sheet and its key
written from a seed, the same bytes for the same seed, and every answer
the tree the shell itself draws when the exercise's lines are typed.

    RED_BLACK_SHELL=PATH worksheet_test.py [Sheets|Latex]

Latex compiles the LaTeX sheets with pdflatex (texlive-latex-base,
texlive-pictures); it is skipped, naming the package, where one is
missing. When every test that ran was skipped, the exit status is 77,
which CTest shows as a skipped test.
"""

import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from export_test import SVG, tree_of_group, tree_of_picture  # noqa: E402
from script_support import SHELL, main, require_shell  # noqa: E402


def setUpModule():
    require_shell()


# Columns enough for every line of the shell's whole, as the records a
# worksheet is made from keep them.
WHOLE = {**os.environ, "COLUMNS": "1000000"}


def shell(*arguments, lines=(), cwd=None):
    done = subprocess.run([SHELL, *arguments], input="\n".join(lines).encode() + b"\n",
                          capture_output=True, cwd=cwd, timeout=120, env=WHOLE)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


class Sections(html.parser.HTMLParser):
    """Each exercise section of a page: its attributes, its words, and the
    markup of its SVG drawings and its step list, to read as XML."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.sections = []
        self.inside = None  # "svg" or "li" while one is read

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if tag == "section":
            self.sections.append({"attributes": attributes, "svgs": [], "steps": [], "text": ""})
        elif tag == "svg" and self.sections:
            self.inside = "svg"
            self.sections[-1]["svgs"].append(self.get_starttag_text())
        elif self.inside == "svg":
            self.sections[-1]["svgs"][-1] += self.get_starttag_text()
        elif tag == "li" and self.sections:
            self.inside = "li"
            self.sections[-1]["steps"].append("")

    def handle_startendtag(self, tag, attributes):
        if self.inside == "svg":
            self.sections[-1]["svgs"][-1] += self.get_starttag_text()

    def handle_endtag(self, tag):
        if self.inside == "svg":
            self.sections[-1]["svgs"][-1] += f"</{tag}>"
            if tag == "svg":
                self.inside = None
        elif tag == "li":
            self.inside = None

    def handle_data(self, data):
        if not self.sections:
            return
        if self.inside == "svg":
            self.sections[-1]["svgs"][-1] += data.replace("&", "&amp;").replace("<", "&lt;")
        elif self.inside == "li":
            self.sections[-1]["steps"][-1] += data
        self.sections[-1]["text"] += data


def sections_of(path):
    reader = Sections()
    with open(path, encoding="utf-8") as file:
        reader.feed(file.read())
    return reader.sections


def tree_of_svg(markup):
    root = ElementTree.fromstring(markup)
    groups = [g for g in root.iter(SVG + "g") if g.get("data-tree")]
    assert len(groups) == 1
    return groups[0].get("data-tree"), tree_of_group(groups[0])


class Scratch(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="worksheet-test-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def read(self, name, mode="rb"):
        with open(self.path(name), mode) as file:
            return file.read()

    def written(self, *options, prefix="sheet"):
        status, out, err = shell("--worksheet", *options, "--output", self.path(prefix))
        self.assertEqual((status, err), (0, ""))
        self.assertIn("wrote the worksheet to", out)


class Sheets(Scratch):
    """The HTML sheets: reproducible, their answers the shell's."""

    def printed(self, lines):
        """The tree print draws after the lines, read back."""
        _, out, _ = shell("-q", lines=[*lines, "print"])
        picture = "".join(line for line in out.splitlines(True) if not line.startswith("tree "))
        return tree_of_picture(picture) if picture else {}

    def test_the_same_seed_gives_the_same_bytes(self):
        self.written("7", "--count", "5", prefix="a")
        os.mkdir(self.path("elsewhere"))
        self.written("7", "--count", "5", prefix=os.path.join("elsewhere", "b"))
        self.written("8", "--count", "5", prefix="c")
        for first, second in [("a.html", "elsewhere/b.html"),
                              ("a-answers.html", "elsewhere/b-answers.html")]:
            self.assertEqual(self.read(first), self.read(second))
        scripts = [[s["attributes"]["data-script"] for s in sections_of(self.path(name))]
                   for name in ("a.html", "c.html")]
        self.assertNotEqual(scripts[0], scripts[1])
        for name in ("a.html", "a-answers.html"):
            text = self.read(name).decode()
            self.assertNotIn(self.folder, text)
            self.assertNotRegex(text, r"\b20\d\d-\d\d-\d\d\b")

    def test_every_answer_is_the_tree_the_shell_draws(self):
        for tree in ("textbook", "variant"):
            with self.subTest(tree=tree):
                self.written("2024", "--tree", tree, "--count", "8", prefix=tree)
                questions = sections_of(self.path(f"{tree}.html"))
                answers = sections_of(self.path(f"{tree}-answers.html"))
                self.assertEqual(len(questions), 8)
                self.assertEqual([q["attributes"]["data-script"] for q in questions],
                                 [a["attributes"]["data-script"] for a in answers])
                for question, answer in zip(questions, answers):
                    self.check_exercise(tree, question, answer)

    def check_exercise(self, tree, question, answer):
        kind = question["attributes"]["data-kind"]
        lines = question["attributes"]["data-script"].split("; ")
        self.assertEqual(lines[0], f"tree {tree}")
        built = lines[:2]
        keys = lines[1].split()[1:]
        self.assertLessEqual(len(keys) + (kind != "insert" and lines[-1].startswith(
            ("insert", "try insert"))), 15)
        self.assertIn("at red-black-shell type " + ", then ".join(lines), question["text"])
        # The operation as a command, a try's too: done runs it so.
        operation = [re.sub(r"^try ", "", line) for line in lines[2:] if line != "steps on"]
        answer_tree = tree_of_svg(answer["svgs"][-1])
        self.assertEqual(answer_tree, (tree, self.printed(built + operation)))
        if kind in ("remove", "cases"):
            self.assertEqual(tree_of_svg(question["svgs"][0]), (tree, self.printed(built)))
        if kind in ("cases", "repair"):
            _, traced, _ = shell("-q", lines=[*built, "steps on", *operation])
            steps = [line.strip() for line in traced.splitlines() if line.startswith("  ")
                     and "red-black rule breaks" not in line]
            listed = [re.sub(r"^.*?, step \d+: ", "", step) for step in answer["steps"]]
            self.assertEqual(listed, steps)
        if kind == "cases":
            self.assertEqual(question["text"].count(f"({len(answer['steps'])} steps)"), 1)

    def test_the_exercises_show_the_cases_of_their_kinds(self):
        self.written("11", "--tree", "textbook", "--count", "8")
        seen = ""
        for question in sections_of(self.path("sheet.html")):
            lines = question["attributes"]["data-script"].split("; ")
            operation = [re.sub(r"^try ", "", line) for line in lines if line != "steps on"]
            _, traced, _ = shell("-q", lines=[*operation[:2], "steps on", *operation[2:]])
            seen += traced
        for case in ("are red: both made black", "is an inner child", "is an outer child",
                     "case 1:", "case 2:", "case 3:", "case 4:"):
            self.assertIn(case, seen)

    def test_kinds_asked_for_and_in_turn(self):
        self.written("3", "--kinds", "repair,remove", "--count", "5")
        kinds = [s["attributes"]["data-kind"] for s in sections_of(self.path("sheet.html"))]
        self.assertEqual(kinds, ["repair", "remove", "repair", "remove", "repair"])

    def test_bad_options_write_nothing(self):
        cases = [
            (["--worksheet", "x", "--output", "s"], "--worksheet takes a seed"),
            (["--worksheet", "1"], "--worksheet needs --output PREFIX"),
            (["--count", "3"], "go with --worksheet"),
            (["--worksheet", "1", "--count", "0", "--output", "s"], "--count takes a number"),
            (["--worksheet", "1", "--count", "41", "--output", "s"], "from 1 to 40"),
            (["--worksheet", "1", "--tree", "both", "--output", "s"], "--tree takes variant or"),
            (["--worksheet", "1", "--kinds", "insert,insert", "--output", "s"], "each at most once"),
            (["--worksheet", "1", "--kinds", "draw", "--output", "s"], 'found "draw"'),
            (["--worksheet", "1", "--format", "pdf", "--output", "s"], "--format takes html or latex"),
            (["--worksheet", "1", "--output", "s", "script.rb"], "runs no script"),
            (["--worksheet"], "--worksheet needs a value after it"),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments):
                status, _, err = shell(*arguments, cwd=self.folder)
                self.assertEqual(status, 2)
                self.assertIn(expected, err)
                self.assertEqual(os.listdir(self.folder), [])

    def test_existing_files_are_kept_unless_forced(self):
        with open(self.path("sheet-answers.html"), "w") as file:
            file.write("mine")
        status, _, err = shell("--worksheet", "1", "--output", self.path("sheet"))
        self.assertEqual(status, 1)
        self.assertIn('" exists and is left as it is; add --force', err)
        self.assertEqual(sorted(os.listdir(self.folder)), ["sheet-answers.html"])
        self.written("1", "--force")
        self.assertNotEqual(self.read("sheet-answers.html"), b"mine")

    def test_a_place_the_sheets_cannot_go(self):
        status, _, err = shell("--worksheet", "1", "--output", self.path("missing/sheet"))
        self.assertEqual(status, 1)
        self.assertIn("No such file or directory; nothing written", err)

    def test_the_pages_need_nothing_else_and_keep_each_exercise_whole(self):
        self.written("5")
        for name in ("sheet.html", "sheet-answers.html"):
            text = self.read(name).decode()
            self.assertNotRegex(text, r"<script|<link|src=|href=")
            self.assertIn("break-inside: avoid", text)
            self.assertEqual(text.count('<section class="exercise"'), 8)


class Latex(Scratch):
    """The LaTeX sheets compile, each exercise in a minipage."""

    def setUp(self):
        missing = [package for program, package in [("pdflatex", "texlive-latex-base")]
                   if shutil.which(program) is None]
        if not missing and subprocess.run(["kpsewhich", "tikz.sty"],
                                          capture_output=True).returncode:
            missing.append("texlive-pictures")
        if missing:
            self.skipTest(f"missing {', '.join(missing)} (Debian packages)")
        super().setUp()

    def test_both_documents_compile_and_hold_the_same_exercises(self):
        self.written("9", "--format", "latex")
        for name in ("sheet.tex", "sheet-answers.tex"):
            text = self.read(name).decode()
            self.assertEqual(text.count("\\begin{minipage}"), 8)
            done = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", name],
                                  cwd=self.folder, capture_output=True, text=True, timeout=300)
            self.assertEqual(done.returncode, 0, done.stdout[-3000:])
            self.assertRegex(done.stdout, r"Output written on \S+ \(\d+ pages?,")
        scripts = [re.findall(r"(?m)^% \w+: (.*)$", self.read(name).decode())
                   for name in ("sheet.tex", "sheet-answers.tex")]
        self.assertEqual(scripts[0], scripts[1])
        _, html_out, _ = shell("--worksheet", "9", "--output", self.path("same"))
        self.assertEqual(scripts[0], [s["attributes"]["data-script"]
                                      for s in sections_of(self.path("same.html"))])


if __name__ == "__main__":
    sys.exit(main())
