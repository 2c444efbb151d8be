/*
 * End-to-end scenarios for the whole game, each one a death test that runs RunGame in a child and
 * expects exit code 0 together with a given last line on standard error. A scenario is a list of
 * steps: one step acts, such as a click, a key or a menu choice, and the next step runs at the
 * game's next wait for input, checking the result through gameState, the title, pixels, blit
 * counts, modal windows and the score file. The steps are captureless lambdas, so values passed
 * from one step to a later one live in namespace-scope variables such as blitsBefore, finalPoints
 * and boardAtNo. Shared step lists such as AboutIsUp, PlayToTheEndAsChampion and TypeAheadAtTheEnd
 * are put together with Then.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ddraw/testing.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "resources/resource.h"
#include "rules/board.h"
#include "shell/handles.h"
#include "tests/e2e/game_driver.h"
#include "tests/e2e/screenshot.h"
#include "tests/support/processes.h"

namespace pt = platform_testing;

namespace {

const uint32_t kWhite = 0xFFFFFF;

const std::string& kBoard = kSampleBoard;

// Computed when the program starts, outside any game: it needs only the cell size.
const uint32_t kAllWhite = AllWhiteCell();

TEST(GameDeathTest, StartsWithAFreshBoardTitleAndScoreFile) {
    EXPECT_EXIT(RunGame(Then({[] {
                                 E2E_CHECK_EQ(Title(), std::string("Tumbla - 0 points"));
                                 RECT client;
                                 E2E_CHECK(GetClientRect(mainWindow, &client));
                                 E2E_CHECK_EQ(client.right - client.left, 600);
                                 E2E_CHECK_EQ(client.bottom - client.top, 400);
                                 // The game creates a fresh score file of 399 spaces in the test's
                                 // empty folder.
                                 E2E_CHECK_EQ(test_files::ReadBytes("TUMBLA.HSC"),
                                              std::string(399, ' '));
                                 // A dealt board holds only tiles.
                                 for (int i = 0; i < BOARD_CELLS; i++) {
                                     // Every kind below 5 is a tile; EMPTY_CELL must not show up
                                     // on a fresh deal.
                                     E2E_CHECK(gameState.board[i] >= 0 && gameState.board[i] < 5);
                                 }
                             }},
                             QuitSteps())),
                ::testing::ExitedWithCode(0), kQuitPattern);
}

TEST(GameDeathTest, BoardPixelsFollowTheCells) {
    EXPECT_EXIT(RunGame(Then({[] {
                                  SetBoard(kBoard);
                                  // Blanking the bottom-right cell puts an empty cell among the
                                  // drawn ones; the next step reads the pixels once this repaint
                                  // has been handled.
                                  gameState.board[CELL_INDEX(19, 9)] = EMPTY_CELL;
                                  Repaint();
                              },
                              [] {
                                  // The same kind looks the same everywhere; different kinds
                                  // differ. A cell is compared by all of its pixels, since
                                  // some tiles (the cherries) show background at the centre.
                                  uint32_t seen[EMPTY_CELL + 1] = {};
                                  // A digest can take any value, 0 included, so a separate flag
                                  // records which kinds have been seen.
                                  bool have[EMPTY_CELL + 1] = {};
                                  for (int x = 0; x < BOARD_COLUMNS; x++) {
                                      for (int y = 0; y < BOARD_ROWS; y++) {
                                          const CellKind k = gameState.board[CELL_INDEX(x, y)];
                                          const uint32_t p = CellPixels(x, y);
                                          if (!have[k]) {
                                              seen[k] = p;
                                              have[k] = true;
                                          }
                                          E2E_CHECK_EQ(p, seen[k]);
                                      }
                                  }
                                  E2E_CHECK_EQ(seen[EMPTY_CELL], kAllWhite);
                                  for (int a = 0; a < EMPTY_CELL; a++) {
                                      // No tile kind may draw as white all over, and no two kinds
                                      // may share a digest.
                                      E2E_CHECK(seen[a] != kAllWhite);
                                      for (int b = a + 1; b < EMPTY_CELL; b++)
                                          E2E_CHECK(seen[a] != seen[b]);
                                  }
                              }},
                             QuitSteps())),
                ::testing::ExitedWithCode(0), kQuitPattern);
}

// Carries a blit count from the step that clicks to the step that checks, because the steps cannot
// capture.
unsigned long blitsBefore = 0;

TEST(GameDeathTest, AClickRemovesAGroupInFiveFrames) {
    EXPECT_EXIT(RunGame(Then({[] {
                                  SetBoard(kBoard);
                                  Repaint();
                              },
                              [] {
                                  blitsBefore = pt::BlitCount();
                                  // The top-left bananas are (0,0), (1,0) and (0,1); clicking
                                  // (1,0) picks that group of three.
                                  pt::ClickClient(mainWindow, CentreX(1), CentreY(0));
                              },
                              [] {
                                  // Three tiles, each drawn in five frames, five presentations,
                                  // then the whole board and its presentation.
                                  E2E_CHECK_EQ(pt::BlitCount() - blitsBefore,
                                               3ul * 5 + 5 + BOARD_CELLS + 1);
                                  // A group of three scores 20; NewGameFromTheMenuDealsAgain shows
                                  // that a pair scores 10.
                                  E2E_CHECK_EQ(gameState.points, 20);
                                  E2E_CHECK_EQ(Title(), std::string("Tumbla - 20 points"));
                                  E2E_CHECK_EQ(RowText(0).substr(0, 2), std::string(".."));
                                  E2E_CHECK_EQ(RowText(1).substr(0, 2), std::string(".1"));
                                  // The cleared top-left cell is drawn white at its centre.
                                  E2E_CHECK_EQ(ClientPixel(CentreX(0), CentreY(0)), kWhite);
                                  // A lone tile: only the redraw follows.
                                  blitsBefore = pt::BlitCount();
                                  pt::ClickClient(mainWindow, CentreX(10), CentreY(5));
                              },
                              [] {
                                  E2E_CHECK_EQ(pt::BlitCount() - blitsBefore,
                                               static_cast<unsigned long>(BOARD_CELLS + 1));
                                  E2E_CHECK_EQ(gameState.points, 20);
                              }},
                             QuitSteps())),
                ::testing::ExitedWithCode(0), kQuitPattern);
}

TEST(GameDeathTest, NewGameFromTheMenuDealsAgain) {
    EXPECT_EXIT(RunGame(Then({[] {
                                  SetBoard(kBoard);
                                  // Cell (0,2) starts the cherry pair (0,2) and (1,2), worth 10
                                  // points.
                                  pt::ClickClient(mainWindow, CentreX(0), CentreY(2));
                              },
                              [] {
                                  E2E_CHECK_EQ(Title(), std::string("Tumbla - 10 points"));
                                  E2E_CHECK(pt::ChooseMenuItem(mainWindow, IDM_NEW_GAME));
                              },
                              [] {
                                  E2E_CHECK_EQ(gameState.points, 0);
                                  E2E_CHECK_EQ(Title(), std::string("Tumbla - 0 points"));
                                  // Fresh tiles everywhere, with no empty cell left by the removed
                                  // pair.
                                  for (int i = 0; i < BOARD_CELLS; i++)
                                      E2E_CHECK(gameState.board[i] < 5);
                              }},
                             QuitSteps())),
                ::testing::ExitedWithCode(0), kQuitPattern);
}

TEST(GameDeathTest, EscThenNoKeepsPlaying) {
    EXPECT_EXIT(RunGame(Then({[] {
                                  SetBoard(kBoard);
                                  pt::PressKey(VK_ESCAPE);
                              },
                              [] {
                                  HWND box = pt::ActiveModalWindow();
                                  E2E_CHECK(box != nullptr);
                                  E2E_CHECK_EQ(pt::HostTitle(box), std::string("Tumbla"));
                                  // The message box disables its owner for as long as it is up.
                                  E2E_CHECK(!IsWindowEnabled(mainWindow));
                                  E2E_CHECK(pt::ClickMessageBoxButton(IDNO));
                              },
                              [] {
                                  E2E_CHECK(pt::ActiveModalWindow() == nullptr);
                                  E2E_CHECK(IsWindowEnabled(mainWindow));
                                  // After No the board has to match the sample exactly: nothing
                                  // dealt and nothing removed.
                                  E2E_CHECK(BoardText() == kBoard);
                                  // Q asks the same question.
                                  pt::PressKey('Q');
                              },
                              [] { E2E_CHECK(pt::ClickMessageBoxButton(IDNO)); }},
                             QuitSteps())),
                ::testing::ExitedWithCode(0), kQuitPattern);
}

// F1 pressed, held down (its repeats reach the game as more key presses)
// and pressed again opens one help viewer, which stays open after the game.
TEST(GameDeathTest, F1AgainAndAgainOpensOneHelpViewer) {
    // Static so that the captureless step lambdas can read marker and viewer.
    static std::string marker;
    static const std::string viewer = std::string(TUMBLA_HELP_VIEWER_DIR) + "/tumbla-help";
    // mkdtemp replaces the XXXXXX in place, and the prepare lambda below captures a copy of the
    // finished name.
    char runtime[] = "/tmp/tumbla-game-test-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    marker = std::string("XDG_RUNTIME_DIR=") + runtime;
    EXPECT_EXIT(RunGame(Then({[] {
                                  // A press, two held-down repeats, a release and one more press:
                                  // five F1 presses reach the game.
                                  pt::PressKey(VK_F1);
                                  pt::KeyDown(VK_F1);
                                  pt::KeyDown(VK_F1);
                                  pt::KeyUp(VK_F1);
                                  pt::PressKey(VK_F1);
                              },
                              [] {
                                  E2E_CHECK_EQ(test_processes::CountOnceStarted(viewer, marker),
                                               1ul);
                              }},
                             QuitSteps()),
                        [runtime] {
                            // PATH holds only the viewer's folder, so the tumbla-help found there
                            // is the one this test counts.
                            setenv("PATH", TUMBLA_HELP_VIEWER_DIR, 1);
                            setenv("XDG_RUNTIME_DIR", runtime, 1);
                        }),
                ::testing::ExitedWithCode(0), kQuitPattern);
    // The viewer is checked after the child has exited, to show it outlives the game; it is then
    // ended and its runtime folder removed.
    EXPECT_EQ(test_processes::Running(viewer, marker).size(), 1u);
    EXPECT_TRUE(test_processes::EndAll(viewer, marker));
    std::filesystem::remove_all(runtime);
}

TEST(GameDeathTest, ClosingTheWindowEndsWithoutAQuestion) {
    EXPECT_EXIT(RunGame({[] {
                    Say("closing");
                    // Nothing is printed after closing, so the pattern also proves that no
                    // question was asked.
                    pt::RequestClose(mainWindow);
                }}),
                ::testing::ExitedWithCode(0), "\\[closing\\]\n$");
}

void ClickCentre(HWND control) {
    RECT r;
    E2E_CHECK(GetClientRect(control, &r));
    // The centre of the control's client area, in its own coordinates.
    pt::ClickClient(control, r.right / 2, r.bottom / 2);
}

// The About dialog is up, owns the focus on OK and blocks the main window,
// whose paint requests still redraw the board.
std::vector<Step> AboutIsUp(const char* screenshot) {
    return {
        [screenshot] {
            HWND about = ModalTitled("About Tumbla");
            E2E_CHECK(!IsWindowEnabled(mainWindow));
            E2E_CHECK_EQ(GetFocus(), GetDlgItem(about, IDOK));
            // A null screenshot name skips saving, so only the first opening takes a picture.
            if (screenshot) SaveScreenshot(about, screenshot);
            blitsBefore = pt::BlitCount();
            // The next step checks that this repaint, sent while the dialog is modal, still
            // blitted something.
            Repaint();
        },
        [] { E2E_CHECK(pt::BlitCount() > blitsBefore); },
    };
}

std::vector<Step> AboutIsGone() {
    return {[] {
        E2E_CHECK(pt::ActiveModalWindow() == nullptr);
        E2E_CHECK(IsWindowEnabled(mainWindow));
        // Focus returns to the main window, so that its key handling works again.
        E2E_CHECK_EQ(GetFocus(), mainWindow);
    }};
}

// Opens About three ways (menu, Alt+H then A, menu again) and closes it with Enter, Esc and a
// click on OK, in that order.
TEST(GameDeathTest, AboutClosesWithEnterEscAndAClickOnOk) {
    std::vector<Step> steps = {[] {
        SetBoard(kBoard);
        Repaint();
    }};
    steps.push_back([] {
        SaveScreenshot(mainWindow, "main_window");
        E2E_CHECK(pt::ChooseMenuItem(mainWindow, IDM_ABOUT));
    });
    steps = Then(steps, AboutIsUp("about"));
    steps.push_back([] { pt::PressKey(VK_RETURN); });
    steps = Then(steps, AboutIsGone());
    // Alt+H opens the Help menu, A chooses "&About ...".
    steps.push_back([] { pt::PressKey('H', pt::kAlt); });
    steps.push_back([] { pt::PressKey('A'); });
    steps = Then(steps, AboutIsUp(nullptr));
    steps.push_back([] { pt::PressKey(VK_ESCAPE); });
    steps = Then(steps, AboutIsGone());
    steps.push_back([] { E2E_CHECK(pt::ChooseMenuItem(mainWindow, IDM_ABOUT)); });
    steps = Then(steps, AboutIsUp(nullptr));
    steps.push_back([] { ClickCentre(GetDlgItem(ModalTitled("About Tumbla"), IDOK)); });
    steps = Then(steps, AboutIsGone());
    steps.push_back([] { E2E_CHECK(BoardText() == kBoard); });
    EXPECT_EXIT(RunGame(Then(steps, QuitSteps())), ::testing::ExitedWithCode(0), kQuitPattern);
}

TEST(GameDeathTest, HighScoresOnAFreshFileListTenEmptyLines) {
    EXPECT_EXIT(RunGame(Then({[] { E2E_CHECK(pt::ChooseMenuItem(mainWindow, IDM_HIGH_SCORES)); },
                              [] {
                                  HWND table = ModalTitled("High Scores");
                                  E2E_CHECK_EQ(GetFocus(), GetDlgItem(table, IDOK));
                                  for (int id : {IDC_NAMES_LIST, IDC_SCORES_LIST}) {
                                      HWND list = GetDlgItem(table, id);
                                      // A fresh file gives ten rows in each list, every one of
                                      // them empty.
                                      E2E_CHECK_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 10);
                                      for (int i = 0; i < 10; i++)
                                          E2E_CHECK_EQ(ListText(list, i), std::string());
                                  }
                                  SaveScreenshot(table, "high_scores_fresh");
                                  pt::PressKey(VK_ESCAPE);
                              },
                              [] {
                                  E2E_CHECK(pt::ActiveModalWindow() == nullptr);
                                  E2E_CHECK(IsWindowEnabled(mainWindow));
                                  // Showing the table leaves the fresh file as it was.
                                  E2E_CHECK_EQ(test_files::ReadBytes("TUMBLA.HSC"),
                                               std::string(399, ' '));
                              }},
                             QuitSteps())),
                ::testing::ExitedWithCode(0), kQuitPattern);
}

// Set when the game ends; read again by ReportStateAtExit after the process has started to exit.
long finalPoints = 0;

// Ends a game with the last pair, enters "Champion" in the name dialog and
// closes the table with Enter; the question "Game Over - Play again ?" is up
// after these steps.
std::vector<Step> PlayToTheEndAsChampion() {
    return {
        [] {
            SetBoard(kLastPairBoard);
            Repaint();
        },
        [] { pt::ClickClient(mainWindow, CentreX(0), CentreY(9)); },
        [] {
            HWND name = ModalTitled("High Score");
            E2E_CHECK(!IsWindowEnabled(mainWindow));
            E2E_CHECK_EQ(GetFocus(), GetDlgItem(name, IDC_NAME_EDIT));
            finalPoints = gameState.points;
            E2E_CHECK(finalPoints > 0);
            // The lone tile of kLastPairBoard is still on the board.
            E2E_CHECK_EQ(gameState.tilesRemain, 1);
            pt::TypeText("Champion");
        },
        [] {
            SaveScreenshot(ModalTitled("High Score"), "name_dialog");
            pt::PressKey(VK_RETURN);
        },
        [] {
            HWND table = ModalTitled("High Scores");
            // The file is rewritten before the table shows it.
            char score[16];
            // %9ld right-aligns the score in nine characters; 16 bytes hold any long printed that
            // way.
            std::snprintf(score, sizeof score, "%9ld", finalPoints);
            // Worked number: the name field is 10 bytes, "Champion" cut to seven letters and
            // padded with three spaces, then 9 for the score and 2 NUL bytes, 21 in all; the nine
            // blank rows are 20 spaces and a NUL, so 10 rows make 210 bytes.
            std::string row0 = std::string("Champio   ") + score + std::string(2, '\0');
            std::string blank = std::string(20, ' ') + std::string(1, '\0');
            std::string expected = row0;
            for (int i = 1; i < 10; i++) expected += blank;
            E2E_CHECK_EQ(test_files::ReadBytes("TUMBLA.HSC").size(), static_cast<size_t>(210));
            E2E_CHECK(test_files::ReadBytes("TUMBLA.HSC") == expected);
            HWND names = GetDlgItem(table, IDC_NAMES_LIST);
            HWND scores = GetDlgItem(table, IDC_SCORES_LIST);
            E2E_CHECK_EQ(ListText(names, 0), std::string("Champio   "));
            // The score list shows the nine-character score, while blank rows show ten spaces.
            E2E_CHECK_EQ(ListText(scores, 0), std::string(score));
            for (int i = 1; i < 10; i++) {
                E2E_CHECK_EQ(ListText(names, i), std::string(10, ' '));
                E2E_CHECK_EQ(ListText(scores, i), std::string(10, ' '));
            }
            SaveScreenshot(table, "high_scores_after_game");
            pt::PressKey(VK_RETURN);
        },
        [] {
            HWND question = ModalTitled("Tumbla");
            (void)question;
            E2E_CHECK(!IsWindowEnabled(mainWindow));
        },
    };
}

TEST(GameDeathTest, AGameEndsThroughTheNameAndTableDialogsAndYesDealsAgain) {
    EXPECT_EXIT(RunGame(Then(Then(PlayToTheEndAsChampion(),
                                  {[] { E2E_CHECK(pt::ClickMessageBoxButton(IDYES)); },
                                   [] {
                                       E2E_CHECK(pt::ActiveModalWindow() == nullptr);
                                       E2E_CHECK_EQ(gameState.points, 0);
                                       E2E_CHECK_EQ(Title(), std::string("Tumbla - 0 points"));
                                       for (int i = 0; i < BOARD_CELLS; i++)
                                           E2E_CHECK(gameState.board[i] < EMPTY_CELL);
                                       E2E_CHECK_EQ(test_files::ReadBytes("TUMBLA.HSC").size(),
                                                    static_cast<size_t>(210));
                                   }}),
                             QuitSteps())),
                ::testing::ExitedWithCode(0), kQuitPattern);
}

std::string boardAtNo;

// No must end the program without dealing again: the board and the score at
// exit are the finished game's. (The owner's redraw on getting the focus back
// from the question still happens, as on Windows.)
void ReportStateAtExit() {
    // Compares with the board and score recorded just before No was clicked.
    const bool same = BoardText() == boardAtNo && gameState.points == finalPoints;
    std::fprintf(stderr, "[at exit: %s]\n", same ? "finished game kept" : "changed");
    std::fflush(stderr);
}

TEST(GameDeathTest, AGameEndsAndNoEndsTheProgram) {
    EXPECT_EXIT(RunGame(Then(PlayToTheEndAsChampion(), {[] {
                                 boardAtNo = BoardText();
                                 // The handler prints only if the game ends through a normal exit;
                                 // the pattern expects its line right after the No.
                                 std::atexit(ReportStateAtExit);
                                 Say("answering no");
                                 E2E_CHECK(pt::ClickMessageBoxButton(IDNO));
                             }})),
                ::testing::ExitedWithCode(0),
                "\\[answering no\\]\n\\[at exit: finished game kept\\]\n$");
}

void ReportFirstRowAtExit() {
    std::fprintf(stderr, "[first row at exit: %s]\n",
                 test_files::ReadBytes("TUMBLA.HSC").substr(0, 10).c_str());
    std::fflush(stderr);
}

// Keys typed while the last group explodes wait for the name dialog and go
// to its field: Q is a letter of the name there, not the main window's Quit,
// and an Esc typed ahead ends the dialog with the name as it stands.
std::vector<Step> TypeAheadAtTheEnd(const char* typedAhead, bool escapeToo, const char* more) {
    return {
        [] {
            SetBoard(kLastPairBoard);
            Repaint();
        },
        [typedAhead, escapeToo] {
            pt::ClickClient(mainWindow, CentreX(0), CentreY(9));
            // The keys go in the same step as the click, so they are queued while the last group
            // is still exploding.
            pt::TypeText(typedAhead);
            if (escapeToo) pt::PressKey(VK_ESCAPE);
        },
        [escapeToo, more] {
            if (escapeToo) {
                ModalTitled("High Scores");
                pt::PressKey(VK_RETURN);
                return;
            }
            HWND name = ModalTitled("High Score");
            char field[16] = "";
            GetDlgItemTextA(name, IDC_NAME_EDIT, field, sizeof field);
            // The typed-ahead Q arrives as the letter q in the field and does not raise the Quit
            // question.
            E2E_CHECK_EQ(std::string(field), std::string("q"));
            pt::TypeText(more);
            pt::PressKey(VK_RETURN);
        },
        [escapeToo] {
            if (!escapeToo) {
                ModalTitled("High Scores");
                pt::PressKey(VK_RETURN);
                return;
            }
            ModalTitled("Tumbla");
            std::atexit(ReportFirstRowAtExit);
            // N answers No to the play-again question, so the program ends with the saved row in
            // place.
            Say("answering n");
            pt::PressKey('N');
        },
        [] {
            ModalTitled("Tumbla");
            std::atexit(ReportFirstRowAtExit);
            Say("answering n");
            pt::PressKey('N');
        },
    };
}

TEST(GameDeathTest, KeysTypedDuringTheLastExplosionGoToTheNameField) {
    // Worked number: "qAnn" is 4 letters padded with 6 spaces to the 10-byte name field; in the
    // second run "bo" gets 8 spaces.
    EXPECT_EXIT(RunGame(TypeAheadAtTheEnd("q", false, "Ann")), ::testing::ExitedWithCode(0),
                "\\[answering n\\]\n\\[first row at exit: qAnn      \\]\n$");
    EXPECT_EXIT(RunGame(TypeAheadAtTheEnd("bo", true, "")), ::testing::ExitedWithCode(0),
                "\\[answering n\\]\n\\[first row at exit: bo        \\]\n$");
}

// Neither question has a Cancel button: Esc and the window manager's close
// request leave it up, and only Yes or No answer it.
TEST(GameDeathTest, TheQuestionsCanOnlyBeAnsweredYesOrNo) {
    // Sends a close request to the question; the step after it checks that the box is still there.
    auto stillAsked = [] {
        HWND question = ModalTitled("Tumbla");
        E2E_CHECK(IsWindow(question));
        E2E_CHECK(!IsWindowEnabled(mainWindow));
        pt::RequestClose(question);
    };
    // The first Esc raises the quit question; the second, aimed at the box, has to leave it up.
    std::vector<Step> steps = {[] { pt::PressKey(VK_ESCAPE); }, [] { pt::PressKey(VK_ESCAPE); },
                               stillAsked,
                               [] {
                                   ModalTitled("Tumbla");
                                   // No to quitting keeps playing, so no modal window is left
                                   // afterwards.
                                   pt::PressKey('N');
                               },
                               [] { E2E_CHECK(pt::ActiveModalWindow() == nullptr); }};
    steps = Then(steps, PlayToTheEndAsChampion());
    // At the game-over question: Esc, a close request, then Y, which deals again.
    steps = Then(steps, {[] { pt::PressKey(VK_ESCAPE); }, stillAsked,
                         [] {
                             ModalTitled("Tumbla");
                             pt::PressKey('Y');
                         },
                         [] {
                             E2E_CHECK(pt::ActiveModalWindow() == nullptr);
                             E2E_CHECK_EQ(Title(), std::string("Tumbla - 0 points"));
                         }});
    EXPECT_EXIT(RunGame(Then(steps, QuitSteps())), ::testing::ExitedWithCode(0), kQuitPattern);
}

// A point of the main window's drawable area, in logical pixels, from a
// point in screen coordinates.
POINT FramePoint(POINT screen) {
    POINT client{0, 0};
    ClientToScreen(mainWindow, &client);
    // Adding the menu height gives y counted from the top of a drawable area that has the menu bar
    // above the client area.
    return POINT{screen.x - client.x, screen.y - client.y + GetSystemMetrics(SM_CYMENU)};
}

// Clicks the middle of the screen pixels that show a logical pixel.
void ClickShownAt(HWND window, POINT logical) {
    const int n = pt::Scale();
    // Worked number: at n = 2, logical (5,3) is shown by the block from (10,6) to (11,7), and the
    // click lands at (11,7).
    pt::ClickShown(window, logical.x * n + n / 2, logical.y * n + n / 2);
}

// On a 200 % screen the game still sees its 600 x 400 pixels, while the
// screen shows each as a 2 x 2 block and its clicks land where they are shown.
TEST(GameDeathTest, AtDoubleScaleTheBoardMenusAndDialogsAnswerWhereTheyAreShown) {
    // The height of the menu bar above the client area, in logical pixels.
    const int menuBar = 20;
    std::vector<Step> steps = {
        [] {
            E2E_CHECK_EQ(pt::Scale(), 2);
            RECT client;
            E2E_CHECK(GetClientRect(mainWindow, &client));
            E2E_CHECK_EQ(client.right, 600);
            E2E_CHECK_EQ(client.bottom, 400);
            SetBoard(kBoard);
            Repaint();
        },
        [menuBar] {
            // Every pixel of a few cells, and of the menu bar's start, as a
            // 2 x 2 block of its own colour.
            const int cells[][2] = {{0, 0}, {1, 0}, {0, 2}, {7, 4}, {19, 9}};
            for (const auto& cell : cells) {
                for (int y = cell[1] * CELL_HEIGHT; y < (cell[1] + 1) * CELL_HEIGHT; y++) {
                    for (int x = cell[0] * CELL_WIDTH; x < (cell[0] + 1) * CELL_WIDTH; x++) {
                        const uint32_t want = ClientPixel(x, y);
                        for (int d = 0; d < 4; d++) {
                            uint32_t shown = 0;
                            // d = 0 to 3 walks the 2 x 2 block: d % 2 picks the column and d / 2
                            // the row.
                            E2E_CHECK(pt::ReadShownPixel(mainWindow, 2 * x + d % 2,
                                                         2 * (y + menuBar) + d / 2, &shown));
                            E2E_CHECK_EQ(shown, want);
                        }
                    }
                }
            }
            // The physical centre of the top-left banana: its group of three goes.
            pt::ClickShown(mainWindow, 2 * CentreX(0), 2 * (menuBar + CentreY(0)));
        },
        [] {
            E2E_CHECK_EQ(Title(), std::string("Tumbla - 20 points"));
            E2E_CHECK_EQ(RowText(0).substr(0, 2), std::string(".."));
            E2E_CHECK_EQ(RowText(1).substr(0, 2), std::string(".1"));
            POINT title{};
            E2E_CHECK(pt::MenuTitleScreenPoint(mainWindow, "&Game", &title));
            ClickShownAt(mainWindow, FramePoint(title));
        },
        [] {
            E2E_CHECK(pt::MenuOpen());
            POINT item{};
            E2E_CHECK(pt::MenuItemScreenPoint(mainWindow, IDM_HIGH_SCORES, &item));
            ClickShownAt(mainWindow, FramePoint(item));
        },
        [] {
            HWND table = ModalTitled("High Scores");
            HWND ok = GetDlgItem(table, IDOK);
            RECT r;
            E2E_CHECK(GetClientRect(ok, &r));
            // The OK button's centre, taken relative to the table's client origin, is the logical
            // point that ClickShownAt then scales.
            POINT centre{r.right / 2, r.bottom / 2}, origin{0, 0};
            ClientToScreen(ok, &centre);
            ClientToScreen(table, &origin);
            ClickShownAt(table, POINT{centre.x - origin.x, centre.y - origin.y});
        },
        [] {
            E2E_CHECK(pt::ActiveModalWindow() == nullptr);
            E2E_CHECK(IsWindowEnabled(mainWindow));
        },
    };
    // The prepare step sets the scale before WinMain reads its environment.
    EXPECT_EXIT(RunGame(Then(steps, QuitSteps()), [] { setenv("TUMBLA_SCALE", "2", 1); }),
                ::testing::ExitedWithCode(0), kQuitPattern);
}

}  // namespace
