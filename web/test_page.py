#!/usr/bin/env python3
"""The page in headless Chromium, opened from the file system, against the
native shell. CTest runs it (web/CMakeLists.txt) and sets:

  RB_PAGE          the built page, page/index.html in the page's build folder
  RB_SHELL         the native red-black-shell, whose quiet output for the same
                   script is what the page must show, byte for byte
  RB_CHROMIUM      the browser
  RB_CHROMEDRIVER  its driver

Arguments name the tests to run (all by default).
"""

import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

MAX_ADDRESS_CHARS = 1 << 20  # the longest address the page runs


def setting(name):
    value = os.environ.get(name, '')
    if not value:
        raise RuntimeError(f'{name} is not set: CTest sets it (see web/CMakeLists.txt)')
    return value


def setUpModule():
    global PAGE, SHELL, CHROMIUM, CHROMEDRIVER, BROWSER
    PAGE = os.path.abspath(setting('RB_PAGE'))
    SHELL = setting('RB_SHELL')
    CHROMIUM = setting('RB_CHROMIUM')
    CHROMEDRIVER = setting('RB_CHROMEDRIVER')
    # One browser for every test class; a test that needs another screen
    # size or a second page opens its own.
    BROWSER = start_browser(unittest.addModuleCleanup)


PAGE = SHELL = CHROMIUM = CHROMEDRIVER = BROWSER = None


def start_browser(add_cleanup, width=1200, height=900):
    """A headless Chromium; `add_cleanup` (a test's or a class's) quits it
    and removes its profile."""
    profile = tempfile.mkdtemp(prefix='rb-web-')
    add_cleanup(shutil.rmtree, profile, ignore_errors=True)
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', f'--window-size={width},{height}',
                     '--user-data-dir=' + profile):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    browser = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    add_cleanup(browser.quit)
    return browser


def phone_screen(add_cleanup, width=412, height=915):
    """A headless Chromium with a phone's screen (a desktop window is no
    narrower than 500 pixels), touch and all."""
    browser = start_browser(add_cleanup, max(width, 500), height)
    browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': True})
    browser.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True})
    return browser


def address(lines=None, fragment=None):
    """The page's address for a script, or with a fragment as it is."""
    if fragment is None:
        fragment = '#' + urllib.parse.quote('\n'.join(lines), safe='')
    return 'file://' + urllib.parse.quote(PAGE) + fragment


def open_page(browser, url, timeout=60):
    """Opens the page afresh at `url` and waits until it has run its address."""
    browser.get('about:blank')
    browser.get(url)
    WebDriverWait(browser, timeout).until(
        lambda b: b.execute_script("return document.body.dataset.ready === 'true'"),
        'the page did not get ready')


# The page's output has the shell's own lines fitted to 80 columns, as a
# pipe's are where COLUMNS says nothing; the records it reads its sentences
# from keep every line whole, as the shell's are in columns enough.
PAGE_COLUMNS = 80
WHOLE = 1_000_000


def native(lines, columns=PAGE_COLUMNS):
    """What the native shell, quiet, prints for the script in `columns`:
    (stdout, stderr)."""
    script = ''.join(line + '\n' for line in lines)
    env = {**os.environ, 'COLUMNS': str(columns)}
    run = subprocess.run([SHELL, '-q'], input=script.encode(), capture_output=True, check=False, env=env)
    return run.stdout.decode(), run.stderr.decode()


def native_last_output(lines, columns=PAGE_COLUMNS):
    """What the native shell prints for the script's last line (None if the
    output of the lines before it is not where it starts)."""
    before, after = native(lines[:-1], columns)[0], native(lines, columns)[0]
    return after[len(before):] if after.startswith(before) else None


def native_picture(lines):
    """The native shell's picture of the tree after the script."""
    return picture_of(native(lines + ['print'])[0])


def picture_of(output):
    """The picture at the end of the shell's output: the lines of the last print."""
    lines = output.split('\n')
    picture = []
    for line in reversed(lines[:-1]):
        if not re.search(r'\((R|B)\)$', line):
            break
        picture.append(line)
    return ''.join(line + '\n' for line in reversed(picture))


def native_tree_picture(lines, tree):
    """The native shell's picture of one of its trees after the script."""
    return picture_of(native(lines + [f'tree {tree}', 'print'])[0])


def native_breaks(lines):
    """The steps after which the native shell's trace, for the script's
    last line, flags a rule broken: [(the step's text, [witnesses])]."""
    trace = native_last_output(['steps on'] + lines, WHOLE)
    flagged = []
    for line in trace.split('\n'):
        witness = re.match(r'^ *a red-black rule breaks here: (.*)$', line)
        if witness is None:
            step = line.strip()
        elif flagged and flagged[-1][0] == step:
            flagged[-1][1].append(witness.group(1))
        else:
            flagged.append((step, [witness.group(1)]))
    return flagged


def nodes_of_picture(picture):
    """(key, colour, depth) of every node, in key order, read from the picture."""
    nodes = []
    for line in reversed(picture.splitlines()):
        match = re.match(r'^(.*?)(?:———) (-?\d+)\((R|B)\)$', line)
        prefix = len(match.group(1))  # the segments before the node's own dashes
        depth = 0 if prefix == 0 else (prefix + 1) // 4
        nodes.append((int(match.group(2)), 'red' if match.group(3) == 'R' else 'black', depth))
    return nodes


def parents_of_picture(nodes):
    """The place in `nodes` (nodes_of_picture's, in key order) of each
    node's parent, -1 for the root: of the nearest node on each side that
    stands higher, the lower one."""
    parents = []
    for i, (_, _, depth) in enumerate(nodes):
        left = next((j for j in range(i - 1, -1, -1) if nodes[j][2] < depth), -1)
        right = next((j for j in range(i + 1, len(nodes)) if nodes[j][2] < depth), -1)
        sides = [j for j in (left, right) if j >= 0]
        parents.append(max(sides, key=lambda j: nodes[j][2]) if sides else -1)
    return parents


def path_script(n):
    """Insert x, insert x + 1, remove x, for x = 1, 3, ...: a path of n keys."""
    lines = []
    for x in range(1, 2 * n, 2):
        lines += [f'insert {x}', f'insert {x + 1}', f'remove {x}']
    return lines


class PageCase(unittest.TestCase):
    """What the page's tests share: the browser, the page opened at an
    address, and reading what it shows."""

    @classmethod
    def setUpClass(cls):
        cls.browser = BROWSER

    INSERTION = ['insert 1 2 3 6 7 5 4']
    REMOVAL = ['insert 41 38 31 12 19 8', 'remove 12']
    # 2(B): 1(B); 6(R) with 3(B) (5(R) right of it) and 7(B). Inserting 4
    # links it left of 5; the second pass rotates again.
    REPEATED_PASS = ['insert 1 2 3 6 7 5']
    # The right answers to its quiz, and the variant's own repair, move by move.
    REPEATED_PASS_ANSWERS = ['yes', 'inner', 'outer', 'ends', 'yes', 'inner', 'ends', 'no']
    REPEATED_PASS_MOVES = ['rotate right 5', 'colour 4 black', 'colour 3 red', 'rotate left 3',
                           'rotate right 6']
    # The textbook tree 2(B): 1(B); 4(R) with 3(B) and 5(B) (6(R) right of
    # 5). Removing the leaf 1: a red sibling, then black children.
    EXTRA_BLACK = ['tree textbook', 'insert 1 2 3 4 5 6']
    EXTRA_BLACK_MOVES = ['colour 4 black', 'colour 2 red', 'rotate left 2', 'colour 3 red',
                         'colour 2 black']

    # Whether each element is drawn inside the window and is what a click at
    # its centre meets (not cut off by a box it scrolls in, nor covered):
    # the failures, in words.
    UNSEEN = """
        const failures = [];
        for (const [i, element] of arguments[1].entries()) {
          const name = arguments[0][i];
          const r = element.getBoundingClientRect();
          if (r.width === 0 || r.height === 0) {
            failures.push(`${name}: not shown`);
          } else if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) {
            failures.push(`${name}: ${[r.left, r.top, r.right, r.bottom].map(Math.round)} ` +
                          `outside the window of ${innerWidth} by ${innerHeight}`);
          } else {
            const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            if (!hit || !element.contains(hit)) {
              failures.push(`${name}: cut off or covered (by ${hit && (hit.id || hit.tagName)})`);
            }
          }
        }
        return failures;"""

    def open(self, lines):
        open_page(self.browser, address(lines))

    def text(self, element_id):
        return self.browser.execute_script(
            'return document.getElementById(arguments[0]).textContent', element_id)

    def drawing(self, tree='variant'):
        """(key, colour, depth) of every node drawn of `tree`, in key order
        (the order the page draws them in), once the nodes have come to rest."""
        return [(key, color, depth) for key, color, depth, _ in self.drawn_nodes(tree)]

    def drawn_nodes(self, tree='variant'):
        """(key, colour, depth, x) of every node drawn of `tree`, in key order."""
        WebDriverWait(self.browser, 5).until_not(
            lambda b: b.execute_script(
                "return document.getElementById(arguments[0]).hasAttribute('data-moving')",
                f'{tree}-drawing'),
            'the drawing keeps moving')
        nodes = self.browser.execute_script("""
            return [...document.querySelectorAll('#' + arguments[0] + ' [data-key]')].map((node) => {
              const at = node.tagName === 'circle'
                ? [node.getAttribute('cx'), node.getAttribute('cy')]
                : node.getAttribute('transform').match(/translate\\(([-\\d.]+),([-\\d.]+)\\)/).slice(1);
              return [Number(node.dataset.key), node.dataset.color, Number(at[0]), Number(at[1])];
            });""", f'{tree}-drawing')
        # Each level is a row of its own, the root's at the top; the rows'
        # height follows the zoom, which fits a small tree into its box.
        rows = sorted({y for _, _, _, y in nodes})
        return [(key, color, rows.index(y), x) for key, color, x, y in nodes]

    def assert_levels_in_order(self, nodes):
        """On each level of the drawing, the nodes stand left to right in key order."""
        levels = {}
        for key, _, depth, x in nodes:
            levels.setdefault(depth, []).append(x)
        for depth, xs in levels.items():
            self.assertEqual(xs, sorted(xs), f'level {depth} out of order')
            self.assertEqual(len(set(xs)), len(xs), f'two nodes on one spot on level {depth}')

    def wait_idle(self, timeout=60):
        """Waits until the page has finished running an address."""
        WebDriverWait(self.browser, timeout).until(
            lambda b: b.execute_script("return !document.body.dataset.busy"),
            'the page stays busy')

    def run_command(self, line):
        field = self.browser.find_element(By.ID, 'command')
        field.clear()
        field.send_keys(line)
        field.send_keys(Keys.ENTER)

    def no_alert(self):
        try:
            alert = self.browser.switch_to.alert
        except NoAlertPresentException:
            return
        text = alert.text
        alert.dismiss()
        self.fail(f'an alert came up: {text}')

    def step_total(self):
        return int(re.search(r'of (\d+)', self.text('step-count')).group(1))

    def marked(self, mark):
        return sorted(self.browser.execute_script(
            "return [...document.querySelectorAll('#variant-drawing [data-marks~=' + arguments[0] + ']')]"
            ".map((node) => Number(node.dataset.key))", mark))

    def in_view(self, key):
        """Whether the node with `key` is drawn inside the visible part of the
        drawing, and whether its key is written in it."""
        return self.browser.execute_script("""
            const node = document.querySelector('#variant-drawing [data-key="' + arguments[0] + '"]');
            if (!node) return [false, false];
            const box = document.getElementById('variant-drawing').getBoundingClientRect();
            const at = node.getBoundingClientRect();
            return [at.left >= box.left && at.right <= box.right && at.top >= box.top &&
                    at.bottom <= box.bottom, node.querySelector('text.key') !== null];""", key)

    def kept(self):
        """The lines the address keeps."""
        return urllib.parse.unquote(self.browser.current_url.split('#', 1)[1]).split('\n')

    def choice(self):
        return self.browser.execute_script(
            "return document.querySelector('#tree-choice input:checked').value")

    def shown_views(self):
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#views .view')].filter((v) => !v.hidden)"
            ".map((v) => v.id)")

    def js(self, code, *args):
        return self.browser.execute_script(code, *args)

    def less_motion(self):
        """For this test the page is asked for less motion, as a learner may
        ask: the trees are drawn at once, without gliding (which
        test_a_rotation_glides tests), and the test waits for no glide."""
        emulate = lambda value: self.browser.execute_cdp_cmd(
            'Emulation.setEmulatedMedia', {'features': [{'name': 'prefers-reduced-motion', 'value': value}]})
        emulate('reduce')
        self.addCleanup(emulate, '')

    def choices(self):
        """The words of the choices the question waiting offers, in order."""
        return self.js("return [...document.querySelectorAll('#quiz-choices button')]"
                       ".map((button) => button.dataset.word)")

    def listed(self):
        return self.js("return [...document.querySelectorAll('#step-list li')].map((li) => li.textContent)")

    def shown_so_far(self):
        """The steps the player may show now, from its count."""
        return int(re.search(r'of the (\d+) shown so far', self.text('step-count')).group(1))

    def answer(self, word, by):
        """Answers with `word`: its button clicked, or its number pressed where the focus is."""
        if by == 'click':
            self.browser.find_element(By.CSS_SELECTOR, f'#quiz-choices [data-word="{word}"]').click()
        else:
            self.browser.switch_to.active_element.send_keys(str(self.choices().index(word) + 1))

    def node(self, key, tree='variant'):
        """The element of the node holding `key` nearest the root, once the
        drawing has come to rest."""
        self.drawing(tree)
        return self.js("""
            const drawing = document.getElementById(arguments[1] + '-drawing');
            const nodes = [...drawing.querySelectorAll('[data-key="' + arguments[0] + '"]')];
            const y = (node) => Number(node.tagName === 'circle' ? node.getAttribute('cy')
              : node.getAttribute('transform').match(/,([-\\d.]+)\\)/)[1]);
            const node = nodes.sort((a, b) => y(a) - y(b))[0];
            // What the pointer lands on at its centre: its key, or its bare circle.
            return node && (node.tagName === 'circle' ? node : node.querySelector('text.key'));""", key, tree)

    def follow_link(self, link_id, lines, by_key=False):
        """Follows a link of the page (by a click, or Enter on it) to the
        address of `lines`, and waits until the page has run it."""
        self.js("document.getElementById('status').textContent = ''")
        link = self.browser.find_element(By.ID, link_id)
        if by_key:
            link.send_keys(Keys.ENTER)
        else:
            link.click()
        WebDriverWait(self.browser, 30).until(
            lambda b: '#' in b.current_url and self.kept() == lines and
            b.execute_script("return !document.body.dataset.busy && "
                             "document.getElementById('status').textContent !== ''"),
            'the link\'s address did not run')

    @staticmethod
    def key_of(move):
        """The key a move names: rotate left K, rotate right K, colour K red|black."""
        return int(move.split()[2 if move.startswith('rotate') else 1])

    def make_move(self, line, tree='variant'):
        """A move by the mouse: the node its key names clicked, then the move."""
        self.node(self.key_of(line), tree).click()
        self.browser.find_element(By.CSS_SELECTOR, f'#{tree}-moves-choices [data-line="{line}"]').click()

    def marked_keys(self, mark, tree='variant'):
        return sorted(self.js(
            "return [...document.querySelectorAll('#' + arguments[1] + '-drawing [data-marks~=' + arguments[0] + ']')]"
            ".map((node) => Number(node.dataset.key))", mark, tree))

    @staticmethod
    def sentence(line):
        return line[0].upper() + line[1:] + ('' if line.endswith('.') else '.')

    @staticmethod
    def learner(lines):
        """The learner's tree in the native shell after the lines of a try,
        as print draws it while the try goes on."""
        printed = native(lines + ['print'], WHOLE)[0].split('\n')
        if printed[-2].startswith('the input ended: '):
            del printed[-2]
        return nodes_of_picture(picture_of('\n'.join(printed)))

    @staticmethod
    def native_quiz_steps(lines):
        """The steps the native shell's quiz has shown after the script: its
        indented lines, but for each question's menu, from the question to
        how it is answered, for the picture of the tree drawn before each
        question, and for the rules a step broke, which the page lists with
        the step."""
        steps = []
        in_menu = False
        for line in native(lines, WHOLE)[0].split('\n'):
            if line.startswith('the input ended: '):
                break  # the rest of the steps, shown as the quiz is broken off
            if re.search(r'\?$', line) and not line.startswith(' '):
                in_menu = True
            elif in_menu and line.startswith('answer '):
                in_menu = False
            elif not in_menu and line.startswith('  ') and '———' not in line and \
                    not line.strip().startswith('a red-black rule breaks here: '):
                steps.append(line.strip())
        return steps

    @staticmethod
    def native_verdicts(lines):
        """The quiz's verdicts and scores the native shell prints for the script."""
        printed = native(lines, WHOLE)[0].split('\n')
        verdicts = [line for line in printed if line == 'right' or line.startswith('wrong')]
        scores = [line for line in printed if line.startswith('score')]
        return verdicts, scores


