/*
 * Tests SettleBoard and CheckForMoves. Settling must drop each column's tiles to the bottom in
 * their order and close empty columns to the left, without any drawing call. This is checked on
 * hand-built boards and against rules_model::Settled on random boards. CheckForMoves must do
 * nothing while two edge-touching tiles match. Otherwise it draws the board, records the high
 * score and asks whether to play again: IDNO ends the process with code 0, and any other answer
 * deals a new game and draws it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "rules/board.h"
#include "shell/handles.h"
#include "tests/rules/fakes.h"
#include "tests/support/board_text.h"
#include "tests/support/rules_model.h"

namespace {

// The end-of-game question as the MessageBoxA fake logs it, with text, caption and type joined by
// '|'.
const char* const kQuestion = "MessageBoxA Game Over - Play again ?|Tumbla|36";

class Settling : public ::testing::Test {
protected:
    // No test here clicks, so the client origin is left at its default.
    void SetUp() override {
        fakes::Reset();
        ClearMarks();
        gameState.points = 0;
        gameState.tilesRemain = 0;
    }
};

class EndOfGame : public Settling {};

// Where each column's tiles must end up, as the rules model works it out.
std::string SettledByModel() {
    return BoardText(rules_model::Settled(rules_model::FromGame()).data());
}

// Fills every column with a recognisable pattern of tiles, none empty.
void FillDistinctColumns() {
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            // Kinds run from 0 to 4 and vary down and across, so column 1, row 2 holds (3 + 4) % 5
            // = 2.
            gameState.board[CELL_INDEX(x, y)] = (x * 3 + y * y) % 5;
        }
    }
}

bool SameDeal(const std::string& board, uint32_t from, uint32_t to) {
    // Tries each seed from the first bound through the second. Comparing with to + 1 lets the loop
    // end even when to is 0xFFFFFFFF, since the increment then wraps to 0.
    for (uint32_t seed = from; seed != to + 1; ++seed) {
        // Only the board is saved and put back around each trial deal.
        Board kept;
        std::copy(std::begin(gameState.board), std::end(gameState.board), kept);
        NewGameFromSeed(seed);
        const bool same = BoardText() == board;
        std::copy(std::begin(kept), std::end(kept), gameState.board);
        if (same) return true;
    }
    return false;
}

}  // namespace

TEST_F(Settling, TilesFallInTheirOrder) {
    FillDistinctColumns();
    SetColumn(7, ".1.2.3..4.");
    SettleBoard();
    const std::string settled = BoardText();
    // The four tiles keep their top-to-bottom order at the bottom.
    EXPECT_EQ(ColumnText(7), "......1234");
    // Nothing else moved.
    FillDistinctColumns();
    SetColumn(7, "......1234");
    EXPECT_EQ(settled, BoardText());
}

TEST_F(Settling, EmptyColumnCloses) {
    FillDistinctColumns();
    SetColumn(4, "..........");
    const std::string expected = SettledByModel();
    std::vector<std::string> right;
    for (int x = 5; x < BOARD_COLUMNS; ++x) right.push_back(ColumnText(x));
    SettleBoard();
    // Columns 5 to 19 each move one place left, and the last column is left empty.
    for (int x = 4; x < BOARD_COLUMNS - 1; ++x) EXPECT_EQ(ColumnText(x), right[x - 4]) << x;
    EXPECT_EQ(ColumnText(19), "..........");
    EXPECT_EQ(BoardText(), expected);
}

TEST_F(Settling, LastColumnAloneMovesToTheLeftEdge) {
    FillBoard(EMPTY_CELL);
    SetColumn(19, "1.2.3.4.0.");
    SettleBoard();
    // The tiles fall, then the column moves across all 19 empty columns to column 0.
    EXPECT_EQ(ColumnText(0), ".....12340");
    for (int x = 1; x < BOARD_COLUMNS; ++x) EXPECT_EQ(ColumnText(x), "..........") << x;
}

TEST_F(Settling, SeveralRunsCloseTogether) {
    FillDistinctColumns();
    // Nine empty columns leave eleven, so columns 0 to 10 end up filled and 11 to 19 end up empty.
    for (int x : {0, 3, 4, 8, 9, 10, 11, 12, 18}) SetColumn(x, "..........");
    SetColumn(6, "4.........");  // falls, and keeps its column non-empty
    const std::string expected = SettledByModel();
    SettleBoard();
    EXPECT_EQ(BoardText(), expected);
    for (int x = 11; x < BOARD_COLUMNS; ++x) EXPECT_EQ(ColumnText(x), "..........") << x;
    EXPECT_NE(ColumnText(10), "..........");
}

TEST_F(Settling, SettledAndEmptyBoardsStayAsTheyAre) {
    FillDistinctColumns();
    SetColumn(2, "......1234");
    SetColumn(17, ".........0");
    for (int x : {18, 19}) SetColumn(x, "..........");
    const std::string settled = BoardText();
    // This board is already settled, with tiles resting at the bottom of each column and empty
    // columns only at the right end.
    SettleBoard();
    EXPECT_EQ(BoardText(), settled);

    FillBoard(EMPTY_CELL);
    const std::string empty = BoardText();
    SettleBoard();
    EXPECT_EQ(BoardText(), empty);
}

TEST_F(Settling, RandomBoardsSettleAsModelled) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 2000; ++trial) {
        // Columns wholly empty in long and short runs, and holes at any density.
        const unsigned emptyColumnChance = random() % 100;
        const unsigned holeChance = random() % 100;
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            const bool emptyColumn = random() % 100 < emptyColumnChance;
            for (int y = 0; y < BOARD_ROWS; ++y) {
                const bool hole = emptyColumn || random() % 100 < holeChance;
                gameState.board[CELL_INDEX(x, y)] =
                    hole ? EMPTY_CELL : static_cast<CellKind>(random() % 5);
            }
        }
        const std::string before = BoardText();
        const std::string expected = SettledByModel();
        SettleBoard();
        ASSERT_EQ(BoardText(), expected) << "trial " << trial << " from\n" << before;
    }
}

TEST_F(Settling, SettlingDrawsNothing) {
    FillBoard(EMPTY_CELL);
    SetColumn(5, "1.........");
    SettleBoard();
    // Logging is on, so an empty log means no fake call was made at all.
    EXPECT_TRUE(fakes::log.empty());
}

TEST_F(EndOfGame, TheGameGoesOnWhileTwoTouchingTilesMatch) {
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {0, 0, 0, 1}, {19, 8, 19, 9}, {0, 9, 1, 9}, {18, 0, 19, 0}, {7, 4, 8, 4}, {7, 4, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        // Each pair is tried alone on an empty board and also among the moveless fill.
        for (const bool crowded : {false, true}) {
            fakes::Reset();
            if (crowded) {
                FillWithoutMoves();
            } else {
                FillBoard(EMPTY_CELL);
            }
            gameState.board[CELL_INDEX(c.x1, c.y1)] = 4;
            gameState.board[CELL_INDEX(c.x2, c.y2)] = 4;
            const std::string before = BoardText();
            gameState.points = 70;
            CheckForMoves();
            // While a move is left, no call is made and neither the board nor the points change.
            EXPECT_TRUE(fakes::log.empty());
            EXPECT_EQ(BoardText(), before);
            EXPECT_EQ(gameState.points, 70);
        }
    }
}

TEST_F(EndOfGame, NoMoveLeftEndsTheGame) {
    struct Case {
        const char* name;
        void (*setUp)();
        int32_t tilesRemain;
    };
    const Case cases[] = {
        {"cleared board", [] { FillBoard(EMPTY_CELL); }, 0},
        {"one tile",
         [] {
             FillBoard(EMPTY_CELL);
             gameState.board[CELL_INDEX(19, 9)] = 3;
         },
         1},
        {"touching only at a corner",
         [] {
             FillBoard(EMPTY_CELL);
             gameState.board[CELL_INDEX(5, 5)] = 2;
             gameState.board[CELL_INDEX(6, 6)] = 2;
             gameState.board[CELL_INDEX(6, 4)] = 2;
         },
         1},
        {"bottom of one column, top of the next",
         [] {
             FillBoard(EMPTY_CELL);
             gameState.board[CELL_INDEX(3, 9)] = 1;
             gameState.board[CELL_INDEX(4, 0)] = 1;
         },
         1},
        {"full board without a pair", [] { FillWithoutMoves(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::Reset();
        c.setUp();
        // The expected values are 0 for the cleared board and 1 for any board with tiles, whatever
        // their count. Starting from the other value shows that the field is set.
        gameState.tilesRemain = 1 - c.tilesRemain;  // must be reset, then found
        CheckForMoves();
        ASSERT_GE(fakes::log.size(), 2u);
        EXPECT_EQ(fakes::log[0].text, "DrawBoard");
        EXPECT_EQ(fakes::log[1].text, "RecordHighScore");
        EXPECT_EQ(fakes::log[1].tilesRemain, c.tilesRemain);
    }
}

TEST_F(EndOfGame, AnswerYesDealsAnewAndDrawsAgain) {
    FillBoard(EMPTY_CELL);
    gameState.board[CELL_INDEX(0, 9)] = 2;
    gameState.points = 345;
    gameState.marks[33] = 1;  // left by an earlier click without a back buffer
    // The test expects the new deal to come from a seed between the two times read around the
    // call.
    const uint32_t before = static_cast<uint32_t>(time(nullptr));
    CheckForMoves();
    const uint32_t after = static_cast<uint32_t>(time(nullptr));

    EXPECT_EQ(fakes::Texts(),
              (std::vector<std::string>{"DrawBoard", "RecordHighScore", kQuestion, "DrawBoard"}));
    // The question is owned by mainWindow.
    EXPECT_EQ(fakes::messageBoxOwner, mainWindow);
    // The final board is shown with the score so far; the redraw after the
    // answer shows the new game.
    EXPECT_EQ(fakes::log[0].points, 345);
    EXPECT_EQ(fakes::log[1].points, 345);
    EXPECT_EQ(fakes::log[3].points, 0);
    // The redraw shows no marks, so the mark left at cell 33 was cleared.
    EXPECT_EQ(fakes::log[3].marked, 0);
    EXPECT_EQ(fakes::log[3].tilesRemain, 0);
    EXPECT_EQ(gameState.points, 0);
    EXPECT_TRUE(SameDeal(BoardText(), before, after));
}

TEST_F(EndOfGame, AnyAnswerButNoPlaysOn) {
    // 0 is what a box that could not be shown returns.
    for (int answer : {IDYES, 0, IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        fakes::Reset();
        fakes::messageBoxAnswer = answer;
        FillBoard(EMPTY_CELL);
        gameState.points = 20;
        CheckForMoves();
        EXPECT_EQ(fakes::Texts(), (std::vector<std::string>{"DrawBoard", "RecordHighScore",
                                                            kQuestion, "DrawBoard"}));
        EXPECT_EQ(gameState.points, 0);
        for (int cell = 0; cell < BOARD_CELLS; ++cell) {
            // A new deal leaves no cell empty.
            ASSERT_NE(gameState.board[cell], EMPTY_CELL);
        }
    }
}

TEST_F(EndOfGame, AnswerNoEndsTheProcessAtOnce) {
    FillBoard(EMPTY_CELL);
    fakes::messageBoxAnswer = IDNO;
    // EXPECT_EXIT runs CheckForMoves in a child process, so the calls are echoed to stderr for the
    // pattern to see. [?] and [|] match those characters literally, and $ requires the question to
    // be the last line.
    fakes::echoToStderr = true;
    // Nothing may follow the question: the calls logged to stderr must end there.
    EXPECT_EXIT(
        CheckForMoves(), ::testing::ExitedWithCode(0),
        "DrawBoard\nRecordHighScore\nMessageBoxA Game Over - Play again [?][|]Tumbla[|]36\n$");
}
