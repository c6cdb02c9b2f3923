#!/usr/bin/env python3
"""Makes the deployable site from the page's plain files.

    tools/web_pack.py STAGE SITE

STAGE holds the files under their plain names (index.html, page.js, the
game's lesogoryevka.js and .wasm, ...). SITE gets:
- every file that index.html loads under a name with its content's hash
  (page.1a2b3c4d5e6f.js), so that a host may cache it for ever and two
  builds can never be mixed by a cache;
- the build's id, written into the wasm (a custom section), the glue, the
  page's script and index.html, so the page can check that all four are of
  one build before it runs the game;
- index.html, sw.js and manifest.webmanifest under fixed names, which a host
  must serve without caching;
- the style sheets without their comments and runs of blanks;
- beside every text file its gzip (.gz) and, where the brotli tool is
  installed, its brotli (.br) form, for a server that sends precompressed
  files.
"""

import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# Loaded by index.html or by the page's script: hashed names.
HASHED = [
    'xterm.js', 'xterm.css', 'addon-webgl.js', 'page.css', 'tone_worklet.js',
    'lesogoryevka.js', 'lesogoryevka.wasm', 'icon.svg', 'icon-192.png', 'icon-512.png',
    'game_code.js', 'screen_fit.js', 'page_controls.js', 'page.js',
]
# Fixed names: the entry, the service worker and the manifest.
FIXED = ['index.html', 'sw.js', 'manifest.webmanifest']
COMPRESSIBLE = ('.html', '.js', '.css', '.wasm', '.svg', '.webmanifest', '.txt', '.json')
BUILD_SECTION = b'leso-build'


def digest(data, length=12):
    return hashlib.sha256(data).hexdigest()[:length]


def leb128(n):
    out = bytearray()
    while True:
        byte = n & 0x7F
        n >>= 7
        if n:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def with_build_section(wasm, build):
    """The module with a custom section naming its build appended: custom
    sections may stand anywhere and do not change what the module does."""
    payload = leb128(len(BUILD_SECTION)) + BUILD_SECTION + build.encode()
    return wasm + b'\x00' + leb128(len(payload)) + payload


def tidy_css(text):
    """A style sheet without comments and needless blanks: blanks go around
    braces, semicolons and commas only, which never changes a selector's or a
    value's meaning (a blank before a colon may: "a :hover")."""
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'\s+', ' ', text)
    return re.sub(r'\s*([{};,])\s*', r'\1', text).strip() + '\n'


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return '%s.%s%s' % (stem, digest(data), ext)


def compress(site, name):
    path = os.path.join(site, name)
    with open(path, 'rb') as f:
        data = f.read()
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    if len(packed) < len(data):
        with open(path + '.gz', 'wb') as f:
            f.write(packed)
    if shutil.which('brotli'):
        subprocess.run(['brotli', '-q', '11', '-f', '-o', path + '.br', path], check=True)
        if os.path.getsize(path + '.br') >= len(data):
            os.remove(path + '.br')


def main(stage, site):
    files = {}
    for name in os.listdir(stage):
        with open(os.path.join(stage, name), 'rb') as f:
            files[name] = f.read()
    for name in HASHED + ['index.html', 'service_worker.js', 'manifest.webmanifest']:
        if name not in files:
            sys.exit('web_pack: %s missing from %s' % (name, stage))

    # One id for everything the build made: any change anywhere gives a new one.
    whole = hashlib.sha256()
    for name in sorted(files):
        whole.update(name.encode() + b'\0' + files[name] + b'\0')
    build = whole.hexdigest()[:16]

    files['lesogoryevka.wasm'] = with_build_section(files['lesogoryevka.wasm'], build)
    files['lesogoryevka.js'] += ('\ncreateGame.build = "%s";\n' % build).encode()

    for name in files:
        if name.endswith('.css'):
            files[name] = tidy_css(files[name].decode()).encode()

    names = {}
    for name in HASHED:
        if name == 'page.js':
            files[name] = files[name].replace(b'__BUILD__', build.encode())
        names[name] = hashed_name(name, files[name])

    def rename_refs(text):
        # Longest names first, so that "page.css" is not taken for part of another.
        for name in sorted(names, key=len, reverse=True):
            text = re.sub(r'(?<![\w.-])' + re.escape(name) + r'(?![\w.-])', names[name], text)
        return text

    page_files = {'build': build, 'files': {k: v for k, v in names.items()}}
    index = files['index.html'].decode()
    index = rename_refs(index)
    index = index.replace('{"build":"__BUILD__"}', json.dumps(page_files, separators=(',', ':')))
    manifest = rename_refs(files['manifest.webmanifest'].decode())

    # The service worker keeps exactly this build's files, the entry included.
    precache = ['./', 'manifest.webmanifest'] + [names[n] for n in HASHED]
    worker = files['service_worker.js'].decode()
    worker = worker.replace("'__BUILD__'", json.dumps(build))
    worker = worker.replace("['__FILES__']", json.dumps(precache))

    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(site)
    out = {'index.html': index.encode(), 'sw.js': worker.encode(), 'manifest.webmanifest': manifest.encode()}
    for name in HASHED:
        out[names[name]] = files[name]
    for name in files:
        if name.endswith('.LICENSE.txt'):
            out[name] = files[name]
    for name, data in out.items():
        with open(os.path.join(site, name), 'wb') as f:
            f.write(data)
        if name.endswith(COMPRESSIBLE):
            compress(site, name)
    print('site: %s (build %s)' % (site, build))


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
