// Help on the page: F1 and ? toggle the list of every key, the line names the keys that matter
// now, the focus shows, the fullscreen hint sits inside fullscreen, and the end offers a replay.
import assert from 'node:assert/strict';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, openPage, serveSite, testArguments } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();

async function playing(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 700 });
  await page.goto(`${origin}/index.html?time=${TIME}${query}`);
  await page.waitForFunction(() => window.retrace && window.retrace.frame >= 20, { timeout: 60000 });
  await page.focus('#screen');
  return page;
}

const visible = (page, selector) => page.$eval(selector, (e) => getComputedStyle(e).display !== 'none');
const line = (page) => page.$eval('#hint', (e) => e.textContent);

await check('F1 and ? show every key of play and study; F1 and Escape close it, Escape unseen by the demo', async () => {
  const page = await playing('');
  assert.equal(await visible(page, '#help'), false);
  await page.keyboard.press('F1');
  assert.equal(await visible(page, '#help'), true);
  const text = await page.$eval('#help', (e) => e.textContent);
  for (const key of ['Escape', 'F9', 'F12', 'Alt+Enter', 'Space', 'Page Down', 'G, digits, Enter', 'Tab'])
    assert.ok(text.includes(key), `${key} is not listed: ${text}`);
  await page.keyboard.press('F1');
  assert.equal(await visible(page, '#help'), false);
  await page.keyboard.press('?');
  assert.equal(await visible(page, '#help'), true);
  await page.keyboard.press('Escape');
  assert.equal(await visible(page, '#help'), false);
  const run = await page.evaluate(() => ({ keys: window.retrace.keys, ended: window.retrace.ended }));
  assert.deepEqual(run, { keys: [], ended: false });
  await page.close();
});

await check('the line under the picture names the keys of play, of study and of the end', async () => {
  const page = await playing('&key=200:01&key=205:81');
  assert.match(await line(page), /Escape ends the demo/);
  await page.keyboard.press('F9');
  await page.waitForFunction(() => window.retrace.studying, { timeout: 30000 });
  assert.match(await line(page), /Space pauses or plays/);
  await page.keyboard.press('F9');
  await page.waitForFunction(() => window.retrace.ended, { timeout: 60000 });
  assert.match(await line(page), /The demo has ended/);
  assert.equal(await visible(page, '#again'), true);
  await page.close();
});

await check('the focus shows as a ring; without it a cue says to click the picture', async () => {
  const page = await playing('');
  assert.deepEqual([await visible(page, '#ring'), await visible(page, '#cue')], [true, false]);
  await page.click('#output');
  assert.deepEqual([await visible(page, '#ring'), await visible(page, '#cue')], [false, true]);
  await page.click('#screen');
  assert.deepEqual([await visible(page, '#ring'), await visible(page, '#cue')], [true, false]);
  await page.close();
});

await check('the fullscreen hint shows inside fullscreen', async () => {
  const page = await playing('');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 });
  await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 10000 });
  assert.ok(await page.evaluate(() => document.fullscreenElement.contains(document.getElementById('notice'))));
  await page.close();
});

await check('play again restarts the ended demo with the same parameters', async () => {
  const page = await playing('&key=40:01&key=45:81');
  await page.waitForFunction(() => window.retrace.ended, { timeout: 60000 });
  const address = page.url();
  await page.click('#again');
  await page.waitForFunction(() => window.retrace && window.retrace.frame >= 20 && !window.retrace.ended,
                             { timeout: 60000 });
  assert.equal(page.url(), address);
  await page.waitForFunction(() => window.retrace.ended, { timeout: 60000 });
  await page.close();
});

// The overlay's help, notes and hint are drawn in the program's yellow (255, 224, 64).
const yellowOnCanvas = (page) => page.evaluate(() => {
  const rgba = window.retrace.canvasPixels();
  let count = 0;
  for (let i = 0; i < rgba.length; i += 4)
    if (rgba[i] === 255 && rgba[i + 1] === 224 && rgba[i + 2] === 64) ++count;
  return count;
});

