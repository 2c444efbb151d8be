// How soon the web page shows its first board, and how many bytes it costs:
// loads the page RUNS times, each in a fresh browser context (nothing
// cached), and prints the time from navigation to the first frame with the
// whole board on the canvas, and the bytes transferred.
//
//   node bench/web/first_board.mjs URL [RUNS]
import { createRequire } from 'node:module';

// puppeteer-core is the browser test's, installed in tests/web.
const require = createRequire(new URL('../../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
const runs = Number(process.argv[3] || 9);
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// True at the first frame where the main window is up and the board's last
// cell (drawn last) shows fruit rather than the window's white.
function boardShown() {
  const main = window.Module && Module.tumblaPage && Module.tumblaPage.windows.find((w) => w.main);
  if (!main) return false;
  const canvas = document.getElementById('screen');
  const scale = canvas.width / main.width;
  const data = canvas.getContext('2d').getImageData(
    (main.x + 3 + 19 * 30) * scale, (main.y + 3 + 18 + 20 + 9 * 40) * scale, 30 * scale, 40 * scale).data;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] !== 255 || data[i + 1] !== 255 || data[i + 2] !== 255) {
      window.firstBoardAt = performance.now();
      return true;
    }
  }
  return false;
}

const times = [];
let bytes = 0;
for (let run = 0; run < runs; ++run) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 900, height: 700 });
  await page.goto(url);
  await page.waitForFunction(boardShown, { timeout: 30000, polling: 'raf' });
  times.push(await page.evaluate(() => window.firstBoardAt));
  bytes = await page.evaluate(() =>
    [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .reduce((sum, e) => sum + e.transferSize, 0));
  await context.close();
}
await browser.close();

times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`first board after navigation, ${runs} loads: median ${median.toFixed(0)} ms, ` +
            `min ${times[0].toFixed(0)} ms, max ${times[times.length - 1].toFixed(0)} ms`);
console.log(`transferred per load: ${bytes} bytes (gzip where the browser accepts it)`);
