#!/usr/bin/env python3
"""What a failed stage prints: the error itself from each kind of log the
test command keeps, never the build's command lines.

    python3 tests/tools/stages_test.py
"""

import os
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# A log, what its excerpt must show and what it must leave out.
CASES = [
    ('node runner, a wait that ran out', """\
TAP version 13
ok 26 - after one visit the game loads and plays with no network
not ok 27 - a redeploy
  ---
  duration_ms: 64611.909854
  location: '/x/tests/web/site_deploy_test.mjs:152:1'
  failureType: 'testCodeFailure'
  error: 'page.waitForFunction: Timeout 60000ms exceeded.'
  code: 'ERR_TEST_FAILURE'
  stack: |-
    at workerReady (file:///x/tests/web/site_deploy_test.mjs:60:19)
  ...
""", ["error: 'page.waitForFunction: Timeout 60000ms exceeded.'", 'at workerReady'], ['ok 26']),
    ('compiler, behind its command line', """\
[ 40%] Building CXX object console/CMakeFiles/console.dir/screen.cpp.o
/usr/bin/c++ -Wall -Werror -O2 -c /x/console/screen.cpp -o screen.cpp.o
/x/console/screen.cpp:12:3: error: 'foo' was not declared in this scope
   12 |   foo();
      |   ^~~
make[2]: *** [console/CMakeFiles/console.dir/build.make:76: screen.cpp.o] Error 1
""", ["screen.cpp:12:3: error: 'foo' was not declared"], ['/usr/bin/c++', 'make[2]']),
    ('GoogleTest', """\
[ RUN      ] Screen.Wraps
/x/tests/console/screen_test.cpp:40: Failure
Expected equality of these values:
  screen.row()
    Which is: 3
[  FAILED  ] Screen.Wraps (0 ms)
""", ['screen_test.cpp:40: Failure', 'Which is: 3'], ['[ RUN      ]']),
]


def excerpt(log):
    with tempfile.NamedTemporaryFile('w', suffix='.log', delete=False) as f:
        f.write(log)
    try:
        return subprocess.run(['bash', '-c', 'source "$1"; failure_lines "$2"', 'stages',
                               os.path.join(ROOT, 'tools', 'stages.sh'), f.name],
                              capture_output=True, text=True, check=True).stdout
    finally:
        os.unlink(f.name)


class FailureLines(unittest.TestCase):

    def test_each_log_shows_its_error(self):
        for what, log, shown, hidden in CASES:
            with self.subTest(what):
                out = excerpt(log)
                for text in shown:
                    self.assertIn(text, out)
                for text in hidden:
                    self.assertNotIn(text, out)

    def test_a_log_with_no_known_error_shows_its_end(self):
        out = excerpt(''.join('line %d\n' % i for i in range(100)) + 'the end\n')
        self.assertTrue(out.rstrip().endswith('the end'))
        self.assertNotIn('line 10\n', out)


if __name__ == '__main__':
    unittest.main()
