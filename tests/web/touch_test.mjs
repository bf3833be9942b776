// Touch on a phone-sized screen: the Esc control ends the demo as Escape does, and in study
// mode taps and swipes step to the native frames; the text speaks of taps.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, firstDifference, nativeShot, serveSite, testArguments } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();

async function phone(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await page.goto(`${origin}/index.html?time=${TIME}${query}`);
  return page;
}

// One finger, or two side by side, moved `dx` CSS px across the canvas.
async function swipe(page, dx, fingers = 1) {
  const session = await page.createCDPSession();
  const box = await page.$eval('#screen', (c) => { const b = c.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 3]; });
  const points = (x) => Array.from({ length: fingers }, (_, i) => ({ x, y: box[1] + 40 * i, id: i }));
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(box[0]) });
  for (let step = 1; step <= 5; ++step)
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(box[0] + dx * step / 5) });
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

await check('in study mode taps play and pause, swipes step one frame or ten, to the native frames', async () => {
  const page = await phone('&study');
  const pausedOn = (frame) => page.waitForFunction(
    (f) => window.retrace.paused && window.retrace.shown === f, { timeout: 60000 }, frame);
  await pausedOn(1);
  assert.match(await page.$eval('#hint', (e) => e.textContent), /Tap to pause or play/);
  const steps = [[60, 1, 2], [60, 2, 12], [-60, 1, 11], [60, 1, 12]];
  const shots = mkdtempSync(join(tmpdir(), 'retrace-touch-'));
  execFileSync(args.native, ['--headless', '--time', TIME, '--shot', '2,11,12', '--shot-dir', shots]);
  for (const [dx, fingers, frame] of steps) {
    await swipe(page, dx, fingers);
    await pausedOn(frame);
    const rgba = await page.evaluate(() => Array.from(window.retrace.nativeFrame().rgba));
    assert.equal(firstDifference(rgba, nativeShot(frame, shots).rgb), -1, `frame ${frame}`);
  }
  await page.tap('#screen');
  await page.waitForFunction(() => !window.retrace.paused && window.retrace.frame > 40, { timeout: 60000 });
  await page.tap('#screen');
  await page.waitForFunction(() => window.retrace.paused, { timeout: 60000 });
  assert.deepEqual(await page.evaluate(() => window.retrace.keys), []);
  rmSync(shots, { recursive: true, force: true });
  await page.close();
});

await check('the Esc control ends the demo as Escape at that frame does', async () => {
  const page = await phone('');
  await page.waitForFunction(() => window.retrace.frame >= 60, { timeout: 60000 });
  assert.match(await page.$eval('#hint', (e) => e.textContent), /Esc ends the demo/);
  await page.tap('#escape');
  await page.waitForFunction(() => window.retrace.stats !== '', { timeout: 60000 });
  const run = await page.evaluate(() => ({ stats: window.retrace.stats, keys: window.retrace.keys }));
  assert.ok(run.keys.length >= 1 && run.keys.every((k) => k.usage === 41), JSON.stringify(run.keys));
  const keys = run.keys.flatMap((k) => ['--key', `${k.frame}:${k.released ? '81' : '01'}`]);
  const native = spawnSync(args.native, ['--headless', '--time', TIME, '--stats', ...keys]);
  assert.equal(`${run.stats}\n`, native.stderr.toString());
  await page.close();
});

await browser.close();
close();
finish();