class DrawingTest(PageCase):
    """The drawing and the picture of each tree against the native shell, big trees included."""

    def test_picture_and_drawing_match_the_library(self):
        scripts = {
            'one node': ['insert 7'],
            'ascending 1 to 7': ['insert 1..7'],
            'the second pass rotates again': ['insert 1 2 3 6 7 5 4'],
            'equal keys go right': ['insert 5 5 5'],
            'negative keys': ['insert -5 -20..-17 3'],
            'root with two children removed': ['insert 9 12 15 28 10', 'remove 12'],
            'absent key rotates on the search path': ['insert 10 20 30 40 50 60', 'remove 25'],
            'descending range, removals': ['insert 40..1', 'remove 3..30'],
            'undo takes back the last change': ['insert 1..10', 'remove 5', 'undo'],
            'cleared and built again': ['insert 1..20', 'clear', 'insert 3 1 2'],
            'random keys with a seed': ['random 60 7'],
            'a path 150 levels deep': path_script(152),
            'three thousand keys': ['random 3000 11'],
            'comments and blank lines': ['# a comment', '', 'insert 2 1 3  # and another'],
            'tabs, and control characters in a comment': ['insert 3\t1\t2 # a\x01\x7fb'],
            'emptied again': ['insert 4', 'remove 4'],
        }
        for name, lines in scripts.items():
            with self.subTest(name):
                self.open(lines)
                expected = native_picture(lines)
                self.assertEqual(self.text('errors'), '')
                self.assertEqual(self.text('variant-picture'), expected)
                self.assertEqual(self.drawing(), nodes_of_picture(expected))
                self.assert_levels_in_order(self.drawn_nodes())
                if name == 'a path 150 levels deep':
                    self.assertEqual(max(depth for _, _, depth in self.drawing()), 150)

    def test_a_big_tree_shows_its_top_fits_and_finds(self):
        lines = ['random 3000 1']
        self.open(lines)
        picture = native_picture(lines)
        nodes = nodes_of_picture(picture)
        top = [key for key, _, depth in nodes if depth <= 2]
        # The top three levels are in view, their keys written.
        for key in top:
            self.assertEqual(self.in_view(key), [True, True], key)
        # Fit: the whole tree in view, without scrolling.
        self.browser.find_element(By.ID, 'zoom-fit').click()
        box = self.browser.execute_script(
            "const d = document.getElementById('variant-drawing');"
            "return [d.scrollWidth, d.clientWidth, d.scrollHeight, d.clientHeight]")
        self.assertLessEqual(box[0], box[1])
        self.assertLessEqual(box[2], box[3])
        self.assertEqual(len(self.drawing()), 3000)
        # Find a deep key: it is centred, ringed and said.
        deep = max(nodes, key=lambda node: node[2])
        field = self.browser.find_element(By.ID, 'find-key')
        field.send_keys(str(deep[0]), Keys.ENTER)
        self.assertEqual(self.in_view(deep[0]), [True, True])
        # Centred, as far as the drawing scrolls (its edges cannot come inward).
        centre = self.browser.execute_script("""
            const node = document.querySelector('#variant-drawing [data-marks~="found"]');
            const drawing = document.getElementById('variant-drawing');
            const box = drawing.getBoundingClientRect();
            const at = node.getBoundingClientRect();
            const off = (low, high, scroll, most) => {
              const by = (at[low] + at[high]) / 2 - (box[low] + box[high]) / 2;
              return (by < 0 && scroll === 0) || (by > 0 && scroll >= most - 1) ? 0 : by;
            };
            return [Number(node.dataset.key),
                    off('left', 'right', drawing.scrollLeft, drawing.scrollWidth - drawing.clientWidth),
                    off('top', 'bottom', drawing.scrollTop, drawing.scrollHeight - drawing.clientHeight)];""")
        self.assertEqual(centre[0], deep[0])
        self.assertLess(abs(centre[1]), 30)
        self.assertLess(abs(centre[2]), 30)
        self.assertIn(f'{deep[0]} ', self.text('find-said'))
        self.assertIn(self.text('find-said'), self.text('status'))
        # A key not there, and what is no key, are said so, and change nothing.
        for typed, said in (('-5', '-5 is not in the tree drawn.'), ('x1', 'one whole number')):
            field.clear()
            field.send_keys(typed, Keys.ENTER)
            self.assertIn(said, self.text('find-said'))
            self.assertEqual(self.browser.execute_script(
                "return document.querySelector('#variant-drawing [data-marks~=found]').dataset.key"), str(deep[0]))

    def test_twenty_thousand_keys_build_only_the_nodes_near_the_view(self):
        # The work the page does for a big tree is bounded by the view: it
        # builds the nodes in view and as much again on every side, not the
        # whole tree (which the first view shows nearly all of, small), and
        # scrolling builds the rest as it comes near. (How
        # long the page takes is bench/page_ready.py's, run by hand.)
        lines = ['random 20000 3']
        self.open(lines)
        self.assertIn('20000 keys', self.text('variant-summary'))
        for key in [key for key, _, depth in nodes_of_picture(native_picture(lines)) if depth <= 2]:
            self.assertEqual(self.in_view(key), [True, True], key)
        built = """
            const drawing = document.getElementById('variant-drawing');
            const [width, height] = [drawing.clientWidth, drawing.clientHeight];
            const near = [drawing.scrollLeft - width, drawing.scrollLeft + 2 * width,
                          drawing.scrollTop - height, drawing.scrollTop + 2 * height];
            const nodes = [...drawing.querySelectorAll('[data-key]')].map((node) => {
              const at = node.tagName === 'circle' ? [+node.getAttribute('cx'), +node.getAttribute('cy')]
                : node.getAttribute('transform').match(/([-\\d.]+),([-\\d.]+)/).slice(1).map(Number);
              return [Number(node.dataset.key), at[0], at[1], node.hasAttribute('data-marks')];
            });
            // A marked node (the one found) is built wherever it is.
            const outside = nodes.filter(([, x, y, marked]) => !marked &&
              (x < near[0] || x > near[1] || y < near[2] || y > near[3]));
            return [nodes.map(([key]) => key), outside.length];"""
        keys, outside = self.js(built)
        self.assertEqual(outside, 0)
        # At full size, found: a small part of the tree is built.
        field = self.browser.find_element(By.ID, 'find-key')
        field.send_keys(str(nodes_of_picture(native_picture(lines))[10000][0]), Keys.ENTER)
        keys, outside = self.js(built)
        self.assertLess(len(keys), 20000 // 4)
        self.assertEqual(outside, 0)
        # Scrolled to the far right, the nodes there are built, those left behind not.
        self.js("const d = document.getElementById('variant-drawing');"
                "d.scrollLeft = d.scrollWidth; d.scrollTop = 0;")
        WebDriverWait(self.browser, 10).until(
            lambda b: max(self.js(built)[0]) > max(keys), 'scrolling builds no new nodes')
        later, outside = self.js(built)
        self.assertLess(len(later), 20000 // 4)
        self.assertEqual(outside, 0)
        self.assertNotIn(min(keys), later)


    def test_a_big_tree_opens_with_every_large_node_showing_its_key(self):
        # The first view of 20,000 keys: every node built writes its key, in
        # its circle, and its R or B tag, or is drawn a dot (at most 6
        # pixels across its radius); the levels where nodes turn from one
        # to the other, 4 and 5 here, hold both.
        self.open(['random 20000 7'])
        nodes = self.js("""
            return [...document.querySelectorAll('#variant-drawing [data-key]')].map((node) => {
              const group = node.tagName === 'g';
              const circle = group ? node.querySelector('circle:not(.ring)') : node;
              const key = group ? node.querySelector('text.key') : null;
              const tag = group ? node.querySelector('text.tag') : null;
              const y = group ? +node.getAttribute('transform').match(/,([-\\d.]+)/)[1] : +node.getAttribute('cy');
              return [node.dataset.key, node.dataset.color, y, +circle.getAttribute('r'),
                      key && key.textContent, key && [key.getBBox().width, key.getBBox().height],
                      key && parseFloat(getComputedStyle(key).fontSize), tag && tag.textContent];
            });""")
        rows = sorted({y for _, _, y, *_ in nodes})
        kinds = {}
        for key, colour, y, r, written, box, font, tag in nodes:
            depth = rows.index(y)
            if written is None:
                self.assertLessEqual(r, 6, f'{key} at depth {depth}: r {r}, no key')
                kinds.setdefault(depth, set()).add('dot')
                continue
            self.assertEqual(written, key)
            self.assertEqual(tag, 'R' if colour == 'red' else 'B', key)
            self.assertGreaterEqual(font, 9, key)
            # The key's box, corners and all, within the circle.
            self.assertLessEqual(math.hypot(box[0] / 2, box[1] / 2), r + 0.5,
                                 f'{key} at depth {depth} spills out of its circle of {r}')
            kinds.setdefault(depth, set()).add('key')
        self.assertEqual(kinds[0], {'key'})
        self.assertEqual(kinds[4] | kinds[5], {'key', 'dot'})

    def test_zoom_keeps_the_centre_of_the_view(self):
        # What is at the centre of the view stays there as the tree is
        # zoomed in, from a tree that fits its drawing to one wider than it:
        # the root's distance from the centre grows with the zoom, no more.
        self.open(path_script(15))
        where = """
            const drawing = document.getElementById('variant-drawing');
            const node = [...document.querySelectorAll('#variant-drawing [data-key]')].sort((a, b) =>
              a.getBoundingClientRect().top - b.getBoundingClientRect().top)[0];
            const at = node.getBoundingClientRect(), box = drawing.getBoundingClientRect();
            const svg = +drawing.querySelector('svg').getAttribute('width');
            return [(at.left + at.right) / 2 - (box.left + drawing.clientWidth / 2), svg,
                    drawing.clientWidth, drawing.scrollLeft, drawing.scrollWidth - drawing.clientWidth];"""
        # The drawing refits once its box settles (a scroll bar may come
        # and take its width after the first draw): wait for that.
        WebDriverWait(self.browser, 10).until(lambda b: self.js(where)[1] == self.js(where)[2],
                                              'the tree does not fit its drawing at first')
        before = self.js(where)
        self.assertEqual(before[1], before[2], 'the tree fits its drawing at first')
        for _ in range(3):
            self.browser.find_element(By.ID, 'zoom-in').click()
            after = self.js(where)
            self.assertTrue(0 < after[3] < after[4], 'the view is not at an end of the drawing')
            # (Half a scroll bar's width off where one comes with the zoom.)
            self.assertAlmostEqual(after[0], before[0] * 1.25, delta=9)
            before = after

    def test_find_keeps_the_parent_and_children_in_view(self):
        # On 20,000 keys, found near the root (children far apart), half
        # way down and at the bottom: the node, its parent and its children
        # are all in the drawing's view, and the found node's key is written.
        lines = ['random 20000 7']
        self.open(lines)
        nodes = nodes_of_picture(native_picture(lines))
        parents = parents_of_picture(nodes)
        count = {}
        for key, _, _ in nodes:
            count[key] = count.get(key, 0) + 1
        deepest = max(depth for _, _, depth in nodes)
        field = self.browser.find_element(By.ID, 'find-key')
        for depth in (0, 1, 3, deepest // 2, deepest - 1):
            with self.subTest(depth=depth):
                # A node at that depth whose family's keys are its own alone.
                found = next(i for i, (_, _, d) in enumerate(nodes) if d == depth and all(
                    count[nodes[j][0]] == 1 for j in [i, parents[i]] + [
                        c for c, p in enumerate(parents) if p == i] if j >= 0))
                family = [j for j in [parents[found]] + [c for c, p in enumerate(parents) if p == found]
                          if j >= 0]
                field.clear()
                field.send_keys(str(nodes[found][0]), Keys.ENTER)
                self.assertIn(f'{nodes[found][0]} ', self.text('find-said'))
                self.assertEqual(self.in_view(nodes[found][0]), [True, True])
                shown = [(str(nodes[j][0]), self.browser.find_elements(
                    By.CSS_SELECTOR, f'#variant-drawing [data-key="{nodes[j][0]}"]')) for j in [found] + family]
                self.assertEqual([name for name, built in shown if not built], [], 'not drawn')
                self.assertEqual(self.js(self.UNSEEN, [name for name, _ in shown],
                                         [built[0] for _, built in shown]), [])


class InputTest(PageCase):
    """The input line: bad lines, markup, the keyboard, help."""

    def test_a_bad_command_is_reported_and_changes_nothing(self):
        self.open(['insert 1..7'])
        picture = self.text('variant-picture')
        drawing = self.drawing()
        url = self.browser.current_url
        for line in ('insert 8 x', 'insert 1.5', 'remove 0x10', 'insert 1..', 'inssert 3',
                     'insert 1..2000000000', 'steps maybe', 'insert 99999999999',
                     'insert é', 'insert 1\\2', 'remove "3"', 'insert 5 \u00a0 6'):
            with self.subTest(line):
                self.run_command(line)
                # The shell names the script's line; the input line has no number.
                expected = native([line])[1].strip().replace('line 1: ', '', 1)
                self.assertEqual(self.text('errors'), expected)
                self.assertEqual(self.text('variant-picture'), picture)
                self.assertEqual(self.drawing(), drawing)
                self.assertEqual(self.browser.current_url, url)
                # The line stays in the input, to be mended.
                self.assertEqual(self.browser.find_element(By.ID, 'command').get_attribute('value'),
                                 line)
        # And the page still runs what comes next.
        self.run_command('insert 8')
        self.assertEqual(self.text('errors'), '')
        self.assertEqual(self.text('variant-picture'), native_picture(['insert 1..7', 'insert 8']))

    def test_markup_in_a_command_stays_text(self):
        self.open(['insert <img src=x onerror=alert(1)>'])
        self.assertIn('<img', self.text('errors'))
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('img, script:not([src])').length"), 0)
        self.assertEqual(self.text('variant-picture'), '')
        self.no_alert()
        self.run_command('remove <b>1</b> <svg onload=alert(2)>')
        self.assertIn('<b>1</b>', self.text('errors'))
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('b, #errors *, #output *').length"), 0)
        self.no_alert()

    def test_keyboard_alone(self):
        self.open([])
        field = self.browser.find_element(By.ID, 'command')
        field.send_keys('insert 3 1 2', Keys.ENTER)
        self.assertEqual([key for key, _, _ in self.drawing()], [1, 2, 3])
        field.send_keys('remove 1', Keys.ENTER)
        field.send_keys(Keys.ARROW_UP)
        self.assertEqual(field.get_attribute('value'), 'remove 1')
        field.send_keys(Keys.ARROW_UP)
        self.assertEqual(field.get_attribute('value'), 'insert 3 1 2')
        field.send_keys(Keys.ENTER)  # insert 3 1 2 again
        total = self.step_total()
        field.send_keys(Keys.TAB)  # leave the input line; the step keys work from here
        active = self.browser.switch_to.active_element
        for key, step in ((Keys.HOME, 0), (Keys.ARROW_RIGHT, 1), (Keys.END, total)):
            with self.subTest(key=key):
                active.send_keys(key)
                self.assertEqual(self.text('step-count'), f'Step {step} of {total}')

    def test_the_arrow_keys_recall_the_lines_within_the_history(self):
        self.open([])
        field = self.browser.find_element(By.ID, 'command')
        for line in ('insert 1', 'insert 2'):
            field.send_keys(line, Keys.ENTER)
        # Up past the oldest line stays on it; down past the newest empties the input.
        recalled = []
        for key in [Keys.ARROW_UP] * 3 + [Keys.ARROW_DOWN] * 3:
            field.send_keys(key)
            recalled.append(field.get_attribute('value'))
        self.assertEqual(recalled, ['insert 2', 'insert 1', 'insert 1', 'insert 2', '', ''])

    def test_help_says_what_the_page_does(self):
        self.open([])
        self.run_command('help')
        help_text = self.text('output')
        self.assertIn('Find centres a key', help_text)
        self.assertNotIn('64 MiB', help_text)
        self.assertNotRegex(help_text, r'(?m)^ {2}(quit|steps)\b')
        self.assertNotEqual(help_text, native(['help'])[0])


class PlayerTest(PageCase):
    """The step player: the steps of the last change, drawn, listed and said."""

    def test_steps_show_the_second_pass_rotating(self):
        self.open(['insert 1 2 3 6 7 5'])
        self.run_command('insert 4')
        self.browser.execute_script("document.getElementById('step-first').click()")
        seen = []
        for _ in range(self.step_total()):
            self.browser.execute_script("document.getElementById('step-forward').click()")
            seen.append((self.text('step-text'), self.drawing(), self.browser.execute_script(
                "return [...document.querySelectorAll('#variant-drawing [data-marks~=touched]')]"
                ".map((node) => Number(node.dataset.key))")))
        texts = [text for text, _, _ in seen]
        second = next(i for i, text in enumerate(texts) if re.search(r'\bpass 2\b', text))
        rotations = [i for i, text in enumerate(texts) if re.search(r'\brotate (left|right) at', text)]
        later = [i for i in rotations if i > second]
        self.assertTrue(later, f'no rotation after the second pass began: {texts}')
        _, drawn, touched = seen[later[-1]]
        self.assertTrue(touched, 'the rotation marks no node')
        # After the last rotation of the second pass the tree is the final one.
        self.assertEqual(drawn, [(1, 'black', 1), (2, 'black', 0), (3, 'red', 2), (4, 'black', 1),
                                 (5, 'red', 3), (6, 'red', 2), (7, 'black', 3)])
        # Before the command, the drawing shows the tree of six keys.
        self.browser.execute_script("document.getElementById('step-first').click()")
        self.assertEqual(sorted(key for key, _, _ in self.drawing()), [1, 2, 3, 5, 6, 7])

    def test_what_the_player_leaves_out_is_said(self):
        cases = {
            # 300 keys: every step listed, the tree drawn at a step up to 200 keys.
            'insert 1..300': ('without the tree', True),
            # 1,000 keys into a tree of 1,000: too many steps to keep.
            'insert 1001..2000': ('were not recorded', False),
        }
        self.open(['insert -1000..-1'])
        for line, (note, listed) in cases.items():
            with self.subTest(line):
                self.run_command(line)
                self.assertIn(note, self.text('step-note'))
                self.assertEqual(self.text('step-count') != 'No steps', listed)
                # The last step, or no step, shows the tree as the command left it.
                self.assertEqual(self.drawing(), nodes_of_picture(self.text('variant-picture')))

    def test_the_steps_setting_holds_across_lines(self):
        # Each script's last line prints what the shell prints for it: with
        # `steps on` in force, the trace.
        scripts = {
            'steps on, then an insertion': ['steps on', 'insert 1 2 3'],
            'steps on, a line between': ['steps on', 'insert 1..5', 'print', 'remove 2'],
            'steps on, then off': ['steps on', 'insert 1', 'steps off', 'insert 2'],
        }
        for name, lines in scripts.items():
            with self.subTest(name):
                self.open(lines)
                self.assertEqual(self.text('output'), native_last_output(lines))
        with self.subTest('typed lines'):
            self.open([])
            typed = ['steps on', 'insert 4 2', 'remove 4']
            for line in typed:
                self.run_command(line)
            self.assertEqual(self.text('output'), native_last_output(typed))

    def test_a_rotation_glides(self):
        self.open(['insert 1 2'])
        self.run_command('insert 3')
        self.browser.execute_script("document.getElementById('step-first').click()")
        texts = []
        while not self.browser.find_element(By.ID, 'step-forward').get_attribute('disabled'):
            moved = self.browser.execute_script("""
                const where = () => Object.fromEntries([...document.querySelectorAll(
                  '#variant-drawing [data-key]')].map((n) => [n.dataset.key, n.getAttribute('transform')]));
                document.getElementById('step-forward').click();
                return where();""")
            texts.append(self.text('step-text'))
            if re.search(r'\brotate (left|right) at\b', texts[-1]):
                self.assertTrue(self.browser.execute_script(
                    "return document.getElementById('variant-drawing').hasAttribute('data-moving')"))
                self.drawing()  # waits for the nodes to come to rest
                settled = self.browser.execute_script("""
                    return Object.fromEntries([...document.querySelectorAll('#variant-drawing [data-key]')]
                      .map((n) => [n.dataset.key, n.getAttribute('transform')]));""")
                # 2 rises to the root: it starts where it was and ends a level up.
                self.assertNotEqual(moved['2'], settled['2'])
                return
        self.fail(f'no rotation among the steps: {texts}')

    def test_each_node_glides_from_where_it_was(self):
        # A node taken out shifts the places after it in key order; each
        # node left still starts its glide where the step before drew it.
        cases = {'a leaf, first in key order': (['insert 1 2 3'], 'remove 1'),
                 'a node with two children': (['insert 1..7'], 'remove 4'),
                 'a key linked in': (['insert 1 2 3 6 7 5'], 'insert 4')}
        for name, (lines, line) in cases.items():
            with self.subTest(name):
                self.open(lines)
                self.run_command(line)
                self.browser.find_element(By.ID, 'step-first').click()
                for step in range(1, self.step_total() + 1):
                    self.drawing()  # at rest
                    was, now = self.js("""
                        const at = () => Object.fromEntries([...document.querySelectorAll(
                          '#variant-drawing [data-key]')].map((node) => [node.dataset.key,
                          node.getAttribute('transform') || `${node.getAttribute('cx')},${node.getAttribute('cy')}`]));
                        const was = at();
                        document.getElementById('step-forward').click();
                        return [was, at()];""")
                    kept = sorted(set(was) & set(now), key=int)
                    self.assertEqual([now[key] for key in kept], [was[key] for key in kept], f'step {step}')

    def test_the_steps_stay_through_check_print_and_report(self):
        self.open([])
        self.run_command('insert 1 2 3 6 7 5 4')
        total = self.step_total()
        for line in ('check', 'print', 'report 4', 'steps off', '# a comment', 'help'):
            with self.subTest(line):
                self.run_command(line)
                self.assertEqual(self.text('step-count'), f'Step {total} of {total}')
                # check's marks are on the tree as it stands, the last step.
                self.assertEqual(len(self.browser.find_elements(By.CSS_SELECTOR, '#variant-drawing .edge.red-red')), 1)
                self.browser.execute_script("document.getElementById('step-first').click()")
                self.assertEqual(self.drawing(), [])
                self.assertEqual(len(self.browser.find_elements(By.CSS_SELECTOR, '#variant-drawing .edge.red-red')), 0)
                self.browser.execute_script("document.getElementById('step-last').click()")
        # A line that changes the tree brings its own steps; undo has none.
        self.run_command('undo')
        self.assertEqual(self.text('step-count'), 'No steps')
        # From an address too: its last change's steps, with check's marks.
        self.open(['insert 1 2 3 6 7 5', 'insert 4', 'print', 'check'])
        self.assertEqual(self.text('output'), native_last_output(['insert 1 2 3 6 7 5', 'insert 4', 'check']))
        steps = self.step_total()
        self.assertGreater(steps, 0)
        self.assertTrue(self.text('step-list').startswith('insert 4'))
        self.assertEqual(len(self.browser.find_elements(By.CSS_SELECTOR, '#variant-drawing .edge.red-red')), 1)
        self.browser.execute_script("document.getElementById('step-first').click()")
        self.assertEqual(sorted(key for key, _, _ in self.drawing()), [1, 2, 3, 5, 6, 7])

    def test_the_summary_and_the_live_region_follow_the_step(self):
        self.open(['insert 1 2 3 6 7 5'])
        self.run_command('insert 4')
        self.browser.execute_script("document.getElementById('step-first').click()")
        heights = set()
        for step in range(self.step_total() + 1):
            with self.subTest(step=step):
                nodes = self.drawing()
                size, height = len(nodes), max(depth for _, _, depth in nodes)
                heights.add(height)
                summary = self.text('variant-summary')
                self.assertIn(f'{size} keys, height {height}', summary)
                status = self.text('status')
                self.assertIn(self.text('step-text'), status)
                self.assertIn(f'{size} keys, height {height}', status)
                self.browser.execute_script("document.getElementById('step-forward').click()")
        # The insertion passes through a tree taller than the one it leaves.
        self.assertEqual(heights, {3, 4})
        self.run_command('check')
        self.assertIn('1 red node(s) with a red child', self.text('status'))

    def test_one_player_steps_both_trees(self):
        self.open(['tree both', 'insert 1 2 3 6 7 5'])
        self.run_command('insert 4')
        steps = [self.browser.execute_script(
            "return [...document.querySelectorAll('#step-list li')].map((li) => li.textContent)")][0]
        self.assertEqual([text for text in steps if text.endswith('insert 4')],
                         ['variant: insert 4', 'textbook: insert 4'])
        first_textbook = steps.index('textbook: insert 4') + 1
        self.browser.find_element(By.ID, 'step-first').click()
        before = sorted(key for key, _, _ in self.drawing('variant'))
        self.assertEqual(before, [1, 2, 3, 5, 6, 7])
        sizes = []
        for step in range(self.step_total()):
            self.browser.find_element(By.ID, 'step-forward').click()
            sizes.append((len(self.drawing('variant')), len(self.drawing('textbook'))))
            if step + 1 == first_textbook - 1:
                # The variant's steps of the key done, the textbook has yet to take it.
                self.assertRegex(self.text('variant-summary'), '^Drawn: the variant as it stands, 7 keys')
                self.assertRegex(self.text('textbook-summary'),
                                 f'^Drawn: the textbook tree at step {step + 1} of .*, 6 keys')
        # The variant's heading, then its linking the key; the textbook's last step.
        self.assertEqual(sizes[:2], [(6, 6), (7, 6)])
        self.assertEqual(sizes[-1], (7, 7))
        self.assertEqual(self.drawing('textbook'), nodes_of_picture(native_tree_picture(
            ['insert 1 2 3 6 7 5 4'], 'textbook')))
        # A tree line leaves the steps of the trees still drawn.
        self.run_command('tree textbook')
        listed = self.browser.execute_script(
            "return [...document.querySelectorAll('#step-list li')].map((li) => li.textContent)")
        self.assertEqual(listed, steps[first_textbook - 1:])
        self.run_command('tree both')
        self.assertEqual(self.browser.execute_script(
            "return [...document.querySelectorAll('#step-list li')].map((li) => li.textContent)"), steps)
        # A line run with one tree drawn has no steps of the other: that one
        # is drawn as it stands at every step, and says why.
        for line in ('tree variant', 'insert 8', 'tree both'):
            self.run_command(line)
        self.browser.find_element(By.ID, 'step-first').click()
        self.assertEqual(len(self.drawing('variant')), 7)
        self.assertEqual(len(self.drawing('textbook')), 8)
        self.assertIn('as it stands (its steps were not recorded: it was not shown when the line ran)',
                      self.text('textbook-summary'))


class CheckMarksTest(PageCase):
    """The marks of check and of a broken rule's witnesses on the drawing."""

    def test_check_is_marked_on_the_drawing(self):
        cases = {
            # The path-building pattern: black counts differ, no red pair.
            'path': (path_script(6) + ['insert 20 30 25 3', 'check'], 0),
            # The second pass's tree keeps 5 (red) under 6 (red).
            'red pair': (['insert 1 2 3 6 7 5 4', 'check'], 1),
            'balanced': (['insert 1..15', 'check'], 0),
        }
        for name, (lines, pairs) in cases.items():
            with self.subTest(name):
                self.open(lines)
                self.assertEqual(self.text('output'), native(lines)[0])
                expected = native(lines, WHOLE)[0]  # check's findings, each on a line of its own
                self.assertEqual(len(self.browser.find_elements(
                    By.CSS_SELECTOR, '#variant-drawing .edge.red-red')), pairs)
                if pairs:
                    pair = re.search(r'(-?\d+)\(R\) above (-?\d+)\(R\)', expected)
                    self.assertEqual(self.marked('red-red'),
                                     sorted([int(pair.group(1)), int(pair.group(2))]))
                differ = re.search(r'no, (\d+) on the path that ends (left|right) of (-?\d+), '
                                   r'(\d+) on the one that ends (left|right) of (-?\d+)', expected)
                labels = self.browser.execute_script(
                    "return [...document.querySelectorAll('#variant-drawing .mark-label')]"
                    ".map((label) => label.textContent)")
                if differ is None:
                    self.assertEqual(labels, [])
                    self.assertEqual(self.marked('path-fewest'), [])
                    continue
                # The witnesses the shell names are the ones marked, with their
                # counts, each by the side of the node the shell names.
                self.assertEqual(labels, [f'fewest: {differ.group(1)} black',
                                          f'most: {differ.group(4)} black'])
                for name, side, key in (('path-fewest', differ.group(2), differ.group(3)),
                                        ('path-most', differ.group(5), differ.group(6))):
                    square, node = self.browser.execute_script("""
                        const box = (element) => { const r = element.getBoundingClientRect();
                          return [r.x + r.width / 2, r.y + r.height / 2]; };
                        return [box(document.querySelector('#variant-drawing rect.absent.' + arguments[0])),
                                box(document.querySelector('#variant-drawing [data-key="' + arguments[1] + '"]'))];
                        """, name, key)
                    self.assertEqual(square[0] < node[0], side == 'left', name)
                    self.assertLess(abs(square[0] - node[0]), 60, name)
                    self.assertGreater(square[1], node[1], name)
                self.assertNotEqual(self.text('variant-check'), '')

    def test_check_marks_stay_visible_where_they_meet(self):
        # 6(R) above 5(R), and the path with the fewest black nodes runs down
        # that same edge to the left of 5; the one with the most ends at 7.
        for lines in (['insert 1 2 3 6 7 5 4', 'check'], ['random 15 29', 'check']):
            with self.subTest(lines[0]):
                self.open(lines)
                self.drawing()
                found = self.browser.execute_script("""
                    const lines = [...document.querySelectorAll(
                      '#variant-drawing line.red-red, #variant-drawing line.edge-mark')];
                    // Each mark's line, looked at along its middle: whether it is
                    // what is drawn on top somewhere there (dashes have gaps).
                    return lines.map((line) => {
                      line.scrollIntoView({ block: 'center', inline: 'center' });
                      const x1 = +line.getAttribute('x1'), x2 = +line.getAttribute('x2');
                      const y1 = +line.getAttribute('y1'), y2 = +line.getAttribute('y2');
                      const svg = line.ownerSVGElement.getBoundingClientRect();
                      const tops = [];
                      for (let t = 0.3; t <= 0.7; t += 0.02) {
                        tops.push(document.elementFromPoint(svg.x + x1 + (x2 - x1) * t,
                                                            svg.y + y1 + (y2 - y1) * t));
                      }
                      const other = tops.find((top) => top !== line);
                      return [line.getAttribute('class'), tops.includes(line),
                              other ? other.tagName + '.' + other.getAttribute('class') : ''];
                    });""")
                kinds = {kind for kind, _, _ in found}
                self.assertIn('edge red-red', kinds)
                self.assertIn('edge-mark path-fewest', kinds)
                self.assertIn('edge-mark path-most', kinds)
                hidden = [(kind, top) for kind, visible, top in found if not visible]
                self.assertEqual(hidden, [], 'marks drawn over by others')
                # Lines on one edge stand apart by at least their half widths.
                crowded = self.browser.execute_script("""
                    const lines = [...document.querySelectorAll(
                      '#variant-drawing line.red-red, #variant-drawing line.edge-mark')].map((line) => {
                      const [x1, y1, x2, y2] = ['x1', 'y1', 'x2', 'y2'].map((a) => +line.getAttribute(a));
                      const length = Math.hypot(x2 - x1, y2 - y1);
                      return { x1, y1, dx: (x2 - x1) / length, dy: (y2 - y1) / length,
                               mid: [(x1 + x2) / 2, (y1 + y2) / 2], length,
                               half: parseFloat(getComputedStyle(line).strokeWidth) / 2,
                               name: line.getAttribute('class') };
                    });
                    const crowded = [];
                    for (const a of lines) for (const b of lines) {
                      if (a === b || Math.abs(a.dx * b.dy - a.dy * b.dx) > 0.01) continue;
                      if (Math.hypot(a.mid[0] - b.mid[0], a.mid[1] - b.mid[1]) > Math.min(a.length, b.length) / 2) continue;
                      // Their distance apart, across the direction they share.
                      const apart = Math.abs((b.x1 - a.x1) * a.dy - (b.y1 - a.y1) * a.dx);
                      if (apart < a.half + b.half) crowded.push([a.name, b.name, apart]);
                    }
                    return crowded;""")
                self.assertEqual(crowded, [])
                # The pair's edge is also on a path: both marks are drawn there.
                self.assertTrue(self.browser.execute_script("""
                    return [...document.querySelectorAll('#variant-drawing line.red-red')].some((edge) =>
                      [...document.querySelectorAll('#variant-drawing line.edge-mark.path-fewest, '
                        + '#variant-drawing line.edge-mark.path-most')].some((path) => {
                        const mid = (l) => [(+l.getAttribute('x1') + +l.getAttribute('x2')) / 2,
                                            (+l.getAttribute('y1') + +l.getAttribute('y2')) / 2];
                        const [a, b] = [mid(edge), mid(path)];
                        return Math.hypot(a[0] - b[0], a[1] - b[1]) < 10;
                      }));"""))
                # The legend names each mark, in words.
                legend = self.browser.execute_script(
                    "return [...document.querySelectorAll('#variant-legend li')].map((li) => "
                    "[li.dataset.mark, li.textContent.trim()])")
                # (The last step's touched nodes are ringed too.)
                self.assertEqual([mark for mark, _ in legend],
                                 ['touched', 'red-red', 'path-fewest', 'path-most'])
                for mark, text in legend:
                    self.assertRegex(text, r'^(Dashed ring|Thick zigzag|Dotted line|Dashed line)', mark)

    # What the words drawn on each drawing shown cover: for each drawing,
    # the labels' texts, and what is wrong where they stand (two that
    # overlap, one over a node's circle, a mark's ring, an R or B tag or an
    # absent child's square, one past the drawing's edge), from the boxes
    # the browser drew.
    CROWDED = """
        const meets = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width &&
          a.y < b.y + b.height && b.y < a.y + a.height;
        const nearest = (v, low, high) => Math.max(low, Math.min(v, high));
        const inCircle = (box, [x, y, r]) =>
          Math.hypot(x - nearest(x, box.x, box.x + box.width), y - nearest(y, box.y, box.y + box.height)) < r;
        const found = {};
        for (const drawing of document.querySelectorAll('.drawing')) {
          const svg = drawing.querySelector('svg');
          if (!svg || drawing.closest('[hidden]')) continue;
          const width = +svg.getAttribute('width'), height = +svg.getAttribute('height');
          const labels = [...svg.querySelectorAll('text.mark-label, text.edge-label')]
            .map((text) => [text.textContent, text.getBBox()]);
          const circles = [], boxes = [...svg.querySelectorAll('rect.absent, rect.nil')]
            .map((r) => ['a square', r.getBBox()]);
          for (const node of svg.querySelectorAll('.nodes > [data-key]')) {
            const [x, y] = node.tagName === 'circle' ? [+node.getAttribute('cx'), +node.getAttribute('cy')]
              : node.getAttribute('transform').match(/[-\\d.]+/g).map(Number);
            for (const shape of node.tagName === 'circle' ? [node] : [...node.children]) {
              const half = parseFloat(getComputedStyle(shape).strokeWidth || '0') / 2;
              const name = `${node.dataset.key} ${shape.tagName}`;
              if (shape.tagName === 'circle') {
                circles.push([name, x, y, +shape.getAttribute('r') + half]);
              } else if (shape.tagName === 'polygon') {
                const corners = shape.getAttribute('points').split(' ').map((p) => p.split(',').map(Number));
                circles.push([name, x, y, Math.max(...corners.map(([a, b]) => Math.hypot(a, b))) + half]);
              } else if (shape.tagName === 'rect' || shape.classList.contains('tag')) {
                const b = shape.getBBox();
                boxes.push([name, { x: x + b.x - half, y: y + b.y - half, width: b.width + 2 * half,
                                    height: b.height + 2 * half }]);
              }
            }
          }
          const wrong = [];
          labels.forEach(([text, box], i) => {
            if (box.x < 0 || box.y < 0 || box.x + box.width > width || box.y + box.height > height) {
              wrong.push(`${text} past the edge`);
            }
            for (const [other, b] of labels.slice(i + 1)) if (meets(box, b)) wrong.push(`${text} over ${other}`);
            for (const [name, b] of boxes) if (meets(box, b)) wrong.push(`${text} over ${name}`);
            for (const [name, ...circle] of circles) if (inCircle(box, circle)) wrong.push(`${text} over ${name}`);
          });
          found[drawing.id] = [labels.map(([text]) => text).sort(), wrong];
        }
        return found;"""

    def test_the_words_on_a_drawing_stand_clear(self):
        # Check's counts and R–R, a broken rule's counts beside its node at
        # step 59 of both trees' insertion, and "differs" after a try's
        # done, on a laptop's window and a phone's screen, a bigger tree
        # after check, and the empty leaves drawn: none overlaps another, a
        # node, a mark or a square, or is cut by the drawing's edge.
        both = ['tree both', 'insert 1 2 3 6 7 5 4', 'check']
        cases = [
            ('check on both', both, None, {'variant-drawing': [
                'R–R', 'fewest: 2 black', 'most: 3 black'], 'textbook-drawing': []}),
            ('step 59', both, 59, {'variant-drawing': ['R–R', 'left: 1 black', 'right: 2 black'],
                                   'textbook-drawing': []}),
            ('a try\'s done', self.REPEATED_PASS + ['try insert 4', 'colour 4 black', 'done'], None,
             {'variant-drawing': ['differs'], 'compare-drawing': ['differs']}),
            ('a bigger tree', ['random 40 5', 'remove 1..200', 'random 30 9', 'check'], None,
             {'variant-drawing': ['fewest: 3 black', 'most: 5 black']}),
            # With the empty leaves drawn, a small square at each.
            ('the empty leaves drawn', ['random 15 29', 'check'], 'leaves', {'variant-drawing': [
                'R\u2013R', 'fewest: 3 black', 'most: 4 black']}),
        ]
        screens = {'a laptop': lambda: start_browser(self.addCleanup, 1366, 768),
                   'a phone': lambda: phone_screen(self.addCleanup)}
        for screen, start in screens.items():
            browser = start()
            for name, lines, step, labels in cases:
                with self.subTest(screen=screen, case=name):
                    open_page(browser, address(lines))
                    if step == 'leaves':
                        browser.execute_script("document.getElementById('nil-switch').click()")
                        self.assertGreater(len(browser.find_elements(By.CSS_SELECTOR, '#variant-drawing rect.nil')), 0)
                    elif step is not None:
                        browser.execute_script("treePage.showStep(arguments[0], false)", step)
                    WebDriverWait(browser, 5).until_not(
                        lambda b: b.execute_script("return document.querySelector('.drawing[data-moving]')"))
                    found = browser.execute_script(self.CROWDED)
                    self.assertEqual({drawing: texts for drawing, (texts, _) in found.items()}, labels)
                    self.assertEqual({drawing: wrong for drawing, (_, wrong) in found.items() if wrong}, {})

    def test_the_step_where_a_rule_first_broke_is_marked(self):
        # The examples open from the links at the top of the page.
        for link, lines in (('example-insert', self.INSERTION), ('example-remove', self.REMOVAL)):
            with self.subTest(link):
                self.open([])
                self.browser.find_element(By.ID, link).click()
                WebDriverWait(self.browser, 30).until(lambda b: self.choice() == 'both')
                self.wait_idle()
                self.assertEqual(self.kept(), ['tree both'] + lines)
                # The shell's trace flags one step of the variant, with its witnesses.
                [(text, witnesses)] = native_breaks(['tree both'] + lines)
                said = self.text('break-text')
                at = int(re.match(r'A red-black rule first breaks at step (\d+) of \d+, on the variant: ', said).group(1))
                self.assertTrue(said.endswith(': ' + '; '.join(witnesses) + '.'), said)
                self.browser.find_element(By.ID, 'break-go').click()
                self.assertRegex(self.text('step-count'), f'^Step {at} of ')
                self.assertTrue(self.text('step-text').endswith(': ' + text), self.text('step-text'))
                broken = 'A red-black rule breaks here: ' + '; '.join(witnesses) + '.'
                self.assertEqual(self.text('step-broken'), broken)
                self.assertIn(broken, self.text('status'))
                # Marked in the list, in words.
                item = self.browser.execute_script(
                    "const item = document.querySelector('#step-list .breaks');"
                    "return [item.dataset.step, item.textContent];")
                self.assertEqual(item, [str(at), text + ' \u2014 a red-black rule breaks here: ' + '; '.join(witnesses)])
                # On the variant's drawing: the witnesses' nodes, and the legend says so.
                keys = set()
                for witness in witnesses:
                    keys.update(int(key) for key in re.findall(r'(?:below |^now |above )(-?\d+)', witness))
                self.assertEqual(set(self.marked('broke')), keys)
                self.assertEqual(self.browser.execute_script(
                    "return document.querySelectorAll('#textbook-drawing [data-marks~=broke]').length"), 0)
                self.assertIn('broke', self.browser.execute_script(
                    "return [...document.querySelectorAll('#variant-legend li')].map((li) => li.dataset.mark)"))
                if any(w.startswith('now ') for w in witnesses):
                    self.assertEqual(len(self.browser.find_elements(
                        By.CSS_SELECTOR, '#variant-drawing .edge.red-red')), 1)
                counts = [w for w in witnesses if w.startswith('black-heights')]
                if counts:
                    left, right = re.search(r'(\d+) on the left, (\d+) on the right', counts[0]).groups()
                    # Each side's count beside the node, named by its side
                    # (where it stands, clear of the marks, is LabelTest's).
                    notes = self.browser.execute_script(
                        "return [...document.querySelectorAll('#variant-drawing .mark-label')]"
                        ".map((label) => label.textContent)")
                    self.assertEqual(notes, [f'left: {left} black', f'right: {right} black'])
                # The step before it, and the last, mark no break.
                self.browser.find_element(By.ID, 'step-back').click()
                self.assertEqual(self.marked('broke'), [])
                self.assertEqual(self.text('step-broken'), '')
        # The variant shown alone is flagged the same; the textbook alone never.
        self.open(self.INSERTION)
        self.assertIn('first breaks at step', self.text('break-text'))
        self.assertNotIn(', on the variant', self.text('break-text'))
        self.open(['tree textbook'] + self.INSERTION)
        self.assertFalse(self.browser.find_element(By.ID, 'break-said').is_displayed())
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, '#step-list .breaks'), [])


class ComparisonTest(PageCase):
    """The variant beside the textbook tree: the choice of trees, both drawings, the first difference."""

    def test_the_choice_of_trees_is_kept_in_the_address(self):
        self.open(self.INSERTION)
        self.assertEqual((self.choice(), self.shown_views()), ('variant', ['variant-view']))
        for value, views in (('both', ['variant-view', 'textbook-view']),
                             ('textbook', ['textbook-view'])):
            with self.subTest(value):
                self.browser.find_element(By.CSS_SELECTOR, f'#tree-choice input[value={value}]').click()
                self.assertEqual(self.shown_views(), views)
                self.assertEqual(self.text('errors'), '')
                # One tree line after another takes its place.
                self.assertEqual(self.kept(), self.INSERTION + [f'tree {value}'])
                self.assertIn(f'tree {value}: the commands show', self.text('output'))
        # Typed, the choice follows; a link brings it back.
        self.run_command('tree both')
        self.assertEqual(self.choice(), 'both')
        self.run_command('insert 8')
        self.assertEqual(self.kept(), self.INSERTION + ['tree both', 'insert 8'])
        url = self.browser.current_url
        other = start_browser(self.addCleanup)
        open_page(other, url)
        self.assertEqual(other.execute_script(
            "return document.querySelector('#tree-choice input:checked').value"), 'both')
        for tree in ('variant', 'textbook'):
            self.assertEqual(other.execute_script(
                'return document.getElementById(arguments[0]).textContent', f'{tree}-picture'),
                native_tree_picture(self.INSERTION + ['insert 8'], tree))
        # A bad tree line is the shell's error, and changes nothing.
        self.run_command('tree neither')
        self.assertEqual(self.text('errors'),
                         native(['tree neither'])[1].strip().replace('line 1: ', '', 1))
        self.assertEqual((self.choice(), self.browser.current_url), ('both', url))

    def test_both_drawings_match_the_native_shell(self):
        scripts = {
            'the smallest insertion that breaks a rule': self.INSERTION,
            'the demonstration\'s first removal': self.REMOVAL,
            'equal keys': ['insert 5 5 5 5 5 5'],
            'negative keys, removals': ['insert -5 -20..-17 3 9 1', 'remove -18 9'],
            'an absent key': ['insert 10 20 30 40 50 60', 'remove 25'],
            'a descending range, removals': ['insert 40..1', 'remove 3..30'],
            'a path in the variant': path_script(20),
            'random keys, then undo': ['random 60 7', 'remove 10..300', 'undo'],
            'cleared and built again': ['insert 1..20', 'clear', 'insert 3 1 2'],
        }
        for name, lines in scripts.items():
            for shown in ('both', 'textbook'):
                with self.subTest(name, shown=shown):
                    self.open([f'tree {shown}'] + lines)
                    self.assertEqual(self.text('errors'), '')
                    trees = ['variant', 'textbook'] if shown == 'both' else ['textbook']
                    self.assertEqual(self.shown_views(), [f'{tree}-view' for tree in trees])
                    for tree in trees:
                        expected = native_tree_picture(lines, tree)
                        self.assertEqual(self.text(f'{tree}-picture'), expected, tree)
                        self.assertEqual(self.drawing(tree), nodes_of_picture(expected), tree)
                        self.assert_levels_in_order(self.drawn_nodes(tree))
                        nodes = nodes_of_picture(expected)
                        height = max((depth for _, _, depth in nodes), default=0)
                        self.assertIn(f'{len(nodes)} key{"" if len(nodes) == 1 else "s"}, height {height}',
                                      self.text(f'{tree}-summary'), tree)

    def test_the_first_difference_is_said(self):
        for lines in (self.INSERTION, self.REMOVAL):
            with self.subTest(lines[-1]):
                self.open(['tree both'] + lines)
                said = [line for line in native(['tree both'] + lines, WHOLE)[0].split('\n')
                        if line.startswith('first difference, at ')]
                self.assertEqual(len(said), 1)
                self.assertEqual(self.text('difference'), said[0])
                self.assertIn(said[0], self.text('status'))
        # Later lines say where they differ as they stand, till they are alike.
        self.run_command('insert 99')
        self.assertRegex(self.text('difference'), r'^As they stand, the trees first differ here: '
                         r'19\(B\) is the root in the variant; in the textbook tree 19\(R\) is the left child of 38\.$')
        self.run_command('check')
        self.assertTrue(self.text('difference').startswith('As they stand, the trees first differ'))
        self.run_command('clear')
        self.assertEqual(self.text('difference'),
                         'As they stand, the two trees are alike: every node in the same place with the same colour.')
        # One tree drawn: nothing to compare.
        self.run_command('tree variant')
        self.assertFalse(self.browser.find_element(By.ID, 'difference').is_displayed())

    def test_check_find_fit_and_the_summary_for_each_drawing(self):
        self.open(['tree both'] + self.INSERTION + ['check'])
        self.assertEqual(self.text('output'), native_last_output(['tree both'] + self.INSERTION + ['check']))
        # The variant keeps 6(R) above 5(R); the textbook tree every rule.
        self.assertEqual(self.marked('red-red'), [5, 6])
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('#textbook-drawing [data-marks~=red-red]').length"), 0)
        self.assertIn('1 red node(s) with a red child', self.text('variant-check'))
        self.assertEqual(self.text('textbook-check'), 'Check: Every red-black rule holds.')
        status = self.text('status')
        self.assertIn('Check of the variant: 1 red node(s)', status)
        self.assertIn('Check of the textbook tree: Every red-black rule holds.', status)
        for tree in ('variant', 'textbook'):
            self.assertRegex(self.text(f'{tree}-summary'), f'^Drawn: the {tree}( tree)? as it stands, 7 keys, height 3')
        # Find rings the key in both, and says where it is in each.
        field = self.browser.find_element(By.ID, 'find-key')
        field.send_keys('5', Keys.ENTER)
        for tree in ('variant', 'textbook'):
            self.assertEqual(self.browser.execute_script(
                "return [...document.querySelectorAll('#' + arguments[0] + ' [data-marks~=found]')]"
                ".map((node) => node.dataset.key)", f'{tree}-drawing'), ['5'])
        self.assertEqual(self.text('find-said'),
                         '5 (red) found at depth 3 in the variant; it is centred and ringed twice, '
                         'with its parent and children in view. 5 (red) found at depth 3 in the '
                         'textbook tree; it is centred and ringed twice, with its parent and children '
                         'in view.')
        field.clear()
        field.send_keys('8', Keys.ENTER)
        self.assertIn('8 is not in the tree drawn in the textbook tree.', self.text('find-said'))
        # Zoom works on both, till they overflow; Fit puts each whole tree in its drawing.
        def box(tree):
            return self.browser.execute_script(
                "const d = document.getElementById(arguments[0]);"
                "return [d.scrollWidth, d.clientWidth, d.scrollHeight, d.clientHeight]", f'{tree}-drawing')
        def drawn_width(tree):
            return self.browser.execute_script(
                "return +document.querySelector('#' + arguments[0] + ' svg').getAttribute('width')",
                f'{tree}-drawing')
        self.run_command('insert 8..40')
        first = {tree: drawn_width(tree) for tree in ('variant', 'textbook')}
        for _ in range(6):
            self.browser.find_element(By.ID, 'zoom-in').click()
        for tree in ('variant', 'textbook'):
            self.assertGreater(drawn_width(tree), 2 * first[tree], tree)
            self.assertGreater(box(tree)[0], box(tree)[1], tree)
        self.browser.find_element(By.ID, 'zoom-fit').click()
        for tree in ('variant', 'textbook'):
            width, seen_width, height, seen_height = box(tree)
            self.assertLessEqual(width, seen_width, tree)
            self.assertLessEqual(height, seen_height, tree)


class AddressTest(PageCase):
    """The address: refused, mended, run in slices, stopped, written back."""

    def slow_lines(self, count):
        """Lines that take the page about a tenth of a second each."""
        return [f'{"insert" if i % 2 == 0 else "remove"} 1..1000000' for i in range(count)]

    def start_slow(self, count):
        """Opens an address that takes seconds, and waits until it runs."""
        self.browser.get('about:blank')
        self.browser.get(address(self.slow_lines(count)))
        WebDriverWait(self.browser, 30).until(
            lambda b: b.execute_script("return document.body.dataset.busy === 'true' && "
                                       "!document.getElementById('progress').hidden"))

    def test_a_broken_address_is_refused_whole(self):
        longest = urllib.parse.quote('insert 1 # ', safe='')
        longest += 'x' * (MAX_ADDRESS_CHARS - len(longest))
        cases = {
            'not URI-encoded': ('#insert%201%E0%A4%A', 'not valid URI-encoded text'),
            'an overlong form': ('#insert%20%C0%AF', 'not valid URI-encoded text at character 10 ("%C0%AF")'),
            'too many lines': ('#' + urllib.parse.quote('\n'.join(['insert 1'] * 10001), safe=''),
                               '10001 lines, more than 10000'),
            'too long': ('#' + longest + 'x', 'longer than 1048576 characters'),
        }
        for name, (fragment, said) in cases.items():
            with self.subTest(name):
                open_page(self.browser, address(fragment=fragment))
                self.assertIn(said, self.text('errors'))
                self.assertIn('nothing was run', self.text('errors'))
                self.assertEqual(self.drawing(), [])
                self.assertEqual(self.text('variant-picture'), '')
                # What was refused stays, in the address and in a box to mend it.
                self.assertEqual(self.browser.current_url.split('#', 1)[1], fragment[1:])
                self.assertTrue(self.browser.find_element(By.ID, 'refused-text').is_displayed())
        # Mended in the box, it runs.
        open_page(self.browser, address(fragment='#insert%201..3%0Ainsert%204%E0%A4%A'))
        self.assertIn('at character 27 ("%E0%A4")', self.text('errors'))
        box = self.browser.find_element(By.ID, 'refused-text')
        self.assertEqual(box.get_attribute('value'), 'insert 1..3\ninsert 4%E0%A4%A')
        box.send_keys(Keys.BACKSPACE * 8, '5')
        self.browser.find_element(By.CSS_SELECTOR, '#refused-form button').click()
        # The page's answer to the mended address: it ran, and the box to mend is gone.
        WebDriverWait(self.browser, 60).until(
            lambda b: b.execute_script("return !document.body.dataset.busy && "
                                       "document.getElementById('refused-form').hidden"),
            'the mended address did not run')
        self.assertEqual(self.text('errors'), '')
        self.assertEqual(self.text('variant-picture'), native_picture(['insert 1..3', 'insert 45']))
        self.assertFalse(box.is_displayed())
        # As many lines as may be, the last ended by a line feed, run.
        open_page(self.browser, address(fragment='#' + '%0A'.join(['insert 1'] * 10000) + '%0A'))
        self.assertEqual(self.text('errors'), '')
        # An address as long as may be runs.
        open_page(self.browser, address(fragment='#' + longest))
        self.assertEqual(self.text('errors'), '')
        self.assertEqual(self.text('variant-picture'), native_picture(['insert 1']))

    def test_a_bad_line_in_the_address(self):
        lines = ['insert 1..3', 'insert x', 'remove 2', 'frobnicate', 'insert é', 'insert 4\x005']
        self.open(lines)
        output, errors = native(lines + ['print'])
        # The shell's own messages, naming the line, and the other lines run.
        self.assertEqual(self.text('errors'), errors.strip())
        self.assertEqual(self.text('variant-picture'), picture_of(output))
        # The address keeps the lines that ran.
        kept = urllib.parse.unquote(self.browser.current_url.split('#', 1)[1]).split('\n')
        self.assertEqual(kept, ['insert 1..3', 'remove 2'])
        # The address as it came stays in a box, to be mended.
        self.assertEqual(self.browser.find_element(By.ID, 'refused-text').get_attribute('value'),
                         '\n'.join(lines).replace('\x00', '%00'))

    def test_an_address_set_while_another_runs_takes_over(self):
        self.start_slow(200)
        self.browser.execute_script("location.hash = '#insert%205'")
        WebDriverWait(self.browser, 60).until(
            lambda b: b.execute_script("return document.body.dataset.ready === 'true'"))
        self.wait_idle()
        self.assertEqual(self.text('variant-picture'), native_picture(['insert 5']))
        self.assertTrue(self.browser.current_url.endswith('#insert%205'))
        self.run_command('insert 6')
        kept = urllib.parse.unquote(self.browser.current_url.split('#', 1)[1]).split('\n')
        self.assertEqual(kept, ['insert 5', 'insert 6'])

    def test_a_long_address_shows_its_progress_and_stops(self):
        self.start_slow(400)
        progress = self.text('progress-text')
        # Each line of a million keys runs in slices of its own.
        self.assertRegex(progress, r'^Running the address: line \d+ of 400(, \d+ of its 1000000 keys)?$')
        # Run while it runs: said, not silently dropped.
        field = self.browser.find_element(By.ID, 'command')
        field.send_keys('insert 7', Keys.ENTER)
        self.assertIn('still running', self.text('errors'))
        # Stop, clicked, takes effect within a few slices: each of these
        # lines is a slice of its own, the page is handed the click only
        # between slices, and the driver's click takes a few round trips
        # (2 to 4 lines here; about 30 before the page waited between slices).
        shown = int(re.search(r'line (\d+) of', self.text('progress-text')).group(1))
        self.browser.find_element(By.ID, 'stop').click()
        self.wait_idle(30)
        # Between lines, or within one, whose keys are then put back.
        stopped = re.search(r'Stopped (before|during) line (\d+) of 400', self.text('errors'))
        self.assertIsNotNone(stopped)
        ran = int(stopped.group(2)) - 1
        self.assertLessEqual(ran - shown, 5, 'lines run after Stop was clicked')
        url = self.browser.current_url
        kept = urllib.parse.unquote(url.split('#', 1)[1]).split('\n') if '#' in url else []
        self.assertEqual(kept, self.slow_lines(ran))
        self.assertIn(f'{1000000 if ran % 2 else 0} key', self.text('variant-summary'))
        self.assertTrue(self.browser.find_element(By.ID, 'refused-text').is_displayed())
        # And what is typed now runs.
        field.send_keys(Keys.ENTER)
        self.assertEqual(self.text('errors'), '')

    def test_a_heavy_line_shows_its_progress_and_stops_within_itself(self):
        # The third line's 30,000 absent keys each run passes down the
        # 50,000 nodes of the path the first two leave: seconds of work in
        # one line, run in slices, each line once.
        lines = ['insert 50001..150000', 'insert 1..50000', 'remove -1..-30000']
        self.open([])
        self.js("""
            window.ranLines = [];
            const { library } = window.treePage.state;
            const run = library.run;
            library.run = (line, ...rest) => { window.ranLines.push(line); return run(line, ...rest); };""")
        self.js('location.hash = arguments[0]', address(lines).split('#', 1)[1])
        under_way = r'^Running the address: line 3 of 3, (\d+) of its 30000 keys$'
        WebDriverWait(self.browser, 60).until(
            lambda b: re.match(under_way, self.text('progress-text')), 'no progress within the line')
        first = int(re.match(under_way, self.text('progress-text')).group(1))
        WebDriverWait(self.browser, 60).until(
            lambda b: int(re.match(under_way, self.text('progress-text')).group(1)) > first,
            'the line does not move on')
        self.browser.find_element(By.ID, 'stop').click()
        self.wait_idle(30)
        self.assertRegex(self.text('errors'), r'^Stopped during line 3 of 3 \(interrupted: remove '
                         r'stopped after [\d,]+ of its 30,000 keys; the tree is as it was before '
                         r'it\): lines 3 to 3 did not run\.$')
        self.assertEqual(self.js('return window.ranLines'), lines)
        self.assertEqual(self.kept(), lines[:2])
        self.assertIn('150000 keys', self.text('variant-summary'))
        # And the page takes commands again.
        self.run_command('insert 0')
        self.assertEqual(self.kept(), lines[:2] + ['insert 0'])

    def test_no_line_of_an_address_runs_twice_for_steps_it_cannot_record(self):
        # Each of these has more steps than the page records; the last
        # change is not taken back and run again for them.
        lines = ['insert 1..1000', 'remove 1..500']
        self.open([])
        self.js("""
            window.ranLines = [];
            const { library } = window.treePage.state;
            const run = library.run;
            library.run = (line, ...rest) => { window.ranLines.push(line); return run(line, ...rest); };""")
        self.js('location.hash = arguments[0]', address(lines).split('#', 1)[1])
        WebDriverWait(self.browser, 60).until(lambda b: self.kept() == lines and not self.js(
            'return document.body.dataset.busy'), 'the address did not run')
        self.assertEqual(self.js('return window.ranLines'), lines)
        self.assertIn('The steps of line 2 were not recorded', self.text('step-note'))
        self.assertEqual(self.text('variant-picture'), native_picture(lines))

    def test_quit_in_an_address_stops_it(self):
        lines = ['insert 1', 'quit', 'insert 2']
        self.open(lines)
        # As the shell stops a script at quit.
        self.assertEqual(self.text('variant-picture'), native_picture(['insert 1']))
        self.assertEqual(native(lines + ['print'])[0], native(['insert 1'])[0])
        self.assertIn('Line 2 is quit: lines 3 to 3 did not run.', self.text('errors'))
        self.assertTrue(self.browser.current_url.endswith('#insert%201'))
        self.assertTrue(self.browser.find_element(By.ID, 'refused-text').is_displayed())

    def test_a_seedless_random_is_written_back_with_its_seed(self):
        self.open(['insert 5', 'random 8'])
        kept = urllib.parse.unquote(self.browser.current_url.split('#', 1)[1]).split('\n')
        self.assertEqual(kept[0], 'insert 5')
        self.assertRegex(kept[1], r'^random 8 \d+$')
        picture = self.text('variant-picture')
        self.assertEqual(native_picture(kept), picture)
        open_page(self.browser, self.browser.current_url)
        self.assertEqual(self.text('variant-picture'), picture)

    def test_the_address_reproduces_the_tree(self):
        self.open([])
        for line in ('insert 1..7', 'remove 4', 'insert 40 41', 'random 5', 'undo',
                     'random 6'):
            self.run_command(line)
        picture = self.text('variant-picture')
        drawing = self.drawing()
        url = self.browser.current_url
        self.assertIn('#', url)
        other = start_browser(self.addCleanup)
        open_page(other, url)
        self.assertEqual(other.execute_script(
            "return document.getElementById('variant-picture').textContent"), picture)
        lines = urllib.parse.unquote(url.split('#', 1)[1]).split('\n')
        self.assertEqual(native_picture(lines), picture)
        self.assertEqual(nodes_of_picture(picture), drawing)

    def test_the_documented_link(self):
        open_page(self.browser, address(fragment='#insert%201..7'))
        self.assertEqual(self.text('variant-picture'), native_picture(['insert 1..7']))


class PredictTest(PageCase):
    """Predict: the quiz's questions, verdicts and scores against the native shell's."""

    def test_predictions_right_wrong_and_mixed_on_either_tree(self):
        cases = {
            # [the lines before, the command, the right answers, the trees drawn]
            'the variant': (self.REPEATED_PASS, 'insert 4', self.REPEATED_PASS_ANSWERS, ['variant']),
            # 2(B) with red children 1 and 3; 4 under 3: the variant's quiz,
            # then the textbook's.
            'both trees': (['tree both', 'insert 2 1 3'], 'insert 4',
                           ['yes', 'uncle', 'ends', 'no', 'uncle', 'ends'], ['variant', 'textbook']),
        }
        self.less_motion()
        ways = {'the variant': (('right', 'click'), ('wrong', 'keys'), ('mixed', 'click')),
                'both trees': (('right', 'keys'), ('wrong', 'click'), ('mixed', 'keys'))}
        for name, (setup, command, right, trees) in cases.items():
            for mode, by in ways[name]:
                with self.subTest(name, mode=mode, by=by):
                    self.run_quiz(setup, command, right, trees, mode, by)

    def run_quiz(self, setup, command, right, trees, mode, by):
        lines = setup + ['predict on', command]
        self.open(lines)
        seen = []  # (the steps shown, the drawing of each tree) at each question
        given = []
        for i, word in enumerate(right):
            wrong = mode == 'wrong' or (mode == 'mixed' and i % 2 == 1)
            if wrong:
                word = next(other for other in self.choices() if other != word)
            through = self.shown_so_far()
            listed = [text.split(' \u2014 a red-black rule')[0] for text in self.listed()]
            self.assertEqual(len(listed), through, f'answer {i}: only the steps shown are listed')
            # The steps listed are the ones the shell's quiz has shown, each
            # tree's after its heading.
            headings = [text for text in listed if text.endswith(command)]
            self.assertEqual([text for text in listed if text not in headings],
                             self.native_quiz_steps(lines + given), f'answer {i}')
            self.assertEqual([self.text(f'{tree}-picture') for tree in trees], [''] * len(trees))
            seen.append((through, [self.drawing(tree) for tree in trees]))
            self.answer(word, by)
            given.append(word)
            verdicts, scores = self.native_verdicts(lines + given)
            self.assertEqual(self.text('quiz-verdict'), self.sentence(verdicts[-1]), f'answer {i}')
            self.assertEqual(verdicts[-1] == 'right', not wrong)
            # Its look, a double or a dashed bar, says it too.
            self.assertEqual(self.browser.find_element(By.ID, 'quiz-verdict').get_attribute('class'),
                             f'verdict {"wrong" if wrong else "right"}')
            self.assertTrue(self.text('status').startswith(self.sentence(verdicts[-1])), f'answer {i}')
            if i + 1 < len(right):
                self.assertIn(self.text('quiz-question'), self.text('status'))
                self.assertIn(f'Choices: 1: ', self.text('status'))
        self.assertEqual(self.text('quiz-score'), ' '.join(self.sentence(score) for score in scores))
        self.assertRegex(self.text('quiz-question'), '^The quiz is over')
        for tree in trees:
            self.assertEqual(self.text(f'{tree}-picture'), native_tree_picture(setup + [command], tree))
        self.assertEqual(self.kept(), lines + given)
        # Each drawing during the quiz was the tree at the last step shown.
        for through, drawings in seen:
            self.js("document.querySelector('#step-list [data-step=\"' + arguments[0] + '\"]').click()", through)
            self.assertEqual([self.drawing(tree) for tree in trees], drawings, f'step {through}')

    def shell_marks(self, lines):
        """What the native shell marks on the last picture it drew: the keys
        of the lines with a mark, each with the mark's words."""
        blocks, in_picture = [], False
        for line in native(lines)[0].split('\n'):
            if '———' not in line:
                in_picture = False
                continue
            if not in_picture:
                blocks.append([])
                in_picture = True
            if ' <- ' in line:
                tag, said = line.split(' <- ')
                blocks[-1].append((int(tag.split(' ')[-1].split('(')[0]), said))
        return blocks[-1] if blocks else []

    def page_marks(self, tree):
        """The page's marks of what waits: the keys ringed as asked about or
        as holding the extra black, and the empty places marked, by their
        parent's key and side."""
        return self.js("""
            const drawing = document.getElementById(arguments[0] + '-drawing');
            const keyOf = (id) => Number(drawing.querySelector('[data-id="' + id + '"]').dataset.key);
            return [...drawing.querySelectorAll('[data-marks~=asked]')].map((node) => [Number(node.dataset.key), 'asked'])
              .concat([...drawing.querySelectorAll('[data-marks~=extra-black]')].map((node) => [Number(node.dataset.key), 'extra-black']))
              .concat([...drawing.querySelectorAll('rect.absent.extra-black')].map((square) => [keyOf(square.dataset.parent), square.dataset.side]));
        """, tree)

    def test_what_a_question_or_a_try_is_about_is_marked_as_the_shell_marks_it(self):
        # The textbook tree 2(B): 1(B); 4(R) with 3(B) and 5(B), 6(R) above 5.
        # Removing 1 leaves the extra black on the empty place left of 2; the
        # red sibling's case moves it below 2, made red; black children move
        # it up onto 2.
        setup = ['tree textbook', 'insert 1 2 3 4 5 6']
        words = {'here': 'asked', 'the extra black sits here': 'extra-black',
                 'the extra black sits on its empty left place': 'left',
                 'the extra black sits on its empty right place': 'right'}
        lines = setup + ['predict on', 'remove 1']
        self.open(lines)
        for answer in ['right', 'red', 'black', None]:
            expected = [[key, words[said]] for key, said in self.shell_marks(lines)]
            self.assertTrue(expected, lines)
            self.assertEqual(sorted(self.page_marks('textbook')), sorted(expected), lines)
            # Stepped back, the tree drawn is not the question's: nothing is marked.
            self.browser.find_element(By.ID, 'step-back').click()
            self.assertEqual(self.page_marks('textbook'), [])
            if answer is None:
                break
            self.answer(answer, 'click')
            lines.append(answer)
        # A try on the same removal marks where the extra black sits (as
        # the shell says it does) until the first move.
        self.open(setup + ['try remove 1'])
        self.assertEqual(self.page_marks('textbook'), [[2, 'left']])
        self.assertIn('the extra black sits on the empty place left of 2(B)', self.text('output'))
        self.make_move('colour 4 black', 'textbook')
        self.assertEqual(self.page_marks('textbook'), [])

    def test_a_quiz_asks_for_a_key_by_the_node_or_typed(self):
        # The textbook tree 2(B): 1(B); 3(B) with 4(R) right of it. Removing 2:
        # its successor 3 takes its place and colour, and the red 4 takes the
        # extra black.
        lines = ['tree textbook', 'insert 1 2 3 4', 'predict on', 'remove 2']
        for typed in (False, True):
            with self.subTest(typed=typed):
                self.open(lines)
                self.answer('successor', 'click')
                self.assertEqual(self.choices(), [])
                self.assertTrue(self.browser.find_element(By.ID, 'quiz-key-form').is_displayed())
                self.assertIn('Answer with the key of a node.', self.text('status'))
                if typed:
                    field = self.browser.find_element(By.ID, 'quiz-key')
                    field.send_keys('x', Keys.ENTER)  # no key: the shell's message, the question waits
                    self.assertRegex(self.text('errors'), '^expected the key of a node')
                    field.send_keys('4', Keys.ENTER)
                else:
                    self.node(3, 'textbook').click()
                answers = ['successor', '4' if typed else '3']
                verdicts, _ = self.native_verdicts(lines + answers)
                self.assertEqual(self.text('quiz-verdict'), self.sentence(verdicts[-1]))
                self.assertEqual(self.choices(), ['red', 'black', 'near', 'far', 'absorbed', 'root'])
                self.answer('absorbed', 'click')
                self.assertEqual(self.kept(), lines + answers + ['absorbed'])

    def test_a_quiz_on_a_big_tree_draws_the_tree_before_till_it_is_over(self):
        # Past 200 keys the page keeps no tree at each step: the quiz draws the
        # tree before the line, never the one the line made.
        self.open(['insert 1..250', 'predict on', 'insert 251'])
        self.assertEqual(len(self.drawing()), 250)
        self.assertIn('before the line (the page keeps the tree at each step only up to 200 keys',
                      self.text('variant-summary'))
        self.answer('no', 'click')
        self.assertEqual(len(self.drawing()), 250)
        self.browser.find_element(By.ID, 'quiz-stop').click()
        self.assertEqual(len(self.drawing()), 251)

    def test_the_predict_switch_and_a_quiz_stopped(self):
        self.open(self.REPEATED_PASS)
        switch = self.browser.find_element(By.ID, 'predict-switch')
        switch.send_keys(Keys.SPACE)
        self.assertEqual(self.kept(), self.REPEATED_PASS + ['predict on'])
        self.assertRegex(self.text('output'), '^predict on: ')
        self.run_command('insert 4')
        self.assertTrue(switch.get_attribute('disabled'))
        self.browser.find_element(By.ID, 'quiz-stop').click()
        _, scores = self.native_verdicts(self.REPEATED_PASS + ['predict on', 'insert 4', 'stop'])
        self.assertEqual(self.text('quiz-score'), ' '.join(self.sentence(score) for score in scores))
        self.assertEqual(self.text('variant-picture'), native_picture(self.REPEATED_PASS + ['insert 4']))
        self.assertFalse(switch.get_attribute('disabled'))
        self.assertEqual(self.text('step-count'), f'Step {self.step_total()} of {self.step_total()}')
        switch.send_keys(Keys.SPACE)
        self.assertEqual(self.kept(), self.REPEATED_PASS + ['predict on', 'insert 4', 'stop', 'predict off'])
        self.run_command('remove 4')
        self.assertFalse(self.browser.find_element(By.ID, 'quiz').is_displayed())

    def test_the_live_region_tells_a_wrong_answer_and_the_step_it_let_through(self):
        self.open(self.REPEATED_PASS + ['predict on', 'insert 4', 'yes'])
        self.answer('uncle', 'click')
        verdicts, _ = self.native_verdicts(self.REPEATED_PASS + ['predict on', 'insert 4', 'yes', 'uncle'])
        status = self.text('status')
        # The verdict with its reason, the steps it let through, then the next question.
        parts = [self.sentence(verdicts[-1]),
                 'Step 4: 4(R) is an inner child of 5(R)',
                 'rotate right at 5, which goes down under its left child 4',
                 'the pass goes on from 5(R): what does it do next? Choices: 1: red uncle: recolour.']
        at = [status.find(part) for part in parts]
        self.assertNotIn(-1, at, status)
        self.assertEqual(at, sorted(at), status)


class TryTest(PageCase):
    """Try: repairs move by move and their verdicts against the native shell's."""

    def test_repairs_against_the_native_shell(self):
        wrong_rotation = ['rotate left 3'] + self.REPEATED_PASS_MOVES[1:]
        missing_recolour = [move for move in self.REPEATED_PASS_MOVES if move != 'colour 3 red']
        cases = {
            # [the lines before, the try, its moves, done or done keep]
            'the algorithm\'s own moves': (self.REPEATED_PASS, 'try insert 4', self.REPEATED_PASS_MOVES, 'done'),
            'a wrong rotation': (self.REPEATED_PASS, 'try insert 4', wrong_rotation, 'done'),
            'a missing recolour': (self.REPEATED_PASS, 'try insert 4', missing_recolour, 'done'),
            'done keep': (self.REPEATED_PASS, 'try insert 4', missing_recolour, 'done keep'),
            'the textbook\'s extra black': (self.EXTRA_BLACK, 'try remove 1', self.EXTRA_BLACK_MOVES, 'done'),
        }
        self.less_motion()
        for name, (setup, attempt, moves, done) in cases.items():
            with self.subTest(name):
                self.repair(setup, attempt, moves, done)

    def test_what_a_try_first_says_is_said_whole(self):
        # The line that links the key in is longer than the output's 80
        # columns, which take it in two; the page says it in one sentence.
        lines = ['insert -2147483647', 'try insert -2147483648']
        self.open(lines)
        told = native(lines, WHOLE)[0].split('\n')[0]
        self.assertGreater(len(told), PAGE_COLUMNS)
        self.assertNotIn(told, self.text('output'))
        self.assertTrue(self.text('status').startswith(self.sentence(told)), self.text('status'))

    def repair(self, setup, attempt, moves, done):
        tree = 'textbook' if 'tree textbook' in setup else 'variant'
        learner = lambda made: self.learner(setup + [attempt] + made)
        self.open(setup)
        verb, key = attempt.split()[1:]
        self.browser.find_element(By.CSS_SELECTOR, f'#try-verb option[value={verb}]').click()
        self.browser.find_element(By.ID, 'try-key').send_keys(key, Keys.ENTER)
        self.assertEqual(self.drawing(tree), learner([]))
        for i, move in enumerate(moves):
            self.make_move(move, tree)
            self.assertEqual(self.drawing(tree), learner(moves[:i + 1]), move)
            self.assertEqual(self.js("return [...document.querySelectorAll('#try-moves li')]"
                                     ".map((li) => li.textContent)"), moves[:i + 1])
        yours = self.drawing(tree)
        self.browser.find_element(By.ID, 'try-keep' if done == 'done keep' else 'try-done').click()
        lines = setup + [attempt] + moves + [done]
        printed = native(lines, WHOLE)[0].split('\n')
        verdict = next(line for line in printed if line.startswith(('right: ', 'not ')))
        self.assertEqual(self.text('try-verdict-said'), self.sentence(verdict))
        # The line after the verdict compares the moves.
        self.assertEqual(self.text('try-verdict-moves'),
                         self.sentence(printed[printed.index(verdict) + 1]))
        self.assertTrue(self.text('status').startswith(self.sentence(verdict)))
        self.assertEqual(self.kept(), lines)
        self.assertEqual(self.drawing(tree), nodes_of_picture(native_picture(lines)))
        algorithm = nodes_of_picture(native_picture(setup + [attempt.replace('try ', '')]))
        self.assertEqual(self.drawing('compare'), algorithm if done == 'done keep' else yours)
        differs = re.search(r'level by level from the root: (-?\d+),', verdict)
        for drawn in (tree, 'compare'):
            self.assertEqual(self.marked_keys('differs', drawn), [int(differs.group(1))] if differs else [])
        if done == 'done':
            # The player steps from the tree before the try through the algorithm's steps.
            self.browser.find_element(By.ID, 'step-first').click()
            self.assertEqual(self.drawing(tree), nodes_of_picture(native_picture(setup)))
        else:
            self.assertEqual(self.text('step-count'), 'No steps')

    def test_moves_refused_taken_back_and_given_up(self):
        lines = self.REPEATED_PASS + ['try insert 4']
        self.open(lines)
        start = self.drawing()
        # A leaf: no rotation is offered, only the other colour.
        self.node(1).click()
        self.assertEqual(self.js("return [...document.querySelectorAll('#variant-moves-choices button')]"
                                 ".map((button) => button.dataset.line)"), ['colour 1 red'])
        self.assertEqual(self.marked_keys('chosen'), [1])
        # Typed, a rotation without the child it needs is the shell's message, and changes nothing.
        self.run_command('rotate left 1')
        self.assertEqual(self.text('errors'), native(lines + ['rotate left 1'])[1].strip().replace('line 3: ', '', 1))
        self.assertEqual((self.drawing(), self.kept()), (start, lines))
        self.make_move('rotate right 5')
        self.assertNotEqual(self.drawing(), start)
        self.assertTrue(self.text('status').startswith('Rotated right at 5: 4 rises into its place.'))
        back = self.browser.find_element(By.ID, 'try-back')
        back.click()
        self.assertEqual(self.drawing(), start)
        self.assertEqual(self.js("return document.querySelectorAll('#try-moves li').length"), 0)
        self.assertTrue(back.get_attribute('disabled'))
        self.assertEqual(self.kept(), lines + ['rotate right 5', 'back'])
        # The choice of trees, predict and a new try wait till the try is over.
        for control in ('#tree-choice input[value=both]', '#predict-switch', '#try-form button'):
            self.assertTrue(self.browser.find_element(By.CSS_SELECTOR, control).get_attribute('disabled'), control)
        self.browser.find_element(By.ID, 'try-give-up').click()
        self.assertRegex(self.text('output'), '^interrupted: try insert 4 is given up')
        self.assertEqual(self.drawing(), nodes_of_picture(native_picture(self.REPEATED_PASS)))
        self.assertEqual(self.kept(), self.REPEATED_PASS)
        self.assertFalse(self.browser.find_element(By.ID, 'try-going').is_displayed())

    def go_to_key(self, key):
        """Moves the focus among the nodes of a drawing, by the arrow keys, to `key`."""
        self.browser.switch_to.active_element.send_keys(Keys.HOME)
        for _ in range(100):
            active = self.browser.switch_to.active_element
            if active.get_attribute('data-key') == str(key):
                return active
            active.send_keys(Keys.ARROW_RIGHT)
        self.fail(f'the arrow keys do not reach {key}')

    def test_a_repair_by_keyboard_alone(self):
        self.open([])
        self.follow_link('exercise-extra-black', self.EXTRA_BLACK + ['try remove 1'], by_key=True)
        drawing = self.browser.find_element(By.ID, 'textbook-drawing')
        drawing.send_keys(Keys.TAB)  # from the drawing to its nodes
        self.assertEqual(self.browser.switch_to.active_element.get_attribute('role'), 'button')
        self.assertRegex(self.browser.switch_to.active_element.get_attribute('aria-label'), r'^2, black, the root$')
        # 1 is gone: down from 2 is its right child.
        self.browser.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
        self.assertEqual(self.browser.switch_to.active_element.get_attribute('aria-label'),
                         '4, red, the right child of 2')
        for i, move in enumerate(self.EXTRA_BLACK_MOVES):
            key = str(self.key_of(move))
            self.go_to_key(key).send_keys(Keys.ENTER)
            for _ in range(4):
                active = self.browser.switch_to.active_element
                if active.get_attribute('data-line') == move:
                    break
                active.send_keys(Keys.TAB)
            self.assertEqual(active.get_attribute('data-line'), move)
            active.send_keys(Keys.ENTER)
            printed = native(self.EXTRA_BLACK + ['try remove 1'] + self.EXTRA_BLACK_MOVES[:i + 1], WHOLE)[0]
            reply = [line for line in printed.split('\n') if line and not line.startswith('the input ended')][-1]
            self.assertTrue(self.text('status').startswith(self.sentence(reply)), move)
            # Focus is back on the node the move was made at.
            self.assertEqual(self.browser.switch_to.active_element.get_attribute('data-key'), key)
        self.browser.find_element(By.ID, 'try-done').send_keys(Keys.ENTER)
        self.assertEqual(self.text('try-verdict-said'), 'Right: the same shape and colours as the textbook tree.')
        self.assertEqual(self.browser.switch_to.active_element.get_attribute('id'), 'try-verdict-said')


class ExerciseTest(PageCase):
    """The exercise links: each opens on its question and holds the answer back."""

    def test_an_exercise_link_holds_the_answer_back(self):
        # Steps the quiz has not reached, and the tree the command makes.
        later = 'rotate right at 6, which goes down under its left child 4'
        made = nodes_of_picture(native_picture(self.REPEATED_PASS + ['insert 4']))
        linked = self.learner(self.REPEATED_PASS + ['try insert 4'])
        self.open([])
        self.follow_link('exercise-predict', self.REPEATED_PASS + ['predict on', 'insert 4'])
        self.assertEqual(len(self.listed()), 2)  # the heading, and 4 linked in
        self.assertEqual(self.text('step-count'), 'Step 2 of the 2 shown so far')
        self.assertTrue(self.browser.find_element(By.ID, 'step-forward').get_attribute('disabled'))
        self.assertEqual(self.drawing(), linked)
        self.assertEqual(self.text('variant-picture'), '')
        self.assertIn('shown once the quiz is over', self.text('variant-picture-note'))
        self.assertFalse(self.browser.find_element(By.ID, 'break-said').is_displayed())
        self.assertNotIn(later, self.js('return document.body.textContent'))
        self.assertEqual(self.choices(), ['yes', 'no'])
        # The repair: the tree after the link, no step of the algorithm's.
        self.follow_link('exercise-try', self.REPEATED_PASS + ['try insert 4'])
        self.assertEqual(self.drawing(), linked)
        self.assertNotEqual(self.drawing(), made)
        self.assertEqual(self.text('step-count'), 'No steps')
        self.assertNotIn(later, self.js('return document.body.textContent'))
        self.assertIn('Repairing insert 4 on the variant', self.text('try-said'))
        self.browser.find_element(By.ID, 'try-done').click()
        self.assertIn(later, self.text('output'))  # the verdict lists the algorithm's steps
        self.assertEqual(self.drawing(), made)
        # An address part-way through a quiz, or a try, takes up where it was.
        self.open(self.REPEATED_PASS + ['predict on', 'insert 4', 'yes', 'inner'])
        self.assertEqual((self.text('quiz-verdict'), self.choices()), ('Right.', ['uncle', 'inner', 'outer', 'ends']))
        self.assertEqual(len(self.listed()), self.shown_so_far())
        self.answer('outer', 'click')
        self.assertEqual(self.kept(), self.REPEATED_PASS + ['predict on', 'insert 4', 'yes', 'inner', 'outer'])
        moves = self.REPEATED_PASS_MOVES[:2]
        self.open(self.REPEATED_PASS + ['try insert 4'] + moves)
        self.assertEqual(self.js("return [...document.querySelectorAll('#try-moves li')].map((li) => li.textContent)"),
                         moves)
        self.assertEqual(self.drawing(), self.learner(self.REPEATED_PASS + ['try insert 4'] + moves))

    def test_help_and_the_page_link_the_same_exercises(self):
        self.open([])
        self.run_command('help')
        hrefs = lambda selector: self.js(
            "return [...document.querySelectorAll(arguments[0])].map((a) => a.getAttribute('href'))", selector)
        linked = hrefs('#output a')
        self.assertEqual(linked, hrefs('#exercises a'))
        self.assertEqual(len(linked), 3)
        titles = self.js("return [...document.querySelectorAll('#output a')].map((a) => a.textContent)")
        self.assertTrue(all(title in self.text('output') for title in titles))
        # Each opens on its question: a quiz waiting, or a try going on.
        for href in linked:
            with self.subTest(href):
                open_page(self.browser, address(fragment=href))
                waiting = self.js("return ['quiz', 'try-going'].map((id) => document.getElementById(id).hidden)")
                self.assertEqual(waiting, [False, True] if 'predict' in href else [True, False])


def native_exercise(lines):
    """What the native shell, quiet and leaving the record of exercises
    alone, prints for the script."""
    script = ''.join(line + '\n' for line in lines)
    return subprocess.run([SHELL, '-q', '--no-record'], input=script.encode(), capture_output=True,
                          check=False).stdout.decode()


def replay_in(output):
    """The last instance's replay line in the shell's output."""
    return re.findall(r'^replay: (.*)$', output, re.M)[-1]


class ExercisePanelTest(PageCase):
    """The Exercises panel: the shell's generator and grading in the step
    player and on the drawing, next and answer, the instance in the
    address, and the record in the browser's storage, saved and loaded."""

    ORDERS = [  # (tree, mode, operation, case, seed)
        ('variant', 'predict', 'insert', 'repeated-pass', '5'),
        ('variant', 'try', 'remove', 'black-counts', '6'),
        ('textbook', 'predict', 'remove', 'root', '7'),
        ('textbook', 'try', 'insert', 'outer', '8'),
    ]

    def setUp(self):
        self.open([])
        self.js("localStorage.clear()")

    def start(self, mode, operation, case, seed):
        from selenium.webdriver.support.ui import Select
        Select(self.browser.find_element(By.ID, 'exercise-mode')).select_by_value(mode)
        Select(self.browser.find_element(By.ID, 'exercise-operation')).select_by_value(operation)
        Select(self.browser.find_element(By.ID, 'exercise-case')).select_by_value(case)
        field = self.browser.find_element(By.ID, 'exercise-seed')
        field.clear()
        field.send_keys(seed)
        self.browser.find_element(By.CSS_SELECTOR, '#exercise-form button[type=submit]').click()

    def stored(self):
        return self.js("return localStorage.getItem('red-black-shell.record')")

    def row(self, tree, operation, case):
        return self.js("""return [...document.querySelectorAll('#exercise-progress tbody tr')]
            .filter((tr) => tr.dataset.case === arguments[0])
            .map((tr) => [...tr.cells].map((td) => td.textContent))[0]""", f'{tree} {operation} {case}')

    def test_the_panel_makes_the_shells_instance_for_each_seed(self):
        for tree, mode, operation, case, seed in self.ORDERS:
            with self.subTest(case=case):
                self.open([f'tree {tree}'])
                self.start(mode, operation, case, seed)
                line = f'exercise {mode} {operation} {case} seed {seed}'
                shell = native_exercise([f'tree {tree}', line])
                self.assertEqual(self.text('exercise-replay'), replay_in(shell))
                self.assertIn(f'Seed {seed}.', self.text('exercise-said'))
                self.assertEqual(self.kept()[-1], line)
                building = replay_in(shell).split('; ')
                if mode == 'predict':
                    self.assertIn('\n' + self.text('quiz-question') + '\n', shell)
                    self.assertFalse(self.browser.find_element(By.ID, 'quiz').get_attribute('hidden'))
                else:
                    self.assertEqual(self.drawing(tree), self.learner(building))
                # The link to the instance opens on the same instance.
                href = self.js("return document.getElementById('exercise-link').getAttribute('href')")
                open_page(self.browser, address(fragment=href))
                self.assertEqual(self.text('exercise-replay'), replay_in(shell))

    def test_grading_next_answer_and_the_record_kept_in_the_browser(self):
        self.open(['tree textbook'])
        self.start('predict', 'remove', 'far', '3')
        lines = ['tree textbook', 'exercise predict remove far seed 3']
        self.assertTrue(self.browser.find_element(By.ID, 'exercise-next').is_enabled())
        # Answered by its quiz's own answers, found from the native shell.
        answers = self.native_right_answers(lines)
        for answer in answers:
            self.run_command(answer)
        self.assertEqual(self.browser.find_element(By.ID, 'exercise-grade').get_attribute('data-grade'), 'right')
        self.assertIn('Right at the first try: far, 1 in a row', self.text('exercise-grade'))
        self.assertEqual(self.row('textbook', 'remove', 'far'), ['textbook', 'remove', 'far', '1', '1', '1', ''])
        self.assertEqual(self.stored(), 'red-black-shell exercise record, version 1\ntextbook remove far 1 1 1\n')
        # Next: the shell's next instance, whose answer forfeits it.
        self.browser.find_element(By.ID, 'exercise-next').click()
        shell = native_exercise(lines + answers + ['next'])
        self.assertEqual(self.text('exercise-replay'), replay_in(shell))
        self.browser.find_element(By.ID, 'exercise-answer').click()
        self.assertEqual(self.browser.find_element(By.ID, 'exercise-grade').get_attribute('data-grade'), 'forfeited')
        self.assertEqual(self.row('textbook', 'remove', 'far')[3:6], ['2', '1', '0'])
        # The record survives a reload, and an address's own answers count for nothing.
        self.open(lines + answers)
        self.assertEqual(self.row('textbook', 'remove', 'far')[3:6], ['2', '1', '0'])
        self.assertEqual(self.stored().count('\n'), 2)

    def test_the_record_saved_to_a_file_loads_back_and_a_bad_one_changes_nothing(self):
        self.open(['tree textbook'])
        self.start('try', 'remove', 'near', '4')
        self.browser.find_element(By.ID, 'exercise-answer').click()
        self.js("document.getElementById('exercise-progress-details').open = true")
        self.js("""window.savedRecord = null;
            HTMLAnchorElement.prototype.click = function () {
              fetch(this.href).then((r) => r.text()).then((text) => { window.savedRecord = [this.download, text]; });
            };""")
        self.browser.find_element(By.ID, 'progress-save').click()
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script('return window.savedRecord'))
        name, saved = self.js('return window.savedRecord')
        self.assertEqual(saved, 'red-black-shell exercise record, version 1\ntextbook remove near 1 0 0\n')
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        good = os.path.join(folder, name)
        with open(good, 'w') as record:
            record.write(saved.replace('near 1 0 0', 'near 5 4 3'))
        bad = os.path.join(folder, 'bad.txt')
        with open(bad, 'w') as record:
            record.write('red-black-shell exercise record, version 1\ntextbook remove near 1 2 3\n')
        self.browser.find_element(By.ID, 'progress-load').send_keys(good)
        WebDriverWait(self.browser, 10).until(lambda b: self.row('textbook', 'remove', 'near')[3] == '5')
        self.assertEqual(self.row('textbook', 'remove', 'near')[3:], ['5', '4', '3', 'mastered'])
        self.browser.find_element(By.ID, 'progress-load').send_keys(bad)
        WebDriverWait(self.browser, 10).until(lambda b: 'bad.txt is no record' in self.text('progress-said'))
        self.assertIn('do not add up', self.text('progress-said'))
        self.assertEqual(self.row('textbook', 'remove', 'near')[3:], ['5', '4', '3', 'mastered'])
        self.assertIn('near 5 4 3', self.stored())

    def test_a_damaged_record_in_the_browser_is_set_aside(self):
        self.js("localStorage.setItem('red-black-shell.record', 'scribbled over')")
        self.open([])
        said = self.text('progress-said')
        self.assertIn('red-black-shell.record', said)
        self.assertIn('set aside as red-black-shell.record.unread', said)
        self.assertEqual(self.js("return localStorage.getItem('red-black-shell.record.unread')"), 'scribbled over')
        self.assertEqual(self.row('variant', 'insert', 'uncle')[3], '0')

    def test_help_lists_every_case(self):
        self.open([])
        self.run_command('help')
        shown = self.text('output')
        shell = native_exercise(['help exercise'])
        for case in re.findall(r'^  (\S+) {2,}', shell, re.M):
            self.assertIn(case, shown)
        self.assertIn('textbook remove: successor, red, black, near, far, absorbed, root', shown)

    @staticmethod
    def native_right_answers(lines):
        """The answers the native shell's quiz calls right, one question at a
        time: each choice, or key, tried after the right ones before it."""
        answers = []
        while True:
            output = native_exercise(lines + answers)
            waiting = output.rfind('\nthe input ended: the quiz stops')
            if waiting < 0:
                return answers
            menu = output[output.rfind('\n', 0, waiting) + 1:waiting]
            if menu == 'answer with its key':
                tried = re.findall(r'\d+', replay_in(output).split('; ')[2])
            else:
                tried = menu.split(', or ')[1].split(', ')
            for word in tried:
                after = native_exercise(lines + answers + [word])
                verdict = after[after.rfind('\nanswer: ') + 1:].split('\n')[1]
                if verdict == 'right':
                    answers.append(word)
                    break
            else:
                raise AssertionError(f'no answer is right after {answers}')


