// The web page as a phone held sideways shows it, for the README: 844 x 390
// CSS pixels at 2 device pixels each, with touch, once the first board is up.
//   node scripts/phone_picture.mjs URL FILE.png
import { createRequire } from 'node:module';

// puppeteer-core is the browser test's, installed in tests/web.
const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [url, file] = process.argv.slice(2);
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
const page = await browser.newPage();
await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true,
                         hasTouch: true, isLandscape: true });
await page.goto(url);
await page.waitForFunction(() => document.title.startsWith('Tumbla - '), { timeout: 30000 });
await new Promise((resolve) => setTimeout(resolve, 500));
await page.screenshot({ path: file });
await browser.close();
