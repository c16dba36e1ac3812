#!/usr/bin/env bash
# Builds the web page with Debian's emscripten into a build folder, the one
# named, else build-web/ in the project:
#   page/index.html  the page, opened straight from the file system, with
#                    rbtree.js, model.js, the page's scripts and page.css
#                    beside it
#   red-black.js     the demonstration, which runs under node
# EMCMAKE names emscripten's emcmake, if not the one on PATH.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-web}

# emscripten's optimiser runs under node and needs Debian's acorn, which
# Debian installs among its node modules.
for modules in /usr/share/nodejs /usr/lib/nodejs; do
    if [ -d "$modules/acorn" ]; then
        export NODE_PATH="$modules${NODE_PATH:+:$NODE_PATH}"
        break
    fi
done
# Debian's own python runs emscripten, whatever python comes first on PATH.
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then
    export EMSDK_PYTHON=/usr/bin/python3
fi

"${EMCMAKE:-emcmake}" cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DRB_BUILD_TESTS=OFF \
    -DRB_WARNINGS_AS_ERRORS=ON
cmake --build "$out" --parallel --target page red-black
echo "Built $out/page/index.html"
