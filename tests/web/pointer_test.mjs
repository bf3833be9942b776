// The pointer on the page in study mode: a click, a mouse drag and a finger's drag on the scrub
// bar land on the frame under the pointer, hovering it shows that frame in small as the native
// program's --shot has it, and W over a pixel goes to the frame that wrote it, as the native
// program's --inspect names it.
import { spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, nativeShot, openPage, serveSite, testArguments } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();

// The first frame drawn at column x of the bar: the least frame whose column is x or more.
function frameAt(bar, x) {
  if (x <= bar.left) return 1;
  const along = Math.min(x - bar.left, bar.length - 1);
  const span = Math.max(bar.total, 2) - 1;
  return Math.min(Math.ceil(along * span / (bar.length - 1)) + 1, bar.total);
}

// CSS coordinates of canvas pixel (x, y): its centre, or with `inset` 0 its corner, which touch
// points (whole CSS pixels) reach exactly at even pixels of a canvas at twice the CSS size.
async function cssPoint(page, x, y, inset = 0.5) {
  return page.$eval('#screen', (canvas, x, y, inset) => {
    const box = canvas.getBoundingClientRect();
    return { x: box.left + (x + inset) * box.width / canvas.width,
             y: box.top + (y + inset) * box.height / canvas.height };
  }, x, y, inset);
}

const heldOn = (page, frame) => page.waitForFunction(
  (f) => window.retrace.paused && window.retrace.shown === f, { timeout: 20000 }, frame);

// The bar as drawn on the canvas at its final size, once the page has settled on it.
async function settledBar(page, width = 1280) {
  await heldOn(page, 1);
  await page.waitForFunction((width) => {
    const canvas = document.getElementById('screen');
    const bar = window.retrace.scrubBar;
    return canvas.width === width && bar && bar.canvasWidth === canvas.width &&
           bar.canvasHeight === canvas.height;
  }, { timeout: 20000 }, width);
  return page.evaluate(() => window.retrace.scrubBar);
}

// A box of 3840×2400 device pixels holds a canvas of 2560×1600, which the browser stretches
// to the box: the pointer is mapped through it.
await check('a click and a drag of the mouse on the scrub bar land on the frames under it, capped or not', async () => {
  for (const [box, canvasWidth] of [[[1280, 960], 1280], [[3840, 2400], 2560]]) {
    const page = await openPage(browser, `${origin}/index.html?time=${TIME}&study`, ...box, 2);
    const bar = await settledBar(page, canvasWidth);
    assert.ok(bar && bar.length > 100 && bar.total === 4558, JSON.stringify(bar));
    const middle = bar.left + Math.floor(bar.length / 2);
    const at = await cssPoint(page, middle, bar.y);
    await page.mouse.click(at.x, at.y);
    await heldOn(page, frameAt(bar, middle));

    const from = await cssPoint(page, bar.left + Math.floor(bar.length / 4), bar.y);
    const to = await cssPoint(page, bar.left + Math.floor(bar.length * 3 / 4), bar.y);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y - 200, { steps: 12 });
    await page.mouse.up();
    await heldOn(page, frameAt(bar, bar.left + Math.floor(bar.length * 3 / 4)));
    await page.close();
  }
});

await check('a finger dragged along the scrub bar scrubs instead of stepping', async () => {
  const page = await openPage(browser, `${origin}/index.html?time=${TIME}&study`, 1280, 960, 2);
  const bar = await settledBar(page);
  const session = await page.createCDPSession();
  await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const touch = async (type, x) => {
    const point = await cssPoint(page, x, bar.y & ~1, 0);
    await session.send('Input.dispatchTouchEvent',
                       { type, touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y, id: 0 }] });
  };
  const start = (bar.left + 40) & ~1;
  const end = (bar.left + Math.floor(bar.length * 2 / 3)) & ~1;
  await touch('touchStart', start);
  for (let step = 1; step <= 6; ++step) await touch('touchMove', start + 2 * Math.round((end - start) * step / 12));
  await touch('touchEnd', end);
  await heldOn(page, frameAt(bar, end));
  assert.equal(await page.evaluate(() => window.retrace.paused), true, 'no tap played on');
  await page.close();
});

