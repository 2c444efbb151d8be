// How soon pages show their first picture, and how many bytes they cost:
// loads each page RUNS times, taking turns, each load in a fresh browser
// context (nothing cached, no service worker), and prints per page the time
// from navigation to its first picture, the bytes transferred by then and
// two seconds later (what it fetches after the picture), and each page's
// median against the first page's.
//
//   node bench/web/first_board.mjs RUNS NAME=URL [NAME=URL...]
//
// A page named "minimal" is bench/web/minimal's: its picture is up once it
// has set window.firstFrameAt. Any other is the game's: its picture is up at
// the first frame where the main window shows the board's last cell (drawn
// last) with fruit rather than the window's white. Both are looked at once
// per frame the browser paints.
// The browser test's chromium and puppeteer-core, installed in tests/web.
import { launchChromium } from '../../tests/web/chromium.mjs';

const runs = Number(process.argv[2]);
const pages = process.argv.slice(3).map((arg) => {
  const at = arg.indexOf('=');
  return { name: arg.slice(0, at), url: arg.slice(at + 1), times: [], bytes: 0, settled: 0 };
});
if (!runs || pages.length === 0) {
  console.error('usage: node bench/web/first_board.mjs RUNS NAME=URL [NAME=URL...]');
  process.exit(2);
}

const browser = await launchChromium();

function pictureShown(minimal) {
  if (minimal) {
    if (window.firstFrameAt === undefined) return false;
    window.shownAt = performance.now();
    return true;
  }
  const main = window.Module && Module.tumblaPage && Module.tumblaPage.windows.find((w) => w.main);
  if (!main) return false;
  const canvas = document.getElementById('screen');
  const scale = canvas.width / main.width;
  const data = canvas.getContext('2d').getImageData(
    (main.x + 3 + 19 * 30) * scale, (main.y + 3 + 18 + 20 + 9 * 40) * scale, 30 * scale, 40 * scale).data;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] !== 255 || data[i + 1] !== 255 || data[i + 2] !== 255) {
      window.shownAt = performance.now();
      return true;
    }
  }
  return false;
}

for (let run = 0; run < runs; ++run) {
  for (const each of pages) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 900, height: 700 });
    await page.goto(each.url);
    await page.waitForFunction(pictureShown, { timeout: 30000, polling: 'raf' },
                               each.name === 'minimal');
    each.times.push(await page.evaluate(() => window.shownAt));
    const transferred = () =>
      [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
        .reduce((sum, e) => sum + e.transferSize, 0);
    each.bytes = await page.evaluate(transferred);
    // What the page fetches after its first picture (the game's sounds).
    await new Promise((resolve) => setTimeout(resolve, 2000));
    each.settled = await page.evaluate(transferred);
    await context.close();
  }
}
await browser.close();

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const reference = median(pages[0].times);
for (const each of pages) {
  const sorted = [...each.times].sort((a, b) => a - b);
  const m = median(each.times);
  console.log(`${each.name}: first picture after navigation, ${runs} loads: median ${m.toFixed(0)} ms ` +
              `(min ${sorted[0].toFixed(0)}, max ${sorted[sorted.length - 1].toFixed(0)}), ` +
              `${(m / reference).toFixed(2)} x ${pages[0].name}'s; ` +
              `${each.bytes} bytes transferred by then, ${each.settled} two seconds later ` +
              `(gzip where the browser accepts it)`);
}
