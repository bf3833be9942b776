// Whole runs of the page in headless Chromium in real time, at three device sizes, drawn by the
// GPU and by the 2D canvas in turn: retraces against wall time, and the main thread's busy share
// against its limit and per picture drawn. With --native, the native window's share of a core
// over the same run (bench/window_run.sh) is printed beside. Chromium's GPU here is SwiftShader,
// which draws on the CPU in another process: where it cannot keep up, fewer pictures are drawn,
// which lowers the main thread's share too, so the cost per picture is the figure to compare.
// --software-compositing measures Chromium left to itself, reading each WebGL frame back on the
// main thread.
// Usage: node bench/web_page_run.mjs [--site SITE_DIR] [--native path/to/retrace] [--only WxH]
//        [--canvas webgl2|2d] [--software-compositing]
// (puppeteer-core from tests/web, npm ci there)
import { execFileSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

import { launchChromium, mainThreadBusy, withoutWebGl2 } from '../tests/web/headless_chromium.mjs';

const here = new URL('.', import.meta.url).pathname;
const { values: args } = parseArgs({
  options: { site: { type: 'string', default: join(here, '../build/web/site') },
             native: { type: 'string' }, only: { type: 'string' }, canvas: { type: 'string' },
             'software-compositing': { type: 'boolean', default: false } },
});
const site = resolve(args.site);

// Device sizes of the viewport, the ratio they are shown at, and the busy share allowed.
const SIZES = [
  { device: [981, 736], ratio: 1, limit: null },
  { device: [2560, 1440], ratio: 2, limit: 5 },
  { device: [3840, 2160], ratio: 2, limit: 8 },
].filter((size) => !args.only || size.device.join('x') === args.only);
const CANVASES = ['webgl2', '2d'].filter((canvas) => !args.canvas || canvas === args.canvas);
if (CANVASES.length === 0) throw new Error(`--canvas is webgl2 or 2d, not ${args.canvas}`);

async function wholeRun(browser, { device, ratio }, canvas) {
  const page = await browser.newPage();
  if (canvas === '2d') await withoutWebGl2(page);
  await page.setViewport({ width: device[0] / ratio, height: device[1] / ratio, deviceScaleFactor: ratio });
  await page.evaluateOnNewDocument(() => {
    window.animationFrames = 0;
    const count = () => { ++window.animationFrames; requestAnimationFrame(count); };
    requestAnimationFrame(count);
  });
  const busy = await mainThreadBusy(page);
  const busyBefore = await busy();
  const started = Date.now();
  await page.goto(pathToFileURL(join(site, 'retrace-single.html')).href + '?time=12:00:00.00');
  await page.waitForFunction(() => window.retrace.ended, { timeout: 180000, polling: 500 });
  const seconds = (Date.now() - started) / 1000;
  const busySeconds = (await busy()) - busyBefore;
  const run = await page.evaluate(() => ({
    ...window.retrace, animationFrames: window.animationFrames,
    canvas: [document.getElementById('screen').width, document.getElementById('screen').height],
  }));
  await page.close();
  return { seconds, busySeconds, run };
}

const browser = await launchChromium(undefined, { gpu: !args['software-compositing'] });
for (const size of SIZES) {
  for (const canvas of CANVASES) {
    const { seconds, busySeconds, run } = await wholeRun(browser, size, canvas);
    if (run.drawnBy !== canvas) throw new Error(`the page drew by ${run.drawnBy}, not ${canvas}`);
    const expected = seconds * 25175000 / (800 * 449);
    const share = 100 * busySeconds / seconds;
    console.log(`${size.device.join('x')} at ratio ${size.ratio}, canvas ${run.canvas.join('x')} drawn by ${run.drawnBy}:`);
    console.log(`  retraces drawn=${run.drawn} dropped=${run.dropped} animation frames=${run.animationFrames}`);
    console.log(`  wall ${seconds.toFixed(1)} s; retraces / (wall × 70.086 Hz) = ${(run.frame / expected).toFixed(3)}`);
    console.log(`  main thread busy ${busySeconds.toFixed(2)} s = ${share.toFixed(1)} % of the wall time` +
                (size.limit ? `; against the limit of ${size.limit} %: ${(share / size.limit).toFixed(2)}` : '') +
                `; ${(1000 * busySeconds / run.drawn).toFixed(2)} ms per picture drawn`);
  }
}
await browser.close();
if (args.native) {
  const window = execFileSync(join(here, 'window_run.sh'), [args.native]).toString();
  const line = window.split('\n').find((text) => text.startsWith('cpu '));
  console.log(`native window, same run (bench/window_run.sh): ${line}`);
}