class ReplayTest(PageCase):
    """A link whose last quiz or try is run again to take it up: under the
    choice of trees it ran under, to the trees, verdicts and counts of the
    native shell fed the same lines."""

    def test_a_link_replays_its_last_quiz_or_try_under_the_trees_it_ran_under(self):
        cases = {
            'a try done, then both trees': ['insert 5 6 7', 'try insert 8', 'done', 'tree both'],
            'a try kept, then the textbook tree': ['insert 5 6 7', 'try insert 8', 'colour 8 black', 'done keep',
                                                   'tree textbook'],
            'the textbook\'s extra black, then the variant':
                self.EXTRA_BLACK + ['try remove 1'] + self.EXTRA_BLACK_MOVES + ['done', 'tree variant'],
            'a quiz answered, then both trees':
                self.REPEATED_PASS + ['predict on', 'insert 4'] + self.REPEATED_PASS_ANSWERS + ['tree both'],
            'a quiz answered, then predict off, both trees and check':
                self.REPEATED_PASS + ['predict on', 'insert 4'] + self.REPEATED_PASS_ANSWERS +
                ['predict off', 'tree both', 'check'],
        }
        self.less_motion()
        for name, lines in cases.items():
            with self.subTest(name):
                self.open(lines)
                self.assertEqual(self.text('errors'), '')
                self.assertEqual(self.kept(), lines)
                shown = [tree for tree in ('variant', 'textbook') if f'{tree}-view' in self.shown_views()]
                for tree in shown:
                    picture = native_tree_picture(lines, tree)
                    self.assertEqual(self.text(f'{tree}-picture'), picture, tree)
                    self.assertEqual(self.drawing(tree), nodes_of_picture(picture), tree)
                # Nothing waits, as nothing does in the shell after these lines.
                self.assertEqual(self.js("return ['quiz', 'try-going'].map((id) => "
                                         "document.getElementById(id).hidden)"), [True, True])
                printed = native(lines, WHOLE)[0].split('\n')
                verdicts = [line for line in printed if line.startswith(('right: ', 'not '))]
                if verdicts:
                    self.assertEqual(self.text('try-verdict-said'), self.sentence(verdicts[-1]))
                if lines[-1] == 'check':
                    self.assertEqual(self.text('output'), native_last_output(lines))
                    self.assertEqual(self.marked('red-red'), [5, 6])
                # Undo takes back what the shell's undo does.
                self.run_command('undo')
                for tree in shown:
                    self.assertEqual(self.text(f'{tree}-picture'), native_tree_picture(lines + ['undo'], tree), tree)


