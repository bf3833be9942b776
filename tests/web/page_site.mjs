// What the page's browser tests share: the built site served as a plain host would, the native
// program's shots, a named check that records failures, and a page whose canvas has a chosen size.
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { parseArgs } from 'node:util';

export const TIME = '21:04:33.10';

// --site, --native and --chromium, and the site checked to be built.
export function testArguments() {
  const { values } = parseArgs({
    options: { site: { type: 'string' }, native: { type: 'string' },
               chromium: { type: 'string', default: '/usr/bin/chromium' } },
  });
  const site = resolve(values.site);
  if (!existsSync(join(site, 'index.html'))) {
    console.error(`no page in ${site}: build it first with cmake --build --preset web`);
    process.exit(1);
  }
  return { ...values, site };
}

// A static server of the site alone; resolves to its origin and a function that stops it.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
export async function serveSite(site) {
  const server = createServer((request, response) => {
    const path = resolve(site, '.' + decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!path.startsWith(site + sep) || !existsSync(path) || !statSync(path).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream',
                              'Content-Length': statSync(path).size });
    createReadStream(path).pipe(response);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// Runs named checks one after another; a failure is printed and counted, the rest still run.
export function checks() {
  const failures = [];
  return {
    async check(name, body) {
      const started = Date.now();
      try {
        await body();
        console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (error) {
        failures.push(name);
        console.log(`FAIL ${name}\n${error.stack || error}`);
      }
    },
    finish() {
      if (failures.length === 0) return;
      console.log(`${failures.length} failed: ${failures.join('; ')}`);
      process.exit(1);
    },
  };
}

// Opens `url` with a canvas of `width` × `height` device pixels: the viewport is as wide, and
// tall enough for that 4:3 box above the bar, whatever fraction of a pixel the bar takes.
export async function openPage(browser, url, width = 1600, height = 1200, scale = 2) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.setViewport({ width: width / scale, height: height / scale, deviceScaleFactor: scale });
  await page.bringToFront();
  await page.goto(url);
  const bar = await page.evaluate(() => document.body.getBoundingClientRect().height -
                                  document.getElementById('stage').getBoundingClientRect().height);
  await page.setViewport({ width: width / scale, height: height / scale + Math.ceil(bar),
                           deviceScaleFactor: scale });
  return page;
}

export async function waitForFrame(page, frame) {
  await page.waitForFunction((f) => window.retrace && window.retrace.shown === f,
                             { timeout: 60000 }, frame);
}

// The native program's shot of `frame` in `directory`, as RGB.
export function nativeShot(frame, directory) {
  const png = join(directory, `frame-${String(frame).padStart(5, '0')}.png`);
  const size = execFileSync('identify', ['-format', '%w %h', png]).toString().split(' ').map(Number);
  return { width: size[0], height: size[1], rgb: execFileSync('convert', [png, 'rgb:-']) };
}

// The first pixel at which RGBA and RGB pictures differ, -1 for none.
export function firstDifference(rgba, rgb) {
  for (let p = 0, q = 0; q < rgb.length; p += 4, q += 3) {
    if (rgba[p] !== rgb[q] || rgba[p + 1] !== rgb[q + 1] || rgba[p + 2] !== rgb[q + 2]) return q / 3;
  }
  return -1;
}
