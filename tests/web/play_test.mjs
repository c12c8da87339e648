// The game in headless Chromium, played as a person plays it: the start screen's pixels, PLAY,
// two wheels bought with clicks on the Wheel button and merged with a mouse drag, two more bought
// with taps and merged with a finger, sound running after the first click, the sound switch
// flipped in the settings and still flipped after a reload. Any error in the console fails it.
// MILLRACE_WEB_SHOTS=DIR keeps screenshots of the start screen, the bought wheels and the merge.

import { button, check, dump, launch, openGame, run, serve, waitForDump, webDir } from './browser.mjs';
import { pictureStats, readSavedBucket, toPage } from './page.mjs';

const START = /Screen-StartScreen/;
const GAME = /Screen-GameScreen/;

// Two presses on the Wheel button, each waiting for the money first: two purchases, two wheels.
async function buyTwoWheels(page, press, how) {
  const start = await dump(page);
  for (let n = 1; n <= 2; ++n) {
    const d = await waitForDump(page, (x) => x.money >= x.upgrades.wheel.cost, 'enough money for a wheel', 60000);
    await press(await toPage(page, button(d, 'UpgradeButton-wheel').centre));
    await waitForDump(page, (x) => x.wheels.length === start.wheels.length + n && x.upgrades.wheel.level === start.upgrades.wheel.level + n,
                      `wheel ${start.wheels.length + n} after ${n} ${how}${n > 1 ? 's' : ''} on the Wheel button`);
  }
  // The spawn animation ends before a wheel can be picked up.
  await new Promise((r) => setTimeout(r, 1200));
  const d = await dump(page);
  check(d.upgrades.wheel.level === start.upgrades.wheel.level + 2 && d.wheels.length === start.wheels.length + 2,
        `two wheels bought with two ${how}s (wheel level ${start.upgrades.wheel.level} -> ${d.upgrades.wheel.level}, ${d.wheels.length} wheels)`);
  return d;
}

// Drags a wheel onto another of its level: one wheel of the next level where the second stood.
async function dragAndMerge(page, drag, how, d) {
  const pair = d.wheels.flatMap((a, i) => d.wheels.slice(i + 1).filter((b) => b.level === a.level).map((b) => [a, b]))[0];
  if (!pair) throw new Error(`no two wheels of one level to merge: ${JSON.stringify(d.wheels)}`);
  const [a, b] = pair;
  await drag(await toPage(page, a.screen), await toPage(page, b.screen));
  const merged = await waitForDump(page, (x) => x.wheels.length === d.wheels.length - 1, `the ${how} drag to merge two wheels`, 15000);
  check(merged.wheels.some((w) => w.level === a.level + 1 && w.pillar === b.pillar),
        `the ${how} drag merges the two level-${a.level} wheels into one of level ${a.level + 1} on pillar ${b.pillar}`);
  return merged;
}

async function mouseClick(page, at) {
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 120));  // the press and the release in different frames
  await page.mouse.up();
}

async function mouseDrag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 200));
  await page.mouse.move(to.x, to.y, { steps: 15 });
  await new Promise((r) => setTimeout(r, 200));
  await page.mouse.up();
}

async function tap(page, at) {
  await page.touchscreen.touchStart(at.x, at.y);
  await new Promise((r) => setTimeout(r, 120));
  await page.touchscreen.touchEnd();
}

async function fingerDrag(page, from, to) {
  await page.touchscreen.touchStart(from.x, from.y);
  await new Promise((r) => setTimeout(r, 200));
  for (let i = 1; i <= 15; ++i) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 15, from.y + ((to.y - from.y) * i) / 15);
    await new Promise((r) => setTimeout(r, 16));
  }
  await new Promise((r) => setTimeout(r, 200));
  await page.touchscreen.touchEnd();
}

await run('web_play', async (keep) => {
  const site = await serve(webDir());
  const session = await launch({ touch: true });
  keep({ ...session, close: async () => { await session.close(); await site.close(); } });
  const { page } = session;
  const url = `${site.origin}/millrace.html?seed=7`;

  const start = await openGame(page, url);
  check(START.test(start.screens.at(-1)), 'the page shows the start screen');
  const play = button(start, 'StartButton');
  await new Promise((r) => setTimeout(r, 500));  // its fade-in
  const shot = await pictureStats(page, play.rect);
  check(shot.colours >= 50 && shot.spread >= 10, `the start screen is a picture (${shot.colours} colours, luminance spread ${shot.spread.toFixed(1)})`);
  check(shot.button.differs > 0.3, `the PLAY button stands out where the layout puts it (${(shot.button.differs * 100).toFixed(0)}% of its pixels differ from the background around it)`);
  if (process.env.MILLRACE_WEB_SHOTS) await page.screenshot({ path: `${process.env.MILLRACE_WEB_SHOTS}/start.png` });

  const audioBefore = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  await mouseClick(page, await toPage(page, play.centre));
  await waitForDump(page, (d) => GAME.test(d.screens.at(-1)), 'the game screen after PLAY');
  const audioAfter = await page.evaluate(async () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    for (let i = 0; ctx && ctx.state !== 'running' && i < 50; ++i) await new Promise((r) => setTimeout(r, 100));
    return ctx ? ctx.state : 'none';
  });
  check(audioAfter === 'running', `the sound runs after the first click (${audioBefore} before it, ${audioAfter} after)`);

  // With the mouse.
  let bought = await buyTwoWheels(page, (at) => mouseClick(page, at), 'click');
  if (process.env.MILLRACE_WEB_SHOTS) await page.screenshot({ path: `${process.env.MILLRACE_WEB_SHOTS}/bought.png` });
  await dragAndMerge(page, (a, b) => mouseDrag(page, a, b), 'mouse', bought);
  if (process.env.MILLRACE_WEB_SHOTS) await page.screenshot({ path: `${process.env.MILLRACE_WEB_SHOTS}/merged.png` });

  // With a finger.
  bought = await buyTwoWheels(page, (at) => tap(page, at), 'tap');
  await dragAndMerge(page, (a, b) => fingerDrag(page, a, b), 'finger', bought);

  // The sound switch, flipped in the settings pop-up, outlasts a reload.
  const game = await dump(page);
  await mouseClick(page, await toPage(page, button(game, 'SettingsButton').centre));
  await waitForDump(page, (d) => d.popups > 0 && d.buttons.some((b) => b.name === 'SoundToggle'), 'the settings pop-up');
  await new Promise((r) => setTimeout(r, 800));  // the pop-up's opening animation
  await mouseClick(page, await toPage(page, button(await dump(page), 'SoundToggle').centre));
  const off = await waitForDump(page, (d) => d.settings && d.settings.sfx === false, 'the sound switch to go off');
  check(off.settings.music === true, 'the sound toggle switches the sound effects off, not the music');
  await page.reload({ waitUntil: 'load' });
  const again = await waitForDump(page, (d) => d.screens && d.screens.some((s) => START.test(s)) && d.settings, 'the start screen after the reload', 60000);
  const audio = await readSavedBucket(page, 'BUCKET_AUDIO');
  check(again.settings.sfx === false && audio && audio.SFX_ENABLED === false,
        `the sound switch is still off after the reload (the game reads ${again.settings.sfx}; the browser keeps ${JSON.stringify(audio)})`);
});