const canvasHash = (page) => page.evaluate(() => {
  const rgba = window.retrace.canvasPixels();
  let hash = 0;
  for (let i = 0; i < rgba.length; ++i) hash = (hash * 31 + rgba[i]) | 0;
  return hash;
});

// Presses `key`, waits for the canvas to change, and returns its yellow then.
async function press(page, key) {
  const before = await canvasHash(page);
  await page.keyboard.press(key);
  await page.waitForFunction((hash) => {
    const rgba = window.retrace.canvasPixels();
    let now = 0;
    for (let i = 0; i < rgba.length; ++i) now = (now * 31 + rgba[i]) | 0;
    return now !== hash;
  }, { timeout: 30000 }, before);
  return yellowOnCanvas(page);
}

await check('in study mode F1 pages the overlay\'s list of study keys, N the scene\'s note; the page\'s list stays shut', async () => {
  const page = await playing('');
  await page.keyboard.press('F1');
  assert.equal(await visible(page, '#help'), true);
  await page.keyboard.press('F9');
  await page.waitForFunction(() => window.retrace.studying && window.retrace.overlay, { timeout: 30000 });
  await page.waitForFunction(() => document.getElementById('help').hidden, { timeout: 10000 });
  const hinted = await yellowOnCanvas(page);
  const help = await press(page, 'F1');
  assert.ok(help > hinted, `the key list outweighs the hint: ${help} against ${hinted}`);
  assert.equal(await visible(page, '#help'), false, 'the page\'s own list stays shut');
  let shown = help;
  for (let presses = 0; presses < 10 && shown >= hinted / 2; ++presses) shown = await press(page, 'F1');
  assert.ok(shown < hinted, `closed, with the hint gone too: ${shown} against ${hinted}`);
  const note = await press(page, 'KeyN');
  assert.ok(note > shown, 'the note is shown');
  assert.equal(await press(page, 'KeyN'), shown, 'N again closes it');
  const run = await page.evaluate(() => window.retrace.keys.filter((key) => key.usage !== 0x42));
  assert.deepEqual(run, [], 'no key reached the demo');
  await page.close();
});

// Where the yellow of the overlay's panels lies on the canvas: beside the 4:3 picture or over it.
const yellowPlaces = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const rgba = window.retrace.canvasPixels();
  const [width, height] = [canvas.width, canvas.height];
  const pictureWidth = Math.min(width, Math.floor(height * 4 / 3));
  const left = Math.floor((width - pictureWidth) / 2);
  let beside = 0, over = 0;
  // The scrub bar along the bottom spans the canvas, its frame mark yellow too.
  for (let y = 0; y < height * 0.9; ++y)
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      if (rgba[i] !== 255 || rgba[i + 1] !== 224 || rgba[i + 2] !== 64) continue;
      if (x >= left && x < left + pictureWidth) ++over; else ++beside;
    }
  return { width, height, beside, over };
});

await check('a small canvas pages the help; a wide one keeps it in the side bars', async () => {
  for (const [width, height, pagesAtLeast] of [[320, 240, 2], [1920, 1080, 1]]) {
    const page = await openPage(browser, `${origin}/index.html?time=${TIME}&study`, width, height, 1);
    await page.waitForFunction(() => window.retrace && window.retrace.studying && window.retrace.overlay,
                               { timeout: 60000 });
    await page.focus('#screen');
    const hinted = await yellowOnCanvas(page);
    let shown = await press(page, 'F1');
    const places = await yellowPlaces(page);
    assert.equal(places.width, width, 'the canvas has the size asked');
    assert.ok(places.beside + places.over > 0);
    if (width > height * 4 / 3) assert.equal(places.over, 0, `${width}x${height}: nothing over the picture`);
    let presses = 0;
    for (; shown >= hinted / 2 && presses < 10; ++presses) shown = await press(page, 'F1');
    assert.ok(presses >= pagesAtLeast, `${width}x${height}: ${presses} presses to close`);
    assert.ok(presses < 10, `${width}x${height}: the help closes`);
    await page.close();
  }
});

await browser.close();
close();
finish();
