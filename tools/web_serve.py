#!/usr/bin/env python3
"""Serves the built site as a static host should, on 127.0.0.1 only.

    tools/web_serve.py SITE [PORT]     (PORT 0, the default, takes a free one)

- A file's precompressed form (.br, else .gz, made by the build) goes out
  where the browser accepts that encoding, with Vary: Accept-Encoding.
- Names with a content hash (page.1a2b3c4d5e6f.js) are cached for a year
  and never revalidated; every other file (index.html, sw.js, the manifest)
  is revalidated on every use, through its ETag.
- SITE is looked up again on every request, so a symlink switched to
  another build serves that build from the next request on.

It prints "serving at http://127.0.0.1:PORT/" once it listens.
"""

import email.utils
import hashlib
import http.server
import os
import re
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.txt': 'text/plain; charset=utf-8',
    '.json': 'application/json',
}
HASHED = re.compile(r'\.[0-9a-f]{12}\.[a-z]+$')
IMMUTABLE = 'public, max-age=31536000, immutable'


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = 'leso'
    sys_version = ''

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def find(self):
        """The file a path names, inside the site and nowhere else."""
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        if path.endswith('/'):
            path += 'index.html'
        name = path.lstrip('/')
        if not re.fullmatch(r'[A-Za-z0-9._-]+', name) or name.startswith('.'):
            return None, None
        root = os.path.realpath(self.server.site)
        full = os.path.join(root, name)
        if os.path.splitext(name)[1] in ('.gz', '.br') or not os.path.isfile(full):
            return None, None
        return name, full

    def encoding(self, full):
        accepted = set()
        for part in self.headers.get('Accept-Encoding', '').split(','):
            token, _, params = part.strip().partition(';')
            if params.replace(' ', '') in ('q=0', 'q=0.0', 'q=0.00', 'q=0.000'):
                continue
            accepted.add(token.strip().lower())
        for token, suffix in (('br', '.br'), ('gzip', '.gz')):
            if token in accepted and os.path.isfile(full + suffix):
                return token, full + suffix
        return None, full

    def answer(self, body):
        name, full = self.find()
        if not name:
            self.send_error(404)
            return
        token, chosen = self.encoding(full)
        with open(chosen, 'rb') as f:
            data = f.read()
        tag = '"%s%s"' % (hashlib.sha256(data).hexdigest()[:20], '-' + token if token else '')
        hashed = bool(HASHED.search(name))
        if not hashed and self.headers.get('If-None-Match') == tag:
            self.send_response(304)
            self.send_header('ETag', tag)
            self.send_header('Cache-Control', 'no-cache')
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(name)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Last-Modified', email.utils.formatdate(os.path.getmtime(chosen), usegmt=True))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('X-Content-Type-Options', 'nosniff')
        if token:
            self.send_header('Content-Encoding', token)
        if hashed:
            self.send_header('Cache-Control', IMMUTABLE)
        else:
            self.send_header('Cache-Control', 'no-cache')
            self.send_header('ETag', tag)
        self.end_headers()
        if body:
            self.wfile.write(data)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
    server.site = sys.argv[1]
    server.daemon_threads = True
    print('serving at http://127.0.0.1:%d/' % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
