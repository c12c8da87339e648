// The data folder in the browser: what a save writes outlasts the page, and a reload fired while
// a save is on its way leaves the preference store whole, old or new, never damaged.
//  - a reload right after the save starts (at once, and 2 to 20 ms later), with the journal in
//    localStorage and, with localStorage refused, on IndexedDB alone;
//  - a save whose IndexedDB transaction fails is put back from the journal at the next start;
//  - the ghosts sample's recording is still there after a reload.

import { button, check, dump, isError, launch, openGame, run, serve, waitForDump, webDir } from './browser.mjs';
import { readSavedBucket, readSavedFile, toPage } from './page.mjs';

const START = /Screen-StartScreen/;

async function press(page, name, d) {
  const at = await toPage(page, button(d || (await dump(page)), name).centre);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 120));
  await page.mouse.up();
}

// From the start screen to the settings pop-up, then a flip of the sound switch, in memory only;
// the switch as it is now.
async function flipSound(page) {
  await press(page, 'StartButton');
  await waitForDump(page, (d) => d.buttons.some((b) => b.name === 'SettingsButton'), 'the game screen');
  await press(page, 'SettingsButton');
  const settings = await waitForDump(page, (d) => d.buttons.some((b) => b.name === 'SoundToggle'), 'the settings pop-up');
  await new Promise((r) => setTimeout(r, 800));  // the pop-up's opening animation
  await press(page, 'SoundToggle');
  const flipped = await waitForDump(page, (d) => d.settings.sfx !== settings.settings.sfx, 'the sound switch to flip');
  return flipped.settings.sfx;
}

async function savedKeys(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/millrace');
    open.onsuccess = () => {
      const all = open.result.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').getAllKeys();
      all.onsuccess = () => { open.result.close(); resolve(all.result); };
    };
  }));
}

// The store the browser keeps must read as a whole store, with the switch either way.
async function storeIsWhole(page, what, allowed) {
  const text = await readSavedFile(page, 'prefs.json');
  let audio;
  try {
    JSON.parse(text);
    audio = await readSavedBucket(page, 'BUCKET_AUDIO');
  } catch (e) {
    throw new Error(`${what}: the saved store is damaged (${e.message}): ${String(text).slice(0, 200)}`);
  }
  const sfx = audio.SFX_ENABLED === undefined ? true : audio.SFX_ENABLED;
  check(allowed.includes(sfx), `${what}: the store is whole and holds the switch ${sfx ? 'on' : 'off'} (old or new)`);
  const keys = await savedKeys(page);
  check(!keys.some((k) => /corrupt|\.tmp-/.test(k)), `${what}: nothing was moved aside and no temporary file stayed (${keys.join(', ')})`);
  return sfx;
}

await run('web_saved_files', async (keep) => {
  const site = await serve(webDir());
  const session = await launch();
  keep({ ...session, close: async () => { await session.close(); await site.close(); } });
  const { page, errors } = session;
  const game = `${site.origin}/millrace.html`;
  await openGame(page, game);

  // A reload at once or a few milliseconds after a save starts (the page hidden: the game saves).
  let sfx = true;
  for (const [delay, journal] of [[0, true], [2, true], [20, true], [0, false], [5, false], [20, false]]) {
    if (!journal) await page.evaluateOnNewDocument(() => { Storage.prototype.setItem = () => { throw new DOMException('refused', 'QuotaExceededError'); }; });
    const now = await flipSound(page);
    check(now === !sfx, `the switch flipped to ${now ? 'on' : 'off'} before the save`);
    await page.evaluate((delay) => {
      Module._millrace_page_hidden();
      if (delay === 0) location.reload(); else setTimeout(() => location.reload(), delay);
    }, delay).catch(() => {});  // the page may be gone before the answer
    await waitForDump(page, (d) => d.screens && d.screens.some((s) => START.test(s)), 'the start screen after the reload', 60000);
    sfx = await storeIsWhole(page, `reload ${delay} ms into a save, ${journal ? 'with' : 'without'} the journal`, [sfx, !sfx]);
  }

  // IndexedDB refuses the save's transaction: the journal brings the change back at the next start.
  const page2 = await session.browser.newPage();  // without the localStorage stub of the loop above
  await page.close();
  await page2.setViewport({ width: 540, height: 960 });
  page2.on('console', (m) => { if (isError(m.type(), m.text()) && !/refused for the test/.test(m.text())) errors.push(m.text()); });
  await openGame(page2, game);
  await flipSound(page2);
  await page2.evaluate(() => {
    const open = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function(names, mode) {
      if (mode === 'readwrite') { IDBDatabase.prototype.transaction = open; throw new DOMException('refused for the test', 'UnknownError'); }
      return open.call(this, names, mode);
    };
    Module._millrace_page_hidden();
  });
  const before = await readSavedBucket(page2, 'BUCKET_AUDIO');
  const flipped = !sfx;
  check((before.SFX_ENABLED ?? true) === sfx, 'a refused transaction leaves the browser\'s store as it was');
  await page2.reload({ waitUntil: 'load' });
  await waitForDump(page2, (d) => d.screens && d.screens.some((s) => START.test(s)), 'the start screen after the reload', 60000);
  await new Promise((r) => setTimeout(r, 500));
  const after = await readSavedBucket(page2, 'BUCKET_AUDIO');
  check((after.SFX_ENABLED ?? true) === flipped, `the journal put the refused save back (the switch is ${flipped ? 'on' : 'off'})`);

  // The ghosts sample saves its recording; the next visit lists it.
  await page2.goto(`${site.origin}/millrace.html?sample=ghosts`, { waitUntil: 'load' });
  const recorded = await waitForDump(page2, (d) => d.figures && d.figures.recorder === 'saved', 'the ghost recording to be saved', 30000);
  await page2.reload({ waitUntil: 'load' });
  const replay = await waitForDump(page2, (d) => d.figures && Array.isArray(d.figures.recordings), 'the ghosts sample after the reload');
  check(replay.figures.recordings.includes(recorded.figures.saved), `the recording ${recorded.figures.saved} is there after a reload (${replay.figures.recordings})`);
});
