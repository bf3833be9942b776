// Recording in the page: a marked clip decodes to its changes at their exact times and close to
// the native recorder's lossless pictures; without WebCodecs or a recorder the control says why.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { launchChromium } from './headless_chromium.mjs';
import { TIME, checks, openPage, serveSite, testArguments, waitForFrame } from './page_site.mjs';

const args = testArguments();
const { origin, close } = await serveSite(args.site);
const browser = await launchChromium(args.chromium);
const { check, finish } = checks();
const work = mkdtempSync(join(tmpdir(), 'retrace-record-'));

// The end of the first title, its long hold and the second title's fade in: changes, and
// repeats that fold into one picture held for 119 retraces.
const FIRST = 500;
const LAST = 799;
const WIDTH = 640;
const HEIGHT = 480;
const SECONDS_PER_FRAME = 1796 / 125875;

// The frames of the native run's clip, counted from 0, whose picture differs from the one
// before: its CRC list says which.
function changesOfTheRun(options) {
  const list = join(work, 'clip.crc');
  execFileSync(args.native, ['--headless', '--time', TIME, ...options, '--frame-crc', list]);
  // Frame 0, the screen before the program starts, is no frame of a recording.
  const lines = readFileSync(list, 'utf8').trim().split('\n').map((l) => l.split(' '))
    .filter(([frame]) => frame !== '0');
  return { frames: lines.length,
           changes: lines.flatMap(([, crc], i) => (i === 0 || crc !== lines[i - 1][1] ? [i] : [])) };
}

// The video's pictures each start within a millisecond of the change they show, and it lasts
// as long as the clip.
function expectExactTimes(video, run) {
  const times = frameTimes(video);
  assert.equal(times.length, run.changes.length, 'one picture for each change, repeats folded');
  const late = times.map((t, i) => Math.abs(t - run.changes[i] * SECONDS_PER_FRAME))
    .reduce((worst, error) => Math.max(worst, error), 0);
  assert.ok(late <= 0.001, `a picture is ${late} s off its exact time`);
  const length = duration(video);
  assert.ok(Math.abs(length - run.frames * SECONDS_PER_FRAME) <= 0.001, `the video lasts ${length} s`);
}

// Waits for the recording to end; what the page shows of it, and the file written beside.
async function finishedRecording(page) {
  await page.waitForFunction(() => ['done', 'failed'].includes(window.retrace.recording.state),
                             { timeout: 50000 });
  const recording = await page.evaluate(() => ({
    ...window.retrace.recording, file: null, downloads: window.downloads,
    status: document.getElementById('record-state').textContent,
  }));
  assert.equal(recording.state, 'done', recording.error);
  assert.equal(recording.downloads.length, 1);
  assert.match(recording.downloads[0], /^retrace-0001\.(webm|mp4)$/);
  recording.video = join(work, recording.downloads[0]);
  const bytes = await recordedFile(page);
  writeFileSync(recording.video, bytes);
  console.log(`     ${recording.done} frames: ${recording.codec}, ${(bytes.length / 1e3).toFixed(0)} kB ` +
              `in ${recording.seconds.toFixed(1)} s`);
  return recording;
}

async function openWithDownloads(query) {
  const page = await openPage(browser, `${origin}/index.html?time=${TIME}${query}`, WIDTH, HEIGHT, 1);
  await page.evaluate(() => {
    window.downloads = [];
    HTMLAnchorElement.prototype.click = function () { window.downloads.push(this.download); };
  });
  return page;
}

function frameTimes(video) {
  return execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries',
                                  'frame=best_effort_timestamp_time', '-of', 'csv=p=0', video])
    .toString().trim().split('\n').map(Number);
}

function duration(video) {
  return Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of',
                                         'csv=p=0', video]).toString());
}

// Every stored picture, one after another, as RGB at the recording's size.
function decodedPictures(video) {
  return execFileSync('ffmpeg', ['-v', 'error', '-i', video, '-fps_mode', 'passthrough', '-f',
                                 'rawvideo', '-pix_fmt', 'rgb24', '-'], { maxBuffer: 1 << 30 });
}

