// The rules worked out independently of rules/, by plain search and
// rebuilding: what a click must take, how a board settles, when a game ends
// and what a move scores. The rules' unit tests and the monkey test compare
// the game with it.
#pragma once

#include <array>

#include "rules/board.h"

namespace rules_model {

using Cells = std::array<CellKind, BOARD_CELLS>;
// 1 for each cell of a group, 0 elsewhere.
using Mask = std::array<int, BOARD_CELLS>;

// The game's board now.
Cells FromGame();

bool InBoard(int x, int y);
// The tiles of one kind joined by edges to the tile at (x, y), marked in
// `group`, and their number; an empty cell is no group (0, nothing marked).
int Group(const Cells& board, int x, int y, Mask* group);
// Whether any tile has a neighbour of its own kind.
bool HasMove(const Cells& board);
// Tiles fall to the bottom of their column in their order; the columns that
// keep a tile close up to the left in their order.
Cells Settled(const Cells& board);
bool Empty(const Cells& board);
// Every cell holds a tile, as a new deal does.
bool Full(const Cells& board);
// 5 a tile, plus 5 for 3 or 4 tiles, 10 for 5 or 6, 20 for 7 or more.
long GroupPoints(int tiles);

// What a click on cell (x, y) does to a board and a score.
struct ClickOutcome {
    bool move = false;
    Cells after{};
    long points = 0;  // with the cleared-board bonus when the board is cleared
    bool ends = false;
    bool cleared = false;
};
ClickOutcome Click(const Cells& board, long points, int x, int y);

}  // namespace rules_model
