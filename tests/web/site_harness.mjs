// The built site served on a free loopback port and opened in headless
// Chromium through playwright-core, with helpers that read the page's
// terminal buffer. Every wait is for something on the page, with a generous
// limit only as a safety net.

import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
const require = createRequire(path.join(root, 'web', 'package.json'));
const { chromium } = require('playwright-core');

export const kLimitMs = 60000;

// The built site (SITE, or build-web/site), served and opened in a browser
// before a test file's tests and both ended after them.
export function servedSite() {
  const served = {
    site: path.resolve(process.env.SITE || path.join(root, 'build-web', 'site')),
    server: null,
    browser: null,
    get url() {
      return this.server.url;
    },
  };
  before(async () => {
    assert.ok(fs.existsSync(path.join(served.site, 'index.html')), 'no site at ' + served.site + ': run tools/web.sh build');
    served.server = await serve(served.site);
    served.browser = await launch();
  });
  after(async () => {
    if (served.browser) await served.browser.close();
    if (served.server) served.server.stop();
  });
  return served;
}

// Chromium from the CHROMIUM setting, or the one on PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch (e) {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (or set CHROMIUM)');
}

// The name a page file has in the built site (its content hash in it), as
// the site's index.html lists them; undefined where the site has none.
export function builtName(site, name) {
  const index = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  const json = /<script type="application\/json" id="site-build">([^<]*)<\/script>/.exec(index);
  return json ? JSON.parse(json[1]).files[name] : undefined;
}

// The site served on a free loopback port: by the site's own server
// (precompressed files, cache headers), or with LESO_SERVER=nginx by
// Debian's nginx with the server block of docs/web-hosting.md. SITE may be a
// symlink switched to another build while it serves.
export function serve(site) {
  return process.env.LESO_SERVER === 'nginx' ? serveNginx(site) : serveOwn(site);
}

function serveOwn(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', path.join(root, 'tools', 'web_serve.py'), site, '0'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    let banner = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error('web_serve.py ended with ' + code)));
    server.stdout.on('data', (chunk) => {
      banner += chunk;
      const m = /127\.0\.0\.1:(\d+)/.exec(banner);
      if (m) {
        server.stdout.removeAllListeners('data');
        server.stdout.resume();
        resolve({ url: 'http://127.0.0.1:' + m[1] + '/', port: Number(m[1]), stop: () => server.kill() });
      }
    });
  });
}

