// The canvas shown pixel for pixel and kept exact: at each devicePixelRatio and an odd viewport
// a screenshot over the canvas equals its own pixels, and updating what changed equals a whole draw.
import assert from 'node:assert/strict';
import { launchChromium, withoutWebGl2 } from './headless_chromium.mjs';
import { TIME, checks, serveSite, testArguments, waitForFrame } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();

// Where the canvas lies in device pixels, and the stage it covers.
function placement() {
  const ratio = devicePixelRatio;
  const canvas = document.getElementById('screen');
  const box = canvas.getBoundingClientRect();
  const stage = document.getElementById('stage').getBoundingClientRect();
  const edges = [box.left, box.top, box.right, box.bottom].map((v) => v * ratio);
  return {
    edges, size: [canvas.width, canvas.height],
    stage: [stage.width * ratio, stage.height * ratio],
  };
}

// Pixels of the screenshot inside the canvas's box that differ from the canvas's own.
async function differingPixels(page, screenshot, [left, top]) {
  return page.evaluate(async (base64, left, top) => {
    const canvas = document.getElementById('screen');
    const ownPixels = window.retrace.canvasPixels();
    const shot = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
    const scratch = new OffscreenCanvas(shot.width, shot.height);
    scratch.getContext('2d').drawImage(shot, 0, 0);
    const shown = scratch.getContext('2d').getImageData(left, top, canvas.width, canvas.height).data;
    let differing = 0;
    for (let p = 0; p < shown.length; p += 4) {
      if (shown[p] !== ownPixels[p] || shown[p + 1] !== ownPixels[p + 1] ||
          shown[p + 2] !== ownPixels[p + 2]) ++differing;
    }
    return differing;
  }, screenshot, left, top);
}

// The canvas's pixels, out of the page.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => new Promise((done) => {
    const reader = new FileReader();
    reader.onload = () => done(reader.result.slice(reader.result.indexOf(',') + 1));
    reader.readAsDataURL(new Blob([window.retrace.canvasPixels()]));
  }));
  return Buffer.from(base64, 'base64');
}

function firstDiffering(a, b) {
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) return i / 4;
  }
  return -1;
}

// A text frame (720×400, scaled with blending) and a mode 13h frame, in turn.
const FRAMES = [150, 1500];
// Viewports whose canvas stays under the cap at each devicePixelRatio: the picture's area at
// most 1600 device pixels high.
const UNCAPPED = [
  [[1111, 777], 1], [[1111, 777], 1.25], [[1111, 777], 1.5], [[1111, 777], 2],
  [[640, 560], 2.625], [[640, 560], 3],
];
// The bar under the canvas takes a fraction of a pixel whatever fonts this machine has.
// The page's own marks over the canvas (the focus ring, notes) are not the canvas.
const STEADY_STYLE = '#bar { box-sizing: border-box; height: 63.5625px; } ' +
                     '#ring, #cue, #notice { visibility: hidden !important; }';

async function openAt(query, [width, height], ratio, gpu = true) {
  const page = await browser.newPage();
  if (!gpu) await withoutWebGl2(page);
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  await page.goto(`${origin}/index.html?time=${TIME}&${query}`);
  await page.addStyleTag({ content: STEADY_STYLE });
  const frame = Number(query.match(/stop-at=(\d+)/)[1]);
  await waitForFrame(page, frame);
  if (query.startsWith('study')) await page.waitForFunction(() => window.retrace.overlay, { timeout: 30000 });
  // The held frame is drawn again at the new size on the next animation frame; one more, and
  // it is on screen.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return page;
}

// The canvas's CSS box on whole device pixels, covering the stage but for a thin strip (at most
// 20 device pixels, at ratio 2.625); returns its corner and size in device pixels.
function assertPlaced(at, name) {
  for (const edge of at.edges) assert.ok(Math.abs(edge - Math.round(edge)) < 1e-3, name);
  const [left, top, right, bottom] = at.edges.map(Math.round);
  const box = [right - left, bottom - top];
  box.forEach((size, axis) => assert.ok(size <= at.stage[axis] && size > at.stage[axis] - 21, name));
  return { corner: [left, top], box };
}

await check('the canvas is shown pixel for pixel at every devicePixelRatio below the cap', async () => {
  for (const [n, [viewport, ratio]] of UNCAPPED.entries()) {
    const frame = FRAMES[n % FRAMES.length];
    const page = await openAt(`stop-at=${frame}`, viewport, ratio);
    const at = await page.evaluate(placement);
    const name = `${viewport.join('x')} at devicePixelRatio ${ratio}: ${JSON.stringify(at)}`;
    const { corner, box } = assertPlaced(at, name);
    assert.deepEqual(box, at.size, name);
    const screenshot = await page.screenshot({ encoding: 'base64' });
    assert.equal(await differingPixels(page, screenshot, corner), 0, name);
    await page.close();
  }
});