class WorkspaceTest(PageCase):
    """The page as a workspace: what a learner works with, in view together."""


    def unseen(self, browser, trees, verdict):
        """What of the player, the question, its choices, the verdict (if
        `verdict`) and each node of the `trees` drawn is not in view."""
        WebDriverWait(browser, 5).until_not(
            lambda b: b.execute_script("return document.querySelector('.drawing[data-moving]')"),
            'the drawings keep moving')
        find = lambda selector: browser.find_elements(By.CSS_SELECTOR, selector)
        shown = [(f'#{id}', element) for id in ('step-back', 'step-count', 'step-forward', 'quiz-question')
                 for element in find(f'#{id}')]
        shown += [(f'choice {button.text}', button) for button in find('#quiz-choices button')]
        if verdict:
            shown += [('#quiz-verdict', element) for element in find('#quiz-verdict')]
        for tree in trees:
            nodes = find(f'#{tree}-drawing [data-key]')
            self.assertGreater(len(nodes), 0, tree)
            shown += [(f'{tree} {node.get_attribute("data-key")}', node) for node in nodes]
        return browser.execute_script(self.UNSEEN, [name for name, _ in shown],
                                      [element for _, element in shown])

    def test_the_question_and_the_drawings_in_view_together(self):
        # A laptop's window and a phone's screen, with the variant alone and
        # with both trees (on the laptop also with the 2-3-4 tree beside the
        # variant's drawing): at the first question and after a wrong answer
        # (whose reason comes above the next question) the player, the
        # question, its choices, the verdict and every node drawn are in
        # view, without scrolling by hand.
        screens = {'a laptop, 1366 by 768': lambda: start_browser(self.addCleanup, 1366, 768),
                   'a phone, 412 by 915': lambda: phone_screen(self.addCleanup)}
        quiz = self.REPEATED_PASS + ['predict on', 'insert 4']
        for screen, start in screens.items():
            browser = start()
            # (On a phone the 2-3-4 tree stands below the drawing, which
            # then takes only part of the stage.)
            cases = [(['variant'], []), (['variant', 'textbook'], ['tree both'])]
            if 'laptop' in screen:
                cases.append((['variant'], ['view both']))
            for trees, first in cases:
                with self.subTest(screen=screen, first=first):
                    lines = first + quiz
                    open_page(browser, address(lines))
                    self.assertEqual(self.unseen(browser, trees, False), [])
                    # A choice the native shell finds wrong.
                    words = browser.execute_script(
                        "return [...document.querySelectorAll('#quiz-choices button')]"
                        ".map((button) => button.dataset.word)")
                    wrong = next(word for word in words if '\nwrong' in native(lines + [word])[0])
                    browser.find_element(By.CSS_SELECTOR, f'#quiz-choices [data-word="{wrong}"]').click()
                    WebDriverWait(browser, 5).until(
                        lambda b: 'wrong' in b.find_element(By.ID, 'quiz-verdict').get_attribute('class'))
                    self.assertEqual(self.unseen(browser, trees, True), [])
                    self.assertLessEqual(*browser.execute_script(
                        'return [document.documentElement.scrollWidth, window.innerWidth]'))
                    # With the list of steps open below, a step back marks
                    # its step there without taking the page away from it.
                    browser.execute_script("document.getElementById('step-details').open = true;"
                                           "window.scrollTo(0, 0)")
                    browser.find_element(By.ID, 'step-back').click()
                    self.assertEqual(browser.execute_script(
                        "return [document.querySelector('#step-list [aria-current]').dataset.step, "
                        "window.scrollY]"), ['2', 0])
                    self.assertEqual(self.unseen(browser, trees, True), [])


