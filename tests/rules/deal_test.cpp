/*
 * Tests the deal generator in deal:: and the new-game routines built on it. Draws reseeds and
 * collects a run of results, so sequences from a known seed can be compared. The NewGame tests
 * check that the board is filled cell by cell from that same generator, which fields a new game
 * resets and which it keeps, and that NewGame seeds from the clock.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "rules/board.h"
#include "rules/random.h"
#include "tests/support/board_text.h"

namespace {

// Reseeds first, so each call's result depends only on seed and count.
std::vector<int> Draws(uint32_t seed, int count) {
    deal::srand(seed);
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(deal::rand());
    return numbers;
}

}  // namespace

TEST(Generator, KnownSequences) {
    EXPECT_EQ(Draws(1, 8), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}));
    EXPECT_EQ(Draws(0, 5), (std::vector<int>{38, 7719, 21238, 2437, 8855}));
}

TEST(Generator, SeedIsTheWholeState) {
    deal::srand(0xDEADBEEFu);
    // srand stores the seed itself as randomState, unchanged.
    EXPECT_EQ(deal::randomState, 0xDEADBEEFu);
    // Reseeding repeats the sequence exactly.
    EXPECT_EQ(Draws(0xDEADBEEFu, 50), Draws(0xDEADBEEFu, 50));
}

TEST(Generator, DrawsStayWithinFifteenBitsAcrossTheWrap) {
    // Starting from the largest 32-bit state makes the state wrap at once; all 100000 draws must
    // stay within 0..32767.
    deal::srand(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        const int n = deal::rand();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 32767);
    }
}

TEST(NewGame, SeedOneDealsTheKnownTopRows) {
    NewGameFromSeed(1);
    EXPECT_EQ(RowText(0), "12404433240012110221");
    EXPECT_EQ(RowText(1), "14232211302113422404");
}

TEST(NewGame, SeedZeroTopRowBegins) {
    NewGameFromSeed(0);
    EXPECT_EQ(RowText(0).substr(0, 5), "34320");
}

TEST(NewGame, DealsRowByRowIntoColumnStorage) {
    NewGameFromSeed(12345);
    deal::srand(12345);
    for (int y = 0; y < BOARD_ROWS; ++y) {
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            // Draws go row by row with x fastest, but storage is by column: cell (x, y) sits at x
            // * BOARD_ROWS + y, so x = 2, y = 1 is index 2 * BOARD_ROWS + 1. Each cell holds the
            // draw modulo 5.
            ASSERT_EQ(gameState.board[x * BOARD_ROWS + y], deal::rand() % 5) << x << "," << y;
        }
    }
}

TEST(NewGame, ResetsScoreAndFlagButLeavesMarksAndTitleValue) {
    gameState.points = 345;
    gameState.tilesRemain = 1;
    gameState.lastShownPoints = 345;
    gameState.marks[17] = 1;
    NewGameFromSeed(7);
    EXPECT_EQ(gameState.points, 0);
    EXPECT_EQ(gameState.tilesRemain, 0);
    // The shown points and the marks survive a new game; only points and tilesRemain are reset.
    EXPECT_EQ(gameState.lastShownPoints, 345);
    EXPECT_EQ(gameState.marks[17], 1);
}

TEST(NewGame, NeverDealsAnEmptyCell) {
    // The seeds include zero, the top of the signed range, the first value past it and the largest
    // 32-bit value.
    for (uint32_t seed : {0u, 1u, 2u, 99u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        NewGameFromSeed(seed);
        for (int cell = 0; cell < BOARD_CELLS; ++cell) {
            ASSERT_GE(gameState.board[cell], 0) << seed;
            ASSERT_LT(gameState.board[cell], KIND_COUNT) << seed;
        }
    }
}

TEST(NewGame, SeedsFromTheClockInSeconds) {
    const uint32_t before = static_cast<uint32_t>(time(nullptr));
    NewGame();
    const uint32_t after = static_cast<uint32_t>(time(nullptr));
    const std::string dealt = BoardText();
    bool matched = false;
    // The loop stops at after + 1 so that the second reading is tried too, for when the clock
    // ticks during NewGame.
    for (uint32_t seed = before; seed != after + 1; ++seed) {
        NewGameFromSeed(seed);
        matched = matched || BoardText() == dealt;
    }
    EXPECT_TRUE(matched);
}

TEST(ClearMarks, ZeroesEveryMark) {
    for (int cell = 0; cell < BOARD_CELLS; ++cell) gameState.marks[cell] = 1;
    ClearMarks();
    for (int cell = 0; cell < BOARD_CELLS; ++cell) ASSERT_EQ(gameState.marks[cell], 0) << cell;
}
