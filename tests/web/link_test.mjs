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

await browser.close();
close();
rmSync(shots, { recursive: true, force: true });
finish();
