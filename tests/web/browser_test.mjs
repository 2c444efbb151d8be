// Plays the web page in Debian's chromium, driven by puppeteer-core, as a
// player would: by clicks and keys on the canvas, reading back what the page
// shows (canvas pixels, the page's title, the windows the page lists).
//
//   node browser_test.mjs URL [SCREENSHOT_FOLDER]
//
// Prints one line per check and the measurements (time to the first board,
// bytes transferred); exits non-zero on the first failed check.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  cellPoint, clickCell, groups, kFixedClock, kGeometry, readBoard, waitForBoard,
} from './board.mjs';
import { check, exitStatus, failUncaught, sleep } from './checks.mjs';
import { launchChromium } from './chromium.mjs';
import { compareSounds } from './sounds.mjs';

const url = process.argv[2];
const shots = process.argv[3];
if (!url) {
  console.error('usage: node browser_test.mjs URL [SCREENSHOT_FOLDER]');
  process.exit(2);
}
if (shots) mkdirSync(shots, { recursive: true });

const kName = 'Champion';
const kStoredName = 'Champio';  // the name field takes seven characters


const browser = await launchChromium(['--autoplay-policy=user-gesture-required']);

const pageErrors = [];
const consoleErrors = [];

async function openPage(options = {}) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  await page.setViewport({ width: 900, height: 700, deviceScaleFactor: options.ratio || 1 });
  if (options.fixedClock) {
    await page.evaluateOnNewDocument((fixed) => {
      Date.now = () => fixed;
    }, kFixedClock);
  }
  return page;
}

async function windows(page) {
  return page.evaluate(() => (Module.tumblaPage ? Module.tumblaPage.windows : []));
}

async function waitForWindow(page, title, present = true, timeout = 10000) {
  await page.waitForFunction(
    (wanted, shown) =>
      Module.tumblaPage && Module.tumblaPage.windows.some((w) => w.title === wanted) === shown,
    { timeout, polling: 50 }, title, present);
}

async function shot(page, name) {
  if (!shots) return;
  await page.bringToFront();  // a tab behind others is not painted
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

// The pixels of a window as the canvas shows it, to compare two showings.
async function windowPixels(page, title) {
  return page.evaluate((wanted) => {
    const canvas = document.getElementById('screen');
    const main = Module.tumblaPage.windows.find((w) => w.main);
    const scale = canvas.width / main.width;
    const w = Module.tumblaPage.windows.find((each) => each.title === wanted);
    const data = canvas.getContext('2d').getImageData(
      w.x * scale, w.y * scale, w.width * scale, w.height * scale).data;
    let hash = 2166136261;
    for (let i = 0; i < data.length; ++i) hash = Math.imul(hash ^ data[i], 16777619) >>> 0;
    return { hash, width: w.width, height: w.height };
  }, title);
}

async function pressKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
}

// Alt with a menu's letter, then an item's letter.
async function menuCommand(page, menuLetter, itemLetter) {
  await page.keyboard.down('Alt');
  await page.keyboard.press(menuLetter);
  await page.keyboard.up('Alt');
  await sleep(100);
  await page.keyboard.press(itemLetter);
}

async function waitForTitle(page, predicate, timeout = 10000) {
  const started = Date.now();
  for (;;) {
    const title = await page.title();
    if (predicate(title)) return title;
    if (Date.now() - started > timeout) return title;
    await sleep(30);
  }
}

