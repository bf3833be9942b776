// The page while it loads and when it cannot: the poster and state at once on a slow network,
// the message for a page opened from disk, and errors over the picture, cut and with controls off.
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import assert from 'node:assert/strict';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, serveSite, testArguments } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
// The software compositor paints the poster at once; SwiftShader standing in for a GPU first
// compiles its shaders on the CPU, a quarter of a second that a GPU's driver does not take.
const browser = await launchChromium(args.chromium, { gpu: false });
const { check, finish } = checks();

// Records, in ms since navigation began, when the poster and the state were first on screen,
// each state text shown, and when the first frame was.
function watchLoading() {
  window.loadingSeen = { readable: null, firstFrame: null, states: [] };
  const look = () => {
    const seen = window.loadingSeen;
    const poster = document.getElementById('poster');
    const state = document.getElementById('state');
    if (state && (seen.states.length === 0 || seen.states[seen.states.length - 1] !== state.textContent))
      seen.states.push(state.textContent);
    if (seen.readable === null && poster && poster.complete && poster.naturalWidth > 0 &&
        state && state.textContent !== '' && state.getBoundingClientRect().height > 0)
      seen.readable = performance.now();
    if (seen.firstFrame === null && window.retrace && window.retrace.shown > 0)
      seen.firstFrame = performance.now();
    if (seen.firstFrame === null) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

await check('at 1.6 Mbit/s the poster and the loading state are on screen within 0.5 s', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 40, downloadThroughput: 200000, uploadThroughput: 200000 });
  await page.evaluateOnNewDocument(watchLoading);
  await page.goto(`${origin}/index.html?time=${TIME}`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.loadingSeen.firstFrame !== null, { timeout: 30000 });
  const seen = await page.evaluate(() => window.loadingSeen);
  console.log(`     readable at ${seen.readable.toFixed(0)} ms, first frame at ${seen.firstFrame.toFixed(0)} ms`);
  assert.ok(seen.readable < 500, JSON.stringify(seen));
  assert.ok(seen.states.some((text) => /Loading the demo… \d+ %/.test(text)), JSON.stringify(seen.states));
  assert.equal(await page.$eval('#cover', (cover) => cover.hidden), true, 'the poster goes with the first frame');
  await page.close();
});

await check('index.html opened from disk says to serve it or to open the single file', async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(join(args.site, 'index.html')).href);
  await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
  const shown = await page.evaluate(() => ({
    message: document.getElementById('message').textContent,
    cover: !document.getElementById('cover').hidden,
    disabled: [...document.querySelectorAll('#bar button')].every((button) => button.disabled),
  }));
  assert.deepEqual(shown, {
    message: 'This page must be served over http(s); open retrace-single.html to play from disk.',
    cover: true, disabled: true,
  });
  await page.close();
});

await check('a bad value is shown over the picture, large, cut to 60 characters, controls off', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(`${origin}/index.html?time=${'9'.repeat(10000)}`);
  await page.waitForFunction(() => window.retrace && window.retrace.error !== '', { timeout: 30000 });
  const shown = await page.evaluate(() => {
    const message = document.getElementById('message');
    const box = message.getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    return {
      text: message.textContent, size: parseFloat(getComputedStyle(message).fontSize),
      inside: box.top >= stage.top && box.bottom <= stage.bottom && box.left >= stage.left && box.right <= stage.right,
      wide: document.documentElement.scrollWidth, viewport: innerWidth,
      disabled: [...document.querySelectorAll('#bar button')].every((button) => button.disabled),
    };
  });
  // Cut as every program cuts a quoted value (the options' one rule).
  assert.ok(shown.text.includes(`'${'9'.repeat(60)}'...`) && !shown.text.includes('9'.repeat(61)), shown.text);
  assert.ok(shown.size >= 20 && shown.inside && shown.disabled, JSON.stringify(shown));
  assert.ok(shown.wide <= shown.viewport, `the page is ${shown.wide} px wide`);
  await page.close();
});

await check('the page names itself, has icons with clear corners and a preview, and no load errors', async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('requestfailed', (request) => errors.push(`failed: ${request.url()}`));
  page.on('response', (response) => { if (response.status() >= 400) errors.push(`${response.status()}: ${response.url()}`); });
  await page.goto(`${origin}/index.html?time=${TIME}`);
  await page.waitForFunction(() => window.retrace && window.retrace.frame >= 20, { timeout: 60000 });
  const head = await page.evaluate(async () => {
    const meta = (key) => document.querySelector(`meta[name="${key}"], meta[property="${key}"]`)?.content || '';
    // Alpha at a corner and at the centre of a picture.
    const alphas = async (href) => {
      const bitmap = await createImageBitmap(await (await fetch(href)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      c.getContext('2d').drawImage(bitmap, 0, 0);
      const at = (x, y) => c.getContext('2d').getImageData(x, y, 1, 1).data[3];
      return [bitmap.width, at(0, 0), at(bitmap.width >> 1, bitmap.height >> 1)];
    };
    return {
      title: document.title, description: meta('description'),
      og: [meta('og:title'), meta('og:description')].every((text) => text.length > 10),
      icon: await alphas(document.querySelector('link[rel="icon"]').href),
      touchIcon: await alphas(document.querySelector('link[rel="apple-touch-icon"]').href),
      preview: await alphas(new URL(meta('og:image'), location.href).href),
      noscript: document.querySelector('noscript').textContent,
    };
  });
  assert.match(head.title, /^retrace · /);
  assert.ok(head.description.length > 40 && head.og, JSON.stringify(head));
  assert.deepEqual(head.icon, [32, 0, 255]);
  assert.deepEqual(head.touchIcon, [192, 0, 255]);
  assert.deepEqual(head.preview, [320, 255, 255]);
  assert.match(head.noscript, /needs JavaScript/);
  assert.deepEqual(errors, []);
  await page.close();
});

await browser.close();
close();
finish();
