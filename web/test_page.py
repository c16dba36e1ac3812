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

LEVEL_HEIGHT = 56  # the page's row height, as model.js lays the tree out
MAX_ADDRESS_CHARS = 1 << 20  # the longest address the page runs


def setting(name):
    value = os.environ.get(name, '')
    if not value:
        raise RuntimeError(f'{name} is not set: CTest sets it (see web/CMakeLists.txt)')
    return value


def setUpModule():
    global PAGE, SHELL, CHROMIUM, CHROMEDRIVER
    PAGE = os.path.abspath(setting('RB_PAGE'))
    SHELL = setting('RB_SHELL')
    CHROMIUM = setting('RB_CHROMIUM')
    CHROMEDRIVER = setting('RB_CHROMEDRIVER')


PAGE = SHELL = CHROMIUM = CHROMEDRIVER = None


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


def native(lines):
    """What the native shell, quiet, prints for the script: (stdout, stderr)."""
    script = ''.join(line + '\n' for line in lines)
    run = subprocess.run([SHELL, '-q'], input=script.encode(), capture_output=True, check=False)
    return run.stdout.decode(), run.stderr.decode()


def native_last_output(lines):
    """What the native shell prints for the script's last line (None if the
    output of the lines before it is not where it starts)."""
    before, after = native(lines[:-1])[0], native(lines)[0]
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


def nodes_of_picture(picture):
    """(key, colour, depth) of every node, in key order, read from the picture."""
    nodes = []
    for line in reversed(picture.splitlines()):
        match = re.match(r'^(.*?)(?:———) (-?\d+)\((R|B)\)$', line)
        prefix = len(match.group(1))  # the segments before the node's own dashes
        depth = 0 if prefix == 0 else (prefix + 1) // 4
        nodes.append((int(match.group(2)), 'red' if match.group(3) == 'R' else 'black', depth))
    return nodes


