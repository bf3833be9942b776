// Debian's Chromium started headless for the page's tests and benchmarks: no sandbox as root,
// and none of the browser's own network traffic (updates, sync, first-run pages).
import puppeteer from 'puppeteer-core';

export function launchChromium(executablePath = '/usr/bin/chromium') {
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: [
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--no-default-browser-check', '--hide-scrollbars',
    ],
  });
}