// A free loopback port, as the system hands one out.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// nginx with its own prefix and configuration: the documented server block
// on 127.0.0.1, in the foreground, ended by its pid. Ready once it has
// written its pid file, which it does after opening its listening socket.
async function serveNginx(site) {
  const doc = fs.readFileSync(path.join(root, 'docs', 'web-hosting.md'), 'utf8');
  const block = /```nginx\n([\s\S]*?)```/.exec(doc)[1];
  const port = await freePort();
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'leso-nginx-'));
  const server = block
    .replace(/listen 80;/, 'listen 127.0.0.1:' + port + ';')
    .replace(/server_name [^;]*;/, 'server_name 127.0.0.1;')
    .replace(/root [^;]*;/, 'root ' + path.resolve(site) + ';')
    .replace(/include mime\.types;/, 'include /etc/nginx/mime.types;');
  // Debian's packages of nginx modules keep them in its modules path.
  const brotli = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';
  assert.ok(fs.existsSync(brotli), 'no brotli_static module for nginx: run tools/setup.sh');
  const conf = [
    'load_module ' + brotli + ';',
    // The test's own files must be readable by the workers: they run as this user.
    process.getuid() === 0 ? 'user root;' : '',
    'pid ' + path.join(prefix, 'nginx.pid') + ';',
    'error_log ' + path.join(prefix, 'error.log') + ';',
    'worker_processes 1;',
    'events { worker_connections 64; }',
    'http {',
    '  access_log off;',
    ...['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((t) => '  ' + t + '_temp_path ' + path.join(prefix, t) + ';'),
    server.replace(/^/gm, '  '),
    '}',
  ].join('\n');
  fs.writeFileSync(path.join(prefix, 'nginx.conf'), conf);
  const pidFile = path.join(prefix, 'nginx.pid');
  const watcher = fs.watch(prefix);
  const ready = new Promise((resolve) => {
    watcher.on('change', () => {
      if (fs.existsSync(pidFile) && fs.readFileSync(pidFile, 'utf8').trim()) resolve();
    });
  });
  const nginx = spawn('nginx', ['-p', prefix, '-c', path.join(prefix, 'nginx.conf'), '-g', 'daemon off;'], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let errors = '';
  nginx.stderr.on('data', (d) => { errors += d; });
  try {
    await Promise.race([ready, new Promise((resolve, reject) => nginx.on('exit', (code) => reject(new Error(
      'nginx ended with ' + code + ': ' + errors + (fs.existsSync(path.join(prefix, 'error.log'))
        ? fs.readFileSync(path.join(prefix, 'error.log'), 'utf8') : '')))))]);
  } finally {
    watcher.close();
  }
  return {
    url: 'http://127.0.0.1:' + port + '/',
    port,
    stop: () => {
      nginx.kill();
      nginx.on('exit', () => fs.rmSync(prefix, { recursive: true, force: true }));
    },
  };
}

// Chromium without a GPU: it composites in software. With gpu set it runs
// its GPU process on SwiftShader instead, as a browser on a GPU composites.
export async function launch({ gpu = false, args = [] } = {}) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      ...args,
      ...(gpu ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : ['--disable-gpu']),
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// One player's page: keys in through the keyboard, the screen read back
// from window.term's buffer.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (e) => this.errors.push(String(e)));
  }

  static async open(browser, url, viewport = { width: 1000, height: 700 }) {
    const page = await browser.newPage({ viewport });
    const game = new GamePage(page);
    await page.goto(url);
    await page.waitForFunction(() => window.gameRuns && window.gameRuns.started > 0, null, { timeout: kLimitMs });
    return game;
  }

  async rows() {
    return this.page.evaluate(() => {
      const buffer = window.term.buffer.active;
      const out = [];
      for (let i = 0; i < 25; ++i) out.push(buffer.getLine(i).translateToString(false));
      return out;
    });
  }

  async row(n) {
    return (await this.rows())[n - 1];
  }

  async screen() {
    return (await this.rows()).join('\n');
  }

  // The character and foreground RGB of a cell, rows and columns from 1.
  async cell(row, col) {
    return this.page.evaluate(
      ([r, c]) => {
        const cell = window.term.buffer.active.getLine(r - 1).getCell(c - 1);
        return { ch: cell.getChars(), fg: cell.isFgRGB() ? cell.getFgColor() : -1 };
      },
      [row, col],
    );
  }

  async cursor() {
    return this.page.evaluate(() => [window.term.buffer.active.cursorY + 1, window.term.buffer.active.cursorX + 1]);
  }

  async waitFor(predicateSource, arg, what) {
    try {
      await this.page.waitForFunction(predicateSource, arg, { timeout: kLimitMs, polling: 'raf' });
    } catch (e) {
      throw new Error('waiting for ' + what + ': ' + e.message.split('\n')[0] + '\nscreen:\n' + (await this.screen()));
    }
  }

  // Waits until the text stands on the row (anywhere on the screen without one).
  async waitText(needle, row) {
    await this.waitFor(
      ([text, r]) => {
        const buffer = window.term.buffer.active;
        if (r) return buffer.getLine(r - 1).translateToString(false).includes(text);
        for (let i = 0; i < 25; ++i) if (buffer.getLine(i).translateToString(false).includes(text)) return true;
        return false;
      },
      [needle, row],
      JSON.stringify(needle) + (row ? ' on row ' + row : ''),
    );
  }

  async type(text) {
    await this.page.keyboard.type(text);
  }

  async press(...keys) {
    for (const key of keys) await this.page.keyboard.press(key);
  }

  async line(text) {
    if (text) await this.type(text);
    await this.press('Enter');
  }

  // A paste from the clipboard, as the browser delivers it to the page.
  async paste(text) {
    await this.page.evaluate((data) => {
      const target = window.term.textarea;
      const transfer = new DataTransfer();
      transfer.setData('text/plain', data);
      target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
    }, text);
  }

  async status() {
    return this.page.evaluate(() => document.getElementById('status').textContent);
  }

  async waitEnded(count) {
    await this.waitFor((n) => window.gameRuns.ended >= n, count, 'the game to end (run ' + count + ')');
  }
}
