#!/usr/bin/env python3
"""The site is made of the files the page loads, with no list of them kept
beside index.html and the page's scripts: tools/web_pack.py packs every
page file of web/ that something loads, and stops at a file nothing loads
or a loaded name that is missing. Runs without the web build: what the build
adds (the glue, the wasm, the terminal's files, the icons) is stood in for.

    python3 tests/web/page_files_test.py
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'tools'))
import web_pack  # noqa: E402

WEB = os.path.join(ROOT, 'web')


def page_files(web):
    return sorted(n for n in os.listdir(web) if n.endswith(web_pack.PAGE_SUFFIXES))


def built_names(web):
    """What the page loads that web/ does not hold: the build's part."""
    names = set()
    for name in page_files(web):
        with open(os.path.join(web, name), encoding='utf-8') as f:
            text = f.read()
        for pattern in web_pack.LOADED + [web_pack.INLINE]:
            names.update(n for n in pattern.findall(text) if '/' not in n and ':' not in n)
    return sorted(names - set(page_files(web)))


class PageFiles(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='leso-page-files-')
        self.web = os.path.join(self.work, 'web')
        shutil.copytree(WEB, self.web, ignore=shutil.ignore_patterns('node_modules'))
        self.stage = os.path.join(self.work, 'stage')
        os.makedirs(self.stage)
        for name in built_names(WEB):
            with open(os.path.join(self.stage, name), 'wb') as f:
                f.write(b'/* stand-in for ' + name.encode() + b' */\n')

    def tearDown(self):
        shutil.rmtree(self.work)

    def pack(self):
        site = os.path.join(self.work, 'site')
        result = subprocess.run([sys.executable, os.path.join(ROOT, 'tools', 'web_pack.py'), '--page', self.web,
                                 self.stage, site], capture_output=True, text=True)
        return result, site

    def edit(self, name, old, new):
        path = os.path.join(self.web, name)
        with open(path, encoding='utf-8') as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text.replace(old, new))

    def test_every_page_file_is_packed(self):
        self.assertTrue(built_names(WEB), 'the page loads built files too')
        result, site = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        served = os.listdir(site)
        with open(os.path.join(WEB, 'index.html'), encoding='utf-8') as f:
            inline = web_pack.INLINE.findall(f.read())
        with open(os.path.join(site, 'index.html'), encoding='utf-8') as f:
            index = f.read()
        self.assertNotIn('<!-- inline', index)
        for name in page_files(WEB):
            if name in web_pack.FIXED_SOURCES:
                continue
            stem, ext = os.path.splitext(name)
            hashed = any(re.fullmatch(re.escape(stem) + r'\.[0-9a-f]{12}' + re.escape(ext), s) for s in served)
            self.assertEqual(hashed, name not in inline, name + (' served as well' if hashed else ' not in the site'))
        for fixed in ('index.html', 'sw.js', 'manifest.webmanifest'):
            self.assertIn(fixed, served)

    def test_a_file_on_one_side_only_stops_the_packing(self):
        cases = [
            ('a page file that nothing loads', lambda: open(os.path.join(self.web, 'extra.js'), 'w').close(),
             'nothing loads extra.js'),
            ('a script index.html no longer loads',
             lambda: self.edit('index.html', '<script defer src="page.js"></script>\n', ''),
             'nothing loads page.js'),
            ('a script index.html loads that is gone', lambda: os.remove(os.path.join(self.web, 'page.js')),
             'loads page.js, which is missing'),
            ('a script index.html no longer inlines',
             lambda: self.edit('index.html', '<!-- inline first_frame.js -->\n', ''),
             'nothing loads first_frame.js'),
            ('a script index.html inlines that is gone', lambda: os.remove(os.path.join(self.web, 'first_frame.js')),
             'inlines first_frame.js, which is missing'),
            ('a hashed file the page script looks up that is gone',
             lambda: os.remove(os.path.join(self.web, 'tone_worklet.js')), 'loads tone_worklet.js, which is missing'),
        ]
        for what, change, message in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                change()
                result, _ = self.pack()
                self.assertNotEqual(result.returncode, 0, what)
                self.assertIn(message, result.stderr, what)


if __name__ == '__main__':
    unittest.main()