async function recordedFile(page) {
  const base64 = await page.evaluate(async () => {
    const bytes = new Uint8Array(await window.retrace.recording.file.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

async function press(page, key) {
  await page.keyboard.press(key);
}

await check('R in study mode records A..B, each change at its exact time', async () => {
  const run = changesOfTheRun(['--from', String(FIRST), '--to', String(LAST)]);
  assert.equal(run.frames, LAST - FIRST + 1);
  const page = await openWithDownloads(`&study&stop-at=${FIRST}`);
  await waitForFrame(page, FIRST);
  await page.focus('#screen');
  await press(page, 'KeyM');
  await press(page, 'KeyG');
  for (const digit of String(LAST)) await press(page, `Digit${digit}`);
  await press(page, 'Enter');
  await waitForFrame(page, LAST);
  await press(page, 'KeyB');
  await press(page, 'Home');
  await waitForFrame(page, 1);
  await press(page, 'KeyR');
  await page.waitForFunction(() => window.retrace.recording.state === 'recording', { timeout: 5000 });
  // The page answers while the worker records: study mode steps on.
  await press(page, 'Period');
  await waitForFrame(page, 2);
  const recording = await finishedRecording(page);
  assert.deepEqual([recording.first, recording.last, recording.done, recording.total],
                   [FIRST, LAST, run.frames, run.frames]);
  assert.match(recording.status, /^Recorded 300 frames as retrace-0001\./);
  const video = recording.video;
  expectExactTimes(video, run);

  // VP9 and H.264 are lossy: each picture is compared loosely with the native recorder's
  // lossless one, scaled by the same rule.
  const lossless = join(work, 'native.apng');
  execFileSync(args.native, ['--headless', '--time', TIME, '--from', String(FIRST), '--to',
                             String(LAST), '--record', lossless], { stdio: 'pipe' });
  const ours = decodedPictures(video);
  const theirs = decodedPictures(lossless);
  assert.equal(ours.length, theirs.length);
  const size = WIDTH * HEIGHT * 3;
  const meanDifference = (a, pa, b, pb) => {
    let total = 0;
    for (let i = 0; i < size; ++i) total += Math.abs(a[pa * size + i] - b[pb * size + i]);
    return total / size;
  };
  const pictures = ours.length / size;
  for (let p = 0; p < pictures; ++p) {
    const own = meanDifference(ours, p, theirs, p);
    assert.ok(own < 8, `picture ${p} differs by ${own.toFixed(2)} on average`);
    // Where a neighbour looks plainly different, the picture is nearer its own.
    for (const q of [p - 1, p + 1].filter((n) => n >= 0 && n < pictures)) {
      if (meanDifference(theirs, p, theirs, q) < 8) continue;
      const other = meanDifference(ours, p, theirs, q);
      assert.ok(own < other, `picture ${p} is nearer picture ${q} (${other.toFixed(2)} < ${own.toFixed(2)})`);
    }
  }
  await page.close();
});

await check('the Record button records the run as the page ran it, with the Escape typed into it', async () => {
  const page = await openWithDownloads('');
  await page.waitForFunction(() => window.retrace.shown >= 200, { timeout: 30000 });
  await page.focus('#screen');
  await press(page, 'Escape');
  await page.waitForFunction(() => window.retrace.ended, { timeout: 30000 });
  const ran = await page.evaluate(() => ({ frame: window.retrace.frame, keys: window.retrace.keys }));
  assert.ok(ran.keys.length >= 1 && ran.keys.every((k) => k.usage === 41), JSON.stringify(ran.keys));
  await page.click('#record');
  const recording = await finishedRecording(page);
  const run = changesOfTheRun(ran.keys.flatMap((k) => ['--key', `${k.frame}:${k.released ? '81' : '01'}`]));
  assert.equal(run.frames, ran.frame, 'the native run with those keys ends where the page did');
  assert.deepEqual([recording.first, recording.last, recording.done], [0, 0, run.frames]);
  expectExactTimes(recording.video, run);
  await page.close();
});

await check('pressed again while it records, the button stops the recording and offers nothing', async () => {
  const page = await openWithDownloads('&study');
  await page.waitForFunction(() => window.retrace.paused, { timeout: 30000 });
  await page.click('#record');
  await page.waitForFunction(() => window.retrace.recording.done > 0, { timeout: 20000 });
  assert.equal(await page.$eval('#record', (button) => button.textContent), 'Stop recording');
  await page.click('#record');
  await new Promise((done) => setTimeout(done, 1000));
  const after = await page.evaluate(() => ({
    state: window.retrace.recording.state, downloads: window.downloads,
    button: document.getElementById('record').textContent,
    status: document.getElementById('record-state').textContent,
  }));
  assert.deepEqual(after, { state: 'stopped', downloads: [], button: 'Record', status: 'Recording stopped.' });
  await page.close();
});

await check('without WebCodecs the record control is off and says why', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => { delete window.VideoEncoder; });
  await page.goto(`${origin}/index.html?time=${TIME}`);
  await page.waitForFunction(() => window.retrace && window.retrace.shown >= 1, { timeout: 30000 });
  const control = await page.evaluate(() => {
    const button = document.getElementById('record');
    return { disabled: button.disabled, title: button.title, reason: window.retrace.recording.reason };
  });
  assert.equal(control.disabled, true);
  assert.match(control.title, /WebCodecs/);
  assert.match(control.reason, /no WebCodecs video encoder/);
  await page.close();
});

await check('the single-file page says it has no recorder beside it', async () => {
  const page = await browser.newPage();
  await page.goto(`${origin}/retrace-single.html?time=${TIME}`);
  await page.waitForFunction(() => window.retrace && window.retrace.shown >= 1, { timeout: 30000 });
  const control = await page.evaluate(() => ({
    disabled: document.getElementById('record').disabled,
    title: document.getElementById('record').title,
  }));
  assert.equal(control.disabled, true);
  assert.match(control.title, /single-file page/);
  await page.close();
});

await browser.close();
close();
rmSync(work, { recursive: true, force: true });
finish();
