// The board notation every test uses, for the game's board (gameState) and
// its marks: one line per row, top row first, 20 characters each; '0' to '4'
// for the kinds (0 banana, 1 apple, 2 cherries, 3 pear, 4 orange) and '.'
// for an empty cell; marks as '#' and '.'. A malformed text throws
// std::invalid_argument.
#pragma once

#include <initializer_list>
#include <string>

#include "rules/board.h"

// Joins ten rows with newlines; the form BoardText and MarkText return.
std::string Rows(std::initializer_list<const char*> rows);
void SetBoard(const std::string& text);
std::string BoardText();
// Any board in the same form, such as one the rules model works out.
std::string BoardText(const CellKind cells[BOARD_CELLS]);
std::string MarkText();
// Row y alone, left to right.
std::string RowText(int y);

// One column from top to bottom, in the same characters.
void SetColumn(int x, const char* topToBottom);
std::string ColumnText(int x);
// Sets every cell marked '#' in a Rows() text to the given kind.
void PlaceKind(const std::string& mask, CellKind kind);

void FillBoard(CellKind kind);
// Kinds 0 to 3 with no two neighbours alike, leaving kind 4 free for the
// tiles a test places.
void FillWithoutMoves();
