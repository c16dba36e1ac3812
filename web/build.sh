#!/usr/bin/env bash
# Builds the web page into build-web/ with Debian's emscripten:
#   build-web/index.html   the page, opened straight from the file system
#   build-web/rbtree.js    the tree and the shell's commands, WebAssembly embedded
#   build-web/red-black.js the demonstration, run under node by web/test.sh
# The WebAssembly is embedded in the scripts (single-file output) and the page
# loads them with plain script tags, since a page opened from a file may not
# fetch a separate .wasm or a module.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-web"
mkdir -p "$out"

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

flags=(-std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror -I"$root/src")
tree_sources=("$root/src/Node.cpp" "$root/src/Red-Black.cpp")

# The demonstration, compiled the same way as the page's library.
em++ "${flags[@]}" -sSINGLE_FILE=1 "$root/src/main.cpp" "${tree_sources[@]}" -o "$out/red-black.js"

# The page's library: the glue, the shell's commands and the tree. Memory
# may grow for big trees, up to a bound, past which the glue reports the
# failure instead of the page growing without end.
em++ "${flags[@]}" -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=1GB \
    -sEXPORTED_FUNCTIONS=_rb_run,_rb_state,_malloc,_free \
    -sEXPORTED_RUNTIME_METHODS=cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8 \
    -sMODULARIZE=1 -sEXPORT_NAME=createTreeModule -sENVIRONMENT=web,node \
    "$root/web/glue.cpp" "${tree_sources[@]}" -o "$out/rbtree.js"

cp "$root/web/index.html" "$root/web/page.js" "$root/web/page.css" "$out/"
echo "Built $out/index.html"
