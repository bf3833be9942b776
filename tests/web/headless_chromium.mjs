// Debian's Chromium started headless for the page's tests and benchmarks: no sandbox as root,
// and none of the browser's own network traffic (updates, sync, first-run pages). With no GPU,
// SwiftShader stands in for one, compositing included, so WebGL canvases reach the screen as on
// a real GPU; left to itself (`gpu: false`) headless Chromium composites in software and reads
// each WebGL frame back on the page's main thread.
import puppeteer from 'puppeteer-core';

export function launchChromium(executablePath = '/usr/bin/chromium', { gpu = true } = {}) {
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: [
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--no-default-browser-check', '--hide-scrollbars',
      ...(gpu ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] : []),
    ],
  });
}

// A page whose WebGL 2 is missing, as in a browser without it: the program scales on the CPU.
export async function withoutWebGl2(page) {
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  return page;
}

// A reader of the seconds the page's main thread has been busy so far (Chromium's TaskDuration),
// for benchmarks that give its share of the wall time.
export async function mainThreadBusy(page) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  return async () => (await session.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'TaskDuration').value;
}
