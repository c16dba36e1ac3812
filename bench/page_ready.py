#!/usr/bin/python3
"""How long the page takes to open a tree of 20,000 keys from its address,
in headless Chromium: from the address to the drawing painted (the library
loaded, the tree built, laid out and drawn), three times, each with its own
seed. Run by hand; it asserts nothing, as times on a shared machine move
from run to run.

  bench/page_ready.py PAGE CHROMIUM CHROMEDRIVER

PAGE is the built page (web/build.sh's page/index.html, or the tests'
build/web/wasm/page/index.html).
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web'))
import test_page  # noqa: E402  (the page's tests' browser and addresses)
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    test_page.PAGE = os.path.abspath(sys.argv[1])
    test_page.CHROMIUM, test_page.CHROMEDRIVER = sys.argv[2], sys.argv[3]
    cleanups = unittest.TestCase()
    browser = test_page.start_browser(cleanups.addCleanup)
    try:
        for seed in (1, 2, 3):
            browser.get('about:blank')
            start = time.monotonic()
            browser.get(test_page.address([f'random 20000 {seed}']))
            WebDriverWait(browser, 120).until(
                lambda b: b.execute_script("return document.body.dataset.ready === 'true'"))
            browser.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "requestAnimationFrame(() => setTimeout(done, 0));")
            print(f'random 20000 {seed}: ready in {time.monotonic() - start:.2f} s')
    finally:
        cleanups.doCleanups()


if __name__ == '__main__':
    main()
