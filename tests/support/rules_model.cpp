/*
 * Rebuilds the game's rules on std::array copies of a board so that tests can compare the game
 * against them. Click chains the other functions: Group floods out from the clicked tile, the
 * group's cells are blanked, Settled drops and closes up the tiles, GroupPoints scores the group,
 * HasMove decides whether the game ends and Empty decides the bonus. FromGame only reads
 * gameState, and nothing here writes it.
 */
#include "tests/support/rules_model.h"

#include <utility>
#include <vector>

#include "scores/high_scores.h"

namespace rules_model {

Cells FromGame() {
    Cells cells;
    for (int i = 0; i < BOARD_CELLS; i++) cells[i] = gameState.board[i];
    return cells;
}

bool InBoard(int x, int y) { return x >= 0 && x < BOARD_COLUMNS && y >= 0 && y < BOARD_ROWS; }

// (x, y) must lie on the board, because it is indexed before any check; Click tests InBoard first.
int Group(const Cells& board, int x, int y, Mask* group) {
    group->fill(0);
    const CellKind kind = board[CELL_INDEX(x, y)];
    if (kind == EMPTY_CELL) return 0;
    std::vector<std::pair<int, int>> todo = {{x, y}};
    (*group)[CELL_INDEX(x, y)] = 1;
    int size = 0;
    while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        size++;
        const int dx[] = {1, -1, 0, 0};
        const int dy[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; d++) {
            const int nx = cx + dx[d], ny = cy + dy[d];
            if (InBoard(nx, ny) && !(*group)[CELL_INDEX(nx, ny)] &&
                board[CELL_INDEX(nx, ny)] == kind) {
                (*group)[CELL_INDEX(nx, ny)] = 1;
                todo.push_back({nx, ny});
            }
        }
    }
    return size;
}

bool HasMove(const Cells& board) {
    Mask group;
    for (int x = 0; x < BOARD_COLUMNS; x++)
        for (int y = 0; y < BOARD_ROWS; y++)
            if (Group(board, x, y, &group) >= 2) return true;
    return false;
}

Cells Settled(const Cells& board) {
    Cells out;
    out.fill(EMPTY_CELL);
    int to = 0;
    for (int x = 0; x < BOARD_COLUMNS; x++) {
        std::vector<CellKind> tiles;
        for (int y = 0; y < BOARD_ROWS; y++)
            if (board[CELL_INDEX(x, y)] != EMPTY_CELL) tiles.push_back(board[CELL_INDEX(x, y)]);
        if (tiles.empty()) continue;
        // A column holding 2 tiles places them at rows 8 and 9, keeping their top-to-bottom order.
        const int top = BOARD_ROWS - static_cast<int>(tiles.size());
        for (size_t i = 0; i < tiles.size(); i++)
            out[CELL_INDEX(to, top + static_cast<int>(i))] = tiles[i];
        // to counts only the columns that kept a tile, so an empty column is skipped and those to
        // its right shift left.
        to++;
    }
    return out;
}

bool Empty(const Cells& board) {
    for (CellKind k : board)
        if (k != EMPTY_CELL) return false;
    return true;
}

bool Full(const Cells& board) {
    for (CellKind k : board)
        if (k < 0 || k >= KIND_COUNT) return false;
    return true;
}

long GroupPoints(int tiles) {
    // 2 tiles give 10, 4 give 20 + 5 = 25, and 7 give 35 + 20 = 55.
    return 5L * tiles + (tiles >= 7 ? 20 : tiles >= 5 ? 10 : tiles >= 3 ? 5 : 0);
}

ClickOutcome Click(const Cells& board, long points, int x, int y) {
    ClickOutcome o;
    o.after = board;
    o.points = points;
    // Outside the board, or on a group smaller than 2, the outcome keeps the board and points as
    // given, with move false.
    if (!InBoard(x, y)) return o;
    Mask group;
    const int n = Group(board, x, y, &group);
    if (n < 2) return o;
    o.move = true;
    Cells removed = board;
    for (int i = 0; i < BOARD_CELLS; i++)
        if (group[i]) removed[i] = EMPTY_CELL;
    o.after = Settled(removed);
    o.points = points + GroupPoints(n);
    o.ends = !HasMove(o.after);
    // An empty board has no group of two, so ends always holds when the board is empty, and the
    // bonus is added exactly when the board is cleared.
    o.cleared = o.ends && Empty(o.after);
    if (o.cleared) o.points += CLEARED_BOARD_BONUS;
    return o;
}

}  // namespace rules_model
