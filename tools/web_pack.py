#!/usr/bin/env python3
"""Makes the deployable site from the page's plain files.

    tools/web_pack.py [--page WEB] STAGE SITE
    tools/web_pack.py --page WEB STAGE

STAGE holds the files under their plain names (index.html, page.js, the
game's lesogoryevka.js and .wasm, ...); --page first copies into it the
page's own files from WEB (every .html, .css, .js and .webmanifest there),
and without SITE does only that (for a build that works on them before the
packing).
No list of the files is kept: index.html, the manifest and the page's
scripts name what they load, and every other file of STAGE but the licences
must be one of those (a file nothing loads, or a name loaded that STAGE
lacks, stops the packing). SITE gets:
- every file that index.html loads under a name with its content's hash
  (page.1a2b3c4d5e6f.js), so that a host may cache it for ever and two
  builds can never be mixed by a cache;
- the build's id, written into the wasm (a custom section), the glue, the
  page's script and index.html, so the page can check that all four are of
  one build before it runs the game;
- index.html, sw.js and manifest.webmanifest under fixed names, which a host
  must serve without caching;
- in index.html, in place of each "<!-- inline NAME -->", the stage's file
  NAME (a script as a <script> of its own, a style sheet as a <style>): what the page shows and runs
  before its first paint, which then waits for no request of its own; such
  a file is not served by itself;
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

# The page's own files in its source folder, copied by --page.
PAGE_SUFFIXES = ('.html', '.css', '.js', '.webmanifest')
# Kept under fixed names (the service worker as sw.js); every other file
# that is loaded gets a hashed name.
FIXED_SOURCES = ['index.html', 'service_worker.js', 'manifest.webmanifest']
LICENCE_SUFFIX = '.LICENSE.txt'
# How the page names what it loads: attributes of index.html and the
# manifest, and the page scripts' file('...') lookups of hashed names.
LOADED = [re.compile(r'(?:src|href)="([^"]+)"'), re.compile(r'"src": *"([^"]+)"'),
          re.compile(r"\bfile\('([^']+)'\)")]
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


def named_in(name, text):
    """Whether the text names the file (not as part of a longer name)."""
    return re.search(r'(?<![\w.-])' + re.escape(name) + r'(?![\w.-])', text) is not None


INLINE = re.compile(r'<!-- inline ([\w.-]+) -->')


def inlined(files, stage):
    """index.html with the files its inline marks name put in their place,
    and those files taken out of the stage's."""
    def put(match):
        name = match.group(1)
        if name not in files:
            sys.exit('web_pack: index.html inlines %s, which is missing from %s' % (name, stage))
        text = files.pop(name).decode().strip()
        for suffix, tag in (('.js', 'script'), ('.css', 'style')):
            if name.endswith(suffix):
                if suffix == '.css':
                    text = tidy_css(text).strip()
                if '</' + tag in text.lower():
                    sys.exit('web_pack: %s cannot stand inline: it holds "</%s"' % (name, tag))
                return '<%s>%s</%s>' % (tag, text, tag)
        return text
    files['index.html'] = INLINE.sub(put, files['index.html'].decode()).encode()


def hashed_files(files, stage):
    """The files to be served under hashed names: every file of the stage but
    the fixed ones and the licences, each loaded by the page; and every file
    the page loads present."""
    for name in FIXED_SOURCES:
        if name not in files:
            sys.exit('web_pack: %s missing from %s' % (name, stage))
    texts = {n: d.decode('utf-8', 'replace') for n, d in files.items() if n.endswith(PAGE_SUFFIXES)}
    for name, text in texts.items():
        for pattern in LOADED:
            for loaded in pattern.findall(text):
                if '/' not in loaded and ':' not in loaded and loaded not in files:
                    sys.exit('web_pack: %s loads %s, which is missing from %s' % (name, loaded, stage))
    hashed = sorted(n for n in files if n not in FIXED_SOURCES and not n.endswith(LICENCE_SUFFIX))
    for name in hashed:
        if not any(named_in(name, text) for other, text in texts.items() if other != name):
            sys.exit('web_pack: nothing loads %s' % name)
    return hashed


def main(stage, site):
    files = {}
    for name in os.listdir(stage):
        with open(os.path.join(stage, name), 'rb') as f:
            files[name] = f.read()
    # One id for everything the build made: any change anywhere gives a new one.
    whole = hashlib.sha256()
    for name in sorted(files):
        whole.update(name.encode() + b'\0' + files[name] + b'\0')
    build = whole.hexdigest()[:16]

    if 'index.html' in files:
        inlined(files, stage)
    hashed = hashed_files(files, stage)

    files['lesogoryevka.wasm'] = with_build_section(files['lesogoryevka.wasm'], build)
    files['lesogoryevka.js'] += ('\ncreateGame.build = "%s";\n' % build).encode()

    for name in files:
        if name.endswith('.css'):
            files[name] = tidy_css(files[name].decode()).encode()

    names = {}
    for name in hashed:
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
    precache = ['./', 'manifest.webmanifest'] + [names[n] for n in hashed]
    worker = files['service_worker.js'].decode()
    worker = worker.replace("'__BUILD__'", json.dumps(build))
    worker = worker.replace("['__FILES__']", json.dumps(precache))

    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(site)
    out = {'index.html': index.encode(), 'sw.js': worker.encode(), 'manifest.webmanifest': manifest.encode()}
    for name in hashed:
        out[names[name]] = files[name]
    for name in files:
        if name.endswith(LICENCE_SUFFIX):
            out[name] = files[name]
    for name, data in out.items():
        with open(os.path.join(site, name), 'wb') as f:
            f.write(data)
        if name.endswith(COMPRESSIBLE):
            compress(site, name)
    print('site: %s (build %s)' % (site, build))


def copy_page(web, stage):
    for name in sorted(os.listdir(web)):
        if name.endswith(PAGE_SUFFIXES) and os.path.isfile(os.path.join(web, name)):
            shutil.copyfile(os.path.join(web, name), os.path.join(stage, name))


if __name__ == '__main__':
    args = sys.argv[1:]
    if len(args) in (3, 4) and args[0] == '--page':
        copy_page(args[1], args[2])
        if len(args) == 3:
            sys.exit(0)
        args = args[2:]
    if len(args) != 2:
        sys.exit(__doc__)
    main(args[0], args[1])
