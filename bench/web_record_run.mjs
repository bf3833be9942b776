// A whole run recorded in the page in headless Chromium: its wall time against the clip's own
// length (real time is the limit), the file's size, and the page's main thread busy meanwhile.
// Usage: node bench/web_record_run.mjs [--site SITE_DIR] (puppeteer-core from tests/web, npm ci there)
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';

import { launchChromium, mainThreadBusy } from '../tests/web/headless_chromium.mjs';
import { serveSite } from '../tests/web/page_site.mjs';

const here = new URL('.', import.meta.url).pathname;
const { values: args } = parseArgs({
  options: { site: { type: 'string', default: join(here, '../build/web/site') } },
});
const { origin, close } = await serveSite(resolve(args.site));
const browser = await launchChromium();
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 640 });
await page.evaluateOnNewDocument(() => {
  HTMLAnchorElement.prototype.click = function () {};
});
// Paused in study mode, so that the page's own run costs nothing beside the recording.
await page.goto(`${origin}/index.html?time=12:00:00.00&study`);
await page.waitForFunction(() => window.retrace && window.retrace.paused, { timeout: 60000 });
const busy = await mainThreadBusy(page);
const busyBefore = await busy();
const started = Date.now();
await page.click('#record');
await page.waitForFunction(() => ['done', 'failed'].includes(window.retrace.recording.state),
                           { timeout: 600000, polling: 200 });
const seconds = (Date.now() - started) / 1000;
const busySeconds = (await busy()) - busyBefore;
const recording = await page.evaluate(() => ({
  ...window.retrace.recording, file: null, bytes: window.retrace.recording.file ? window.retrace.recording.file.size : 0,
}));
await browser.close();
close();
if (recording.state !== 'done') {
  console.error(`the recording failed: ${recording.error}`);
  process.exit(1);
}
const clipSeconds = recording.done * 1796 / 125875;
console.log(`recorded ${recording.done} frames (${clipSeconds.toFixed(2)} s of clip) as ${recording.codec}, ` +
            `${(recording.bytes / 1e6).toFixed(2)} MB`);
console.log(`  wall ${seconds.toFixed(1)} s; against real time, the limit: ${(seconds / clipSeconds).toFixed(3)}`);
console.log(`  page's main thread busy ${busySeconds.toFixed(2)} s = ` +
            `${(100 * busySeconds / seconds).toFixed(1)} % of the wall time`);
