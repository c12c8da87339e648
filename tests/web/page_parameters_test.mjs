// The page's address as its command line: a script only from the page's own origin and of a
// bounded size, switches that take 1 or 0, and values the option parser checks. Each refusal
// stops the start with a message naming what was wrong, on the page and in the console.

import { check, launch, run, serve, waitForDump, webDir } from './browser.mjs';

const MAX_SCRIPT = 1024 * 1024;

await run('web_page_parameters', async (keep) => {
  const big = 'wait 1f\n'.repeat(Math.ceil((MAX_SCRIPT + 1) / 8));
  const site = await serve(webDir(), {
    '/big.script': { body: big },
    '/sample.script': { body: 'wait 600s\nkey space\n' },
  });
  const other = await serve(webDir());  // another port: another origin
  const session = await launch();
  keep({ ...session, close: async () => { await session.close(); await site.close(); await other.close(); } });
  const { page, errors } = session;

  const refused = async (query, pattern, what) => {
    errors.length = 0;
    await page.goto(`${site.origin}/millrace.html?${query}`, { waitUntil: 'load' });
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.millraceStartError, { timeout: 20000 });
    const shown = await page.evaluate(() => document.getElementById('millrace-start-error')?.textContent || '');
    const started = await page.evaluate(() => !!Module.calledRun);
    check(pattern.test(shown) && errors.some((e) => pattern.test(e)) && !started,
          `${what}: refused before the game starts, with "${shown}"`);
  };
  await refused(`script=${encodeURIComponent(`${other.origin}/sample.script`)}`, /only taken from this page's own origin/, 'a script from another origin');
  await refused('script=/big.script', /larger than 1048576 bytes/, 'a script over 1 MiB');
  await refused('script=/missing.script', /could not be fetched \(HTTP 404\)/, 'a script that is not there');
  await refused('autoplay=yes', /\?autoplay= takes 1 or 0, not "yes"/, 'a switch with another value');

  // A value the option parser refuses is named by it.
  errors.length = 0;
  await page.goto(`${site.origin}/millrace.html?seed=abc`, { waitUntil: 'load' });
  const until = Date.now() + 20000;
  while (Date.now() < until && !errors.some((e) => /--seed: not an unsigned number: abc/.test(e))) await new Promise((r) => setTimeout(r, 100));
  check(errors.some((e) => /--seed: not an unsigned number: abc/.test(e)), 'a bad seed is named by the option parser');

  // A sample by name, with a script from the page's own origin.
  errors.length = 0;
  await page.goto(`${site.origin}/millrace.html?sample=splines&script=/sample.script&seed=3`, { waitUntil: 'load' });
  const d = await waitForDump(page, (x) => x.sample === 'splines', 'the splines sample', 60000);
  check(d.sample === 'splines' && errors.length === 0, '?sample=splines runs the sample, with a same-origin script');
  errors.length = 0;  // the refusals above were meant
});
