// Study mode's seek in headless Chromium: from the key that asks for the last frame of the run,
// paused on frame 1, to that frame on the canvas (a replay of the whole run), against the goal.
// Usage: node bench/web_study_seek.mjs [SITE_DIR]   (puppeteer-core from tests/web, npm ci there)
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchChromium } from '../tests/web/headless_chromium.mjs';

const here = new URL('.', import.meta.url).pathname;
const site = resolve(process.argv[2] || join(here, '../build/web/site'));
const LAST = 4558;
const REPEATS = 7;
const GOAL_MS = 100;

const browser = await launchChromium();
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
// When each key went down, and when each frame reached the screen, on the page's clock.
await page.evaluateOnNewDocument(() => {
  window.seekTimes = { pressed: 0, shown: {} };
  document.addEventListener('keydown', () => { window.seekTimes.pressed = performance.now(); }, true);
  let state;
  Object.defineProperty(window, 'retrace', {
    get: () => state,
    set: (value) => {
      state = value;
      let shown = value.shown;
      Object.defineProperty(value, 'shown', {
        get: () => shown,
        set: (frame) => { shown = frame; window.seekTimes.shown[frame] = performance.now(); },
      });
    },
  });
});
await page.goto(pathToFileURL(join(site, 'retrace-single.html')).href + '?time=12:00:00.00&study');
await page.waitForFunction(() => window.retrace.shown === 1, { timeout: 60000 });
await page.focus('#screen');

async function press(code) {
  await page.keyboard.press(code);
}
async function timeTo(frame, keys) {
  for (const key of keys.slice(0, -1)) await press(key);
  await press(keys[keys.length - 1]);
  await page.waitForFunction((f) => window.retrace.shown === f, { timeout: 60000 }, frame);
  return page.evaluate((f) => window.seekTimes.shown[f] - window.seekTimes.pressed, frame);
}

const seeks = [];
for (let i = 0; i < REPEATS; ++i) {
  seeks.push(await timeTo(LAST, ['KeyG', ...String(LAST).split('').map((d) => `Digit${d}`), 'Enter']));
  await timeTo(1, ['Home']);
}
seeks.sort((a, b) => a - b);
const median = seeks[Math.floor(seeks.length / 2)];
console.log(`seek frame ${LAST} from frame 1, key to canvas: median ${median.toFixed(1)} ms ` +
            `(min ${seeks[0].toFixed(1)}, max ${seeks[seeks.length - 1].toFixed(1)}) over ${REPEATS}`);
console.log(`median / ${GOAL_MS} ms goal = ${(median / GOAL_MS).toFixed(2)}`);
await browser.close();