def path_script(n):
    """Insert x, insert x + 1, remove x, for x = 1, 3, ...: a path of n keys."""
    lines = []
    for x in range(1, 2 * n, 2):
        lines += [f'insert {x}', f'insert {x + 1}', f'remove {x}']
    return lines


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = start_browser(cls.addClassCleanup)

    def open(self, lines):
        open_page(self.browser, address(lines))

    def text(self, element_id):
        return self.browser.execute_script(
            'return document.getElementById(arguments[0]).textContent', element_id)

    def drawing(self):
        """(key, colour, depth) of every drawn node, in order from left to right,
        once the nodes have come to rest."""
        WebDriverWait(self.browser, 5).until_not(
            lambda b: b.execute_script(
                "return document.getElementById('drawing').hasAttribute('data-moving')"),
            'the drawing keeps moving')
        nodes = self.browser.execute_script("""
            return [...document.querySelectorAll('#drawing [data-key]')].map((node) => {
              const at = node.getAttribute('transform').match(/translate\\(([-\\d.]+),([-\\d.]+)\\)/);
              return [Number(node.dataset.key), node.dataset.color, Number(at[1]), Number(at[2])];
            });""")
        nodes.sort(key=lambda node: node[2])
        if not nodes:
            return []
        top = min(node[3] for node in nodes)
        return [(key, color, round((y - top) / LEVEL_HEIGHT)) for key, color, _, y in nodes]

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

    # --- The picture and the drawing against the native shell -------------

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
                self.assertEqual(self.text('picture'), expected)
                self.assertEqual(self.drawing(), nodes_of_picture(expected))
                if name == 'a path 150 levels deep':
                    self.assertEqual(max(depth for _, _, depth in self.drawing()), 150)

    # --- Bad input --------------------------------------------------------

    def test_a_bad_command_is_reported_and_changes_nothing(self):
        self.open(['insert 1..7'])
        picture = self.text('picture')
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
                self.assertEqual(self.text('picture'), picture)
                self.assertEqual(self.drawing(), drawing)
                self.assertEqual(self.browser.current_url, url)
                # The line stays in the input, to be mended.
                self.assertEqual(self.browser.find_element(By.ID, 'command').get_attribute('value'),
                                 line)
        # And the page still runs what comes next.
        self.run_command('insert 8')
        self.assertEqual(self.text('errors'), '')
        self.assertEqual(self.text('picture'), native_picture(['insert 1..7', 'insert 8']))

    def test_markup_in_a_command_stays_text(self):
        self.open(['insert <img src=x onerror=alert(1)>'])
        self.assertIn('<img', self.text('errors'))
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('img, script:not([src])').length"), 0)
        self.assertEqual(self.text('picture'), '')
        self.no_alert()
        self.run_command('remove <b>1</b> <svg onload=alert(2)>')
        self.assertIn('<b>1</b>', self.text('errors'))
        self.assertEqual(self.browser.execute_script(
            "return document.querySelectorAll('b, #errors *, #output *').length"), 0)
        self.no_alert()

    def test_a_broken_address_is_refused_whole(self):
        longest = urllib.parse.quote('insert 1 # ', safe='')
        longest += 'x' * (MAX_ADDRESS_CHARS - len(longest))
        cases = {
            'not URI-encoded': ('#insert%201%E0%A4%A', 'not valid URI-encoded text'),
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
                self.assertEqual(self.text('picture'), '')
        # An address as long as may be runs.
        open_page(self.browser, address(fragment='#' + longest))
        self.assertEqual(self.text('errors'), '')
        self.assertEqual(self.text('picture'), native_picture(['insert 1']))

    def test_a_bad_line_in_the_address(self):
        lines = ['insert 1..3', 'insert x', 'remove 2', 'frobnicate', 'insert é', 'insert 4\x005']
        self.open(lines)
        output, errors = native(lines + ['print'])
        # The shell's own messages, naming the line, and the other lines run.
        self.assertEqual(self.text('errors'), errors.strip())
        self.assertEqual(self.text('picture'), picture_of(output))
        # The address keeps the lines that ran.
        kept = urllib.parse.unquote(self.browser.current_url.split('#', 1)[1]).split('\n')
        self.assertEqual(kept, ['insert 1..3', 'remove 2'])

    # --- Steps -------------------------------------------------------------

    def test_steps_show_the_second_pass_rotating(self):
        self.open(['insert 1 2 3 6 7 5'])
        self.run_command('insert 4')
        self.browser.execute_script("document.getElementById('step-first').click()")
        seen = []
        for _ in range(self.step_total()):
            self.browser.execute_script("document.getElementById('step-forward').click()")
            seen.append((self.text('step-text'), self.drawing(), self.browser.execute_script(
                "return [...document.querySelectorAll('#drawing [data-marks~=touched]')]"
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
                self.assertEqual(self.drawing(), nodes_of_picture(self.text('picture')))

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
                  '#drawing [data-key]')].map((n) => [n.dataset.key, n.getAttribute('transform')]));
                document.getElementById('step-forward').click();
                return where();""")
            texts.append(self.text('step-text'))
            if re.search(r'\brotate (left|right) at\b', texts[-1]):
                self.assertTrue(self.browser.execute_script(
                    "return document.getElementById('drawing').hasAttribute('data-moving')"))
                self.drawing()  # waits for the nodes to come to rest
                settled = self.browser.execute_script("""
                    return Object.fromEntries([...document.querySelectorAll('#drawing [data-key]')]
                      .map((n) => [n.dataset.key, n.getAttribute('transform')]));""")
                # 2 rises to the root: it starts where it was and ends a level up.
                self.assertNotEqual(moved['2'], settled['2'])
                return
        self.fail(f'no rotation among the steps: {texts}')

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

    # --- Check -------------------------------------------------------------

    def marked(self, mark):
        return sorted(self.browser.execute_script(
            "return [...document.querySelectorAll('#drawing [data-marks~=' + arguments[0] + ']')]"
            ".map((node) => Number(node.dataset.key))", mark))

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
                expected = native(lines)[0]
                self.assertEqual(self.text('output'), expected)
                self.assertEqual(len(self.browser.find_elements(
                    By.CSS_SELECTOR, '#drawing .edge.red-red')), pairs)
                if pairs:
                    pair = re.search(r'(-?\d+)\(R\) above (-?\d+)\(R\)', expected)
                    self.assertEqual(self.marked('red-red'),
                                     sorted([int(pair.group(1)), int(pair.group(2))]))
                differ = re.search(r'no, (\d+) on the path that ends (left|right) of (-?\d+), '
                                   r'(\d+) on the one that ends (left|right) of (-?\d+)', expected)
                labels = [label.text for label in self.browser.find_elements(
                    By.CSS_SELECTOR, '#drawing .mark-label')]
                if differ is None:
                    self.assertEqual(labels, [])
                    self.assertEqual(self.marked('path-fewest'), [])
                    continue
                # The witnesses the shell names are the ones marked, with their counts.
                self.assertEqual(labels, [f'{differ.group(1)} black', f'{differ.group(4)} black'])
                self.assertEqual(self.marked('path-fewest'), [int(differ.group(3))])
                self.assertEqual(self.marked('path-most'), [int(differ.group(6))])
                self.assertNotEqual(self.text('check-legend'), '')

    # --- The address ---------------------------------------------------------

    def test_the_address_reproduces_the_tree(self):
        self.open([])
        for line in ('insert 1..7', 'remove 4', 'insert 40 41', 'random 5', 'undo',
                     'random 6'):
            self.run_command(line)
        picture = self.text('picture')
        drawing = self.drawing()
        url = self.browser.current_url
        self.assertIn('#', url)
        other = start_browser(self.addCleanup)
        open_page(other, url)
        self.assertEqual(other.execute_script(
            "return document.getElementById('picture').textContent"), picture)
        lines = urllib.parse.unquote(url.split('#', 1)[1]).split('\n')
        self.assertEqual(native_picture(lines), picture)
        self.assertEqual(nodes_of_picture(picture), drawing)

    def test_the_documented_link(self):
        open_page(self.browser, address(fragment='#insert%201..7'))
        self.assertEqual(self.text('picture'), native_picture(['insert 1..7']))

    # --- A narrow screen ---------------------------------------------------

    def test_a_narrow_screen(self):
        narrow = start_browser(self.addCleanup, 360, 740)
        open_page(narrow, address(['insert 1..40']))
        widths = narrow.execute_script(
            'return [document.documentElement.scrollWidth, window.innerWidth,'
            " document.getElementById('drawing').scrollWidth,"
            " document.getElementById('drawing').clientWidth]")
        # The page itself does not scroll sideways; the drawing scrolls within.
        self.assertLessEqual(widths[0], widths[1])
        self.assertGreater(widths[2], widths[3])


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0], '-v'] + sys.argv[1:])
