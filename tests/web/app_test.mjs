// The web page as an app a player keeps, played in Debian's chromium: served
// from a folder of a static server (not its root), with its manifest and
// icons, kept by its service worker for visits with no network at all (the
// server stopped, not only the browser told it is offline), replaced by a
// new build on the next visit with the stored files kept, and fitted to a
// phone's screen held either way.
//
//   node app_test.mjs PAGE_FOLDER [SCREENSHOT_FOLDER]
//
// Serves a copy of PAGE_FOLDER itself (the second build is made in the
// copy). Prints one line per check; exits non-zero on the first failed one.
import { spawn, execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import {
  boardBox, cellPoint, clickCell, groups, kFixedClock, readBoard, waitForBoard,
} from './board.mjs';
import { check, exitStatus, failUncaught, sleep } from './checks.mjs';
import { launchChromium } from './chromium.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const built = process.argv[2];
const shots = process.argv[3];
if (!built) {
  console.error('usage: node app_test.mjs PAGE_FOLDER [SCREENSHOT_FOLDER]');
  process.exit(2);
}
if (shots) mkdirSync(shots, { recursive: true });


// ---- The page's own server, in a folder of the site: started, stopped and
// started again on the same port (the same origin, so the same worker and
// stored files).
const folder = mkdtempSync(join(tmpdir(), 'tumbla-app-test-'));
const page = join(folder, 'page');
cpSync(built, page, { recursive: true });
const kBase = '/games/tumbla/';
let server = null;
let port = 0;

async function startServer() {
  server = spawn('python3', [join(root, 'web', 'serve.py'), '--port', String(port),
                             '--base', kBase, page], { stdio: ['ignore', 'pipe', 'inherit'] });
  const first = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: server.stdout });
    lines.once('line', resolve);
    server.once('exit', () => reject(new Error('the page\'s server did not start')));
  });
  port = Number(new URL(first).port);
  return first;
}

async function stopServer() {
  const stopped = new Promise((resolve) => server.once('exit', resolve));
  server.kill();
  await stopped;
  server = null;
}

// Whether anything answers at the page's address, asked from outside the
// browser.
async function serverAnswers(url) {
  try {
    await fetch(url);
    return true;
  } catch {
    return false;
  }
}

const browser = await launchChromium();

const errors = [];
async function openPage(context, viewport = { width: 900, height: 700 }) {
  const tab = await context.newPage();
  tab.on('pageerror', (error) => errors.push(error.message));
  tab.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await tab.setViewport(viewport);
  await tab.evaluateOnNewDocument((fixed) => {
    Date.now = () => fixed;
  }, kFixedClock);
  return tab;
}

async function shot(tab, name) {
  if (shots) await tab.screenshot({ path: join(shots, `${name}.png`) });
}

// A pair of the fixed deal clicked (or tapped): it scores 10.
async function playPair(tab, how) {
  const board = await readBoard(tab);
  const pair = groups(board.cells).find((group) => group.length === 2);
  if (!pair) return 'no pair';
  if (how === 'tap') {
    const at = await cellPoint(tab, pair[0]);
    await tab.touchscreen.tap(at.x, at.y);
  } else {
    await clickCell(tab, pair[0]);
  }
  await tab.waitForFunction(() => document.title !== 'Tumbla - 0 points', { timeout: 5000 })
    .catch(() => {});
  return tab.title();
}

// The version the page was built as, and those of every file it loaded.
async function versions(tab) {
  return tab.evaluate(() => ({
    page: window.version,
    files: [...new Set(performance.getEntriesByType('resource')
      .map((e) => new URL(e.name).searchParams.get('v'))
      .filter((v) => v !== null))],
  }));
}

async function storedFiles(tab) {
  await tab.evaluate(() => Module.tumblaPage.stored());
  return tab.evaluate(() => {
    const read = (path) => FS.analyzePath(path).exists &&
                           Array.from(FS.readFile(path)).join(',');
    return { scores: read('/home/web_user/TUMBLA.HSC'),
             settings: read('/home/web_user/.config/tumbla/Tumbla.ini') };
  });
}

