// Study mode's E in the page: the clip marked with M and B downloads as an animated PNG whose
// frames and delays decode to those of the native program's --from --to --record.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, openPage, serveSite, testArguments } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// Undoes PNG's five row filters over `bpp`-byte pixels.
function unfilter(data, width, height, bpp) {
  const stride = width * bpp;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const type = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= bpp ? out[y * stride + x - bpp] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const corner = x >= bpp && y > 0 ? out[(y - 1) * stride + x - bpp] : 0;
      const p = left + up - corner;
      const nearest = Math.abs(p - left) <= Math.abs(p - up) && Math.abs(p - left) <= Math.abs(p - corner)
        ? left : Math.abs(p - up) <= Math.abs(p - corner) ? up : corner;
      const predictor = [0, left, up, (left + up) >> 1, nearest][type];
      assert.ok(predictor !== undefined, `filter ${type}`);
      out[y * stride + x] = (row[x] + predictor) & 0xFF;
    }
  }
  return out;
}

// An RGB animated PNG as the pictures its frames show and their delays in ms; every chunk's CRC
// and the frame count in its head checked.
function decodeApng(file) {
  assert.deepEqual([...file.subarray(0, 8)], [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]);
  let width = 0, height = 0, count = -1, canvas = null, control = null, data = [];
  const frames = [];
  const flush = () => {
    if (!control) return;
    const pixels = unfilter(inflateSync(Buffer.concat(data)), control.width, control.height, 3);
    for (let y = 0; y < control.height; ++y) {
      pixels.copy(canvas, ((control.y + y) * width + control.x) * 3, y * control.width * 3,
                  (y + 1) * control.width * 3);
    }
    frames.push({ delay: control.delay, picture: Buffer.from(canvas) });
    control = null;
    data = [];
  };
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    assert.equal(file.readUInt32BE(at + 8 + length), crc32(file.subarray(at + 4, at + 8 + length)),
                 `${type} CRC`);
    at += 12 + length;
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.deepEqual([...body.subarray(8)], [8, 2, 0, 0, 0], 'RGB, 8 bits, no interlace');
      canvas = Buffer.alloc(width * height * 3);
    } else if (type === 'acTL') {
      count = body.readUInt32BE(0);
      assert.equal(body.readUInt32BE(4), 0, 'loops');
    } else if (type === 'fcTL') {
      flush();
      assert.equal(body[24], 0, 'dispose none');
      assert.equal(body[25], 0, 'blend source');
      control = { width: body.readUInt32BE(4), height: body.readUInt32BE(8), x: body.readUInt32BE(12),
                  y: body.readUInt32BE(16), delay: body.readUInt16BE(20) * 1000 / body.readUInt16BE(22) };
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'fdAT') {
      data.push(body.subarray(4));
    }
  }
  flush();
  assert.equal(frames.length, count, 'acTL counts the frames');
  return { width, height, frames };
}

await check('E downloads the marked clip; it decodes to the native clip, every frame on time', async () => {
  // Escape scheduled inside the clip ends the fire there: the clip is of this run, not any run.
  const keys = ['3420:01', '3421:81'];
  const page = await openPage(browser,
                              `${origin}/index.html?time=${TIME}&study&${keys.map((k) => `key=${k}`).join('&')}`,
                              640, 480, 1);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.evaluate(() => {
    window.clips = [];
    HTMLAnchorElement.prototype.click = function () {
      const name = this.download;
      fetch(this.href).then((response) => response.arrayBuffer()).then((buffer) => {
        window.clips.push({ name, bytes: Array.from(new Uint8Array(buffer)) });
      });
    };
  });
  await page.waitForFunction(() => window.retrace && window.retrace.shown >= 1, { timeout: 30000 });
  await page.focus('#screen');
  const goTo = async (frame) => {
    await page.keyboard.press('KeyG');
    for (const digit of String(frame)) await page.keyboard.press(`Digit${digit}`);
    await page.keyboard.press('Enter');
    await page.waitForFunction((f) => window.retrace.shown === f, { timeout: 30000 }, frame);
  };
  await goTo(3430);
  await page.keyboard.press('KeyB');
  await goTo(3410);
  await page.keyboard.press('KeyM');
  await page.keyboard.press('KeyE');
  await page.waitForFunction(() => window.clips.length > 0, { timeout: 40000 });
  const clip = await page.evaluate(() => window.clips[0]);
  assert.equal(clip.name, 'retrace-f03410-f03430.apng');
  // The page still answers: a step after the clip shows the next frame.
  await page.keyboard.press('Period');
  await page.waitForFunction(() => window.retrace.shown === 3411, { timeout: 30000 });
  assert.deepEqual(errors, []);
  await page.close();

  const scratch = mkdtempSync(join(tmpdir(), 'retrace-clip-'));
  try {
    const line = join(scratch, 'line.apng');
    execFileSync(args.native, ['--headless', '--time', TIME, ...keys.flatMap((k) => ['--key', k]),
                               '--from', '3410', '--to', '3430', '--record', line], { stdio: 'ignore' });
    const expected = decodeApng(readFileSync(line));
    const got = decodeApng(Buffer.from(clip.bytes));
    assert.equal(got.width, 640);
    assert.equal(got.height, 480);
    assert.deepEqual(got.frames.map((f) => f.delay), expected.frames.map((f) => f.delay));
    got.frames.forEach((frame, i) => assert.ok(frame.picture.equals(expected.frames[i].picture),
                                               `picture ${i} differs`));
    // 21 frames long; each picture starts within 1 ms of a frame's exact k × 1796/125875 s.
    const FRAME_MS = 1796000 / 125875;
    let start = 0;
    for (const frame of got.frames) {
      const k = Math.round(start / FRAME_MS);
      assert.ok(Math.abs(start - k * FRAME_MS) < 1, `a picture starts at ${start} ms`);
      start += frame.delay;
    }
    assert.ok(Math.abs(start - 21 * FRAME_MS) < 1, `the clip lasts ${start} ms`);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

await browser.close();
close();
finish();
