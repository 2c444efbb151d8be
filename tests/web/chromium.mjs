// Debian's chromium, headless and quiet (no network of its own, no first-run
// work), driven by puppeteer-core from this folder's node_modules: for the
// browser tests, the benchmark and the README's picture.
import puppeteer from 'puppeteer-core';

export function launchChromium(extraArgs = []) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      ...extraArgs,
    ],
  });
}
