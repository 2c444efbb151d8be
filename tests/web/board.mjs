// What the browser tests know of the board and how they read it: where it
// lies in the main window, its cells read back from the canvas's pixels, the
// groups a player could click, and where a cell is on the page.

// The deal's seed is the clock's second: a fixed clock deals a fixed board.
export const kFixedClock = Date.UTC(2026, 11, 13, 12, 0, 7);
export const kBoardColumns = 20;
export const kBoardRows = 10;
export const kCellWidth = 30;
export const kCellHeight = 40;
export const kMenuBarHeight = 20;
export const kFrame = 3;
export const kCaption = 18;
// Where the board lies in the main window, handed to the page's side.
export const kGeometry = {
  frame: kFrame, caption: kCaption, menu: kMenuBarHeight, columns: kBoardColumns,
  rows: kBoardRows, cellWidth: kCellWidth, cellHeight: kCellHeight,
};

// Every cell of the board as a hash of its canvas pixels, with whether the
// cell is one flat colour (empty). Cells of one kind show the same picture,
// so equal hashes are equal kinds.
export async function readBoard(page) {
  return page.evaluate((geometry) => {
    const canvas = document.getElementById('screen');
    const main = Module.tumblaPage.windows.find((w) => w.main);
    const scale = canvas.width / main.width;  // the main window fills the desk
    const left = (main.x + geometry.frame) * scale;
    const top = (main.y + geometry.frame + geometry.caption + geometry.menu) * scale;
    const width = geometry.columns * geometry.cellWidth * scale;
    const height = geometry.rows * geometry.cellHeight * scale;
    const pixels = canvas.getContext('2d').getImageData(left, top, width, height).data;
    const cells = [];
    for (let row = 0; row < geometry.rows; ++row) {
      for (let column = 0; column < geometry.columns; ++column) {
        let hash = 2166136261;
        let flat = true;
        let first = -1;
        for (let y = 0; y < geometry.cellHeight * scale; ++y) {
          const at = ((row * geometry.cellHeight * scale + y) * width +
                      column * geometry.cellWidth * scale) * 4;
          for (let x = 0; x < geometry.cellWidth * scale * 4; x += 4) {
            const value = pixels[at + x] << 16 | pixels[at + x + 1] << 8 | pixels[at + x + 2];
            if (first < 0) first = value;
            if (value !== first) flat = false;
            hash = Math.imul(hash ^ value, 16777619) >>> 0;
          }
        }
        cells.push({ row, column, hash, empty: flat });
      }
    }
    return { cells, scale };
  }, kGeometry);
}

// Groups of two or more touching cells of one kind, largest last.
export function groups(cells) {
  const at = (row, column) => cells[row * kBoardColumns + column];
  const seen = new Set();
  const found = [];
  for (const cell of cells) {
    if (cell.empty || seen.has(cell)) continue;
    const group = [cell];
    seen.add(cell);
    for (let i = 0; i < group.length; ++i) {
      const { row, column } = group[i];
      for (const [r, c] of [[row - 1, column], [row + 1, column], [row, column - 1], [row, column + 1]]) {
        if (r < 0 || c < 0 || r >= kBoardRows || c >= kBoardColumns) continue;
        const next = at(r, c);
        if (!next.empty && !seen.has(next) && next.hash === cell.hash) {
          seen.add(next);
          group.push(next);
        }
      }
    }
    if (group.length >= 2) found.push(group);
  }
  return found.sort((a, b) => a.length - b.length);
}

// The middle of a board cell, in the page's own coordinates.
export async function cellPoint(page, cell) {
  return page.evaluate((target, geometry) => {
    const canvas = document.getElementById('screen');
    const main = Module.tumblaPage.windows.find((w) => w.main);
    const box = canvas.getBoundingClientRect();
    const perLogical = box.width / main.width;
    const x = main.x + geometry.frame + (target.column + 0.5) * geometry.cellWidth;
    const y = main.y + geometry.frame + geometry.caption + geometry.menu +
              (target.row + 0.5) * geometry.cellHeight;
    return { x: box.left + x * perLogical, y: box.top + y * perLogical };
  }, cell, kGeometry);
}

export async function clickCell(page, cell) {
  const point = await cellPoint(page, cell);
  await page.mouse.click(point.x, point.y);
}

// Resolves at the first frame where the main window is up and its board's
// last cell (drawn last) shows fruit, not the window's white; the page's
// clock at that frame is left in window.firstBoardAt.
export async function waitForBoard(page, timeout = 30000) {
  await page.waitForFunction((geometry) => {
    const main = window.Module && Module.tumblaPage &&
                 Module.tumblaPage.windows.find((w) => w.main);
    if (!main) return false;
    const canvas = document.getElementById('screen');
    const scale = canvas.width / main.width;
    const x = (main.x + geometry.frame + 19 * geometry.cellWidth) * scale;
    const y = (main.y + geometry.frame + geometry.caption + geometry.menu +
               9 * geometry.cellHeight) * scale;
    const data = canvas.getContext('2d').getImageData(x, y, geometry.cellWidth * scale,
                                                       geometry.cellHeight * scale).data;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] !== 255 || data[i + 1] !== 255 || data[i + 2] !== 255) {
        window.firstBoardAt = performance.now();
        return true;
      }
    }
    return false;
  }, { timeout, polling: 'raf' }, kGeometry);
}

// The board's outer rectangle on the page, in CSS pixels.
export async function boardBox(page) {
  return page.evaluate((geometry) => {
    const canvas = document.getElementById('screen');
    const main = Module.tumblaPage.windows.find((w) => w.main);
    const box = canvas.getBoundingClientRect();
    const perLogical = box.width / main.width;  // the main window fills the desk
    const left = box.left + (main.x + geometry.frame) * perLogical;
    const top = box.top + (main.y + geometry.frame + geometry.caption + geometry.menu) * perLogical;
    return {
      left, top,
      right: left + geometry.columns * geometry.cellWidth * perLogical,
      bottom: top + geometry.rows * geometry.cellHeight * perLogical,
    };
  }, kGeometry);
}
