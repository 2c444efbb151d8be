// The web page as a phone held sideways shows it, for the README: 844 x 390
// CSS pixels at 2 device pixels each, with touch, once the first board is up.
//   node scripts/phone_picture.mjs URL FILE.png
// The browser test's chromium and puppeteer-core, installed in tests/web.
import { launchChromium } from '../tests/web/chromium.mjs';

const [url, file] = process.argv.slice(2);
const browser = await launchChromium();
const page = await browser.newPage();
await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true,
                         hasTouch: true, isLandscape: true });
await page.goto(url);
await page.waitForFunction(() => document.title.startsWith('Tumbla - '), { timeout: 30000 });
await new Promise((resolve) => setTimeout(resolve, 500));
await page.screenshot({ path: file });
await browser.close();
