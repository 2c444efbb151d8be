/*
 * Tests the display code against the recording fake platform. Each test resets the fake world,
 * creates the display objects, runs drawing, presenting or releasing, and compares the fake's log
 * with the exact entries expected. Log entries spell out destination and source rectangles, so the
 * order of blits, restores and presentations and the title changes can all be checked as strings.
 * Surface loss is driven through each fake surface's loseAfterBlits, lost and restoreResult
 * fields.
 */
#include <gtest/gtest.h>

#include "display/display.h"
#include "display/sprite_sheet.h"
#include "rules/board.h"
#include "tests/display/fake_platform.h"
#include "tests/support/board_text.h"

namespace {

class DisplayTest : public ::testing::Test {
protected:
    // Every test starts from a fresh fake world and cleared display globals, so no objects or log
    // entries carry over between tests.
    void SetUp() override { ResetFakeWorld(); }

    // Start-up's display objects, with the log cleared afterwards.
    void CreateAll() {
        ASSERT_TRUE(CreateDirectDraw());
        ASSERT_TRUE(CreateSurfaces());
        spriteSheet = LoadSpriteSheet(directDraw, spriteSheetName, 0, 0);
        ASSERT_NE(spriteSheet, nullptr);
        // Clearing the log leaves only what the test itself does.
        fake.log.clear();
    }