class TwoThreeFourTest(PageCase):
    """The 2-3-4 tree beside each drawing against the native shell's print 234
    and trace: at each step, through predict and try, on a narrow screen."""

    HALF = '2-3-4: this step and the next make one move, shown after the next'

    def four(self, tree='variant'):
        """The 2-3-4 tree drawn beside `tree`'s drawing, as the shell's plain
        form: each level's boxes by their labels, left to right."""
        boxes = self.js("""
            return [...document.querySelectorAll('#' + arguments[0] + '-four-drawing .four-box')]
              .map((box) => { const rect = box.querySelector('rect');
                return [Number(rect.getAttribute('y')), Number(rect.getAttribute('x')), box.dataset.label]; });""",
                        tree)
        levels = {}
        for y, x, label in sorted(boxes):
            levels.setdefault(y, []).append(label)
        return ''.join('  '.join(labels) + '\n' for _, labels in sorted(levels.items()))

    @staticmethod
    def plain_four(output):
        """The last plain form in the shell's output: its last run of lines
        that start with a box."""
        lines = output.split('\n')
        end = max(i for i, line in enumerate(lines) if line.startswith('['))
        start = end
        while start > 0 and lines[start - 1].startswith('['):
            start -= 1
        return ''.join(line + '\n' for line in lines[start:end + 1])

    def native_four(self, lines, tree):
        return self.plain_four(native(lines + [f'tree {tree}', 'print 234'])[0])

    @staticmethod
    def native_trace_fours(lines):
        """Each 2-3-4 tree the native shell's trace draws for the script's
        last line, after the step's 2-3-4 words, as a plain form."""
        fours = []
        drawing = False
        for line in native_last_output(['view 234', 'steps on'] + lines, WHOLE).split('\n'):
            if line.strip().startswith('2-3-4: '):
                fours.append('')
                drawing = True
            elif drawing and line.strip().startswith('['):
                fours[-1] += line.strip() + '\n'
            else:
                drawing = False
        return fours

    def test_beside_each_drawing_following_the_player(self):
        setup = ['tree both', 'insert 2 1 3', 'view both']
        self.less_motion()
        self.open(setup + ['insert 4'])
        self.assertEqual(self.shown_views(), ['variant-view', 'textbook-view'])
        for tree in ('variant', 'textbook'):
            self.assertTrue(self.browser.find_element(By.ID, f'{tree}-four').is_displayed(), tree)
            self.assertEqual(self.four(tree), self.native_four(setup + ['insert 4'], tree), tree)
        # Each step's words, as the shell's trace says them, on the tree that
        # took it, and the 2-3-4 tree the trace draws after them; a step that
        # begins a move says so.
        trace = native_last_output(['steps on'] + setup + ['insert 4'], WHOLE).split('\n')
        said = [line.strip() for line in trace if line.strip().startswith('2-3-4: ')]
        self.browser.find_element(By.ID, 'step-first').click()
        seen = []
        drawn = []  # the 2-3-4 tree beside the drawing at each step said
        split = None
        for at in range(1, self.step_total() + 1):
            self.browser.find_element(By.ID, 'step-forward').click()
            tree = 'variant' if self.text('step-text').startswith('variant') else 'textbook'
            words = self.text(f'{tree}-four-said')
            if words != '' and words != self.HALF:
                seen.append(words)
                drawn.append(self.four(tree))
            if 'splits:' in words and split is None:
                split = (tree, words, self.js(
                    "return [...document.querySelectorAll('#' + arguments[0] + '-four-drawing text.moved')]"
                    ".map((text) => Number(text.textContent))", tree))
        self.assertEqual(seen, said)
        self.assertEqual(drawn, self.native_trace_fours(setup + ['insert 4']))
        # The middle key a split pushes up is ringed.
        self.assertIsNotNone(split)
        middle = int(re.search(r'its middle key (-?\d+)', split[1]).group(1))
        self.assertEqual(split[2], [middle])
        # Before the line, each 2-3-4 tree is the one before it.
        self.browser.find_element(By.ID, 'step-first').click()
        for tree in ('variant', 'textbook'):
            self.assertEqual(self.four(tree), self.native_four(setup, tree), tree)

    def test_the_switch_runs_view_and_follows_it(self):
        self.open(['tree textbook', 'insert 10 20 30 40 50 60 70 80 5 15 25'])
        switch = self.browser.find_element(By.ID, 'four-switch')
        self.assertFalse(switch.is_selected())
        self.assertFalse(self.browser.find_element(By.ID, 'textbook-four').is_displayed())
        switch.click()
        self.assertEqual(self.kept()[-1], 'view both')
        self.assertEqual(self.four('textbook'), '[20 40 60]\n[5 10 15]  [25 30]  [50]  [70 80]\n')
        self.run_command('view rb')
        self.assertFalse(switch.is_selected())
        self.assertFalse(self.browser.find_element(By.ID, 'textbook-four').is_displayed())
        self.run_command('view 234')
        self.assertTrue(switch.is_selected())
        self.assertTrue(self.browser.find_element(By.ID, 'textbook-four').is_displayed())

    def test_a_tree_that_breaks_the_rules(self):
        lines = ['view both'] + self.INSERTION
        self.open(lines)
        self.assertEqual(self.four(), self.native_four(lines, 'variant'))
        notes = self.js("return [...document.querySelectorAll('#variant-four-notes li')].map((li) => li.textContent)")
        self.assertIn('* a red node under a red node, drawn as a node of its own', notes)
        self.assertIn('no red node has a red child: no, 1 pair: 6(R) above 5(R)', notes)
        self.assertEqual(self.js("return document.querySelectorAll('#variant-four-drawing .four-box.lone').length"), 1)

    def test_one_above_the_other_on_a_narrow_screen(self):
        narrow = start_browser(self.addCleanup, 400, 900)
        open_page(narrow, address(['view both', 'insert 1..7']))
        drawing, four = narrow.execute_script(
            "return ['variant-drawing', 'variant-four'].map((id) => document.getElementById(id).getBoundingClientRect())"
            ".map((box) => [box.top, box.bottom, box.height])")
        self.assertGreater(drawing[2], 100)
        self.assertGreaterEqual(four[0], drawing[1])
        self.assertLessEqual(*narrow.execute_script(
            'return [document.documentElement.scrollWidth, window.innerWidth]'))

    def test_predict_and_try_with_it_shown(self):
        self.less_motion()
        lines = self.REPEATED_PASS + ['view both', 'predict on', 'insert 4']
        self.open(lines)
        # While the questions wait, the 2-3-4 tree gives nothing away: it is
        # the one the steps let through so far left, the linking of 4.
        self.assertEqual(self.shown_so_far(), 2)
        self.assertEqual(self.four(), self.native_trace_fours(self.REPEATED_PASS + ['insert 4'])[0])
        for word in self.REPEATED_PASS_ANSWERS:
            self.answer(word, 'click')
        self.assertEqual(self.four(), self.native_four(lines + self.REPEATED_PASS_ANSWERS, 'variant'))
        attempt = self.REPEATED_PASS + ['view both', 'try insert 4']
        self.open(attempt)
        learner = lambda moves: self.plain_four(native(attempt + moves + ['print 234'])[0])
        self.assertEqual(self.four(), learner([]))
        for i, move in enumerate(self.REPEATED_PASS_MOVES[:3]):
            self.make_move(move)
            self.assertEqual(self.four(), learner(self.REPEATED_PASS_MOVES[:i + 1]), move)


