// Debian 12's own Node.js is 18: the browser driver the lock file pins must
// declare that it runs there, or the browser tests fail on a bare Debian 12
// while passing on any machine with a newer Node from elsewhere.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const kDebianNodeMajor = 18;

test("the pinned browser driver runs on Debian 12's Node.js", () => {
  const lock = JSON.parse(readFileSync(path.join(root, 'web', 'package-lock.json'), 'utf8'));
  const driver = lock.packages['node_modules/playwright-core'];
  assert.ok(driver, 'playwright-core is not in the lock file');
  const range = (driver.engines && driver.engines.node) || '';
  const m = /^>=\s*(\d+)/.exec(range.trim());
  assert.ok(m, 'playwright-core ' + driver.version + ' declares no lower bound for Node.js: "' + range + '"');
  assert.ok(
    Number(m[1]) <= kDebianNodeMajor,
    'playwright-core ' + driver.version + ' needs Node.js ' + range + ', Debian 12 has ' + kDebianNodeMajor,
  );
});
