// The page's V and X by real keys: the planes of a rotation frame as its native shot holds them,
// the cleared rest black; the pixels that differ from frame A lit over a dimmed picture.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, nativeShot, openPage, serveSite, testArguments, waitForFrame } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();

const ROTATION = 2200;
const A = 3300;
const B = 3310;
const shots = mkdtempSync(join(tmpdir(), 'retrace-views-'));
execFileSync(args.native, ['--headless', '--time', TIME, '--shot', `${ROTATION},${A},${B}`,
                           '--shot-dir', shots]);

// A canvas of 640×480 device pixels: a view unit is a pixel.
async function studyAt(frame) {
  const page = await openPage(browser, `${origin}/index.html?time=${TIME}&study&stop-at=${frame}`,
                              640, 480, 1);
  await waitForFrame(page, frame);
  await page.focus('#screen');
  return page;
}

// Waits until `test`, run in the page on the canvas's RGBA pixels and `data`, returns null;
// throws with its last answer after the wait.
async function waitForCanvas(page, test, data) {
  let answer = 'never tested';
  const until = Date.now() + 20000;
  while (Date.now() < until) {
    answer = await page.evaluate((source, base64) => {
      const rgb = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      return new Function('pixels', 'width', 'rgb', source)(
        window.retrace.canvasPixels(), document.getElementById('screen').width, rgb);
    }, test, data.toString('base64'));
    if (answer === null) return;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`the canvas is not as expected: ${answer}`);
}

await check('V shows the planes of a rotation frame as its shot holds them, the rest cleared', async () => {
  const page = await studyAt(ROTATION);
  await page.keyboard.press('Tab');
  await page.keyboard.press('KeyV');
  // Chained, screen byte A is plane A mod 4 at offset A - A mod 4; a plane is drawn 320 bytes a
  // row from (320·(p mod 2), 24 + 228·(p div 2)), the shown rows framed along their edges; the
  // view's name stands in the band below the planes.
  await waitForCanvas(page, `
    if (width !== 640) return 'canvas ' + width + ' wide';
    const at = (x, y) => (y * width + x) * 4;
    for (let p = 0; p < 4; ++p) {
      const left = 320 * (p % 2), top = 24 + 228 * Math.floor(p / 2);
      for (let y = 1; y < 205; ++y) {
        for (let c = 1; c < 319; ++c) {
          if (y === 199) continue;
          const q = at(left + c, top + y);
          const shown = y < 200 && c % 4 === 0;
          const s = (y * 320 + c + p) * 3;
          const expected = shown ? [rgb[s], rgb[s + 1], rgb[s + 2]] : [0, 0, 0];
          if (y * 320 + c >= 65536) continue;
          for (let k = 0; k < 3; ++k)
            if (pixels[q + k] !== expected[k])
              return 'plane ' + p + ' offset ' + (y * 320 + c) + ': ' + pixels[q + k] + ' not ' + expected[k];
        }
      }
    }
    return null;`, nativeShot(ROTATION, shots).rgb);
  await page.close();
});

await check('X lights the pixels that differ from frame A over a dimmed picture', async () => {
  const page = await studyAt(A);
  await page.keyboard.press('KeyM');
  await page.keyboard.press('KeyG');
  for (const digit of String(B)) await page.keyboard.press(`Digit${digit}`);
  await page.keyboard.press('Enter');
  await waitForFrame(page, B);
  await page.keyboard.press('Tab');
  await page.keyboard.press('KeyX');
  const a = nativeShot(A, shots).rgb;
  const b = nativeShot(B, shots).rgb;
  // Colours that differ are of indices that differ: lit. Equal colours may still be two indices.
  // Left out: the report column under the swatches that lists the count and the entries, and the
  // line that names the view, as the overlay's layout places them at 640×480.
  await waitForCanvas(page, `
    const half = rgb.length / 2;
    let lit = 0;
    for (let y = 0; y < 480; ++y) {
      for (let x = 0; x < 640; ++x) {
        if ((x >= 520 && y >= 131 && y < 446) || y >= 458) continue;
        const q = (y * width + x) * 4;
        const s = (Math.floor(y * 200 / 480) * 320 + Math.floor(x / 2)) * 3;
        const differs = rgb[s] !== rgb[half + s] || rgb[s + 1] !== rgb[half + s + 1] ||
                        rgb[s + 2] !== rgb[half + s + 2];
        const white = pixels[q] === 255 && pixels[q + 1] === 255 && pixels[q + 2] === 255;
        const dim = pixels[q] <= 0x40 && pixels[q + 1] <= 0x40 && pixels[q + 2] <= 0x40;
        if (differs && !white) return 'not lit at ' + x + ',' + y;
        if (!white && !dim) return 'not dimmed at ' + x + ',' + y;
        lit += white;
      }
    }
    return lit > 100 ? null : 'only ' + lit + ' lit';`, Buffer.concat([a, b]));
  await page.close();
});

await browser.close();
close();
finish();
