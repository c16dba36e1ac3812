#!/usr/bin/env bash
# Tests of the web build (run web/build.sh first):
#  - the demonstration compiled to WebAssembly, run under node, prints the
#    native transcript byte for byte;
#  - the page, opened from the file system in headless Chromium, against the
#    native shell (default build/shell/red-black-shell, or the first argument).
# Further arguments go to the browser tests (names of tests to run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shell_program=${1:-$root/build/shell/red-black-shell}
shift || true
if [ ! -x "$shell_program" ]; then
    echo "web/test.sh: no native shell at $shell_program (build it first, or name it)" >&2
    exit 2
fi
if [ ! -f "$root/build-web/index.html" ]; then
    echo "web/test.sh: no page in build-web/ (run web/build.sh first)" >&2
    exit 2
fi

echo "== The demonstration in WebAssembly against the native transcript"
node "$root/build-web/red-black.js" >"$root/build-web/transcript.txt"
if cmp "$root/build-web/transcript.txt" "$root/tests/data/transcript.txt"; then
    echo "identical: $(wc -l <"$root/tests/data/transcript.txt") lines"
else
    diff "$root/build-web/transcript.txt" "$root/tests/data/transcript.txt" | head -n 20
    exit 1
fi

echo "== The page in headless Chromium"
/usr/bin/python3 "$root/web/test_page.py" "$root/build-web/index.html" "$shell_program" "$@"
