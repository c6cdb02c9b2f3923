#!/usr/bin/env python3
"""The documents' lists and names agree with the tree: every path named in
README.md, CONTRIBUTING.md and docs/*.md exists; the layout in
CONTRIBUTING.md names every top-level folder; its stages are the test
command's; its benchmarks are every script in bench/.

    python3 tests/docs/docs_test.py
"""

import glob
import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Made by the build or its tools, never part of the tree.
MADE = re.compile(r'^(build[\w-]*|dist|node_modules)$')


def read(name):
    with open(os.path.join(ROOT, name), encoding='utf-8') as f:
        return f.read()


def documents():
    return ['README.md', 'CONTRIBUTING.md'] + sorted(os.path.relpath(p, ROOT) for p in glob.glob(
        os.path.join(ROOT, 'docs', '*.md')))


def top_level():
    return {n for n in os.listdir(ROOT) if not n.startswith('.') and not MADE.match(n)}


def section(text, heading):
    """The text under a '## heading', up to the next heading of that level."""
    match = re.search(r'^## ' + re.escape(heading) + r'\n(.*?)(?=^## |\Z)', text, re.M | re.S)
    assert match, 'no section ' + heading
    return match.group(1)


def quoted(text):
    return re.findall(r'`([^`\n]+)`', text)


class Documents(unittest.TestCase):
    def test_named_paths_exist(self):
        tree = top_level()
        for doc in documents():
            for name in quoted(read(doc)):
                # A path of the tree: a folder of it, then more; not a placeholder.
                if ' ' in name or '/' not in name or name.split('/')[0] not in tree or re.search(r'[<>$*]|\bX_', name):
                    continue
                with self.subTest(doc=doc, path=name):
                    self.assertTrue(os.path.exists(os.path.join(ROOT, name)), '%s names %s, which is not there' %
                                    (doc, name))

    def test_layout_names_every_top_level_folder(self):
        layout = section(read('CONTRIBUTING.md'), 'Layout')
        named = {n.split('/')[0] for n in quoted(layout) if n.endswith('/')}
        folders = {n for n in top_level() if os.path.isdir(os.path.join(ROOT, n))}
        self.assertEqual(folders - named, set(), 'folders the layout leaves out')

    def test_stages_are_the_test_commands(self):
        stages = set(re.findall(r'^\s*(?:if )?stage ([\w-]+) ', read('tools/test.sh'), re.M))
        self.assertTrue(stages)
        listed = section(read('CONTRIBUTING.md'), 'The test command')
        named = set()
        for line in re.findall(r'^- (`[^:]*):', listed, re.M):
            named.update(quoted(line))
        self.assertEqual(named, stages)

    def test_benchmarks_name_every_script(self):
        listed = section(read('CONTRIBUTING.md'), 'Benchmarks')
        scripts = {os.path.relpath(p, ROOT) for ext in ('py', 'mjs') for p in glob.glob(
            os.path.join(ROOT, 'bench', '*.' + ext))}
        for script in sorted(scripts):
            with self.subTest(script=script):
                self.assertIn(script, listed)


if __name__ == '__main__':
    unittest.main()