try {
  const url = await startServer();
  console.log(`serving ${page} at ${url}`);
  check(url.includes(kBase), 'the page is served from a folder of the site', url);
  const context = await browser.createBrowserContext();
  const tab = await openPage(context);
  await tab.goto(url);
  await waitForBoard(tab);
  check(true, 'the first board is drawn with the page in a folder of the site');

  // ---- The manifest: served, valid, naming icons that exist at its sizes.
  const manifest = await tab.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const response = await fetch(link.href);
    const text = await response.text();
    let json = null;
    try {
      json = JSON.parse(text);
    } catch {
      return { status: response.status, text };
    }
    const icons = [];
    for (const icon of json.icons || []) {
      const at = new URL(icon.src, link.href);
      const got = await fetch(at);
      let size = null;
      if (got.ok) {
        const bitmap = await createImageBitmap(await got.blob());
        size = `${bitmap.width}x${bitmap.height}`;
      }
      icons.push({ sizes: icon.sizes, type: got.headers.get('content-type'), size });
    }
    return {
      status: response.status,
      type: response.headers.get('content-type'),
      json,
      icons,
      start: new URL(json.start_url, link.href).href,
      scope: new URL(json.scope, link.href).href,
      theme: document.querySelector('meta[name="theme-color"]').content,
      background: getComputedStyle(document.body).backgroundColor,
    };
  });
  const m = manifest.json || {};
  check(manifest.status === 200 && /manifest\+json/.test(manifest.type) && manifest.json,
        'the manifest is served as a web app manifest and is valid JSON', manifest);
  check(m.name === 'Tumbla' && m.short_name === 'Tumbla' && m.display === 'standalone' &&
        manifest.start === url && url.startsWith(manifest.scope),
        'the manifest names the game, starts at the page, in its folder, standalone', manifest);
  const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
  check(m.theme_color === manifest.theme && rgb(m.background_color) === manifest.background,
        'the manifest\'s colours are the page\'s', manifest);
  const sizes = manifest.icons.map((icon) => icon.sizes).sort();
  check(sizes.join() === '192x192,512x512' &&
        manifest.icons.every((icon) => icon.size === icon.sizes && icon.type === 'image/png'),
        'the manifest\'s icons exist as PNG pictures of the sizes it says', manifest.icons);

  // ---- Kept for a visit with no network: the worker controls the page
  // once it has kept every file.
  await tab.waitForFunction(() => navigator.serviceWorker.controller !== null,
                            { timeout: 15000 });
  const first = await versions(tab);
  check(first.files.length === 1 && first.files[0] === first.page,
        'every file of the first visit is of the page\'s own build', first);
  // The player turns the sound on (the game writes its settings) and has a
  // score file: both must outlive what follows.
  await tab.keyboard.down('Alt');
  await tab.keyboard.press('g');
  await tab.keyboard.up('Alt');
  await sleep(100);
  await tab.keyboard.press('s');
  await tab.waitForFunction(
    () => FS.analyzePath('/home/web_user/.config/tumbla/Tumbla.ini').exists, { timeout: 5000 });
  await tab.evaluate(() => FS.writeFile('/home/web_user/TUMBLA.HSC', new Uint8Array([
    84, 117, 109, 98, 108, 97, 0, 1, 2, 3, 250, 13, 10, 26])));
  const kept = await storedFiles(tab);
  check(kept.scores && kept.settings, 'the score and settings files are stored', kept);

  await stopServer();
  check(!(await serverAnswers(url)), 'with the server stopped nothing answers at the address');
  await tab.setOfflineMode(true);
  await tab.reload();
  await waitForBoard(tab);
  const offlineScore = await playPair(tab, 'click');
  check(offlineScore === 'Tumbla - 10 points',
        'with no network the page loads again and a click on a pair scores', offlineScore);
  check(JSON.stringify(await storedFiles(tab)) === JSON.stringify(kept),
        'with no network the stored files are there');
  await shot(tab, 'app-1-offline');
  await tab.setOfflineMode(false);

  // ---- A second build, one file changed, is picked up on the next load,
  // whole, and the stored files survive it.
  appendFileSync(join(page, 'tumbla.css'), '\nbody { --build: second; }\n');
  execFileSync('python3', [join(root, 'web', 'offline.py'), join(root, 'web'), page]);
  const secondVersion = /var version = '([0-9a-f]+)'/.exec(
    readFileSync(join(page, 'tumbla.html'), 'utf8'))[1];
  check(secondVersion !== first.page, 'the second build has a version of its own',
        { first: first.page, secondVersion });
  await startServer();
  await tab.reload();
  await waitForBoard(tab);
  const second = await versions(tab);
  const style = await tab.evaluate(
    () => getComputedStyle(document.body).getPropertyValue('--build').trim());
  check(second.page === secondVersion && second.files.join() === secondVersion &&
        style === 'second',
        'the next load after a new build runs the new build, every file of it', { second, style });
  await tab.waitForFunction(async (wanted) => {
    const names = await caches.keys();
    return names.length === 1 && names[0] === `tumbla-${wanted}`;
  }, { timeout: 15000, polling: 100 }, secondVersion);
  check(true, 'the new build\'s worker keeps its files and drops the old build\'s');
  const after = await storedFiles(tab);
  check(JSON.stringify(after) === JSON.stringify(kept),
        'the stored score and settings files survive the new build', { after, kept });
  await stopServer();
  await tab.reload();
  await waitForBoard(tab);
  check((await versions(tab)).page === secondVersion,
        'with the server stopped again the new build starts from what was kept');
  await startServer();
  await context.close();

  // ---- Fitted to the screen: the whole board inside the window with no
  // scrolling, and a tap on a pair scoring, through the same scale.
  const screens = [
    { name: 'phone-sideways', width: 844, height: 390, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true, isLandscape: true, how: 'tap' },
    { name: 'phone-upright', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true, how: 'tap' },
    { name: 'desktop-large', width: 1600, height: 1000, deviceScaleFactor: 1, how: 'click' },
  ];
  for (const screen of screens) {
    const fresh = await browser.createBrowserContext();
    const { name, how, ...viewport } = screen;
    const phone = await openPage(fresh, viewport);
    await phone.goto(url);
    await waitForBoard(phone);
    // The full-screen control comes once the board is up.
    const offered = await phone.waitForFunction(
      () => !document.getElementById('full-screen').hidden, { timeout: 5000 }).then(() => true,
                                                                                () => false);
    const fitted = await phone.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const control = document.getElementById('full-screen').getBoundingClientRect();
      const doc = document.documentElement;
      return {
        canvas: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
        control: { left: control.left, top: control.top, right: control.right,
                   bottom: control.bottom },
        view: { width: innerWidth, height: innerHeight },
        scrolls: doc.scrollWidth > innerWidth || doc.scrollHeight > innerHeight,
      };
    });
    const { control } = fitted;
    check(offered && (control.right <= fitted.canvas.left || control.left >= fitted.canvas.right ||
                      control.bottom <= fitted.canvas.top || control.top >= fitted.canvas.bottom),
          `${name}: a full-screen control is offered, off the picture`, { offered, fitted });
    const board = await boardBox(phone);
    const { view, canvas } = fitted;
    check(board.left >= 0 && board.top >= 0 && board.right <= view.width + 0.5 &&
          board.bottom <= view.height + 0.5 && !fitted.scrolls,
          `${name}: the whole board is inside the window, nothing scrolls`, { fitted, board });
    // As large as the window allows: it meets two of the window's sides.
    const fill = Math.max((canvas.right - canvas.left) / view.width,
                          (canvas.bottom - canvas.top) / view.height);
    check(fill > 0.95, `${name}: the picture is as large as the window allows`, { fill, fitted });
    if (name === 'phone-upright') {
      check(canvas.top > view.height / 2,
            `${name}: the picture sits in the lower half, where a thumb reaches`, fitted);
    }
    const score = await playPair(phone, how);
    check(score === 'Tumbla - 10 points', `${name}: a ${how} on a pair scores`, score);
    await shot(phone, `app-2-${name}`);
    await fresh.close();
  }

  // ---- A server that does not say application/wasm: the page compiles the
  // module from its bytes instead of as it downloads, and starts.
  const plain = await browser.createBrowserContext();
  const untyped = await openPage(plain);
  let servedUntyped = 0;
  await untyped.setRequestInterception(true);
  untyped.on('request', async (request) => {
    if (!/tumbla\.wasm/.test(request.url())) {
      request.continue();
      return;
    }
    const response = await fetch(request.url());
    ++servedUntyped;
    request.respond({ status: 200, contentType: 'application/octet-stream',
                      body: Buffer.from(await response.arrayBuffer()) });
  });
  await untyped.goto(url);
  const startedUntyped = await waitForBoard(untyped).then(() => true, () => false);
  check(servedUntyped > 0 && startedUntyped,
        'the page starts when its module is not served as application/wasm',
        { servedUntyped, startedUntyped });
  await plain.close();

  check(errors.length === 0, 'no page error and no console error', errors);
} catch (error) {
  failUncaught(error);
} finally {
  await browser.close();
  if (server) server.kill();
  rmSync(folder, { recursive: true, force: true });
}
process.exit(exitStatus());
