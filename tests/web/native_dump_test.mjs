// One seeded script, run by the native game headless (--compute native, on the OpenGL ES 3.0 path
// the browser has) and by the page on the same simulated clock (?fixed-fps=60&compute=native),
// must leave the same game: frame, time, money, upgrades, screens, board, wheels with their
// speeds, the stream. Screen positions may differ in their last bits and no more: the camera's
// trigonometry runs on the C library's float functions, and glibc's sinf, cosf, tanf, atan2f and
// acosf round differently from the browser build's (musl's) now and then. Every difference is
// printed with its path.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { check, launch, nativeGame, run, runNative, serve, webDir } from './browser.mjs';

const SEED = 5;
const WEB_DUMP = '/millrace-page/end.json';

// Start, two wheels, a merge, a while of play; the dump, then a last wait so that the page does
// not quit before the test has read it.
function script(dumpTo) {
  return [
    'wait 30f', 'press StartButton', 'wait 30f',
    'press UpgradeButton-wheel', 'wait 20f', 'press UpgradeButton-wheel', 'wait 90f',
    'drag @Pillar4 @Pillar1 0.5', 'wait 120f',
    'press UpgradeButton-flow', 'wait 300f',
    `dump ${dumpTo}`, 'wait 600f', '',
  ].join('\n');
}

// A screen position's coordinates: projected through the camera.
const PROJECTED = /\/(screen|rect|centre)\/\d+$/;
const PROJECTION_SLACK_PX = 1e-3;

// Every leaf where `a` and `b` differ: [path, a, b].
function differences(a, b, at = '') {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) return [[at, a, b]];
  if (a === null || typeof a !== 'object') return a === b ? [] : [[at, a, b]];
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...keys].flatMap((k) => differences(a[k], b[k], `${at}/${k}`));
}

await run('web_native_dump', async (keep) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'millrace-dump-compare-'));
  const nativeDump = path.join(work, 'native.json');
  fs.writeFileSync(path.join(work, 'native.script'), script(nativeDump));
  runNative(['--headless', '--quiet', '--compute', 'native', '--seed', String(SEED), '--data-dir', path.join(work, 'data'),
             '--script', path.join(work, 'native.script')]);
  const native = JSON.parse(fs.readFileSync(nativeDump, 'utf8'));
  console.log(`native: ${nativeGame()} reached frame ${native.frame}`);

  const site = await serve(webDir(), { '/compare.script': { type: 'text/plain', body: script(WEB_DUMP) } });
  const session = await launch();
  keep({ ...session, close: async () => { await session.close(); await site.close(); fs.rmSync(work, { recursive: true, force: true }); } });
  const { page } = session;
  await page.goto(`${site.origin}/millrace.html?script=/compare.script&seed=${SEED}&compute=native&fixed-fps=60`, { waitUntil: 'load' });
  await page.waitForFunction((file) => typeof Module !== 'undefined' && Module.FS && Module.FS.analyzePath(file).exists,
                             { timeout: 180000, polling: 200 }, WEB_DUMP);
  const web = JSON.parse(await page.evaluate((file) => Module.FS.readFile(file, { encoding: 'utf8' }), WEB_DUMP));

  const diff = differences(native, web);
  for (const [where, a, b] of diff) console.log(`  differs at ${where}: native ${JSON.stringify(a)}, web ${JSON.stringify(b)}`);
  check(web.frame === native.frame && web.time === native.time, `the same frame and time (${web.frame}, ${web.time} s)`);
  check(JSON.stringify(web.screens) === JSON.stringify(native.screens), 'the same screens');
  check(JSON.stringify(web.upgrades) === JSON.stringify(native.upgrades), 'the same upgrades');
  const board = (d) => JSON.stringify({ w: d.wheels.map((w) => [w.level, w.pillar, w.dir]), e: d.wedges, p: d.pillars.map((p) => p.occupied) });
  check(board(web) === board(native), 'the same board: wheels (level, pillar, direction), wedges, pillars');
  const beyond = diff.filter(([where, a, b]) => !(PROJECTED.test(where) && typeof a === 'number' && typeof b === 'number' &&
                                                   Math.abs(a - b) <= PROJECTION_SLACK_PX));
  const largest = Math.max(0, ...diff.filter(([w]) => PROJECTED.test(w)).map(([, a, b]) => Math.abs(a - b)));
  check(beyond.length === 0, `the dumps are equal but for ${diff.length} screen coordinates within ${largest.toExponential(1)} px ` +
        `(${beyond.length} other differences)`);
});
