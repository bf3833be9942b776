// A fixed-seed storm of study keys on the canvas: the page keeps answering, a frame advances
// after Space and F12 downloads every 50 keys, and no page error is raised; after the end too.
import assert from 'node:assert/strict';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, openPage, serveSite, testArguments } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();

// A small fixed-seed generator, so that every run types the same storm.
function random(seed) {
  return () => {
    seed = (seed + 0x6D2B79F5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The last frame of a whole run.
const LAST_FRAME = 4558;

const TAPS = ['Space', 'Period', 'Comma', 'ArrowRight', 'ArrowLeft', 'PageUp', 'PageDown', 'Home',
              'KeyD', 'KeyP', 'Tab', 'F9'];

// A page in study mode with the canvas focused, its downloads counted in window.downloads and
// its errors collected.
async function openStudyPage() {
  const page = await openPage(browser, `${origin}/index.html?time=${TIME}&study`, 640, 480, 1);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.evaluate(() => {
    window.downloads = [];
    HTMLAnchorElement.prototype.click = function () { window.downloads.push(this.download); };
  });
  await page.waitForFunction(() => window.retrace && window.retrace.shown >= 1, { timeout: 30000 });
  await page.focus('#screen');
  return { page, errors };
}

await check('a storm of study keys leaves the page answering', async () => {
  const { page, errors } = await openStudyPage();
  const next = random(20261225);
  const pick = (list) => list[Math.floor(next() * list.length)];
  for (let keys = 0, checked = 0; keys < 300;) {
    const kind = next();
    if (kind < 0.6) {
      const shift = next() < 0.25;
      if (shift) await page.keyboard.down('Shift');
      await page.keyboard.press(pick(TAPS));
      if (shift) await page.keyboard.up('Shift');
      keys += 1;
    } else if (kind < 0.8) {
      await page.keyboard.press('KeyG');
      for (const digit of String(1 + Math.floor(next() * 4700))) await page.keyboard.press(`Digit${digit}`);
      await page.keyboard.press('Enter');
      keys += 6;
    } else if (kind < 0.98) {
      for (let i = 0; i < 4; ++i) await page.keyboard.press(pick(TAPS), { delay: 0 });
      keys += 4;
    } else {
      const held = pick(['Period', 'Comma']);
      await page.keyboard.down(held);
      await new Promise((done) => setTimeout(done, 1000));
      await page.keyboard.up(held);
      keys += 1;
    }
    if (Math.floor(keys / 50) === checked) continue;
    checked = Math.floor(keys / 50);
    // Playing on shows later frames; a pause is left with Space and taken again after. Where
    // the storm has played the run to its end there is no later frame to show.
    const { paused, shown, ended } = await page.evaluate(() => window.retrace);
    if (!ended && shown < LAST_FRAME) {
      if (paused) await page.keyboard.press('Space');
      await page.waitForFunction((s) => window.retrace.shown !== s, { timeout: 30000 }, shown);
      if (paused) await page.keyboard.press('Space');
    }
    // Outside study mode Tab is the browser's: it may have moved the focus to the page's
    // buttons, and the user clicks back on the picture before F12.
    await page.focus('#screen');
    const downloads = await page.evaluate(() => window.downloads.length);
    await page.keyboard.press('F12');
    await page.waitForFunction((d) => window.downloads.length > d, { timeout: 5000 }, downloads);
  }
  assert.deepEqual(errors, []);
  assert.equal(await page.evaluate(() => window.retrace.error), '');
  await page.close();
});

// On the DOS screen after the end, F9 out of study mode and in again holds that screen, and F9,
// F12 and Home each answer within the 5 s a user waits: no whole run is replayed for the pause.
await check('after the end F9, F12 and Home are answered at once', async () => {
  const { page, errors } = await openStudyPage();
  const answered = (test, arg) => page.waitForFunction(test, { timeout: 5000 }, arg);
  for (let round = 0; round < 3; ++round) {
    await page.keyboard.press('KeyG');
    for (const digit of String(LAST_FRAME - 2)) await page.keyboard.press(`Digit${digit}`);
    await page.keyboard.press('Enter');
    await page.waitForFunction((f) => window.retrace.shown === f, { timeout: 30000 }, LAST_FRAME - 2);
    await page.keyboard.press('Space');
    await page.waitForFunction((f) => window.retrace.shown > f + 2, { timeout: 30000 }, LAST_FRAME);
    await page.keyboard.press('F9');
    await answered(() => !window.retrace.studying);
    // Paused on the DOS screen it shows, not on a frame of the run replayed to.
    await page.keyboard.press('F9');
    await answered((f) => window.retrace.studying && window.retrace.paused && window.retrace.shown > f,
                   LAST_FRAME);
    const downloads = await page.evaluate(() => window.downloads.length);
    await page.keyboard.press('F12');
    await answered((d) => window.downloads.length > d, downloads);
    await page.keyboard.press('Home');
    await answered(() => window.retrace.shown === 1 && window.retrace.paused);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

await browser.close();
close();
finish();
