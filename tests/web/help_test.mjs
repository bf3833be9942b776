// Help on the page: F1 and ? toggle the list of every key, the line names the keys that matter
// now, the focus shows, the fullscreen hint sits inside fullscreen, and the end offers a replay.
import assert from 'node:assert/strict';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, serveSite, testArguments } from './page_site.mjs';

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

await browser.close();
close();
finish();