class AccessibilityTest(PageCase):
    """The trees by keyboard, narrow screens and the dark page."""

    def test_the_trees_by_keyboard(self):
        self.open(self.INSERTION)
        radio = self.browser.find_element(By.CSS_SELECTOR, '#tree-choice input[value=variant]')
        radio.send_keys(Keys.ARROW_RIGHT)  # the next choice: textbook
        WebDriverWait(self.browser, 5).until(lambda b: self.shown_views() == ['textbook-view'])
        self.browser.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)  # both
        WebDriverWait(self.browser, 5).until(lambda b: len(self.shown_views()) == 2)
        self.assertEqual(self.kept(), self.INSERTION + ['tree both'])
        # Elsewhere the step keys step both trees.
        field = self.browser.find_element(By.ID, 'command')
        field.send_keys('remove 6', Keys.ENTER)
        total = self.step_total()
        field.send_keys(Keys.TAB)
        active = self.browser.switch_to.active_element
        for key, step in ((Keys.HOME, 0), (Keys.ARROW_RIGHT, 1), (Keys.END, total)):
            active.send_keys(key)
            self.assertEqual(self.text('step-count'), f'Step {step} of {total}')

    def test_both_trees_on_a_narrow_screen(self):
        # Side by side on a phone, so that both are in view with the
        # question (WorkspaceTest); one above the other only where the
        # stage is too narrow for two.
        for width, stacked in ((300, True), (360, False), (1200, False)):
            with self.subTest(width=width):
                browser = (phone_screen(self.addCleanup, width, 900) if width < 500
                           else start_browser(self.addCleanup, width, 900))
                open_page(browser, address(['tree both'] + self.INSERTION))
                boxes = browser.execute_script(
                    "return ['variant-view', 'textbook-view'].map((id) => {"
                    "  const r = document.getElementById(id).getBoundingClientRect();"
                    "  return [r.left, r.top, r.right, r.bottom]; })"
                    ".concat([[document.documentElement.scrollWidth, window.innerWidth]])")
                (variant, textbook, (page_width, window_width)) = boxes[0], boxes[1], boxes[2]
                self.assertLessEqual(page_width, window_width)
                if stacked:
                    self.assertLessEqual(variant[3], textbook[1])
                else:
                    self.assertEqual(variant[1], textbook[1])
                    self.assertLessEqual(variant[2], textbook[0])

    def test_a_narrow_screen(self):
        narrow = phone_screen(self.addCleanup, 360, 740)
        open_page(narrow, address(['insert 1..40']))
        # Zoomed in, the tree is wider than its drawing.
        for _ in range(3):
            narrow.find_element(By.ID, 'zoom-in').click()
        widths = narrow.execute_script(
            'return [document.documentElement.scrollWidth, window.innerWidth,'
            " document.getElementById('variant-drawing').scrollWidth,"
            " document.getElementById('variant-drawing').clientWidth]")
        # The page itself does not scroll sideways; the drawing scrolls within.
        self.assertLessEqual(widths[0], widths[1])
        self.assertGreater(widths[2], widths[3])
        # Nor with a question and its choices, or a node's moves, on it.
        open_page(narrow, address(self.REPEATED_PASS + ['predict on', 'insert 4', 'yes']))
        self.assertLessEqual(*narrow.execute_script(
            'return [document.documentElement.scrollWidth, window.innerWidth]'))
        open_page(narrow, address(self.REPEATED_PASS + ['try insert 4']))
        narrow.execute_script(
            "document.querySelector('#variant-drawing [data-key=\"5\"]').dispatchEvent("
            "new MouseEvent('click', {bubbles: true}))")
        self.assertTrue(narrow.find_element(By.ID, 'variant-moves').is_displayed())
        self.assertLessEqual(*narrow.execute_script(
            'return [document.documentElement.scrollWidth, window.innerWidth]'))

    def test_a_dark_page_when_asked(self):
        def colours():
            return self.browser.execute_script("""
                const rgb = (text) => text.match(/\\d+/g).slice(0, 3).map(Number);
                const style = getComputedStyle(document.body);
                const drawing = getComputedStyle(document.getElementById('variant-drawing'));
                return [rgb(getComputedStyle(document.documentElement).backgroundColor),
                        rgb(style.color), rgb(drawing.backgroundColor)];""")
        light = lambda rgb: sum(rgb) / 3 > 128
        self.open(['insert 1..3'])
        self.assertEqual([light(c) for c in colours()], [True, False, True])
        self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {
            'features': [{'name': 'prefers-color-scheme', 'value': 'dark'}]})
        self.addCleanup(self.browser.execute_cdp_cmd, 'Emulation.setEmulatedMedia', {'features': []})
        self.assertEqual([light(c) for c in colours()], [False, True, False])


