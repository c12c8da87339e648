// What the browser tests share: the web build served on 127.0.0.1, headless Chromium started on
// it with a fresh profile, the page's console watched for errors, and the game's state read
// through the page's dump. A test whose browser cannot start is skipped with the reason
// (exit code SKIP), never passed.

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

export const SKIP = 77;

const require = createRequire(import.meta.url);

export function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exit(1);
}

export function skip(reason) {
  console.log(`SKIP: ${reason}`);
  process.exit(SKIP);
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
  console.log(`ok: ${message}`);
}

// The folder of the built page: MILLRACE_WEB_DIR, else build/web/app under the source tree.
export function webDir() {
  const dir = process.env.MILLRACE_WEB_DIR || path.resolve(import.meta.dirname, '../../build/web/app');
  if (!fs.existsSync(path.join(dir, 'millrace.html')))
    skip(`no web build in ${dir} (millrace.html is missing); bash scripts/web.sh builds it`);
  return dir;
}

// Chromium from MILLRACE_CHROMIUM, else the first of chromium, chromium-browser on PATH.
function findChromium() {
  const named = process.env.MILLRACE_CHROMIUM;
  if (named) {
    if (!fs.existsSync(named)) skip(`MILLRACE_CHROMIUM names ${named}, which does not exist`);
    return named;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  skip('no Chromium on PATH (chromium or chromium-browser); MILLRACE_CHROMIUM may name one');
}

function loadPuppeteer() {
  try {
    return require('puppeteer-core');
  } catch (e) {
    fail(`puppeteer-core is not installed in ${import.meta.dirname}/node_modules (bash scripts/setup.sh installs it): ${e.message}`);
  }
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
};

// Serves `root` (and `extra`, a map from a URL path to {type, body}) on 127.0.0.1 at a free port.
export async function serve(root, extra = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname === '/favicon.ico') {
      res.writeHead(204);
      res.end();
      return;
    }
    const own = extra[url.pathname];
    if (own) {
      res.writeHead(200, { 'content-type': own.type || 'text/plain', 'cache-control': 'no-store' });
      res.end(own.body);
      return;
    }
    const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream', 'cache-control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}

// The page's errors: the console's, and the game's own error lines, which reach the console
// through standard error as warnings ("millrace error: ...", and "millrace: ..." when a run stops).
export function isError(type, text) {
  return type === 'error' || /^millrace (error|fatal)/.test(text) || /^millrace: /.test(text);
}

// Headless Chromium on WebGL 2 through SwiftShader, with a fresh profile; skips when it
// cannot start. `viewport` is the page's size in CSS pixels.
export async function launch({ viewport = { width: 540, height: 960 }, extraArgs = [], touch = false } = {}) {
  const puppeteer = loadPuppeteer();
  const executablePath = findChromium();
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'millrace-chromium-'));
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--autoplay-policy=user-gesture-required',
    `--window-size=${viewport.width},${viewport.height}`,
    ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let browser;
  try {
    // A wait in the page is one protocol call, so the protocol's limit must outlast the longest
    // wait a test asks for (three minutes, for a scripted run on a CPU-only machine).
    browser = await puppeteer.launch({ executablePath, headless: true, userDataDir, args, protocolTimeout: 240000 });
  } catch (e) {
    skip(`Chromium (${executablePath}) could not start: ${String(e.message).split('\n')[0]}`);
  }
  const page = await browser.newPage();
  await page.setViewport({ ...viewport, deviceScaleFactor: 1, hasTouch: touch, isMobile: false });
  const errors = [];
  page.on('console', (msg) => {
    const text = msg.text();
    if (process.env.MILLRACE_WEB_VERBOSE) console.log(`[page ${msg.type()}] ${text}`);
    if (isError(msg.type(), text)) errors.push(text);
  });
  page.on('pageerror', (e) => errors.push(`uncaught: ${e.message}`));
  const close = async () => {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return { browser, page, errors, close };
}

// Opens the game and waits until its dump shows the start screen.
export async function openGame(page, url, { timeout = 60000 } = {}) {
  await page.goto(url, { waitUntil: 'load' });
  return waitForDump(page, (d) => d.screens && d.screens.some((s) => /StartScreen/.test(s)), 'the start screen', timeout);
}

export async function dump(page) {
  const text = await page.evaluate(() => (typeof Module !== 'undefined' && Module.millraceDump ? Module.millraceDump() : null));
  return text ? JSON.parse(text) : null;
}

// Polls the dump until `test` holds; fails naming `what` after `timeout` ms.
export async function waitForDump(page, test, what, timeout = 30000) {
  const until = Date.now() + timeout;
  let last = null;
  while (Date.now() < until) {
    try {
      last = await dump(page);
    } catch (e) {
      last = null;  // the page is between documents
    }
    if (last && test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out after ${timeout} ms waiting for ${what}; last dump: ${JSON.stringify(last)?.slice(0, 600)}`);
}

export function button(d, name) {
  const b = (d.buttons || []).find((x) => x.name === name);
  if (!b) throw new Error(`no button ${name} on screen; buttons: ${(d.buttons || []).map((x) => x.name).join(', ')}`);
  return b;
}

// Runs `body` and reports its failure (or console errors) as the test's result.
export async function run(name, body) {
  let session = null;
  const start = Date.now();
  try {
    await body((s) => { session = s; });
    if (session && session.errors.length) throw new Error(`errors in the console:\n  ${session.errors.join('\n  ')}`);
    console.log(`${name}: passed in ${((Date.now() - start) / 1000).toFixed(1)} s`);
  } catch (e) {
    if (session) {
      const shot = path.join(os.tmpdir(), `${name}-failure.png`);
      try { await session.page.screenshot({ path: shot }); console.error(`screenshot of the failure: ${shot}`); } catch (e2) { /* page gone */ }
      if (session.errors.length) console.error(`console errors:\n  ${session.errors.join('\n  ')}`);
    }
    console.error(`FAIL: ${e.stack || e}`);
    process.exitCode = 1;
  } finally {
    if (session) await session.close().catch(() => {});
  }
  process.exit(process.exitCode || 0);
}

export function nativeGame() {
  const exe = process.env.MILLRACE_NATIVE_EXE || path.resolve(import.meta.dirname, '../../build/dev/app/millrace');
  if (!fs.existsSync(exe)) fail(`no native build at ${exe}`);
  return exe;
}

// The native game on the OpenGL ES 3.0 path, the one the browser has.
export function runNative(args) {
  return execFileSync(nativeGame(), args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'],
                                            env: { ...process.env, MILLRACE_GLES: '3.0' } });
}
