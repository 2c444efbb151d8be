/*
 * Converts between the ten-line board text that tests write and the shared game board in
 * gameState, in both directions, and renders the marks array the same way. A text position maps to
 * a cell through y * (BOARD_COLUMNS + 1) + x, where the + 1 steps over each row's newline. Cells
 * are reached through CELL_INDEX, so the board's own layout stays in rules/board.h. The setters
 * check the length first and then write cell by cell, so a bad character throws after the cells
 * before it are already set.
 */
#include "tests/support/board_text.h"

#include <stdexcept>

namespace {

// Maps '.' to EMPTY_CELL and '0' up to one below '0' + KIND_COUNT to that kind; any other
// character, a newline included, throws.
CellKind KindOf(char c) {
    if (c == '.') return EMPTY_CELL;
    if (c < '0' || c >= '0' + KIND_COUNT)
        throw std::invalid_argument("not a cell: " + std::string(1, c));
    return c - '0';
}

}  // namespace

std::string Rows(std::initializer_list<const char*> rows) {
    if (rows.size() != BOARD_ROWS) throw std::invalid_argument("a board has ten rows");
    std::string text;
    for (const char* row : rows) {
        if (std::string(row).size() != BOARD_COLUMNS) {
            throw std::invalid_argument("a row has twenty cells");
        }
        if (!text.empty()) text += '\n';
        text += row;
    }
    return text;
}

void SetBoard(const std::string& text) {
    // Ten rows of twenty cells with a newline between rows but none after the last: 10 * 21 - 1 =
    // 209 characters.
    if (text.size() != BOARD_ROWS * (BOARD_COLUMNS + 1) - 1) {
        throw std::invalid_argument("not a board");
    }
    for (int y = 0; y < BOARD_ROWS; ++y) {
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            // For example, cell (3, 2) is read from index 2 * 21 + 3 = 45.
            const char c = text[y * (BOARD_COLUMNS + 1) + x];
            gameState.board[CELL_INDEX(x, y)] = KindOf(c);
        }
    }
}

std::string BoardText() { return BoardText(gameState.board); }

std::string BoardText(const CellKind cells[BOARD_CELLS]) {
    std::string text;
    for (int y = 0; y < BOARD_ROWS; ++y) {
        if (y != 0) text += '\n';
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            const CellKind kind = cells[CELL_INDEX(x, y)];
            text += kind == EMPTY_CELL ? '.' : static_cast<char>('0' + kind);
        }
    }
    return text;
}

// Row 1 is the 20 characters starting at index 21, just past the first newline.
std::string RowText(int y) { return BoardText().substr(y * (BOARD_COLUMNS + 1), BOARD_COLUMNS); }

std::string MarkText() {
    std::string text;
    for (int y = 0; y < BOARD_ROWS; ++y) {
        if (y != 0) text += '\n';
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            const int32_t mark = gameState.marks[CELL_INDEX(x, y)];
            // Any value other than 0 or 1 prints as '?' so that it stands out in a failed
            // comparison.
            text += mark == 0 ? '.' : mark == 1 ? '#' : '?';
        }
    }
    return text;
}

void SetColumn(int x, const char* topToBottom) {
    if (std::string(topToBottom).size() != BOARD_ROWS) {
        throw std::invalid_argument("a column has ten cells");
    }
    for (int y = 0; y < BOARD_ROWS; ++y) {
        const char c = topToBottom[y];
        gameState.board[CELL_INDEX(x, y)] = KindOf(c);
    }
}

std::string ColumnText(int x) {
    std::string text;
    for (int y = 0; y < BOARD_ROWS; ++y) {
        const CellKind kind = gameState.board[CELL_INDEX(x, y)];
        text += kind == EMPTY_CELL ? '.' : static_cast<char>('0' + kind);
    }
    return text;
}

void PlaceKind(const std::string& mask, CellKind kind) {
    if (mask.size() != BOARD_ROWS * (BOARD_COLUMNS + 1) - 1)
        throw std::invalid_argument("not a mask");
    for (int y = 0; y < BOARD_ROWS; ++y) {
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            // Only '#' writes; every other character, digits included, leaves the cell as it was.
            if (mask[y * (BOARD_COLUMNS + 1) + x] == '#') gameState.board[CELL_INDEX(x, y)] = kind;
        }
    }
}

void FillBoard(CellKind kind) {
    for (int cell = 0; cell < BOARD_CELLS; ++cell) gameState.board[cell] = kind;
}

void FillWithoutMoves() {
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            // Horizontal neighbours differ by 1 modulo 4 and vertical neighbours by 2, so no two
            // are equal. Row 0 reads 0123 0123…, and row 1 reads 2301….
            gameState.board[CELL_INDEX(x, y)] = (x + 2 * y) % 4;
        }
    }
}