try {
  // ---- The first board, and what the page costs.
  const page = await openPage({ fixedClock: true });
  await page.goto(url);
  await waitForBoard(page);
  const firstBoard = await page.evaluate(() => window.firstBoardAt);
  let board = await readBoard(page);
  const kinds = new Set(board.cells.map((cell) => cell.hash));
  check(board.cells.every((cell) => !cell.empty), 'the first board has no empty cell');
  check(kinds.size === 5, 'the first board shows five kinds of fruit', kinds.size);
  check(await page.title() === 'Tumbla - 0 points', 'the page title is the main window title',
        await page.title());
  const transfer = await page.evaluate(() => {
    const entries = [...performance.getEntriesByType('navigation'),
                     ...performance.getEntriesByType('resource')];
    return entries.map((e) => ({ name: e.name.split('/').pop(), bytes: e.transferSize,
                                 decoded: e.decodedBodySize }));
  });
  const transferred = transfer.reduce((sum, e) => sum + e.bytes, 0);
  console.log(`measured: first board ${firstBoard.toFixed(0)} ms after navigation`);
  console.log(`measured: ${transferred} bytes transferred ` +
              `(${transfer.map((e) => `${e.name} ${e.bytes}/${e.decoded}`).join(', ')})`);
  await shot(page, '1-first-board');

  // ---- A pair scores 10.
  const pair = groups(board.cells).find((group) => group.length === 2);
  check(pair !== undefined, 'the fixed deal has a pair to click');
  await clickCell(page, pair[0]);
  const scored = await waitForTitle(page, (title) => title !== 'Tumbla - 0 points');
  check(scored === 'Tumbla - 10 points', 'a pair scores 10 in the page title', scored);
  board = await readBoard(page);
  check(board.cells.filter((cell) => cell.empty).length === 2, 'the pair has left the board');

  // ---- Esc asks, N answers.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Module.tumblaPage.windows.length === 2 &&
                                   Module.tumblaPage.windows[1].active, { timeout: 5000 });
  const question = (await windows(page))[1];
  check(question.title === 'Tumbla', 'Esc opens the question box over the main window',
        question);
  const main = (await windows(page))[0];
  check(Math.abs((question.x + question.width / 2) - (main.x + main.width / 2)) <= 1 &&
        Math.abs((question.y + question.height / 2) - (main.y + main.height / 2)) <= 1,
        'the box is centred over the main window', { question, main });
  await shot(page, '2-quit-question');
  await page.keyboard.press('n');
  await page.waitForFunction(() => Module.tumblaPage.windows.length === 1, { timeout: 5000 });
  check((await windows(page))[0].active, 'N closes the box and the main window is active again');

  // Keys with Ctrl are the browser's (reload, close the tab); others the game's.
  const keyHandling = await page.evaluate(() => {
    const press = (init) => {
      const e = new KeyboardEvent('keydown', Object.assign({ cancelable: true, bubbles: true }, init));
      document.dispatchEvent(e);
      document.dispatchEvent(new KeyboardEvent('keyup', init));
      return e.defaultPrevented;
    };
    return { ctrlR: press({ key: 'r', code: 'KeyR', ctrlKey: true }),
             f5: press({ key: 'F5', code: 'F5' }),
             space: press({ key: ' ', code: 'Space' }) };
  });
  check(!keyHandling.ctrlR && !keyHandling.f5 && keyHandling.space,
        'Ctrl+R and F5 are left to the browser, other keys go to the game', keyHandling);

  // ---- About opens and closes.
  await menuCommand(page, 'h', 'a');
  await waitForWindow(page, 'About Tumbla');
  check(true, 'About opens from the Help menu');
  await shot(page, '3-about');
  await page.keyboard.press('Enter');
  await waitForWindow(page, 'About Tumbla', false);
  check(true, 'Enter closes About');

  // A second tab, open while the game below is played in the first.
  const watcher = await openPage();
  await watcher.goto(url);
  await watcher.waitForFunction(() => document.title.startsWith('Tumbla - '), { timeout: 30000 });
  await page.bringToFront();

  // ---- A whole game, played by clicks.
  for (let moves = 0; ; ++moves) {
    if ((await windows(page)).some((w) => w.title === 'High Score')) break;
    board = await readBoard(page);
    const left = groups(board.cells);
    if (moves >= 120 || left.length === 0) {
      check(false, 'the game goes on until the name is asked', { moves, groups: left.length });
    }
    const before = await page.title();
    await clickCell(page, left[left.length - 1][0]);
    await page.waitForFunction(
      (title) => document.title !== title ||
                 Module.tumblaPage.windows.some((w) => w.title === 'High Score'),
      { timeout: 5000, polling: 20 }, before);
  }
  const finalTitle = await page.title();
  check(/^Tumbla - \d+ points$/.test(finalTitle), 'a whole game played by clicks ends with a score',
        finalTitle);
  console.log(`measured: the game ended at "${finalTitle}"`);
  await shot(page, '4-name');
  await page.keyboard.type(kName);
  await page.keyboard.press('Enter');
  await waitForWindow(page, 'High Scores');
  const listed = await windowPixels(page, 'High Scores');
  await shot(page, '5-high-scores');
  await page.keyboard.press('Enter');
  await waitForWindow(page, 'High Scores', false);
  await page.waitForFunction(() => Module.tumblaPage.windows.length === 2, { timeout: 5000 });
  check(true, 'after the scores the game asks to play again');
  await shot(page, '6-play-again');
  await page.keyboard.press('n');
  await page.waitForFunction(() => document.body.classList.contains('ended'), { timeout: 5000 });
  check(true, 'No ends the program and the page says so');
  await page.evaluate(() => Module.tumblaPage.stored());

  // The tab that was open all along lists the new score too, without a reload.
  await watcher.bringToFront();
  await menuCommand(watcher, 'g', 'h');
  await waitForWindow(watcher, 'High Scores');
  const watched = await windowPixels(watcher, 'High Scores');
  check(watched.hash === listed.hash,
        'a tab open during the game lists the new score as the game showed it', { watched, listed });
  await watcher.keyboard.press('Enter');
  await watcher.close();

  // ---- After a reload the score is still there.
  await page.bringToFront();
  await page.reload();
  await page.waitForFunction(() => document.title.startsWith('Tumbla - '), { timeout: 30000 });
  const stored = await page.evaluate(() => {
    const bytes = FS.readFile('/home/web_user/TUMBLA.HSC');
    return String.fromCharCode(...bytes);
  });
  check(stored.includes(kStoredName), 'the score file kept the name through the reload',
        stored.slice(0, 60));
  await menuCommand(page, 'g', 'h');
  await waitForWindow(page, 'High Scores');
  const relisted = await windowPixels(page, 'High Scores');
  await shot(page, '7-high-scores-after-reload');
  check(relisted.hash === listed.hash,
        'High Scores after the reload shows exactly what it showed after the game',
        { listed, relisted });
  await page.keyboard.press('Enter');
  await waitForWindow(page, 'High Scores', false);

  // ---- Help: one panel per help file, at its contents.
  await page.keyboard.press('F1');
  await page.waitForSelector('.help-panel:not([hidden])', { timeout: 5000 });
  const help = await page.evaluate(() => ({
    panels: document.querySelectorAll('.help-panel').length,
    topics: document.querySelectorAll('.help-panel section').length,
    first: document.querySelector('.help-panel h2').textContent,
  }));
  check(help.panels === 1 && help.topics > 1 && help.first === 'Tumbla Help',
        'F1 shows the help in a panel, at its contents', help);
  await shot(page, '8-help');
  await page.click('.help-close');
  await page.keyboard.press('F1');
  await page.waitForSelector('.help-panel:not([hidden])', { timeout: 5000 });
  check(await page.evaluate(() => document.querySelectorAll('.help-panel').length) === 1,
        'a second F1 shows the same panel again');
  await page.click('.help-close');

  // ---- Sound: on from the menu, stored, and heard through Web Audio. A
  // second tab open from before keeps its own copy of the files: what it
  // writes afterwards must not take the first tab's settings away.
  const early = await openPage();
  await early.goto(url);
  await early.waitForFunction(() => document.title.startsWith('Tumbla - '), { timeout: 30000 });
  await page.bringToFront();
  await menuCommand(page, 'g', 's');
  await sleep(300);
  board = await readBoard(page);
  await clickCell(page, groups(board.cells).pop()[0]);
  await page.waitForFunction(
    () => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running',
    { timeout: 5000 }).catch(() => {});
  const audio = await page.evaluate(() => ({
    state: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none',
    settings: FS.analyzePath('/home/web_user/.config/tumbla/Tumbla.ini').exists,
  }));
  check(audio.state === 'running', 'the first sound starts the page\'s audio', audio);
  check(audio.settings, 'the sound switch is stored in the settings file', audio);
  // The sounds come as MP3 streams the page decodes back into the game's
  // files: the same bytes around the samples, the samples where they were.
  await page.waitForFunction(() => /loaded|failed/.test(Module.tumblaSounds.state),
                             { timeout: 10000 }).catch(() => {});
  const here = new URL('.', import.meta.url).pathname;
  for (const sound of await compareSounds(page, ['explode.wav', 'applause.wav'].map(
    (name) => join(here, '../../resources', name)))) {
    check(sound.found && sound.sameAround && sound.bits === 8 && sound.snr >= 5 &&
          sound.bestShift === 0,
          `the page rebuilds ${sound.file.split('/').pop()} from its MP3 stream`, sound);
  }
  // Whatever delay a browser's decoder keeps, the sound is found in the
  // stream: the usual ones and others, in a noisy copy of a noise.
  const delays = await page.evaluate(() => {
    let seed = 7;
    const noise = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648) * 2 - 1;
    const original = Float32Array.from({ length: 20000 }, () => noise() * 0.5);
    const probeAt = 3000;
    const probe = Uint8Array.from(original.subarray(probeAt, probeAt + 1024),
                                  (v) => Math.round(v * 128) + 128);
    const found = {};
    for (const delay of [0, 529, 1105, 700, 3000]) {
      const decoded = new Float32Array(original.length + delay);
      original.forEach((v, i) => { decoded[i + delay] = v + noise() * 0.2; });
      found[delay] = Module.tumblaSounds.delayOf(probe, probeAt, decoded);
    }
    return found;
  });
  check(Object.entries(delays).every(([delay, found]) => +delay === found),
        'the sound is found in a decoded stream after any delay its decoder keeps', delays);
  await page.evaluate(() => Module.tumblaPage.stored());
  await early.bringToFront();
  await menuCommand(early, 'g', 'h');  // opens the score file for writing
  await waitForWindow(early, 'High Scores');
  await early.keyboard.press('Enter');
  await waitForWindow(early, 'High Scores', false);
  await early.evaluate(() => Module.tumblaPage.stored());

  // The main window's close box ends the program, as the page then says.
  const closeAt = await early.evaluate(() => {
    const canvas = document.getElementById('screen');
    const main = Module.tumblaPage.windows.find((w) => w.main);
    const box = canvas.getBoundingClientRect();
    const perLogical = box.width / main.width;
    // The box is 16 x 14, two pixels inside the three-pixel frame's corner.
    return { x: box.left + (main.x + main.width - 3 - 2 - 8) * perLogical,
             y: box.top + (main.y + 3 + 2 + 7) * perLogical };
  });
  await early.mouse.click(closeAt.x, closeAt.y);
  await early.waitForFunction(() => document.body.classList.contains('ended'), { timeout: 5000 })
    .catch(() => {});
  check(await early.evaluate(() => document.body.classList.contains('ended')),
        'the main window\'s close box ends the program');

  // ---- A high-density screen: the same picture, each pixel a 2 x 2 block.
  const dense = await openPage({ ratio: 2, fixedClock: true });
  await dense.goto(url);
  await dense.waitForFunction(() => document.title.startsWith('Tumbla - '), { timeout: 30000 });
  const cssWidth = () => document.getElementById('screen').getBoundingClientRect().width;
  const singleCss = await page.evaluate(cssWidth);
  const size = await dense.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, css: box.width };
  });
  check(size.width === 2 * 606 && size.height === 2 * 444 && Math.abs(size.css - singleCss) <= 1,
        'at a device pixel ratio of 2 the canvas has twice the pixels at the same size',
        { size, singleCss });
  const denseBoard = await readBoard(dense);
  const firstKinds = new Set((await readBoard(page)).cells.map((c) => c.hash));
  check(denseBoard.cells.every((cell) => !cell.empty) &&
        new Set(denseBoard.cells.map((c) => c.hash)).size === 5,
        'the doubled board shows five kinds and no empty cell', firstKinds.size);
  await shot(dense, '9-ratio-2');

  // A finger on a phone's screen: a tap removes a group, and the explosion's
  // frames are shown on the way (the cell is sampled at every frame the
  // browser paints).
  const tapped = groups(denseBoard.cells).pop()[0];
  await dense.evaluate((cell, geometry) => {
    const canvas = document.getElementById('screen');
    const main = Module.tumblaPage.windows.find((w) => w.main);
    const scale = canvas.width / main.width;
    const x = (main.x + geometry.frame + cell.column * geometry.cellWidth) * scale;
    const y = (main.y + geometry.frame + geometry.caption + geometry.menu +
               cell.row * geometry.cellHeight) * scale;
    const context = canvas.getContext('2d');
    window.seen = new Set();
    const until = performance.now() + 1500;
    const sample = () => {
      const data = context.getImageData(x, y, geometry.cellWidth * scale,
                                        geometry.cellHeight * scale).data;
      let hash = 2166136261;
      for (let i = 0; i < data.length; i += 4) {
        hash = Math.imul(hash ^ (data[i] << 16 | data[i + 1] << 8 | data[i + 2]), 16777619) >>> 0;
      }
      window.seen.add(hash);
      if (performance.now() < until) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  }, tapped, kGeometry);
  const denseTitle = await dense.title();
  const tapAt = await cellPoint(dense, tapped);
  await dense.touchscreen.tap(tapAt.x, tapAt.y);
  const afterTap = await waitForTitle(dense, (title) => title !== denseTitle);
  check(afterTap !== denseTitle, 'a tap on a group removes it', afterTap);
  await sleep(1600);
  const pictures = await dense.evaluate(() => window.seen.size);
  // Before and after alone would be 2: anything more was painted while the
  // explosion's busy wait ran.
  check(pictures >= 4, 'the explosion\'s frames are shown while it runs', pictures);
  console.log(`measured: the tapped cell showed ${pictures} different pictures`);

  // The browser zoomed or the page moved to another screen: the canvas
  // follows the new ratio.
  const beforeZoom = await readBoard(dense);
  await dense.setViewport({ width: 900, height: 700, deviceScaleFactor: 3 });
  // A real browser fires resize when its zoom changes the ratio; the headless
  // one's emulated ratio changes without any event, so the test sends it.
  await dense.evaluate(() => window.dispatchEvent(new Event('resize')));
  await dense.waitForFunction(() => document.getElementById('screen').width === 3 * 606,
                              { timeout: 5000 }).catch(() => {});
  const zoomed = await dense.evaluate(() => {
    const canvas = document.getElementById('screen');
    return { width: canvas.width, css: Math.round(canvas.getBoundingClientRect().width) };
  });
  check(zoomed.width === 3 * 606 && Math.abs(zoomed.css - singleCss) <= 1,
        'a new device pixel ratio of 3 gives the canvas three pixels a logical one',
        { zoomed, singleCss });
  // Cells named by the order their picture first appears: the same board
  // reads the same at any scale.
  const layout = (read) => {
    const names = new Map();
    return read.cells.map((cell) => {
      if (cell.empty) return '.';
      if (!names.has(cell.hash)) names.set(cell.hash, names.size);
      return names.get(cell.hash);
    }).join(',');
  };
  const zoomedBoard = await readBoard(dense);
  check(zoomedBoard.scale === 3 && layout(zoomedBoard) === layout(beforeZoom),
        'the board is drawn again at the new ratio');

  // A phone held upright: the page is narrower than the picture, which
  // shrinks evenly to fit.
  await dense.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                            hasTouch: true });
  await dense.evaluate(() => window.dispatchEvent(new Event('resize')));
  await sleep(300);
  const phone = await dense.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return { width: box.width, height: box.height, right: box.right };
  });
  check(phone.right <= 390 && Math.abs(phone.width / phone.height - 606 / 444) < 0.01,
        'on a narrow screen the picture shrinks to fit and keeps its shape', phone);
  await shot(dense, '10-phone');

  // ---- A browser that refuses audio: the sounds are silent, the game plays on.
  const mute = await openPage({ fixedClock: true });
  await mute.evaluateOnNewDocument(() => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  });
  await mute.goto(url);
  await mute.waitForFunction(() => document.title.startsWith('Tumbla - '), { timeout: 30000 });
  const soundsOn = await mute.evaluate(() => {
    const ini = '/home/web_user/.config/tumbla/Tumbla.ini';
    return FS.analyzePath(ini).exists && String.fromCharCode(...FS.readFile(ini));
  });
  check(typeof soundsOn === 'string',
        'the settings stored by one tab survive another tab\'s writing', soundsOn);
  const muteBoard = await readBoard(mute);
  const muteTitle = await mute.title();
  await clickCell(mute, groups(muteBoard.cells).pop()[0]);
  const afterMute = await waitForTitle(mute, (title) => title !== muteTitle);
  check(afterMute !== muteTitle && (await windows(mute)).length === 1,
        'without audio a removal still scores, with no message', afterMute);

  // ---- Keys: none for a minimised window; typed ahead into the name field;
  // AltGr reported as Ctrl+Alt types its character.
  const ahead = await openPage({ fixedClock: true });
  await ahead.goto(url);
  await ahead.waitForFunction(() => document.title.startsWith('Tumbla - '), { timeout: 30000 });
  const minimizeAt = await ahead.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const main = Module.tumblaPage.windows.find((w) => w.main);
    const perLogical = box.width / main.width;
    // Left of the close box: the greyed maximise box, then minimise.
    return { x: box.left + (main.x + main.width - 3 - 2 - 8 - 34) * perLogical,
             y: box.top + (main.y + 3 + 2 + 7) * perLogical };
  });
  await ahead.mouse.click(minimizeAt.x, minimizeAt.y);
  await ahead.waitForFunction(() => Module.tumblaPage.windows[0].minimized, { timeout: 5000 });
  for (const key of ['Escape', 'q', 'F1']) await ahead.keyboard.press(key);
  await sleep(500);
  const whileMinimized = await windows(ahead);
  check(whileMinimized.length === 1 && whileMinimized[0].minimized &&
        await ahead.evaluate(() => !document.querySelector('.help-panel:not([hidden])')),
        'a minimised main window takes no keys', whileMinimized);
  const bar = await ahead.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return { x: box.left + 40, y: box.bottom - 8 };
  });
  await ahead.mouse.click(bar.x, bar.y);
  await ahead.waitForFunction(() => !Module.tumblaPage.windows[0].minimized, { timeout: 5000 });
  // x does nothing to the main window: typed with every click, the one with
  // the last group waits for the name field. Click and key reach the page
  // together, before the program takes either.
  for (let moves = 0; ; ++moves) {
    if ((await windows(ahead)).some((w) => w.title === 'High Score')) break;
    const left = groups((await readBoard(ahead)).cells);
    if (moves >= 120 || left.length === 0) {
      check(false, 'the typed-ahead game goes on until the name is asked', { moves });
    }
    const before = await ahead.title();
    const point = await cellPoint(ahead, left[left.length - 1][0]);
    await ahead.evaluate((at) => {
      const canvas = document.getElementById('screen');
      // A made-up pointer has nothing to capture.
      canvas.setPointerCapture = () => {};
      const pointer = { clientX: at.x, clientY: at.y, button: 0, pointerId: 1, bubbles: true,
                        cancelable: true };
      canvas.dispatchEvent(new PointerEvent('pointerdown', Object.assign({ buttons: 1 }, pointer)));
      canvas.dispatchEvent(new PointerEvent('pointerup', pointer));
      const key = { key: 'x', code: 'KeyX', bubbles: true, cancelable: true };
      document.dispatchEvent(new KeyboardEvent('keydown', key));
      document.dispatchEvent(new KeyboardEvent('keyup', key));
      delete canvas.setPointerCapture;
    }, point);
    await ahead.waitForFunction(
      (title) => document.title !== title ||
                 Module.tumblaPage.windows.some((w) => w.title === 'High Score'),
      { timeout: 5000, polling: 20 }, before);
  }
  await ahead.evaluate(() => {
    const init = { key: '@', code: 'KeyQ', ctrlKey: true, altKey: true, bubbles: true,
                   cancelable: true };
    document.dispatchEvent(new KeyboardEvent('keydown', init));
    document.dispatchEvent(new KeyboardEvent('keyup', init));
  });
  await ahead.keyboard.type('Ann');
  await ahead.keyboard.press('Enter');
  await waitForWindow(ahead, 'High Scores');
  await ahead.keyboard.press('Enter');
  await waitForWindow(ahead, 'High Scores', false);
  await ahead.keyboard.press('n');
  await ahead.waitForFunction(() => document.body.classList.contains('ended'), { timeout: 5000 });
  const aheadStored = await ahead.evaluate(() =>
    String.fromCharCode(...FS.readFile('/home/web_user/TUMBLA.HSC')));
  check(aheadStored.includes('x@Ann'),
        'a key typed during the last explosion and AltGr\'s @ are in the stored name',
        aheadStored.slice(0, 90));

  check(pageErrors.length === 0 && consoleErrors.length === 0,
        'no page error and no console error through whole games and their ends',
        { pageErrors, consoleErrors });
} catch (error) {
  failUncaught(error);
} finally {
  await browser.close();
}
process.exit(exitStatus());