    // Counts log entries that begin with the prefix; rfind at position 0 is a starts-with test.
    static int Count(const std::vector<std::string>& log, const std::string& prefix) {
        int n = 0;
        for (const auto& e : log) n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

// Presenting copies the 640 x 480 back buffer to the screen at the window's client origin. With
// the origin at (100, 50) the target is (100, 50, 740, 530).
const char* const kPresent = "blt primary (100,50,740,530) <- back (0,0,640,480)";

TEST_F(DisplayTest, CreatesObjectsInOrder) {
    ASSERT_TRUE(CreateDirectDraw());
    ASSERT_TRUE(CreateSurfaces());
    const std::vector<std::string> expected = {
        "DirectDrawCreate",    "cooperative main 8",  "create primary 0x0",
        "create clipper",      "clipper window main", "setclipper primary",
        "create back 640x480", "create palette 4",    "setpalette primary"};
    EXPECT_EQ(fake.log, expected);
    EXPECT_NE(primarySurface, nullptr);
    EXPECT_NE(windowClipper, nullptr);
    EXPECT_NE(backBuffer, nullptr);
    EXPECT_NE(sheetPalette, nullptr);
}

TEST_F(DisplayTest, EachOfTheFirstFourStepsDecides) {
    // These four steps come before the back buffer in the creation order. Each failure must
    // therefore make CreateSurfaces fail and leave the back buffer unset.
    for (const char* step : {"primary", "clipper", "SetHWnd", "SetClipper"}) {
        ResetFakeWorld();
        ASSERT_TRUE(CreateDirectDraw());
        fake.failing = step;
        EXPECT_FALSE(CreateSurfaces()) << step;
        EXPECT_EQ(backBuffer, nullptr) << step;
    }
    ResetFakeWorld();
    fake.failing = "DirectDrawCreate";
    EXPECT_FALSE(CreateDirectDraw());
}

TEST_F(DisplayTest, MissingBackBufferOrPaletteDoesNotFailStartUp) {
    ASSERT_TRUE(CreateDirectDraw());
    // The back buffer and the palette are created after the clipper is attached. Their failure
    // leaves the pointer null, but start-up still succeeds.
    fake.failing = "backbuffer";
    EXPECT_TRUE(CreateSurfaces());
    EXPECT_EQ(backBuffer, nullptr);

    ResetFakeWorld();
    ASSERT_TRUE(CreateDirectDraw());
    fake.failing = "palette";
    EXPECT_TRUE(CreateSurfaces());
    EXPECT_EQ(sheetPalette, nullptr);
    // With no palette, nothing is ever attached to a surface.
    EXPECT_EQ(fake.Entries("setpalette").size(), 0u);
}

TEST_F(DisplayTest, WithoutBackBufferNothingIsDrawnAndTheTitleStays) {
    // Nothing was created in this test, so all three calls must do nothing at all.
    DrawBoard();
    DrawExplosionFrame(0, 1, 1);
    PresentBackBuffer();
    EXPECT_TRUE(fake.log.empty());
    EXPECT_EQ(fake.title, "Tumbla");
}

TEST_F(DisplayTest, DrawBoardBlitsRowByRowThenPresents) {
    CreateAll();
    fake.clientOrigin = {100, 50};
    SetBoard(Rows({
        "01234012340123401234",
        "12340123401234012340",
        "23401234012340123401",
        "34012340123401234012",
        "40123401234012340123",
        "01234012340123401234",
        "12340123401234012340",
        "23401234012340123401",
        "34012340123401234012",
        "4012340123401234012.",
    }));
    DrawBoard();

    // Two entries come before the cells, then one blit for each of the 20 x 10 cells, then two
    // after.
    ASSERT_EQ(fake.log.size(), 2u + 200u + 2u);
    EXPECT_EQ(fake.log[0], "setpalette back");
    EXPECT_EQ(fake.log[1], "title Tumbla - 0 points");
    EXPECT_EQ(fake.log[2], "blt back (0,0,30,40) <- sheet (225,65,328,170)");
    // Row 0, column 1 comes second: the blits run along rows.
    EXPECT_EQ(fake.log[3], "blt back (30,0,60,40) <- sheet (225,175,328,280)");
    // Entry 22 is row 1, column 0, 40 pixels down. Its '1' tile uses the same sheet rectangle as
    // row 0, column 1.
    EXPECT_EQ(fake.log[2 + 20], "blt back (0,40,30,80) <- sheet (225,175,328,280)");
    // Entry 201 is the last cell, column 19 of row 9. It is '.', so it shows the empty cell's
    // picture at (570, 360).
    EXPECT_EQ(fake.log[201], "blt back (570,360,600,400) <- sheet (0,100,103,205)");
    EXPECT_EQ(fake.log[202], "setpalette back");
    EXPECT_EQ(fake.log[203], kPresent);
}

TEST_F(DisplayTest, TitleIsWrittenOnlyWhenThePointsChange) {
    CreateAll();
    // lastShownPoints starts at -1 after the reset, so only the first of these two draws writes
    // the title.
    DrawBoard();
    DrawBoard();
    EXPECT_EQ(fake.Entries("title"), std::vector<std::string>{"title Tumbla - 0 points"});
    gameState.points = 1234;
    DrawBoard();
    EXPECT_EQ(fake.title, "Tumbla - 1234 points");
    EXPECT_EQ(gameState.lastShownPoints, 1234);
    EXPECT_EQ(fake.Entries("title").size(), 2u);
}

TEST_F(DisplayTest, EmptyBoardDrawsTwoHundredWhiteCells) {
    CreateAll();
    FillBoard(EMPTY_CELL);
    DrawBoard();
    EXPECT_EQ(Count(fake.log, "blt back"), 200);
    for (const auto& e : fake.Entries("blt back")) {
        EXPECT_NE(e.find("<- sheet (0,100,103,205)"), std::string::npos) << e;
    }
}

TEST_F(DisplayTest, ExplosionFrameCopiesOneCellOnly) {
    CreateAll();
    // Cells are 30 x 40, so column 2 and row 3 put the single blit at (60, 120, 90, 160).
    DrawExplosionFrame(4, 2, 3);
    EXPECT_EQ(fake.log,
              std::vector<std::string>{"blt back (60,120,90,160) <- sheet (282,8,337,58)"});
}

TEST_F(DisplayTest, LossWhileDrawingRestoresRedrawsAndCarriesOn) {
    CreateAll();
    fake.clientOrigin = {100, 50};
    // With five blits allowed, the sixth blit, the one for cell 5, reports the loss.
    const int n = 5;
    fake.Surface("back")->loseAfterBlits = n;
    DrawBoard();

    // The reload's copy restores the sheet once more before drawing onto it.
    EXPECT_EQ(fake.Entries("restore"),
              (std::vector<std::string>{"restore primary", "restore back", "restore sheet",
                                        "restore sheet"}));
    // Cells 0..n, a whole redraw inside the restore pass, then cells n+1..199.
    EXPECT_EQ(Count(fake.log, "blt back"), (n + 1) + 200 + (199 - n));
    EXPECT_EQ(Count(fake.log, kPresent), 2);
    // The sheet is loaded again from the resource after it was restored.
    EXPECT_EQ(fake.Entries("loadimage"), std::vector<std::string>{"loadimage resource IDB_TUMBLA"});
    // The inner pass is complete before the outer one goes on with cell n+1.
    auto it = std::find(fake.log.begin(), fake.log.end(), "restore sheet");
    auto present = std::find(it, fake.log.end(), std::string(kPresent));
    ASSERT_NE(present, fake.log.end());
    // Cell n + 1 = 6 is column 6 of row 0, at x 180..210.
    EXPECT_EQ(*(present + 1), "blt back (180,0,210,40) <- sheet (225,65,328,170)");
}

TEST_F(DisplayTest, ASurfaceThatStaysLostStillLetsDrawingReturn) {
    CreateAll();
    FakeSurface* primary = fake.Surface("primary");
    // The primary is lost and its restore keeps failing, and the back buffer is lost too, so no
    // pass can ever succeed.
    primary->lost = true;
    primary->restoreResult = DDERR_SURFACELOST;
    fake.Surface("back")->lost = true;
    DrawBoard();
    PresentBackBuffer();
    // Bounded: one nested pass per loss, so the call returns with a finite log.
    EXPECT_GT(Count(fake.log, "restore primary"), 0);
    EXPECT_LT(fake.log.size(), 200000u);
}

TEST_F(DisplayTest, LostScreenOnPresentRestoresAndRedrawsOnce) {
    CreateAll();
    // Zero blits left means the very first blit to the primary, the presentation, reports the
    // loss.
    fake.Surface("primary")->loseAfterBlits = 0;
    PresentBackBuffer();
    EXPECT_EQ(Count(fake.log, "restore primary"), 1);
    // The restore pass redraws the whole board once, which is 200 cell blits.
    EXPECT_EQ(Count(fake.log, "blt back"), 200);
}

TEST_F(DisplayTest, ReleaseDisplayReleasesInOrderOnce) {
    ReleaseDisplay();  // before anything exists
    EXPECT_TRUE(fake.log.empty());
    CreateAll();
    ReleaseDisplay();
    // The expected log has four releases in this order, one for each object released.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"release primary", "release sheet",
                                                  "release palette", "release directdraw"}));
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(primarySurface, nullptr);
    EXPECT_EQ(backBuffer, nullptr);
    EXPECT_EQ(spriteSheet, nullptr);
    EXPECT_EQ(sheetPalette, nullptr);

    fake.log.clear();
    // A second release finds every pointer null and must log nothing. Drawing afterwards must not
    // touch the title either, even with changed points.
    ReleaseDisplay();
    gameState.points = 99;
    DrawBoard();
    DrawExplosionFrame(1, 0, 0);
    PresentBackBuffer();
    EXPECT_TRUE(fake.log.empty());
    EXPECT_EQ(fake.title, "Tumbla");
}

}  // namespace