def native_files(lines, arguments=()):
    """The files the native shell writes for the lines and arguments, in a
    scratch folder, by name, as bytes."""
    folder = tempfile.mkdtemp(prefix='rb-native-')
    try:
        script = ''.join(line + '\n' for line in lines)
        subprocess.run([SHELL, '-q', *arguments], input=script.encode(), cwd=folder,
                       capture_output=True, check=True)
        files = {}
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), 'rb') as file:
                files[name] = file.read()
        return files
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class ExportTest(PageCase):
    """The Export buttons, the empty-leaves switch and the Worksheet form,
    their downloads read back from the disk and set against the files the
    native shell writes."""

    def setUp(self):
        self.downloads = tempfile.mkdtemp(prefix='rb-downloads-')
        self.addCleanup(shutil.rmtree, self.downloads, ignore_errors=True)
        self.browser.execute_cdp_cmd('Browser.setDownloadBehavior',
                                     {'behavior': 'allow', 'downloadPath': self.downloads})
        self.addCleanup(self.browser.execute_cdp_cmd, 'Browser.setDownloadBehavior',
                        {'behavior': 'default'})

    def downloaded(self, name, timeout=30):
        """The bytes of the file saved as `name`, once it is whole."""
        path = os.path.join(self.downloads, name)
        WebDriverWait(self.browser, timeout).until(
            lambda _: os.path.exists(path) and not any(
                entry.endswith('.crdownload') for entry in os.listdir(self.downloads)),
            f'{name} was not saved')
        with open(path, 'rb') as file:
            return file.read()

    def click(self, selector):
        self.browser.find_element(By.CSS_SELECTOR, selector).click()

    def set_box(self, element_id, on):
        box = self.browser.find_element(By.ID, element_id)
        if box.is_selected() != on:
            box.click()

    def test_each_button_saves_what_the_shell_s_export_writes(self):
        lines = ['tree both', 'insert 1 2 3 6 7 5 4', 'remove 2']
        self.open(lines)
        cases = [  # (nil, steps, format, the name saved, the shell's words)
            (False, False, 'text', 'tree.txt', 'text'),
            (True, False, 'text', 'tree.txt', 'text'),  # print's picture has no leaves
            (True, False, 'svg', 'tree.svg', 'svg nil'),
            (False, True, 'dot', 'tree-steps.dot', 'dot steps'),
            (True, True, 'tikz', 'tree-steps.tex', 'tikz nil steps'),
        ]
        exports = [f'export {words.split()[0]} f{i} {" ".join(words.split()[1:])}'
                   for i, (_, _, _, _, words) in enumerate(cases)]
        written = native_files(lines + exports)
        for i, (nil, steps, format, name, _) in enumerate(cases):
            with self.subTest(format=format, nil=nil, steps=steps):
                self.set_box('nil-switch', nil)
                self.set_box('export-steps', steps)
                self.click(f'#export-buttons [data-format="{format}"]')
                self.assertEqual(self.downloaded(name), written[f'f{i}'])
                self.assertEqual(self.text('export-said'), f'Saved {name}.')
                os.remove(os.path.join(self.downloads, name))

    def test_with_the_2_3_4_tree_drawn_what_is_saved_holds_it_as_the_shell_s_does(self):
        lines = ['tree both', 'insert 1 2 3 6 7 5 4']
        self.open(lines)
        self.set_box('nil-switch', False)
        self.set_box('export-steps', False)
        self.set_box('four-switch', True)
        written = native_files(lines + ['view both', 'export svg f0', 'export text f1'])
        for format, name, native in [('svg', 'tree.svg', 'f0'), ('text', 'tree.txt', 'f1')]:
            with self.subTest(format=format):
                self.click(f'#export-buttons [data-format="{format}"]')
                saved = self.downloaded(name)
                self.assertIn(b'2-3-4', saved)
                self.assertEqual(saved, written[native])
                os.remove(os.path.join(self.downloads, name))

    def test_png_is_the_svg_drawn_at_twice_its_size(self):
        self.open(['insert 41 38 31 12 19 8'])
        self.set_box('nil-switch', False)
        self.set_box('export-steps', False)
        self.click('#export-buttons [data-format="png"]')
        png = self.downloaded('tree.png')
        self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
        width, height = int.from_bytes(png[16:20], 'big'), int.from_bytes(png[20:24], 'big')
        svg = native_files(['insert 41 38 31 12 19 8', 'export svg t.svg'])['t.svg'].decode()
        size = re.search(r'<svg [^>]*width="([\d.]+)" height="([\d.]+)"', svg)
        self.assertEqual((width, height), (round(2 * float(size.group(1))),
                                           round(2 * float(size.group(2)))))

    def test_nothing_to_save_is_said_and_nothing_saved(self):
        self.open(['insert 1', 'undo'])
        self.set_box('export-steps', False)
        self.click('#export-buttons [data-format="svg"]')
        self.assertEqual(self.text('export-said'), 'export: the tree is empty; nothing to draw')
        self.set_box('export-steps', True)
        self.click('#export-buttons [data-format="svg"]')
        self.assertIn('the last change, "undo", took no steps', self.text('export-said'))
        self.assertEqual(os.listdir(self.downloads), [])

    def test_the_switch_draws_the_empty_leaves(self):
        self.open(['tree both', 'insert 41 38 31 12 19 8'])
        self.set_box('nil-switch', True)
        for tree in ('variant', 'textbook'):
            leaves = self.browser.execute_script(
                "return [...document.querySelectorAll('#' + arguments[0] + ' rect.nil')].length",
                f'{tree}-drawing')
            self.assertEqual(leaves, 7, tree)
        self.set_box('nil-switch', False)
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('rect.nil').length"), 0)

    def test_a_worksheet_saved_is_the_shell_s(self):
        self.open([])
        for seed, tree, kinds, format in [('12', 'variant', ['cases', 'remove'], 'html'),
                                          ('7', 'textbook', [], 'latex')]:
            with self.subTest(seed=seed, format=format):
                seed_field = self.browser.find_element(By.ID, 'worksheet-seed')
                seed_field.clear()
                seed_field.send_keys(seed)
                count = self.browser.find_element(By.ID, 'worksheet-count')
                count.clear()
                count.send_keys('5')
                self.browser.execute_script(
                    "document.getElementById('worksheet-tree').value = arguments[0];"
                    "document.getElementById('worksheet-format').value = arguments[1];"
                    "for (const box of document.querySelectorAll('#worksheet-kinds input'))"
                    "  box.checked = arguments[2].includes(box.value);", tree, format, kinds)
                self.click('#worksheet-form button[type="submit"]')
                extension = 'tex' if format == 'latex' else 'html'
                arguments = ['--worksheet', seed, '--count', '5', '--tree', tree, '--output', 'w',
                             '--format', format]
                # The page names the kinds in the form's order.
                in_order = [k for k in ('insert', 'remove', 'cases', 'repair') if k in kinds]
                arguments += ['--kinds', ','.join(in_order)] if kinds else []
                written = native_files([], arguments)
                self.assertEqual(self.downloaded(f'worksheet-{seed}.{extension}'),
                                 written[f'w.{extension}'])
                self.assertEqual(self.downloaded(f'worksheet-{seed}-answers.{extension}'),
                                 written[f'w-answers.{extension}'])

    def test_each_exercise_fits_on_a_page_of_a4_and_of_letter(self):
        """Printed within margins of 15 mm, on the narrower page (A4, 180 mm
        wide) and the shorter (Letter, 249.4 mm high), no exercise is taller
        than a page, so none is split."""
        written = native_files([], ['--worksheet', '3', '--count', '12', '--output', 'w'])
        folder = tempfile.mkdtemp(prefix='rb-sheet-')
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        for name in ('w.html', 'w-answers.html'):
            with open(os.path.join(folder, name), 'wb') as file:
                file.write(written[name])
        mm = 96 / 25.4
        self.browser.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})
        self.addCleanup(self.browser.execute_cdp_cmd, 'Emulation.setEmulatedMedia', {'media': ''})
        self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': round(180 * mm), 'height': round(249.4 * mm), 'deviceScaleFactor': 1,
            'mobile': False})
        self.addCleanup(self.browser.execute_cdp_cmd, 'Emulation.clearDeviceMetricsOverride', {})
        for name in ('w.html', 'w-answers.html'):
            self.browser.get('file://' + urllib.parse.quote(os.path.join(folder, name)))
            heights = self.browser.execute_script(
                "return [...document.querySelectorAll('section.exercise')].map((s) => {"
                "  const style = getComputedStyle(s);"
                "  return [s.getBoundingClientRect().height, style.breakInside];});")
            self.assertEqual(len(heights), 12)
            for height, breaking in heights:
                self.assertEqual(breaking, 'avoid')
                self.assertLessEqual(height, 249.4 * mm)
            self.assertLessEqual(*self.browser.execute_script(
                'return [document.documentElement.scrollWidth, window.innerWidth]'))


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0], '-v'] + sys.argv[1:])
