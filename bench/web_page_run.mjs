// A whole run of the page in headless Chromium in real time: frames drawn, retraces dropped.
// Usage: node bench/web_page_run.mjs [SITE_DIR]   (puppeteer-core from tests/web, npm ci there)
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchChromium } from '../tests/web/headless_chromium.mjs';

const here = new URL('.', import.meta.url).pathname;
const site = resolve(process.argv[2] || join(here, '../build/web/site'));

const browser = await launchChromium();
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
const rafs = page.evaluateOnNewDocument(() => {
  window.animationFrames = 0;
  const count = () => { ++window.animationFrames; requestAnimationFrame(count); };
  requestAnimationFrame(count);
});
await rafs;
const started = Date.now();
await page.goto(pathToFileURL(join(site, 'retrace-single.html')).href + '?time=12:00:00.00');
await page.waitForFunction(() => window.retrace.ended, { timeout: 180000, polling: 500 });
const seconds = (Date.now() - started) / 1000;
const run = await page.evaluate(() => ({ ...window.retrace, animationFrames: window.animationFrames }));
const expected = seconds * 25175000 / (800 * 449);
await page.waitForFunction(() => window.retrace.stats !== '');
console.log((await page.evaluate(() => window.retrace.stats)));
console.log(`retraces drawn=${run.drawn} dropped=${run.dropped} animation frames=${run.animationFrames}`);
console.log(`wall ${seconds.toFixed(1)} s; retraces / (wall × 70.086 Hz) = ${(run.frame / expected).toFixed(3)}`);
await browser.close();
