// The browser build's frame rate and stream step beside the native binary's, on the same cores.
// Runs the page with ?bench=1 in headless Chromium at 540x960 (the game fills its board, lets the
// stream settle and measures; see app/bench_mode.h), then the native game's same measurement
// (`millrace --headless --bench --compute native`) and bench_frame's passes, and prints the
// figures and the ratio of the two stream steps. Pin it to the cores to compare on:
//
//     taskset -c 0-3 node bench/web/run_bench.mjs
//
// MILLRACE_WEB_DIR names the built page (default build/web/app), MILLRACE_NATIVE_EXE the native
// game (default build/dev/app/millrace).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, nativeGame, serve, webDir } from '../../tests/web/browser.mjs';

const WIDTH = 540;
const HEIGHT = 960;

function reportOf(text) {
  const at = text.indexOf('bench: {');
  return at < 0 ? null : JSON.parse(text.slice(at + 'bench: '.length));
}

async function inTheBrowser() {
  const site = await serve(webDir());
  const session = await launch({ viewport: { width: WIDTH, height: HEIGHT } });
  try {
    const { page } = session;
    let report = null;
    page.on('console', (m) => { report = report || reportOf(m.text()); });
    const opened = Date.now();
    await page.goto(`${site.origin}/millrace.html?bench=1`, { waitUntil: 'load' });
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.millraceDump &&
      /StartScreen/.test(Module.millraceDump()), { timeout: 60000, polling: 50 });
    const startScreenMs = Date.now() - opened;
    const until = Date.now() + 180000;
    while (!report && Date.now() < until) await new Promise((r) => setTimeout(r, 250));
    if (!report) throw new Error(`no bench report within 3 minutes; console errors: ${session.errors.join('; ')}`);
    const transfer = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((e) => ({ name: e.name.split('/').pop(), bytes: e.encodedBodySize })));
    return { ...report, startScreenMs, transfer };
  } finally {
    await session.close();
    await site.close();
  }
}

function natively() {
  const data = fs.mkdtempSync('/tmp/millrace-bench-data-');
  const out = execFileSync(nativeGame(), ['--headless', '--bench', '--compute', 'native', '--frames', '1500',
    '--data-dir', data], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  fs.rmSync(data, { recursive: true, force: true });
  return reportOf(out);
}

function benchFrame() {
  const exe = path.join(path.dirname(nativeGame()), '../bench/frame/bench_frame');
  if (!fs.existsSync(exe)) return null;
  const out = execFileSync(exe, [`--benchmark_filter=BM_Game(Frame|Passes)/${WIDTH}/${HEIGHT}`, '--benchmark_format=json'],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], env: { ...process.env, LP_NUM_THREADS: process.env.LP_NUM_THREADS || '4' } });
  const runs = JSON.parse(out).benchmarks;
  const frame = runs.find((r) => r.name.startsWith('BM_GameFrame'));
  const passes = runs.find((r) => r.name.startsWith('BM_GamePasses'));
  return { frameMedianMs: frame && frame.median_ms, streamStepMs: passes && passes['stream step'], passes };
}

const web = await inTheBrowser();
const native = natively();
const frame = benchFrame();
const cores = execFileSync('sh', ['-c', 'taskset -pc $$ | sed "s/.*: //"'], { encoding: 'utf8' }).trim();
const ratio = web.passesMs['stream step'] / native.passesMs['stream step'];
console.log(JSON.stringify({ cores, web, native, benchFrame: frame }, null, 2));
console.log(`\non cores ${cores}:`);
console.log(`  browser: ${web.fps.toFixed(1)} fps at ${web.width}x${web.height} (frame interval ${web.frameIntervalMs.toFixed(1)} ms, ` +
            `p90 ${web.frameIntervalP90Ms.toFixed(1)} ms, frame work ${web.frameWorkMs.toFixed(1)} ms), start screen after ${web.startScreenMs} ms`);
console.log(`  stream step: browser ${web.passesMs['stream step'].toFixed(3)} ms, native ${native.passesMs['stream step'].toFixed(3)} ms: ${ratio.toFixed(2)}x`);
if (frame) console.log(`  native bench_frame at ${WIDTH}x${HEIGHT}: frame ${frame.frameMedianMs.toFixed(1)} ms, stream step ${frame.streamStepMs.toFixed(3)} ms`);
