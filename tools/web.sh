#!/usr/bin/env bash
# The game in a browser.
#   tools/web.sh build   builds the static site into build-web/site/
#   tools/web.sh         builds it and serves it at http://127.0.0.1:8080/
#                        (PORT=8081 tools/web.sh serves on another port),
#                        precompressed and with the cache headers a static
#                        host should send (see the README)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-web"
site="$build/site"
stage="$build/stage"
jobs="${JOBS:-4}"

build_site() {
  "$root/tools/setup.sh"
  # The "web" configuration of CMakePresets.json: the emscripten toolchain,
  # and Debian's acorn on NODE_PATH for the compiler's own scripts.
  (cd "$root" && cmake --preset web >/dev/null && cmake --build --preset web -j"$jobs")
  # The plain files first, then the site made of them: hashed names, the
  # build's id in every part, precompressed forms.
  rm -rf "$stage"
  mkdir -p "$stage"
  cp "$build/cmake/lesogoryevka.js" "$build/cmake/lesogoryevka.wasm" "$stage/"
  # The page's own files come from web/ by their kind; index.html and the
  # page's scripts are the one list of what the site loads.
  python3 "$root/tools/web_pack.py" --page "$root/web" "$stage"
  # The first frame: the game's title, drawn by the game's own code at build
  # time, which index.html shows before the terminal is up.
  node "$build/cmake/title_frame.js" >"$stage/title_frame.html"
  # The terminal from its packages' module builds, a quarter smaller than
  # their UMD builds, as classic scripts.
  python3 "$root/tools/web_module_script.py" "$root/web/node_modules/@xterm/xterm/lib/xterm.mjs" "$stage/xterm.js"
  python3 "$root/tools/web_module_script.py" "$root/web/node_modules/@xterm/addon-webgl/lib/addon-webgl.mjs" \
    "$stage/addon-webgl.js" WebglAddon
  cp "$root/web/node_modules/@xterm/xterm/css/xterm.css" "$stage/"
  # The minified files carry no notice of their own: their licences go beside them.
  cp "$root/web/node_modules/@xterm/xterm/LICENSE" "$stage/xterm.LICENSE.txt"
  cp "$root/web/node_modules/@xterm/addon-webgl/LICENSE" "$stage/addon-webgl.LICENSE.txt"
  # The page's own scripts minified, and the terminal's and the game's glue
  # minified further (a twentieth of the terminal, a third of the glue); the
  # worker and the worklet keep the placeholders the site's packer fills in,
  # as written.
  for script in "$root"/web/*.js xterm.js addon-webgl.js lesogoryevka.js; do
    script="$(basename "$script")"
    case "$script" in service_worker.js | tone_worklet.js) continue ;; esac
    node "$root/web/node_modules/terser/bin/terser" "$stage/$script" --compress passes=2 --mangle --output "$stage/$script"
  done
  python3 "$root/tools/web_icons.py" "$stage"
  python3 "$root/tools/web_pack.py" "$stage" "$site"
}

case "${1:-serve}" in
  build)
    build_site
    ;;
  serve)
    build_site
    port="${PORT:-8080}"
    echo "serving at http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 "$root/tools/web_serve.py" "$site" "$port"
    ;;
  *)
    echo "usage: tools/web.sh [build]" >&2
    exit 2
    ;;
esac