// Played frames update only what changed; paused there, the canvas must equal the same frame
// drawn whole. Text blends in both directions at these sizes, mode 13h across.
await check('a canvas updated by changed pixels equals the frame drawn whole', async () => {
  for (const [scene, ratio] of [['opening', 1.25], ['fire', 2.625], ['finale', 1]]) {
    const played = await browser.newPage();
    await played.setViewport({ width: 1111, height: 777, deviceScaleFactor: ratio });
    await played.goto(`${origin}/index.html?time=${TIME}&start-at=${scene}&study`);
    await played.waitForFunction(() => window.retrace && window.retrace.paused, { timeout: 60000 });
    await played.focus('#screen');
    await played.keyboard.press('Tab');
    await played.keyboard.press('Space');
    const from = await played.evaluate(() => window.retrace.shown);
    await played.waitForFunction((f) => window.retrace.frame > f + 90, { timeout: 60000 }, from);
    await played.keyboard.press('Space');
    await played.waitForFunction(() => window.retrace.paused && !window.retrace.overlay, { timeout: 60000 });
    const frame = await played.evaluate(() => window.retrace.shown);
    const whole = await browser.newPage();
    await whole.setViewport({ width: 1111, height: 777, deviceScaleFactor: ratio });
    await whole.goto(`${origin}/index.html?time=${TIME}&stop-at=${frame}`);
    await waitForFrame(whole, frame);
    const [a, b] = [await canvasPixels(played), await canvasPixels(whole)];
    assert.equal(a.length, b.length, `${scene}: frame ${frame}`);
    let differing = 0;
    for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++differing;
    assert.equal(differing, 0, `${scene}: frame ${frame} at ratio ${ratio}, ${differing} pixels differ`);
    await played.close();
    await whole.close();
  }
});

// The largest centred 4:3 area, where the picture is drawn.
function contentArea(width, height) {
  return width * 3 >= height * 4 ? [Math.floor(height * 4 / 3), height] : [width, Math.floor(width * 3 / 4)];
}

// A box whose picture would pass 2880×1600 device pixels keeps its place but holds fewer
// pixels, shrunk evenly just enough that the picture's area is within that; others hold one
// pixel a device pixel.
function assertCapped(at, name) {
  const { box } = assertPlaced(at, name);
  const [width, height] = at.size;
  const wanted = contentArea(...box);
  if (wanted[0] <= 2880 && wanted[1] <= 1600) {
    assert.deepEqual(at.size, box, name);
    return false;
  }
  const area = contentArea(width, height);
  assert.ok(area[0] <= 2880 && area[1] <= 1600, name);
  assert.ok(area[0] > 2880 - 4 || area[1] > 1600 - 4, `${name}: shrunk more than it needs`);
  // Shrunk evenly: the browser stretches it both ways alike, to within a pixel.
  assert.ok(Math.abs(width / box[0] - height / box[1]) * Math.max(...box) < 1.5, name);
  return true;
}

// The GPU's shader against the CPU scaler, pixel for pixel: shrunk, blown up by whole and
// broken factors, text blended both ways, mode 13h, and study mode's overlay drawn over it;
// above the cap (tall, wide and 4K boxes) at the canvas's own size.
await check('the GPU draws the canvas as the CPU scaler does, at any size, capped, and with the overlay', async () => {
  const CASES = [
    { query: 'stop-at=150', viewport: [333, 250], ratio: 1, capped: false },
    { query: 'stop-at=150', viewport: [1111, 777], ratio: 2.625, capped: true },
    { query: 'stop-at=150', viewport: [1111, 777], ratio: 3, capped: true },
    { query: 'stop-at=1500', viewport: [1111, 777], ratio: 1.25, capped: false },
    { query: 'stop-at=1500', viewport: [1920, 1080], ratio: 2, capped: true },
    { query: 'stop-at=3300', viewport: [700, 500], ratio: 1, capped: false },
    { query: 'stop-at=3300', viewport: [3840, 2160], ratio: 1, capped: true },
    { query: 'study&stop-at=2500', viewport: [1111, 777], ratio: 1.5, capped: false },
    { query: 'study&stop-at=2500', viewport: [800, 1400], ratio: 3, capped: true },
  ];
  for (const { query, viewport, ratio, capped } of CASES) {
    const name = `${query} at ${viewport.join('x')}, ratio ${ratio}`;
    const pixels = [];
    for (const gpu of [true, false]) {
      const page = await openAt(query, viewport, ratio, gpu);
      assert.equal(await page.evaluate(() => window.retrace.drawnBy), gpu ? 'webgl2' : '2d');
      const at = await page.evaluate(placement);
      assert.equal(assertCapped(at, `${name}: ${JSON.stringify(at)}`), capped, name);
      pixels.push(await canvasPixels(page));
      await page.close();
    }
    assert.equal(pixels[0].length, pixels[1].length, name);
    assert.equal(firstDiffering(pixels[0], pixels[1]), -1, `${name}: first differing pixel`);
  }
});

await browser.close();
close();
finish();
