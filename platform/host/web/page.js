// The page side of the web host, loaded before the program (emcc --pre-js).
// It owns the canvas, queues the page's input for the program to take, shows
// help panels, and keeps the program's home folder (score and settings
// files) in the browser's IndexedDB, written back after every change.
//
// The page provides <canvas id="screen"> and <div id="panels">.

Module.tumblaPage = (function () {
  'use strict';
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const panels = document.getElementById('panels');
  const home = '/home/web_user';

  // Input, in the order the program takes it: see PageInputKind.
  const Kind = { PointerDown: 1, PointerUp: 2, PointerMove: 3, Wheel: 4, KeyDown: 5, KeyUp: 6,
                 Text: 7, ScaleChanged: 8 };
  const queue = [];
  let wake = null;

  function push(item) {
    // Moves between two other inputs only matter as the last one.
    const last = queue[queue.length - 1];
    if (item.kind === Kind.PointerMove && last && last.kind === Kind.PointerMove) {
      queue[queue.length - 1] = item;
    } else {
      queue.push(item);
    }
    if (wake) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  // A key typed with AltGr (Ctrl+Alt from a browser on Windows, Option on a
  // Mac): Alt is held and the key typed something else than its own letter
  // or digit. Its character is text, not a shortcut.
  function thirdLevel(e) {
    if (!e.altKey || !e.key || e.key.length !== 1) return false;
    if (e.getModifierState && e.getModifierState('AltGraph')) return true;
    const own = /^(?:Key|Digit)(\w)$/.exec(e.code || '');
    return !own || e.key.toUpperCase() !== own[1];
  }

  function modifiers(e) {
    if (thirdLevel(e)) return (e.shiftKey ? 1 : 0) | 8;
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  }

  // A point of the page in the canvas's own pixels.
  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor((e.clientX - r.left) * canvas.width / r.width),
      y: Math.floor((e.clientY - r.top) * canvas.height / r.height),
    };
  }

  function pointerButton(e) {
    return e.button === 0 ? 1 : e.button === 2 ? 3 : 0;
  }

  canvas.addEventListener('pointerdown', (e) => {
    const button = pointerButton(e);
    if (!button) return;
    canvas.setPointerCapture(e.pointerId);
    canvas.focus({ preventScroll: true });
    push(Object.assign({ kind: Kind.PointerDown, button, modifiers: modifiers(e) }, canvasPoint(e)));
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', (e) => {
    const button = pointerButton(e);
    if (!button) return;
    push(Object.assign({ kind: Kind.PointerUp, button, modifiers: modifiers(e) }, canvasPoint(e)));
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', (e) => {
    push(Object.assign({ kind: Kind.PointerMove }, canvasPoint(e)));
  });
  canvas.addEventListener('wheel', (e) => {
    if (e.deltaY === 0) return;
    push(Object.assign({ kind: Kind.Wheel, wheel: e.deltaY < 0 ? 1 : -1 }, canvasPoint(e)));
    e.preventDefault();
  }, { passive: false });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Virtual-key codes by the key's place on the keyboard.
  const namedKeys = {
    Backspace: 0x08, Tab: 0x09, Enter: 0x0D, NumpadEnter: 0x0D, ShiftLeft: 0x10,
    ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11, AltLeft: 0x12, AltRight: 0x12,
    Pause: 0x13, CapsLock: 0x14, Escape: 0x1B, Space: 0x20, PageUp: 0x21, PageDown: 0x22,
    End: 0x23, Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
    Insert: 0x2D, Delete: 0x2E, NumpadMultiply: 0x6A, NumpadAdd: 0x6B, NumpadSubtract: 0x6D,
    NumpadDecimal: 0x6E, NumpadDivide: 0x6F, Semicolon: 0xBA, Equal: 0xBB, Comma: 0xBC,
    Minus: 0xBD, Period: 0xBE, Slash: 0xBF, Backquote: 0xC0, BracketLeft: 0xDB,
    Backslash: 0xDC, BracketRight: 0xDD, Quote: 0xDE,
  };
  // Left to the browser: reload, full screen and its tools.
  const browserKeys = new Set(['F5', 'F11', 'F12']);

  function virtualKey(e) {
    const code = e.code || '';
    let m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^Digit([0-9])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^Numpad([0-9])$/.exec(code);
    if (m) return 0x60 + Number(m[1]);
    m = /^F([0-9]+)$/.exec(code);
    if (m && Number(m[1]) <= 12 && !browserKeys.has(code)) return 0x6F + Number(m[1]);
    if (namedKeys[code]) return namedKeys[code];
    // Keyboards that report no place: by the character.
    if (e.key && e.key.length === 1) {
      const c = e.key.toUpperCase().charCodeAt(0);
      if ((c >= 0x41 && c <= 0x5A) || (c >= 0x30 && c <= 0x39)) return c;
    }
    return 0;
  }

  // Keys belong to the game unless they are typed into the page itself or
  // held with Ctrl or the system key, which the game has no use for and the
  // browser's own shortcuts need (reload, close the tab).
  function forTheGame(e) {
    if ((e.ctrlKey && !thirdLevel(e)) || e.metaKey) return false;
    return !(e.target && e.target.closest && e.target.closest('.help-panel, input, textarea'));
  }

  document.addEventListener('keydown', (e) => {
    if (!forTheGame(e)) return;
    const key = virtualKey(e);
    if (key) push({ kind: Kind.KeyDown, key, modifiers: modifiers(e), repeat: e.repeat });
    // What typing the key gives, in the game's Latin-1, even from a key
    // that has no virtual-key code of its own.
    const typed = e.key && e.key.length === 1 && (!e.altKey || thirdLevel(e)) &&
                  e.key.charCodeAt(0) <= 0xFF;
    if (typed) push({ kind: Kind.Text, text: e.key });
    if (key || typed) e.preventDefault();
  });
  document.addEventListener('keyup', (e) => {
    if (!forTheGame(e)) return;
    const key = virtualKey(e);
    if (!key) return;
    push({ kind: Kind.KeyUp, key, modifiers: modifiers(e) });
    e.preventDefault();
  });

  // The scale follows the device pixel ratio (browser zoom, another screen):
  // a media query on the current ratio says when it changes, and so does a
  // resize of the window for browsers that only report that.
  let ratio = window.devicePixelRatio || 1;
  function ratioChanged() {
    const now = window.devicePixelRatio || 1;
    if (now === ratio) return;
    ratio = now;
    push({ kind: Kind.ScaleChanged });
  }
  function watchRatio() {
    matchMedia('(resolution: ' + ratio + 'dppx)').addEventListener('change', () => {
      ratioChanged();
      watchRatio();
    }, { once: true });
  }
  watchRatio();
  window.addEventListener('resize', ratioChanged);

  // The home folder in IndexedDB: read in before the program starts; after
  // that every file closed after writing, renamed or deleted there is written
  // to IndexedDB on its own, at once. (A sync of the whole folder would also
  // delete what another tab of the game stored since this one started.)
  //
  // Other tabs of the game on this page hear of each change and make it in
  // their own copy of the folder at once, so that one which rewrites the
  // score table later starts from the table as this one left it, as two
  // games in one folder do on the desktop.
  let pending = Promise.resolve();
  const otherTabs = typeof BroadcastChannel === 'function'
    ? new BroadcastChannel('tumbla-files:' + location.pathname) : null;
  let takingChange = false;  // a change from another tab, not to pass on
  function inHome(path) {
    return typeof path === 'string' && path.startsWith(home + '/');
  }
  function withStore(work) {
    pending = pending.then(() => new Promise((resolve) => {
      IDBFS.getDB(home, (error, db) => {
        if (error) {
          console.warn('Tumbla: could not open the stored files', error);
          resolve();
          return;
        }
        const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        transaction.oncomplete = () => resolve();
        transaction.onabort = () => {
          console.warn('Tumbla: could not store a file', transaction.error);
          resolve();
        };
        work(transaction.objectStore(IDBFS.DB_STORE_NAME));
      });
    }));
    return pending;
  }
  // The file as it is when its turn comes, with the folders above it.
  function storePath(path) {
    withStore((store) => {
      const paths = [path];
      for (let p = path; (p = p.slice(0, p.lastIndexOf('/'))).length > home.length;) {
        paths.unshift(p);
      }
      for (const each of paths) {
        IDBFS.loadLocalEntry(each, (error, entry) => {
          if (error) return;
          IDBFS.storeRemoteEntry(store, each, entry, () => {});
          if (otherTabs && each === path && entry.contents) {
            otherTabs.postMessage({ path, mode: entry.mode, contents: entry.contents });
          }
        });
      }
    });
  }
  function removePath(path) {
    withStore((store) => {
      IDBFS.removeRemoteEntry(store, path, () => {});
      if (otherTabs) otherTabs.postMessage({ path, removed: true });
    });
  }
  // Another tab's change, made as the program makes its own: a new file put
  // in the old one's place, so that a file open here keeps what it had.
  function takeChange(change) {
    if (!inHome(change.path)) return;
    takingChange = true;
    try {
      if (change.removed) {
        if (FS.analyzePath(change.path).exists) FS.unlink(change.path);
      } else {
        const incoming = change.path + '.from-another-tab';
        FS.mkdirTree(change.path.slice(0, change.path.lastIndexOf('/')));
        FS.writeFile(incoming, change.contents);
        FS.chmod(incoming, change.mode);
        FS.rename(incoming, change.path);
      }
    } catch (error) {
      console.warn('Tumbla: could not take another tab\'s change to', change.path, error);
    } finally {
      takingChange = false;
    }
  }
  // The stored entries are read as soon as IDBFS exists (preInit, at the
  // end of tumbla.js), while the program and its data are still
  // downloading; they become files (which needs the program's memory) in
  // preRun, which holds the program until then.
  let homeRead = null;
  function readStoredEntries() {
    return new Promise((resolve) => {
      IDBFS.getRemoteSet({ mountpoint: home }, (error, remote) => {
        if (error) {
          resolve({ error, entries: [] });
          return;
        }
        const paths = Object.keys(remote.entries).sort();  // folders first
        const entries = [];
        if (paths.length === 0) {
          resolve({ entries });
          return;
        }
        const transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
        const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        let left = paths.length;
        for (const path of paths) {
          IDBFS.loadRemoteEntry(store, path, (loadError, entry) => {
            if (!loadError) entries.push([path, entry]);
            if (--left === 0) resolve({ entries });
          });
        }
      });
    });
  }
  Module.preInit = [].concat(Module.preInit || []);
  Module.preInit.push(() => {
    homeRead = readStoredEntries();
  });
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdirTree(home);
    FS.mount(IDBFS, {}, home);
    FS.chdir(home);
    addRunDependency('tumbla-home');
    homeRead.then(({ error, entries }) => {
      if (error) console.warn('Tumbla: could not read the stored files', error);
      entries.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
      for (const [path, entry] of entries) {
        IDBFS.storeLocalEntry(path, entry, (storeError) => {
          if (storeError) console.warn('Tumbla: could not restore', path, storeError);
        });
      }
      const close = FS.close;
      FS.close = function (stream) {
        const result = close.apply(this, arguments);
        if (!takingChange && inHome(stream.path) && (stream.flags & 3) !== 0) {
          storePath(stream.path);
        }
        return result;
      };
      const rename = FS.rename;
      FS.rename = function (from, to) {
        const result = rename.apply(this, arguments);
        from = PATH_FS.resolve(from);
        to = PATH_FS.resolve(to);
        if (!takingChange && inHome(from)) removePath(from);
        if (!takingChange && inHome(to)) storePath(to);
        return result;
      };
      const unlink = FS.unlink;
      FS.unlink = function (path) {
        const result = unlink.apply(this, arguments);
        path = PATH_FS.resolve(path);
        if (!takingChange && inHome(path)) removePath(path);
        return result;
      };
      if (otherTabs) otherTabs.onmessage = (message) => takeChange(message.data);
      removeRunDependency('tumbla-home');
    });
  });

  // The program ends by exit() as well as by closing its window: either
  // way the page says so and offers to start again.
  let ended = false;
  function programEnded() {
    ended = true;
    document.body.classList.add('ended');
  }
  // (The start-up code also calls this when main() first hands the browser
  // its turn; the program is only waiting then, its state kept by asyncify.)
  Module.quit = (status, toThrow) => {
    if (!Asyncify.currData) programEnded();
    throw toThrow;
  };
  // An exit() from code that resumed after a wait unwinds to the browser's
  // event loop, where nothing catches it: an ended program, not an error.
  function endOfProgram(event, what) {
    if (ended && what && what.name === 'ExitStatus') event.preventDefault();
  }
  window.addEventListener('error', (e) => endOfProgram(e, e.error));
  window.addEventListener('unhandledrejection', (e) => endOfProgram(e, e.reason));

  // The picture as large as the window allows, whole: the canvas keeps its
  // own pixels (the program's whole-number scale) and is shown at whatever
  // size fits, sharp-edged between whole-number scales (see tumbla.css).
  // The full-screen control (below) keeps the top right corner: where the
  // picture leaves no room beside or above it there, a strip at the top is
  // kept free for it, from the start, so that nothing moves when it comes.
  // Its size is fixed by tumbla.css, so that fitting lays out no text.
  const kControl = { width: 96, height: 24 };
  const desk = document.getElementById('desk');
  const atTheBottom = matchMedia('(orientation: portrait) and (max-width: 600px)');
  function fit() {
    if (!canvas.width || !canvas.height) return;
    const ratio = window.devicePixelRatio || 1;
    const view = { width: window.innerWidth, height: window.innerHeight };
    const margin = Math.min(view.width, view.height) >= 480 ? 8 : 0;
    const size = (top) => {
      const factor = Math.min((view.width - 2 * margin) / canvas.width,
                              (view.height - 2 * margin - top) / canvas.height);
      // Whole screen pixels, so that the edges fall on the screen's own.
      return { width: Math.floor(canvas.width * factor * ratio) / ratio,
               height: Math.floor(canvas.height * factor * ratio) / ratio };
    };
    let top = 0;
    let shown = size(0);
    if (fullScreenOffered()) {
      const needed = { width: kControl.width + 8, height: kControl.height + 8 };
      const beside = (view.width - shown.width) / 2 >= needed.width;
      const above = (view.height - shown.height) / (atTheBottom.matches ? 1 : 2) >= needed.height;
      if (!beside && !above) {
        top = needed.height;
        shown = size(top);
      }
    }
    desk.style.paddingTop = top ? top + 'px' : '';
    canvas.style.width = shown.width + 'px';
    canvas.style.height = shown.height + 'px';
  }
  window.addEventListener('resize', fit);

  // A full-screen control where the browser offers it and the page is not
  // already started from the home screen with the whole screen its own:
  // offered once the first board is up, so that no text is laid out before
  // it (a browser's first text costs it its fonts).
  const fullScreen = document.getElementById('full-screen');
  const standalone = matchMedia('(display-mode: standalone), (display-mode: fullscreen)');
  function fullScreenOffered() {
    return !!fullScreen && !!document.fullscreenEnabled && !standalone.matches &&
           !document.fullscreenElement;
  }
  function offerFullScreen() {
    if (!fullScreen) return;
    fullScreen.hidden = !fullScreenOffered();
    fit();
  }
  if (fullScreen) {
    fullScreen.addEventListener('click', () => {
      document.documentElement.requestFullscreen().catch((error) => {
        console.warn('Tumbla: the browser refused full screen', error);
      });
      canvas.focus({ preventScroll: true });
    });
    document.addEventListener('fullscreenchange', offerFullScreen);
  }


  // The sounds, left out of the program so that the first board comes
  // sooner: fetched once it is drawn and the program waits for the player
  // (later_sounds.js).
  function loadLaterResources() {
    const file = 'tumbla.sounds';
    Module.tumblaSounds.load(Module.locateFile ? Module.locateFile(file, '') : file);
  }

  let started = false;  // the program has waited for input once
  const helpPanels = new Map();
  let image = null;  // the canvas's pixels in the program's memory
  let imageAt = 0;

  function showHelp(key, html) {
    let panel = helpPanels.get(key);
    if (!panel) {
      panel = document.createElement('aside');
      panel.className = 'help-panel';
      panel.tabIndex = -1;
      panel.setAttribute('aria-label', 'Help');
      const bar = document.createElement('div');
      bar.className = 'help-bar';
      const title = document.createElement('span');
      title.textContent = 'Help';
      const close = document.createElement('button');
      close.type = 'button';
      close.className = 'help-close';
      close.textContent = 'Close';
      const hide = () => {
        panel.hidden = true;
        canvas.focus({ preventScroll: true });
      };
      close.addEventListener('click', hide);
      // Esc closes the panel and gives the keys back to the game.
      panel.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') {
          hide();
          e.preventDefault();
        }
      });
      bar.append(title, close);
      const body = document.createElement('div');
      body.className = 'help-body';
      body.innerHTML = html;
      // Links lead to topics inside this panel, not to the page's address.
      body.addEventListener('click', (e) => {
        const link = e.target.closest('a[href^="#"]');
        if (!link) return;
        e.preventDefault();
        const topic = body.querySelector('[id="' + link.getAttribute('href').slice(1) + '"]');
        if (topic) body.scrollTop = topic.offsetTop - body.offsetTop;
      });
      panel.append(bar, body);
      panels.append(panel);
      helpPanels.set(key, panel);
    }
    panel.hidden = false;
    panel.querySelector('.help-body').scrollTop = 0;
    panel.focus({ preventScroll: true });
  }

  return {
    sizeCanvas(width, height) {
      canvas.width = width;
      canvas.height = height;
      fit();
      document.body.classList.add('running');
    },
    putPixels(pixels, width, height, x, y, w, h) {
      // A view of the program's memory, made again only when the picture or
      // the memory moved (it grows), not at every frame.
      if (!image || image.data.buffer !== HEAPU8.buffer || imageAt !== pixels ||
          image.width !== width || image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                              width, height);
        imageAt = pixels;
      }
      context.putImageData(image, 0, 0, x, y, w, h);
    },
    takeInput(fields, text, textSize) {
      const item = queue.shift();
      if (!item) return 0;
      const at = fields >> 2;
      HEAP32[at] = item.x || 0;
      HEAP32[at + 1] = item.y || 0;
      HEAP32[at + 2] = item.button || 0;
      HEAP32[at + 3] = item.key || 0;
      HEAP32[at + 4] = item.modifiers || 0;
      HEAP32[at + 5] = item.repeat ? 1 : 0;
      HEAP32[at + 6] = item.wheel || 0;
      const typed = item.text || '';
      let n = 0;
      for (; n < typed.length && n + 1 < textSize; ++n) HEAPU8[text + n] = typed.charCodeAt(n);
      HEAPU8[text + n] = 0;
      return item.kind;
    },
    inputQueued() {
      if (!started) {
        // The program has drawn its first board and waits for the player:
        // what can come later comes now, when the browser is idle.
        started = true;
        const later = () => {
          offerFullScreen();
          loadLaterResources();
          if (Module.onStarted) Module.onStarted();
        };
        if (window.requestIdleCallback) {
          requestIdleCallback(later, { timeout: 1000 });
        } else {
          setTimeout(later, 0);
        }
      }
      if (queue.length) return Promise.resolve();
      return new Promise((resolve) => { wake = resolve; });
    },
    showHelp,
    // What the program shows, for assistive technology and tests: the
    // canvas is labelled with the active window's title.
    windows: [],
    showWindows(list) {
      this.windows = list.split('\n').filter((line) => line).map((line) => {
        const f = line.split('\t');
        return { title: f[0], x: +f[1], y: +f[2], width: +f[3], height: +f[4],
                 active: f[5] === '1', minimized: f[6] === '1', main: f[7] === '1' };
      });
      const active = this.windows.find((w) => w.active);
      if (active) canvas.setAttribute('aria-label', active.title);
    },
    programEnded,
    // For tests: resolves once every change so far is in IndexedDB.
    stored() {
      return pending;
    },
  };
})();
