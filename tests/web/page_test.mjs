// The page in headless Chromium: exact frames, the canvas at device pixels, Escape, bad parameters.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import assert from 'node:assert/strict';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, firstDifference, nativeShot, openPage as openSized, serveSite, testArguments,
         waitForFrame } from './page_site.mjs';

const args = testArguments();
const site = args.site;
const { origin, close } = await serveSite(site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();

// The page's run, whose only keys were Escape, ends as the native program given the same
// keys at the same frames: the same --stats line and the DOS text once, however often the run
// was replayed.
async function expectTheNativeRunOfItsEscapes(page) {
  const run = await page.evaluate(() => ({
    stats: window.retrace.stats, keys: window.retrace.keys,
    output: document.getElementById('output').textContent,
  }));
  assert.ok(run.keys.length >= 1 && run.keys.every((k) => k.usage === 41), JSON.stringify(run.keys));
  const keys = run.keys.flatMap((k) => ['--key', `${k.frame}:${k.released ? '81' : '01'}`]);
  const native = spawnSync(args.native, ['--headless', '--time', TIME, '--stats', ...keys]);
  assert.equal(`${run.stats}\n`, native.stderr.toString());
  assert.equal(run.output, native.stdout.toString());
}

function openPage(query, width, height, scale, url = `${origin}/index.html`) {
  return openSized(browser, `${url}${query}`, width, height, scale);
}

// The canvas against the window's picture of a mode 13h frame: every pixel a 5×6 block.
// Compared in the page, so the 7 MB of the canvas stay there.
async function canvasDifference(page, rgb) {
  return page.evaluate((base64) => {
    const rgb = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const c = document.getElementById('screen');
    const data = window.retrace.canvasPixels();
    for (let y = 0; y < c.height; ++y) {
      for (let x = 0; x < c.width; ++x) {
        const p = (y * c.width + x) * 4;
        const q = (Math.floor(y / 6) * 320 + Math.floor(x / 5)) * 3;
        if (data[p] !== rgb[q] || data[p + 1] !== rgb[q + 1] || data[p + 2] !== rgb[q + 2])
          return { width: c.width, height: c.height, difference: [x, y] };
      }
    }
    return { width: c.width, height: c.height, difference: null };
  }, rgb.toString('base64'));
}

const shots = mkdtempSync(join(tmpdir(), 'retrace-page-'));
// Five frames of the text screens and five of mode 13h, from the prompt to the finale.
const FRAMES = { text: [0, 1, 150, 4200, 4500], graphics: [320, 700, 1500, 2500, 3900] };
const all = [...FRAMES.text, ...FRAMES.graphics];
execFileSync(args.native, ['--headless', '--time', TIME, '--shot', all.join(','), '--shot-dir', shots]);

await check('frames at ?stop-at equal the native shots; the canvas equals the 1600x1200 picture', async () => {
  for (const [mode, frames] of Object.entries(FRAMES)) {
    for (const frame of frames) {
      const expected = nativeShot(frame, shots);
      assert.equal(expected.width, mode === 'text' ? 720 : 320, `frame ${frame} is no ${mode} frame`);
      const page = await openPage(`?time=${TIME}&stop-at=${frame}`);
      await waitForFrame(page, frame);
      const got = await page.evaluate(() => {
        const native = window.retrace.nativeFrame();
        return { width: native.width, height: native.height, rgba: Array.from(native.rgba) };
      });
      assert.deepEqual([got.width, got.height], [expected.width, expected.height], `frame ${frame}`);
      assert.equal(firstDifference(got.rgba, expected.rgb), -1, `frame ${frame} differs`);
      if (mode === 'graphics') {
        const canvas = await canvasDifference(page, expected.rgb);
        assert.deepEqual([canvas.width, canvas.height], [1600, 1200]);
        assert.equal(canvas.difference, null, `canvas of frame ${frame} differs`);
      }
      await page.close();
    }
  }
});

await check('the single-file page runs opened from disk', async () => {
  const frame = FRAMES.graphics[0];
  const page = await openPage(`?time=${TIME}&stop-at=${frame}`, 640, 480, 1,
                              pathToFileURL(join(site, 'retrace-single.html')).href);
  await waitForFrame(page, frame);
  const rgba = await page.evaluate(() => Array.from(window.retrace.nativeFrame().rgba));
  assert.equal(firstDifference(rgba, nativeShot(frame, shots).rgb), -1);
  await page.close();
});

await check('F12 on the canvas downloads the 1600x1200 picture of the window\'s F12', async () => {
  for (const frame of [FRAMES.text[3], FRAMES.graphics[1]]) {
    const expected = nativeShot(frame, shots);
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.downloads = [];
      HTMLAnchorElement.prototype.click = function () {
        fetch(this.href).then((r) => r.blob()).then((blob) => window.downloads.push({ name: this.download, blob }));
      };
    });
    await page.goto(`${origin}/index.html?time=${TIME}&stop-at=${frame}`);
    await waitForFrame(page, frame);
    await page.focus('#screen');
    await page.keyboard.press('F12');
    await page.waitForFunction(() => window.downloads.length === 1, { timeout: 30000 });
    // Pixel (x, y) of the picture shows source pixel (x·w / 1600, y·h / 1200).
    const result = await page.evaluate(async (base64, width, height) => {
      const rgb = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const { name, blob } = window.downloads[0];
      const bitmap = await createImageBitmap(blob);
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      c.getContext('2d').drawImage(bitmap, 0, 0);
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let y = 0; y < c.height; ++y) {
        for (let x = 0; x < c.width; ++x) {
          const p = (y * c.width + x) * 4;
          const q = (Math.floor(y * height / 1200) * width + Math.floor(x * width / 1600)) * 3;
          if (data[p] !== rgb[q] || data[p + 1] !== rgb[q + 1] || data[p + 2] !== rgb[q + 2])
            return { name, size: [c.width, c.height], difference: [x, y] };
        }
      }
      return { name, size: [c.width, c.height], difference: null };
    }, expected.rgb.toString('base64'), expected.width, expected.height);
    assert.equal(result.name, 'retrace-0001.png');
    assert.deepEqual(result.size, [1600, 1200]);
    assert.equal(result.difference, null, `picture of frame ${frame} differs`);
    await page.close();
  }
});

