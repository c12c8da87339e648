// The game in headless Chromium, played as a person plays it: the start screen's pixels, PLAY,
// two wheels bought with clicks on the Wheel button and merged with a mouse drag, two more bought
// with taps and merged with a finger, sound running after the first click, the sound switch
// flipped in the settings and still flipped after a reload. Any error in the console fails it.

import { button, check, dump, launch, openGame, run, serve, waitForDump, webDir } from './browser.mjs';
import { pictureStats, readSavedBucket, toPage } from './page.mjs';

const START = /Screen-StartScreen/;
const GAME = /Screen-GameScreen/;

async function buyTwoWheels(page, press, how) {
  const before = (await dump(page)).wheels.length;
  for (let n = 1; n <= 2; ++n) {
    const d = await waitForDump(page, (x) => x.money >= x.upgrades.wheel.cost, 'enough money for a wheel', 60000);
    await press(await toPage(page, button(d, 'UpgradeButton-wheel').centre));
    await waitForDump(page, (x) => x.wheels.length === before + n, `wheel ${before + n} after a ${how} on the Wheel button`);
  }
  // The spawn animation ends before a wheel can be picked up.
  await new Promise((r) => setTimeout(r, 1200));
  const d = await dump(page);
  const fresh = d.wheels.filter((w) => w.level === 0);
  check(fresh.length >= 2, `two wheels of level 0 bought with ${how}s (${d.wheels.length} wheels on the board)`);
  return { fresh, count: d.wheels.length };
}

async function dragAndMerge(page, drag, how, fresh, count) {
  const [a, b] = fresh;
  await drag(await toPage(page, a.screen), await toPage(page, b.screen));
  const merged = await waitForDump(page, (x) => x.wheels.length === count - 1, `the ${how} drag to merge two wheels`, 15000);
  check(merged.wheels.some((w) => w.level === 1 && w.pillar === b.pillar),
        `the ${how} drag merges the two level-0 wheels into one of level 1 on pillar ${b.pillar}`);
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
  await page.screenshot({ path: process.env.MILLRACE_WEB_SHOTS ? `${process.env.MILLRACE_WEB_SHOTS}/start.png` : undefined });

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
  await dragAndMerge(page, (a, b) => mouseDrag(page, a, b), 'mouse', bought.fresh, bought.count);
  if (process.env.MILLRACE_WEB_SHOTS) await page.screenshot({ path: `${process.env.MILLRACE_WEB_SHOTS}/merged.png` });

  // With a finger.
  bought = await buyTwoWheels(page, (at) => tap(page, at), 'tap');
  await dragAndMerge(page, (a, b) => fingerDrag(page, a, b), 'finger', bought.fresh, bought.count);

  // The sound switch, flipped in the settings pop-up, outlasts a reload.
  const game = await dump(page);
  await mouseClick(page, await toPage(page, button(game, 'SettingsButton').centre));
  const settings = await waitForDump(page, (d) => d.popups > 0 && d.buttons.some((b) => b.name === 'SoundToggle'), 'the settings pop-up');
  await mouseClick(page, await toPage(page, button(settings, 'SoundToggle').centre));
  await new Promise((r) => setTimeout(r, 500));
  await page.reload({ waitUntil: 'load' });
  await waitForDump(page, (d) => d.screens && d.screens.some((s) => START.test(s)), 'the start screen after the reload', 60000);
  const audio = await readSavedBucket(page, 'BUCKET_AUDIO');
  check(audio && audio.SFX_ENABLED === false, `the sound switch is still off after the reload (${JSON.stringify(audio)})`);
});
