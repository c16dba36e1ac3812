#!/usr/bin/env bash
# Builds the web page into build-web/ with Debian's emscripten:
#   build-web/index.html   the page, opened straight from the file system
#   build-web/rbtree.js    the tree and the shell's commands, WebAssembly embedded
#   build-web/red-black.js the demonstration, run under node by web/test.sh
#   build-web/cmake/       the WebAssembly build of the tree and the shell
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

# The tree and the shell's library, built by the project's own CMake files
# for WebAssembly, and the demonstration with them.
cmake_dir="$out/cmake"
emcmake cmake -S "$root" -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release -DRB_BUILD_TESTS=OFF \
    -DRB_WARNINGS_AS_ERRORS=ON -DCMAKE_EXE_LINKER_FLAGS=-sSINGLE_FILE=1 >"$out/cmake.log" 2>&1 ||
    { cat "$out/cmake.log"; exit 1; }
cmake --build "$cmake_dir" --parallel --target rbshell red-black >>"$out/cmake.log" 2>&1 ||
    { cat "$out/cmake.log"; exit 1; }
cp "$cmake_dir/red-black.js" "$out/red-black.js"

# The page's library: the glue over the shell's session. Memory may grow
# for big trees up to a bound; past it the page says the library stopped.
em++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror -I"$root/src" -I"$root/shell" \
    -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=1GB \
    -sEXPORTED_FUNCTIONS=_rb_run,_rb_state,_rb_reset,_malloc,_free \
    -sEXPORTED_RUNTIME_METHODS=cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8 \
    -sMODULARIZE=1 -sEXPORT_NAME=createTreeModule -sENVIRONMENT=web,node \
    "$root/web/glue.cpp" "$cmake_dir/shell/librbshell.a" "$cmake_dir/librbtree.a" \
    -o "$out/rbtree.js"

cp "$root/web/index.html" "$root/web/page.js" "$root/web/page.css" "$out/"
echo "Built $out/index.html"