await check('Escape typed on the canvas ends the demo as the native program does', async () => {
  const page = await openPage(`?time=${TIME}`);
  await page.waitForFunction(() => window.retrace.frame >= 40, { timeout: 60000 });
  await page.focus('#screen');
  // Held over a few retraces: a make and break in the same one leave the port showing the break.
  await page.keyboard.down('Escape');
  await page.waitForFunction(() => window.retrace.ended ||
                             (window.retrace.keys.length > 0 && window.retrace.frame > window.retrace.keys[0].frame + 3),
                             { timeout: 60000 });
  await page.keyboard.up('Escape');
  await page.waitForFunction(() => window.retrace.ended, { timeout: 60000 });
  await page.waitForFunction(() => window.retrace.stats !== '', { timeout: 10000 });
  await expectTheNativeRunOfItsEscapes(page);
  await page.close();
});

await check('study mode: pause, steps, back and go-to by real keys show the native frames', async () => {
  const page = await openPage(`?time=${TIME}&study`);
  await page.evaluate(() => {
    window.downloads = [];
    HTMLAnchorElement.prototype.click = function () {
      fetch(this.href).then((r) => r.text()).then((text) => window.downloads.push({ name: this.download, text }));
    };
  });
  const held = (frame) => page.waitForFunction(
    (f) => window.retrace.paused && window.retrace.shown === f, { timeout: 60000 }, frame);
  await held(1);
  await page.focus('#screen');
  // Play from the pause, then pause again wherever play has got to.
  await page.keyboard.press('Space');
  await page.waitForFunction(() => !window.retrace.paused && window.retrace.frame >= 200,
                             { timeout: 60000 });
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.retrace.paused, { timeout: 60000 });
  const paused = await page.evaluate(() => window.retrace.shown);
  assert.ok(paused >= 200, `paused at ${paused}`);

  const shift = async (code) => {
    await page.keyboard.down('Shift');
    await page.keyboard.press(code);
    await page.keyboard.up('Shift');
  };
  const type = async (...codes) => { for (const code of codes) await page.keyboard.press(code); };
  const goTo = (frame) => type('KeyG', ...String(frame).split('').map((d) => `Digit${d}`), 'Enter');
  // Each path from the frame before, and where it must land. Quick presses add up.
  const paths = [
    ['three steps forward, pressed at once', () => type('Period', 'Period', 'Period'), paused + 3],
    ['Shift ten forward', () => shift('Period'), paused + 13],
    ['one back', () => type('Comma'), paused + 12],
    ['Shift ten back, then Left', () => shift('Comma').then(() => type('ArrowLeft')), paused + 1],
    ['go to a fire frame', () => goTo(2500), 2500],
    ['back by Right and Left', () => type('ArrowRight', 'ArrowRight', 'ArrowLeft'), 2501],
    ['go to the last frame', () => goTo(4558), 4558],
    ['Home', () => type('Home'), 1],
    ['forward from frame 1', () => type('Period'), 2],
  ];
  const frames = [1, paused, ...paths.map((path) => path[2])];
  const directory = mkdtempSync(join(tmpdir(), 'retrace-study-'));
  execFileSync(args.native, ['--headless', '--time', TIME, '--shot', [...new Set(frames)].join(','),
                             '--shot-dir', directory]);
  const expectFrame = async (name, frame) => {
    await held(frame);
    const rgba = await page.evaluate(() => Array.from(window.retrace.nativeFrame().rgba));
    assert.equal(firstDifference(rgba, nativeShot(frame, directory).rgb), -1, `${name}: frame ${frame}`);
  };
  await expectFrame('the pause', paused);
  for (const [name, keys, frame] of paths) {
    await keys();
    await expectFrame(name, frame);
  }

  // The overlay is drawn on the canvas alone: hidden, the canvas is the window's picture again.
  await goTo(2500);
  await held(2500);
  const fire = nativeShot(2500, directory).rgb;
  assert.ok(await page.evaluate(() => window.retrace.overlay));
  assert.notEqual((await canvasDifference(page, fire)).difference, null, 'the overlay is shown');
  await type('Tab');
  await page.waitForFunction(() => !window.retrace.overlay, { timeout: 30000 });
  assert.equal((await canvasDifference(page, fire)).difference, null, 'the overlay is hidden');

  await type('KeyP');
  await page.waitForFunction(() => window.downloads.length === 1, { timeout: 30000 });
  const palette = await page.evaluate(() => window.downloads[0]);
  assert.equal(palette.name, 'retrace-0001.gpl');
  const lines = palette.text.trimEnd().split('\n');
  assert.deepEqual(lines.slice(0, 2), ['GIMP Palette', 'Name: retrace frame 2500']);
  assert.equal(lines.filter((line) => /^ *\d+ +\d+ +\d+\tentry \d+ /.test(line)).length, 256);
  // Every key was study mode's: none reached the program.
  assert.deepEqual(await page.evaluate(() => window.retrace.keys), []);
  rmSync(directory, { recursive: true, force: true });
  await page.close();
});

