#!/usr/bin/env bash
# The game in a browser.
#   tools/web.sh build   builds the static site into build-web/site/
#   tools/web.sh         builds it and serves it at http://127.0.0.1:8080/
#                        (PORT=8081 tools/web.sh serves on another port)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-web"
site="$build/site"
jobs="${JOBS:-4}"

build_site() {
  "$root/tools/setup.sh"
  # The "web" configuration of CMakePresets.json: the emscripten toolchain,
  # and Debian's acorn on NODE_PATH for the compiler's own scripts.
  (cd "$root" && cmake --preset web >/dev/null && cmake --build --preset web -j"$jobs")
  rm -rf "$site"
  mkdir -p "$site"
  cp "$build/cmake/lesogoryevka.js" "$build/cmake/lesogoryevka.wasm" "$site/"
  cp "$root/web/index.html" "$root/web/page.css" "$root/web/page.js" "$root/web/tone_worklet.js" "$site/"
  cp "$root/web/node_modules/@xterm/xterm/lib/xterm.js" "$root/web/node_modules/@xterm/xterm/css/xterm.css" \
    "$root/web/node_modules/@xterm/addon-webgl/lib/addon-webgl.js" "$site/"
  # The minified files carry no notice of their own: their licences go beside them.
  cp "$root/web/node_modules/@xterm/xterm/LICENSE" "$site/xterm.LICENSE.txt"
  cp "$root/web/node_modules/@xterm/addon-webgl/LICENSE" "$site/addon-webgl.LICENSE.txt"
  echo "site: $site"
}

case "${1:-serve}" in
  build)
    build_site
    ;;
  serve)
    build_site
    port="${PORT:-8080}"
    echo "serving at http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
    ;;
  *)
    echo "usage: tools/web.sh [build]" >&2
    exit 2
    ;;
esac
