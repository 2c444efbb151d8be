/*
 * Tests OnBoardClick all the way from the cursor position to the settled board. It covers how a
 * click maps to a cell, which like tiles join the clicked one along edges, and the points each
 * group size earns. It also covers the explosion frames with their timing and the end-of-game flow
 * that a cleared board starts. Each case resets the fakes, puts the client origin at kOrigin,
 * builds a board with the support helpers and clicks, then compares the fake call log, the marks,
 * the board and the points. With backBuffer set to nullptr a click marks its group and stops
 * there, which lets tests read the marks, and random boards are checked against the rules_model
 * flood fill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display/display.h"
#include "rules/board.h"
#include "shell/handles.h"
#include "tests/rules/fakes.h"
#include "tests/support/board_text.h"
#include "tests/support/rules_model.h"

namespace {

// Screen position of the client area. The ClientToScreen fake adds it, so a cursor at kOrigin plus
// an offset lands at that offset inside the board.
const POINT kOrigin = {200, 150};

class Selection : public ::testing::Test {
protected:
    // The board is left as the previous test had it, so each test builds its own.
    void SetUp() override {
        fakes::Reset();
        fakes::clientOrigin = kOrigin;
        ClearMarks();
        gameState.points = 0;
        gameState.tilesRemain = 0;
    }

    // As the window procedure does it: clear, then click at the cell's middle.
    static void ClickCell(int x, int y) {
        // For cell (5, 5) the cursor is at (200 + 5 * CELL_WIDTH + 15, 150 + 5 * CELL_HEIGHT +
        // 20).
        fakes::cursor = {kOrigin.x + x * CELL_WIDTH + 15, kOrigin.y + y * CELL_HEIGHT + 20};
        ClearMarks();
        OnBoardClick();
    }

    // Sums the mark values, so it counts cells only while each mark is 0 or 1.
    static int MarkedCount() {
        int count = 0;
        for (int cell = 0; cell < BOARD_CELLS; ++cell) count += gameState.marks[cell];
        return count;
    }

    // A pair of kind 4 in the right-hand column that no small removal touches,
    // so the game goes on and the end-of-game flow stays out of the picture.
    static void KeepAMove() {
        gameState.board[CELL_INDEX(19, 8)] = 4;
        gameState.board[CELL_INDEX(19, 9)] = 4;
    }
};

// Runs of GetTickCount shown as one entry with their length, so sequences
// stay readable.
std::vector<std::string> Collapsed(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < texts.size()) {
        if (texts[i] != "GetTickCount") {
            out.push_back(texts[i++]);
            continue;
        }
        size_t run = 0;
        while (i < texts.size() && texts[i] == "GetTickCount") ++i, ++run;
        out.push_back("GetTickCount x" + std::to_string(run));
    }
    return out;
}

// The group the rules model finds for (x, y), as marks text, and its size.
std::string ModelGroupMarks(int x, int y, int* size) {
    rules_model::Mask group;
    *size = rules_model::Group(rules_model::FromGame(), x, y, &group);
    std::string text;
    // Builds rows of '#' and '.' joined by newlines, in the layout the tests compare against
    // MarkText and kNoMarks.
    for (int row = 0; row < BOARD_ROWS; ++row) {
        if (row != 0) text += '\n';
        for (int column = 0; column < BOARD_COLUMNS; ++column)
            text += group[CELL_INDEX(column, row)] ? '#' : '.';
    }
    return text;
}

// Marks text of a board with no cell marked: ten rows of twenty dots.
const std::string kNoMarks = Rows({
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
});

}  // namespace

TEST_F(Selection, TileWithoutPartnerIsNoMove) {
    // FillWithoutMoves leaves no pair anywhere, so the single kind 4 tile at (5, 5) has no partner
    // and only the cursor lookup is logged.
    FillWithoutMoves();
    gameState.board[CELL_INDEX(5, 5)] = 4;
    gameState.points = 40;
    const std::string before = BoardText();
    ClickCell(5, 5);
    EXPECT_EQ(fakes::Texts(), (std::vector<std::string>{"GetCursorPos", "ClientToScreen"}));
    // The point must be converted from mainWindow's client area.
    EXPECT_EQ(fakes::clientToScreenWindow, mainWindow);
    EXPECT_EQ(BoardText(), before);
    EXPECT_EQ(MarkText(), kNoMarks);
    EXPECT_EQ(gameState.points, 40);
}

TEST_F(Selection, EmptyCellIsNeverAMove) {
    struct Case {
        const char* name;
        void (*setUp)();
    };
    const Case cases[] = {
        {"empty board", [] { FillBoard(EMPTY_CELL); }},
        {"empty beside empty, tiles around",
         [] {
             FillBoard(2);
             gameState.board[CELL_INDEX(7, 4)] = EMPTY_CELL;
             gameState.board[CELL_INDEX(7, 3)] = EMPTY_CELL;
         }},
        {"lone empty among one kind",
         [] {
             FillBoard(2);
             gameState.board[CELL_INDEX(7, 4)] = EMPTY_CELL;
         }},
    };
    // SetUp runs once for the whole test, so each case resets the fakes and the origin itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::Reset();
        fakes::clientOrigin = kOrigin;
        c.setUp();
        const std::string before = BoardText();
        // In the second case (7, 3) above the clicked cell is empty too, and two empty cells side
        // by side must not count as a group.
        ClickCell(7, 4);
        EXPECT_EQ(fakes::Texts(), (std::vector<std::string>{"GetCursorPos", "ClientToScreen"}));
        EXPECT_EQ(BoardText(), before);
        EXPECT_EQ(MarkText(), kNoMarks);
        EXPECT_EQ(gameState.points, 0);
    }
}

TEST_F(Selection, APartnerInAnyDirectionMakesAMove) {
    struct Case {
        int x, y, partnerX, partnerY;
    };
    // The cases cover the board corners with partners along the edge, and all four directions
    // around (10, 5).
    const Case cases[] = {
        {0, 0, 1, 0},   {19, 9, 18, 9}, {19, 0, 19, 1}, {0, 9, 0, 8},
        {10, 5, 11, 5}, {10, 5, 9, 5},  {10, 5, 10, 6}, {10, 5, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << "," << c.y << " with " << c.partnerX << "," << c.partnerY);
        fakes::Reset();
        fakes::clientOrigin = kOrigin;
        backBuffer = nullptr;  // keeps the marks for inspection
        FillWithoutMoves();
        gameState.board[CELL_INDEX(c.x, c.y)] = 4;
        gameState.board[CELL_INDEX(c.partnerX, c.partnerY)] = 4;
        ClickCell(c.x, c.y);
        // Exactly the clicked tile and its partner are marked.
        EXPECT_EQ(MarkedCount(), 2);
        EXPECT_EQ(gameState.marks[CELL_INDEX(c.x, c.y)], 1);
        EXPECT_EQ(gameState.marks[CELL_INDEX(c.partnerX, c.partnerY)], 1);
    }
}

TEST_F(Selection, GroupGrowsAlongEdgesOnlyAndInEveryDirection) {
    // A spiral clicked at its inner end, so the growth has to run up and to
    // the left against the scan order; the stray tiles touch it only at corners.
    const std::string spiral = Rows({
        "....................",
        ".#####..............",
        ".#...#..............",
        ".#.#.#..............",
        ".#.###..............",
        ".#..................",
        ".######.............",
        "....................",
        "....................",
        "....................",
    });
    const std::string cornerTouching = Rows({
        "#.....#.............",
        "....................",
        "....................",
        "....................",
        "....................",
        ".......#............",
        "....................",
        "#......#............",
        "....................",
        "....................",
    });
    backBuffer = nullptr;
    FillWithoutMoves();
    PlaceKind(spiral, 4);
    PlaceKind(cornerTouching, 4);
    // (3, 3) is the spiral's inner end, and its only spiral neighbour is (3, 4) below.
    ClickCell(3, 3);
    // The corner-touching tiles must stay unmarked.
    EXPECT_EQ(MarkText(), spiral);
}

TEST_F(Selection, ColumnBottomAndNextColumnTopNeverJoin) {
    backBuffer = nullptr;
    FillWithoutMoves();
    // Column 3's rows 7 to 9 and column 4's rows 0 and 1 hold the same kind, and each click must
    // mark only its own column's run.
    for (int y : {7, 8, 9}) gameState.board[CELL_INDEX(3, y)] = 4;
    gameState.board[CELL_INDEX(4, 0)] = 4;
    gameState.board[CELL_INDEX(4, 1)] = 4;

    ClickCell(3, 8);
    for (int y : {7, 8, 9}) EXPECT_EQ(gameState.marks[CELL_INDEX(3, y)], 1) << y;
    EXPECT_EQ(MarkedCount(), 3);

    ClickCell(4, 0);
    EXPECT_EQ(gameState.marks[CELL_INDEX(4, 0)], 1);
    EXPECT_EQ(gameState.marks[CELL_INDEX(4, 1)], 1);
    EXPECT_EQ(MarkedCount(), 2);

    // With only the storage neighbour alike, the bottom tile has no partner.
    FillWithoutMoves();
    gameState.board[CELL_INDEX(12, 9)] = 4;
    gameState.board[CELL_INDEX(13, 0)] = 4;
    // Reset so the log holds only the two clicks. Each click finds no move and logs GetCursorPos
    // and ClientToScreen, four entries in all.
    fakes::Reset();
    fakes::clientOrigin = kOrigin;
    ClickCell(12, 9);
    ClickCell(13, 0);
    EXPECT_EQ(MarkedCount(), 0);
    EXPECT_EQ(fakes::Texts().size(), 4u);
}

TEST_F(Selection, MarksMatchAFloodFillOnRandomBoards) {
    // A fixed seed keeps the holes the same on every run.
    std::mt19937 random(20240601);
    // No click removes anything, so one board serves all 200 clicks.
    backBuffer = nullptr;
    for (int board = 0; board < 40; ++board) {
        NewGameFromSeed(static_cast<uint32_t>(board));
        // Some holes too, so empty neighbours are part of the picture.
        const int holes = board % 4 == 0 ? 0 : static_cast<int>(random() % 60);
        for (int i = 0; i < holes; ++i) gameState.board[random() % BOARD_CELLS] = EMPTY_CELL;
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            for (int y = 0; y < BOARD_ROWS; ++y) {
                int size = 0;
                const std::string expected = ModelGroupMarks(x, y, &size);
                // ClickCell clears the marks first, so each comparison sees only this click's
                // group.
                ClickCell(x, y);
                // An empty cell is no group, so no move either.
                const bool move = size >= 2;
                ASSERT_EQ(MarkText(), move ? expected : kNoMarks)
                    << "board " << board << " click " << x << "," << y;
            }
        }
    }
}

TEST_F(Selection, ClickOffsetsToCells) {
    struct Case {
        int dx, dy;
        int column, row;  // -1: outside the board, ignored
    };
    // The offsets put cells at 30 by 40 pixels. An offset of -1 to -29 across or -1 to -39 down
    // still lands in column or row 0, while -30 or -40 is outside, and very large offsets must be
    // ignored too.
    const Case cases[] = {
        {0, 0, 0, 0},      {-1, -1, 0, 0},     {-29, -39, 0, 0},    {29, 39, 0, 0},
        {30, 40, 1, 1},    {-29, 399, 0, 9},   {599, -39, 19, 0},   {599, 399, 19, 9},
        {315, 205, 10, 5}, {-30, 0, -1, -1},   {0, -40, -1, -1},    {600, 0, -1, -1},
        {0, 400, -1, -1},  {-45, 200, -1, -1}, {100000, 5, -1, -1}, {5, -100000, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.dx << "," << c.dy);
        fakes::Reset();
        fakes::clientOrigin = kOrigin;
        fakes::cursor = {kOrigin.x + c.dx, kOrigin.y + c.dy};
        backBuffer = nullptr;
        if (c.column < 0) {
            // Any cell of this board would be a move, so only a click that is
            // ignored leaves no marks.
            FillBoard(1);
            ClearMarks();
            OnBoardClick();
            EXPECT_EQ(MarkedCount(), 0);
            EXPECT_EQ(fakes::Texts(), (std::vector<std::string>{"GetCursorPos", "ClientToScreen"}));
            continue;
        }
        // One pair across and one pair down share only the expected cell.
        const int across = c.column < 19 ? c.column + 1 : c.column - 1;
        const int down = c.row < 9 ? c.row + 1 : c.row - 1;
        // Each partner is tried on a fresh board, so a pair across and a pair down must each mark
        // the expected cell. Column 19 and row 9 take their partner from the left or from above.
        for (const auto& partner : {std::pair{across, c.row}, std::pair{c.column, down}}) {
            FillWithoutMoves();
            gameState.board[CELL_INDEX(c.column, c.row)] = 4;
            gameState.board[CELL_INDEX(partner.first, partner.second)] = 4;
            ClearMarks();
            OnBoardClick();
            EXPECT_EQ(MarkedCount(), 2);
            EXPECT_EQ(gameState.marks[CELL_INDEX(c.column, c.row)], 1);
        }
    }
}

TEST_F(Selection, PointsForEachGroupSize) {
    // Each entry is a group size and the points it adds, so a group of 4 earns 25 and 100 becomes
    // 125.
    const int expected[][2] = {{2, 10}, {3, 20}, {4, 25}, {5, 35}, {6, 40}, {7, 55}, {8, 60}};
    for (const auto& [size, points] : expected) {
        SCOPED_TRACE(testing::Message() << "group of " << size);
        fakes::Reset();
        fakes::clientOrigin = kOrigin;
        FillWithoutMoves();
        KeepAMove();
        // The group lies along the bottom row from column 0 and is clicked at its right end.
        for (int x = 0; x < size; ++x) gameState.board[CELL_INDEX(x, 9)] = 4;
        gameState.points = 100;
        ClickCell(size - 1, 9);
        EXPECT_EQ(gameState.points, 100 + points);
        for (int x = 0; x < size; ++x) {
            EXPECT_NE(gameState.board[CELL_INDEX(x, 9)], 4) << x;
            // Each of those columns lost one tile, so once settled its top cell is empty.
            EXPECT_EQ(gameState.board[CELL_INDEX(x, 0)], EMPTY_CELL) << x;
        }
        const std::vector<std::string> texts = fakes::Texts();
        // There is one present per explosion frame, and no DrawBoard appears because the game goes
        // on.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "PresentBackBuffer"), 5);
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "DrawBoard"), texts.end());
    }
}

TEST_F(Selection, ExplosionSequence) {
    FillWithoutMoves();
    KeepAMove();
    // Row by row this group reads (3,2) (4,2) (3,3); column by column it would not.
    gameState.board[CELL_INDEX(3, 2)] = 4;
    gameState.board[CELL_INDEX(4, 2)] = 4;
    gameState.board[CELL_INDEX(3, 3)] = 4;
    ClickCell(3, 3);

    // The cursor lookup and the explosion sound come before any frame.
    std::vector<std::string> expected = {"GetCursorPos", "ClientToScreen", "PlayExplodeSound"};
    for (int frame = 0; frame < 5; ++frame) {
        const std::string f = std::to_string(frame);
        for (const char* cell : {" 3 2", " 4 2", " 3 3"}) {
            expected.push_back("DrawExplosionFrame " + f + cell);
        }
        // With the defaults the reads are 1000, 1007, and so on up to 1056. Only at 1056 have more
        // than 50 ticks passed, so each frame takes 9 readings.
        expected.push_back("GetTickCount x9");
        expected.push_back("PresentBackBuffer");
    }
    EXPECT_EQ(Collapsed(fakes::Texts()), expected);

    // The sound starts with the group marked; the tile points are in before
    // the first frame is shown, the bonus only after the last.
    EXPECT_EQ(fakes::log[2].marked, 3);
    // log[2] is the PlayExplodeSound entry. At that point the group of three is marked and no
    // points have been added yet.
    EXPECT_EQ(fakes::log[2].points, 0);
    for (const fakes::Call& call : fakes::log) {
        if (call.text == "PresentBackBuffer") {
            // During every frame 15 points are in, and the table's 20 for three tiles is reached
            // only after the last frame.
            EXPECT_EQ(call.points, 15);
            EXPECT_EQ(call.marked, 3);
        }
    }
    EXPECT_EQ(gameState.points, 20);
    // The marks are cleared once the move is done.
    EXPECT_EQ(MarkText(), kNoMarks);
}

TEST_F(Selection, CellsAreEmptyBeforeTheFirstFrameIsShown) {
    FillWithoutMoves();
    KeepAMove();
    gameState.board[CELL_INDEX(8, 9)] = 4;
    gameState.board[CELL_INDEX(8, 8)] = 4;
    ClickCell(8, 9);
    ASSERT_TRUE(fakes::presented);
    // The removed tiles are already empty in the board as the first frame shows it.
    EXPECT_EQ(fakes::boardAtFirstPresent[CELL_INDEX(8, 9)], EMPTY_CELL);
    EXPECT_EQ(fakes::boardAtFirstPresent[CELL_INDEX(8, 8)], EMPTY_CELL);
    // Not yet settled: the column above the holes is still where it was.
    EXPECT_EQ(fakes::boardAtFirstPresent[CELL_INDEX(8, 0)], (8 + 0) % 4);
}

TEST_F(Selection, EachFrameWaitsUntilMoreThanFiftyTicksHavePassed) {
    struct Case {
        DWORD start, step;
        size_t readsPerFrame;  // the start reading included
    };
    // Start 1000 with step 10 reads 1000 to 1060, seven values, since 1050 is exactly 50 ticks on.
    // Step 1 needs 52 reads (0 to 51), step 50 needs three and step 51 needs two. Starts near
    // 0xFFFFFFFF must give the same counts, so the wait measures elapsed ticks across the wrap.
    const Case cases[] = {
        {1000, 7, 9},  {0xFFFFFFF0u, 7, 9},   // wraps within the first frame
        {1000, 10, 7}, {0xFFFFFFE2u, 10, 7},  // exactly 50 is not yet enough
        {0, 1, 52},    {0xFFFFFFFFu, 1, 52}, {0, 50, 3}, {0, 51, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " step " << c.step);
        fakes::Reset();
        fakes::clientOrigin = kOrigin;
        fakes::tickNow = c.start;
        fakes::tickStep = c.step;
        FillWithoutMoves();
        KeepAMove();
        gameState.board[CELL_INDEX(6, 6)] = 4;
        gameState.board[CELL_INDEX(7, 6)] = 4;
        ClickCell(6, 6);

        std::vector<size_t> reads;
        size_t run = 0;
        // Counts the tick reads before each present, and any reads after the last present would
        // leave run above 0.
        for (const std::string& text : fakes::Texts()) {
            if (text == "GetTickCount") ++run;
            if (text == "PresentBackBuffer") reads.push_back(run), run = 0;
        }
        EXPECT_EQ(reads, std::vector<size_t>(5, c.readsPerFrame));
        EXPECT_EQ(run, 0u);
        // tickReads counts every read, so none may happen outside the frames' waits.
        EXPECT_EQ(fakes::tickReads.size(), 5 * c.readsPerFrame);
    }
}

TEST_F(Selection, SingleKindBoardClearsInOneMove) {
    // One kind fills all 200 cells, so the click removes the whole board.
    FillBoard(2);
    gameState.points = 0;
    ClickCell(5, 5);

    const std::vector<std::string> texts = fakes::Texts();
    // The sound comes before any frame.
    const auto sound = std::find(texts.begin(), texts.end(), "PlayExplodeSound");
    const auto firstFrame = std::find(texts.begin(), texts.end(), "DrawExplosionFrame 0 0 0");
    ASSERT_NE(sound, texts.end());
    ASSERT_NE(firstFrame, texts.end());
    EXPECT_LT(sound, firstFrame);

    // Every frame covers all 200 cells in reading order.
    size_t i = static_cast<size_t>(firstFrame - texts.begin());
    for (int frame = 0; frame < 5; ++frame) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            for (int x = 0; x < BOARD_COLUMNS; ++x) {
                ASSERT_LT(i, texts.size());
                ASSERT_EQ(texts[i++], "DrawExplosionFrame " + std::to_string(frame) + " " +
                                          std::to_string(x) + " " + std::to_string(y));
            }
        }
        while (i < texts.size() && texts[i] == "GetTickCount") ++i;
        ASSERT_LT(i, texts.size());
        ASSERT_EQ(texts[i++], "PresentBackBuffer");
    }

    // Then the cleared board ends the game, scored 1000 + 20.
    const std::vector<std::string> rest(texts.begin() + static_cast<long>(i), texts.end());
    ASSERT_EQ(rest, (std::vector<std::string>{"DrawBoard", "RecordHighScore",
                                              "MessageBoxA Game Over - Play again ?|Tumbla|36",
                                              "DrawBoard"}));
    // rest[1] is RecordHighScore, so log[i + 1] is its entry: the score is 1020, no tiles remain
    // and no marks are left.
    const fakes::Call& record = fakes::log[i + 1];
    EXPECT_EQ(record.points, 1020);
    EXPECT_EQ(record.tilesRemain, 0);
    EXPECT_EQ(record.marked, 0);
}

TEST_F(Selection, WithoutBackBufferTheGroupStaysMarkedAndNothingIsRemoved) {
    // Without a back buffer the click stops after marking the group and playing the sound.
    backBuffer = nullptr;
    FillWithoutMoves();
    gameState.board[CELL_INDEX(2, 2)] = 4;
    gameState.board[CELL_INDEX(2, 3)] = 4;
    gameState.board[CELL_INDEX(3, 3)] = 4;
    gameState.points = 40;
    const std::string before = BoardText();
    ClickCell(2, 2);
    EXPECT_EQ(fakes::Texts(),
              (std::vector<std::string>{"GetCursorPos", "ClientToScreen", "PlayExplodeSound"}));
    EXPECT_EQ(BoardText(), before);
    EXPECT_EQ(gameState.points, 40);
    EXPECT_EQ(MarkedCount(), 3);
    EXPECT_EQ(gameState.marks[CELL_INDEX(3, 3)], 1);
}

TEST_F(Selection, RemovalSettlesTheBoardAndClearsTheMarks) {
    FillBoard(EMPTY_CELL);
    // Column 0 holds a pair of 3 at its bottom. Clicking it empties the column, and columns 1 and
    // 2 close to the left.
    SetColumn(0, "........33");
    SetColumn(1, ".....01201");
    SetColumn(2, "......2100");
    ClickCell(0, 9);
    EXPECT_EQ(ColumnText(0), ".....01201");
    EXPECT_EQ(ColumnText(1), "......2100");
    for (int x = 2; x < BOARD_COLUMNS; ++x) EXPECT_EQ(ColumnText(x), "..........") << x;
    EXPECT_EQ(MarkText(), kNoMarks);
    // A pair earns 10 points.
    EXPECT_EQ(gameState.points, 10);
    // The last call is the final frame. The 00 pair in the new column 1 keeps the game going, so
    // no end-of-game drawing follows.
    EXPECT_EQ(fakes::log.back().text, "PresentBackBuffer");
}