await check('F9 studies during play; after it, Escape ends the run as the native program does', async () => {
  const page = await openPage(`?time=${TIME}`, 640, 480, 1);
  await page.waitForFunction(() => window.retrace.frame >= 60, { timeout: 60000 });
  await page.focus('#screen');
  await page.keyboard.press('F9');
  await page.waitForFunction(() => window.retrace.paused, { timeout: 60000 });
  // A step back and forth replays the run; none of these keys may reach the program.
  for (const code of ['Comma', 'Comma', 'Period', 'Space', 'Space', 'Tab']) await page.keyboard.press(code);
  await page.keyboard.press('F9');
  await page.waitForFunction(() => !window.retrace.studying, { timeout: 60000 });
  assert.deepEqual(await page.evaluate(() => window.retrace.keys), []);
  await page.keyboard.down('Escape');
  await page.waitForFunction(() => window.retrace.ended || window.retrace.keys.length > 0, { timeout: 60000 });
  await page.keyboard.up('Escape');
  await page.waitForFunction(() => window.retrace.stats !== '', { timeout: 60000 });
  await expectTheNativeRunOfItsEscapes(page);
  await page.close();
});

await check('while studying the title names the frame and the scene, as the window\'s does', async () => {
  const page = await openPage('?time=09:05:30.25&study&stop-at=3300');
  await waitForFrame(page, 3300);
  await page.waitForFunction(() => document.title.includes('frame 3300'), { timeout: 10000 });
  assert.equal(await page.title(), 'retrace \u00b7 frame 3300 \u00b7 fire 59/304');
  await page.close();
});

await check('a bad URL parameter is shown and nothing runs', async () => {
  // The native program's words, where it has the option: the list is one.
  const scenes = 'opening, title_1, title_2, trail_1, wobble, rotation, trail_2, fire, credits, finale';
  for (const [query, text] of [['?time=25:00:00.00', "--time wants HH:MM:SS.hh, not '25:00:00.00'"],
                               ['?time=10:00:00.00&time=11:00:00.00', '--time is given twice'],
                               ['?key=99999:01', "--key wants frames up to 4558, the last of a whole run, not '99999:01'"],
                               ['?stop-at=soon', '--stop-at wants a frame number'],
                               ['?stop-at=99999', "--stop-at wants frames up to 4558, the last of a whole run, not '99999'"],
                               ['?start-at=fire&stop-at=100', '--stop-at 100 comes before --start-at fire begins, on frame 3242'],
                               ['?start-at=intro', `--start-at wants a scene name (${scenes}), not 'intro'`],
                               ['?study=yes', "--study wants nothing, 1 or 0, not 'yes'"],
                               ['?speed=2', "unknown URL parameter 'speed'"]]) {
    const page = await openPage(query);
    await page.waitForFunction(() => window.retrace && window.retrace.error !== '', { timeout: 30000 });
    const shown = await page.$eval('#message', (m) => ({ text: m.textContent, hidden: m.hidden }));
    assert.ok(!shown.hidden && shown.text.includes(text), `${query}: ${shown.text}`);
    assert.equal(await page.evaluate(() => window.retrace.drawn), 0, query);
    await page.close();
  }
  // Scene names are taken in any case, as every program takes them.
  const page = await openPage(`?time=${TIME}&start-at=Fire&stop-at=3242`);
  await waitForFrame(page, 3242);
  assert.equal(await page.evaluate(() => window.retrace.error), '');
  await page.close();
});

await browser.close();
close();
rmSync(shots, { recursive: true, force: true });
finish();