await check('hovering the scrub bar shows the frame under the pointer in small, as --shot has it', async () => {
  const page = await openPage(browser, `${origin}/index.html?time=${TIME}&study`, 1280, 960, 2);
  const bar = await settledBar(page);
  const scratch = mkdtempSync(join(tmpdir(), 'retrace-thumbnails-'));
  try {
    for (const x of [bar.left + Math.floor(bar.length / 2), bar.left + Math.floor(bar.length * 3 / 4)]) {
      const frame = frameAt(bar, x);
      const at = await cssPoint(page, x, bar.y);
      await page.mouse.move(at.x, at.y);
      await page.waitForFunction((f) => window.retrace.thumbnail && window.retrace.thumbnail.frame === f,
                                 { timeout: 20000 }, frame);
      const { thumbnail, shown, pixels } = await page.evaluate(() => {
        const { left, top, width, height } = window.retrace.thumbnail;
        const canvasWidth = document.getElementById('screen').width;
        const canvas = window.retrace.canvasPixels();
        const pixels = [];
        for (let y = top; y < top + height; ++y)
          pixels.push(...canvas.subarray((y * canvasWidth + left) * 4, (y * canvasWidth + left + width) * 4));
        return { thumbnail: window.retrace.thumbnail, shown: window.retrace.shown, pixels };
      });
      assert.equal(shown, 1, 'the frame on screen stays');
      const native = spawnSync(args.native, ['--headless', '--time', TIME, '--shot', String(frame)],
                               { cwd: scratch });
      assert.equal(native.status, 0, native.stderr.toString());
      // Each thumbnail pixel is the shot's pixel it falls on.
      const shot = nativeShot(frame, scratch);
      let differing = 0;
      for (let y = 0; y < thumbnail.height; ++y) {
        for (let x = 0; x < thumbnail.width; ++x) {
          const from = (Math.floor(y * shot.height / thumbnail.height) * shot.width +
                        Math.floor(x * shot.width / thumbnail.width)) * 3;
          const to = (y * thumbnail.width + x) * 4;
          if (pixels[to] !== shot.rgb[from] || pixels[to + 1] !== shot.rgb[from + 1] ||
              pixels[to + 2] !== shot.rgb[from + 2]) ++differing;
        }
      }
      assert.equal(differing, 0, `frame ${frame}: ${differing} pixels differ`);
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
  await page.close();
});

// A title's pixel in its hold, and a fire's while its palette fades and nothing rewrites it.
const pixels = [
  { frame: 500, x: 160, y: 100, writtenBy: 'title_1/6' },
  { frame: 3500, x: 160, y: 180, writtenBy: 'fire/25' },
];

await check('W over a pixel of a held title or of the fading fire goes to the frame --inspect says wrote it', async () => {
  const page = await openPage(browser, `${origin}/index.html?time=${TIME}&study`, 1280, 960, 2);
  await heldOn(page, 1);
  await page.focus('#screen');
  for (const { frame, x, y, writtenBy } of pixels) {
    await page.keyboard.press('KeyG');
    for (const digit of String(frame)) await page.keyboard.press(`Digit${digit}`);
    await page.keyboard.press('Enter');
    await heldOn(page, frame);
    const native = spawnSync(args.native, ['--headless', '--time', TIME, '--inspect', `${frame}:${x},${y}`]);
    assert.equal(native.status, 0, native.stderr.toString());
    const line = native.stderr.toString();
    const facts = Object.fromEntries(line.slice(line.indexOf('frame=')).trim().split(' ').map((w) => w.split('=')));
    const writtenAt = Number(facts.written_at);
    assert.ok(writtenAt > 1 && writtenAt < frame, line);
    assert.equal(facts.written_by, writtenBy, line);
    // Pixel (x, y) of 320×200 in the 1280×960 canvas, a little in from its corner.
    const point = await cssPoint(page, x * 4 + 1, y * 24 / 5 + 1);
    await page.mouse.move(point.x, point.y);
    await page.keyboard.press('KeyW');
    await heldOn(page, writtenAt);
  }
  await page.close();
});

await browser.close();
close();
finish();
