#!/usr/bin/env python3
"""Makes a classic script of an ES module that imports nothing and exports
names at its end (the terminal's minified module builds, a quarter smaller
than their UMD builds):

    tools/web_module_script.py MODULE SCRIPT [GLOBAL]

The module's code runs inside a function of its own, in strict mode as a
module would, and its exports become properties of window (window.Terminal
for `export{Dl as Terminal}`), or of a window.GLOBAL of their own, as the
packages' UMD builds have them.
"""

import re
import sys


def main(source, target, name):
    with open(source, encoding='utf-8') as f:
        code = f.read()
    code = re.sub(r'\n//# sourceMappingURL=\S+\s*$', '\n', code)
    if re.search(r'^\s*import[\s{*]|\bimport\s*\(|\bimport\.meta\b', code, re.M):
        sys.exit('web_module_script: %s imports something' % source)
    exports = list(re.finditer(r'export\s*\{([^}]*)\}\s*;?', code))
    if len(exports) != 1 or code[exports[0].end():].strip():
        sys.exit('web_module_script: %s does not end in its one export list' % source)
    pairs = []
    for item in exports[0].group(1).split(','):
        m = re.fullmatch(r'\s*([\w$]+)(?:\s+as\s+([\w$]+))?\s*', item)
        if not m:
            sys.exit('web_module_script: cannot read the export %r' % item)
        pairs.append('%s: %s' % (m.group(2) or m.group(1), m.group(1)))
    body = code[:exports[0].start()]
    names = '{ %s }' % ', '.join(pairs)
    publish = 'window.%s = %s;' % (name, names) if name else 'Object.assign(window, %s);' % names
    out = '(function () {\n"use strict";\n%s\n%s\n})();\n' % (body, publish)
    with open(target, 'w', encoding='utf-8') as f:
        f.write(out)


if __name__ == '__main__':
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else None)
