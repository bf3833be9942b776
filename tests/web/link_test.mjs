// A link to any frame: while studying the address follows the frame, "copy link" copies it,
// and the link opens paused on exactly that frame, from the site and from the single file.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import assert from 'node:assert/strict';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, firstDifference, nativeShot, serveSite, testArguments } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();
const FRAME = 3300;
const shots = mkdtempSync(join(tmpdir(), 'retrace-link-'));
execFileSync(args.native, ['--headless', '--time', TIME, '--shot', String(FRAME), '--shot-dir', shots]);

const pausedOn = (page, frame) => page.waitForFunction(
  (f) => window.retrace && window.retrace.paused && window.retrace.shown === f, { timeout: 60000 }, frame);
const nativeFrame = (page) => page.evaluate(() => Array.from(window.retrace.nativeFrame().rgba));
// The canvas's pixels as shown, out of the page.
const canvasPixels = async (page) => Buffer.from(await page.evaluate(() => new Promise((done) => {
  const reader = new FileReader();
  reader.onload = () => done(reader.result.slice(reader.result.indexOf(',') + 1));
  reader.readAsDataURL(new Blob([window.retrace.canvasPixels()]));
})), 'base64');

// Studies `address` to FRAME by G 3300 Enter and returns the page.
async function studyToFrame(address) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(address);
  await pausedOn(page, 1);
  await page.focus('#screen');
  for (const key of ['KeyG', 'Digit3', 'Digit3', 'Digit0', 'Digit0', 'Enter']) await page.keyboard.press(key);
  await pausedOn(page, FRAME);
  return page;
}

await check('the copied link of a studied frame opens paused on it, equal to the native shot', async () => {
  await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write']);
  const page = await studyToFrame(`${origin}/index.html?time=${TIME}&study`);
  const query = new URLSearchParams(new URL(page.url()).search);
  assert.deepEqual([query.has('study'), query.get('stop-at'), query.get('time')], [true, String(FRAME), TIME]);
  await page.click('#copy-link');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, page.url());
  await page.close();
  const opened = await browser.newPage();
  await opened.goto(copied);
  await pausedOn(opened, FRAME);
  assert.ok(await opened.evaluate(() => window.retrace.studying));
  assert.equal(firstDifference(await nativeFrame(opened), nativeShot(FRAME, shots).rgb), -1);
  await opened.close();
});

await check('a link made without a time of day gives the run\'s time, so it opens on the same picture', async () => {
  const page = await studyToFrame(pathToFileURL(join(args.site, 'retrace-single.html')).href + '?study');
  const address = page.url();
  assert.match(new URL(address).searchParams.get('time'), /^\d\d:\d\d:\d\d\.\d\d$/);
  const studied = await nativeFrame(page);
  await page.close();
  const opened = await browser.newPage();
  await opened.goto(address);
  await pausedOn(opened, FRAME);
  assert.deepEqual(await nativeFrame(opened), studied);
  await opened.close();
});

await check('keys typed during play ride in the link: it replays the run to the same end, frame and canvas', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(`${origin}/index.html?time=${TIME}&start-at=rotation`);
  await page.waitForFunction(() => window.retrace && window.retrace.shown > 1900, { timeout: 60000 });
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.retrace.ended, { timeout: 30000 });
  await page.keyboard.press('F9');
  await page.waitForFunction(() => window.retrace.studying && window.retrace.paused, { timeout: 30000 });
  // The DOS screen after the end is no frame of the run: the link is made on the run's last.
  const run = await page.evaluate(() => ({ keys: window.retrace.keys, last: window.retrace.frame }));
  await page.keyboard.press('KeyG');
  for (const digit of String(run.last)) await page.keyboard.press(`Digit${digit}`);
  await page.keyboard.press('Enter');
  await pausedOn(page, run.last);
  const typed = run.keys.map((k) => `${k.frame}:${k.released ? '81' : '01'}`);
  // Escape ends the run when the program reads it; its release may come after the end.
  assert.ok(run.keys.length >= 1 && run.keys.every((k) => k.usage === 41) && !run.keys[0].released,
            JSON.stringify(run.keys));
  const address = page.url();
  assert.deepEqual(new URL(address).searchParams.getAll('key'), typed);
  // The overlay counts the frames of the run it knows, which has ended here and not yet there:
  // the canvases are compared without it.
  const withoutOverlay = async (shown) => {
    await shown.keyboard.press('Tab');
    await shown.waitForFunction(() => !window.retrace.overlay, { timeout: 30000 });
    return canvasPixels(shown);
  };
  const [studied, studiedCanvas] = [await nativeFrame(page), await withoutOverlay(page)];
  await page.close();
  const opened = await browser.newPage();
  await opened.setViewport({ width: 800, height: 600 });
  await opened.goto(address);
  await pausedOn(opened, run.last);
  await opened.focus('#screen');
  assert.deepEqual(await nativeFrame(opened), studied, `frame ${run.last}`);
  assert.ok((await withoutOverlay(opened)).equals(studiedCanvas), `canvas of frame ${run.last}`);
  // Played on, the run ends where it ended before: without the typed Escape it would go on.
  await opened.keyboard.press('Space');
  await opened.waitForFunction(() => window.retrace.ended, { timeout: 30000 });
  assert.equal(await opened.evaluate(() => window.retrace.frame), run.last, 'the run\'s last frame');
  await opened.close();
  // The same keys on the command line give the same picture.
  const keyShots = mkdtempSync(join(tmpdir(), 'retrace-link-keys-'));
  execFileSync(args.native, ['--headless', '--time', TIME, ...typed.flatMap((key) => ['--key', key]),
                             '--shot', String(run.last), '--shot-dir', keyShots]);
  assert.equal(firstDifference(studied, nativeShot(run.last, keyShots).rgb), -1);
  rmSync(keyShots, { recursive: true, force: true });
});

await browser.close();
close();
rmSync(shots, { recursive: true, force: true });
finish();
