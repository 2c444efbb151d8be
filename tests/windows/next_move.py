#!/usr/bin/env python3
"""Finds a move on the board in a capture of the game's main window.

    next_move.py RGB_FILE WIDTH HEIGHT

RGB_FILE holds the window's pixels as 8-bit RGB (convert ... rgb:FILE). The
board is the bottom 400 rows (Wine maps the menu bar and the client area into
one window). Prints "x y" in window coordinates, the centre of a cell that
touches a cell with the same picture, or "none" when no two touching fruit
cells are alike. Empty cells are one colour throughout and never match.
"""
import sys

COLUMNS, ROWS, CELL_W, CELL_H = 20, 10, 30, 40


def main():
    data = open(sys.argv[1], "rb").read()
    width, height = int(sys.argv[2]), int(sys.argv[3])
    top = height - ROWS * CELL_H
    if width != COLUMNS * CELL_W or top < 0 or len(data) != width * height * 3:
        print("bad capture: %dx%d, %d bytes" % (width, height, len(data)))
        return 2

    def block(column, row):
        x, y = column * CELL_W, top + row * CELL_H
        return b"".join(data[((y + dy) * width + x) * 3:((y + dy) * width + x + CELL_W) * 3]
                        for dy in range(CELL_H))

    cells = [[block(c, r) for r in range(ROWS)] for c in range(COLUMNS)]

    def empty(picture):
        return picture == picture[:3] * (CELL_W * CELL_H)

    for column in range(COLUMNS):
        for row in range(ROWS):
            here = cells[column][row]
            if empty(here):
                continue
            if (column + 1 < COLUMNS and cells[column + 1][row] == here) or \
               (row + 1 < ROWS and cells[column][row + 1] == here):
                print(column * CELL_W + CELL_W // 2, top + row * CELL_H + CELL_H // 2)
                return 0
    print("none")
    return 0


sys.exit(main())
