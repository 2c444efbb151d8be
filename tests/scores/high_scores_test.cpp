#include "scores/high_scores.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "rules/board.h"
#include "scores/score_file.h"
#include "shell/handles.h"
#include "tests/support/file_bytes.h"

// The dialogs are played by a script: the name dialog "types" a name and
// presses a key, the table dialog records what its lists were given.
GameState gameState;
HWND mainWindow = reinterpret_cast<HWND>(0x100);
HINSTANCE appInstance = reinterpret_cast<HINSTANCE>(0x200);

namespace {

using namespace std::string_literals;

struct Script {
    std::vector<std::string> log;
    std::string typed;         // what the edit holds when the key is pressed
    WPARAM key = IDOK;         // IDOK for OK or Enter, IDCANCEL for Esc
    bool dialogsFail = false;  // DialogBoxParamA cannot show anything
    std::string title;
    std::vector<std::string> names, scores;
    // Runs while the name dialog is open, before its key is pressed.
    std::function<void()> nameDialogOpen;
};
Script script;

HWND const nameDialog = reinterpret_cast<HWND>(0x1070);
HWND const tableDialog = reinterpret_cast<HWND>(0x1080);

}  // namespace

void PlayApplauseSound() { script.log.push_back("applause"); }

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    script.log.push_back(std::string(window == mainWindow ? "" : "? ") + "title " + text);
    script.title = text;
    return TRUE;
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM) {
    const auto id = reinterpret_cast<uintptr_t>(name);
    script.log.push_back("dialog " + std::to_string(id) +
                         (instance == appInstance && owner == mainWindow ? "" : " ?"));
    if (script.dialogsFail) return -1;
    HWND dialog = id == 107 ? nameDialog : tableDialog;
    proc(dialog, WM_INITDIALOG, 0, 0);
    if (id == 107 && script.nameDialogOpen) script.nameDialogOpen();
    proc(dialog, WM_COMMAND, id == 107 ? script.key : IDOK, 0);
    return 0;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    script.log.push_back(std::string("end ") + (dialog == nameDialog ? "name " : "table ") +
                         std::to_string(result));
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND, int id) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }

HWND WINAPI SetFocus(HWND control) {
    script.log.push_back("focus " + std::to_string(reinterpret_cast<uintptr_t>(control)));
    return nullptr;
}

UINT WINAPI GetDlgItemTextA(HWND, int id, LPSTR text, int maxCount) {
    if (id != 1000 || maxCount <= 0) return 0;
    const size_t n = std::min(script.typed.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(text, script.typed.data(), n);
    text[n] = '\0';
    return static_cast<UINT>(n);
}

LRESULT WINAPI SendMessageA(HWND control, UINT message, WPARAM index, LPARAM text) {
    if (message != LB_INSERTSTRING) return LB_ERR;
    auto& list = control == reinterpret_cast<HWND>(1002) ? script.names : script.scores;
    if (index != list.size()) script.log.push_back("inserted out of order");
    list.push_back(reinterpret_cast<const char*>(text));
    return static_cast<LRESULT>(index);
}

namespace {

const char* const NAME = "TUMBLA.HSC";
const std::string kBlank = std::string(20, ' ') + '\0';

std::string Row(const std::string& name10, long points) {
    char score[16];
    std::snprintf(score, sizeof(score), "%9ld", points);
    return name10 + score + "\0\0"s;
}

class HighScores : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto folder = home / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        script = Script();
        scoreFile = -1;
        scoreFileFresh = 0;
        highScoresShowing = 0;
        std::memset(playerName, 0, sizeof(playerName));
        gameState = GameState();
    }
    void TearDown() override { std::filesystem::current_path(home); }

    // The end of a game with the given score, the player typing a name.
    void EndGame(int points, bool cleared, const std::string& typed, WPARAM key = IDOK) {
        gameState.points = points;
        gameState.tilesRemain = cleared ? 0 : 1;
        script.typed = typed;
        script.key = key;
        script.log.clear();
        script.names.clear();
        script.scores.clear();
        RecordHighScore();
        EXPECT_EQ(highScoresShowing, 0);
        EXPECT_EQ(scoreFile, -1) << "the score file is left open";
    }

    // The High Scores menu command.
    void ShowTable() {
        script.names.clear();
        script.scores.clear();
        OpenScoreFile();
        ShowHighScores();
        EXPECT_EQ(scoreFile, -1);
    }

    std::filesystem::path home;
};

TEST_F(HighScores, WorkedExampleFromAFreshFile) {
    EnsureScoreFile();
    ASSERT_EQ(scoreFileFresh, 1);
    ShowTable();
    EXPECT_EQ(script.names, std::vector<std::string>(10, ""));
    EXPECT_EQ(script.scores, std::vector<std::string>(10, ""));

    // First game: 1234 points with tiles left; "Champion" keeps seven letters.
    EndGame(1234, false, "Champion");
    EXPECT_EQ(scoreFileFresh, 0);
    const std::string champion = "Champio   " + std::string(5, ' ') + "1234" + "\0\0"s;
    const unsigned char expectedRow[21] = {0x43, 0x68, 0x61, 0x6D, 0x70, 0x69, 0x6F,
                                           0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                                           0x20, 0x31, 0x32, 0x33, 0x34, 0x00, 0x00};
    ASSERT_EQ(champion, std::string(reinterpret_cast<const char*>(expectedRow), 21));
    std::string expected = champion;
    for (int i = 0; i < 9; i++) expected += kBlank;
    EXPECT_EQ(test_files::ReadBytes(NAME), expected);
    ASSERT_EQ(test_files::ReadBytes(NAME).size(), 210u);
    EXPECT_EQ(script.names[0], "Champio   ");
    EXPECT_EQ(script.scores[0], "     1234");
    for (int i = 1; i < 10; i++) {
        EXPECT_EQ(script.names[i], std::string(10, ' ')) << i;
        EXPECT_EQ(script.scores[i], std::string(10, ' ')) << i;
    }
    EXPECT_EQ(script.log, (std::vector<std::string>{"dialog 107", "focus 1000", "end name 0",
                                                    "dialog 108", "focus 1", "end table 0"}));

    // Second game clears the board at 980: applause, bonus, and the new title
    // before the name dialog; 1230 goes below 1234.
    EndGame(980, true, "Ace");
    EXPECT_EQ(gameState.points, 1230);
    EXPECT_EQ(script.log[0], "applause");
    EXPECT_EQ(script.log[1], "title Tumbla - 1230 points");
    EXPECT_EQ(script.log[2], "dialog 107");
    EXPECT_EQ(test_files::ReadBytes(NAME).substr(21, 21), Row("Ace       ", 1230));

    // A third game with exactly 1234 goes below the first 1234.
    EndGame(1234, false, "Bo");
    const std::string file = test_files::ReadBytes(NAME);
    EXPECT_EQ(file.substr(0, 21), champion);
    EXPECT_EQ(file.substr(21, 21), Row("Bo        ", 1234));
    EXPECT_EQ(file.substr(42, 21), Row("Ace       ", 1230));
    EXPECT_EQ(file.substr(63, 21), kBlank);
    EXPECT_EQ(file.size(), 210u);
}

std::string TableOf(const std::vector<long>& points) {
    std::string bytes;
    for (size_t i = 0; i < points.size(); i++) {
        bytes += Row("Player" + std::to_string(i) + "   ", points[i]);
    }
    return bytes;
}

TEST_F(HighScores, AScoreThatQualifiesNowhereLeavesEverythingAlone) {
    const std::string table = TableOf({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    test_files::WriteBytes(NAME, table);
    // A table shown empty at start (the file was unusable then) shows as
    // the file has it from the first game's end on, entry or not.
    scoreFileFresh = 1;
    EndGame(50, false, "Nobody");
    EXPECT_TRUE(script.log.empty());
    EXPECT_EQ(test_files::ReadBytes(NAME), table);
    EXPECT_EQ(scoreFileFresh, 0);

    // A blank table never takes a score of 0.
    std::filesystem::remove(NAME);
    EndGame(0, false, "Zero");
    EXPECT_TRUE(script.log.empty());
}

TEST_F(HighScores, PlacementInTheTable) {
    const std::vector<long> base = {900, 800, 700, 600, 500, 400, 300, 200, 100, 50};
    const struct {
        int points;
        int row;
    } cases[] = {{51, 9}, {901, 0}, {550, 4}, {800, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        test_files::WriteBytes(NAME, TableOf(base));
        EndGame(c.points, false, "New");
        const std::string file = test_files::ReadBytes(NAME);
        ASSERT_EQ(file.size(), 210u);
        const std::string old = TableOf(base);
        // Rows above stay, the new row sits at its place, rows below moved down one.
        EXPECT_EQ(file.substr(0, 21 * c.row), old.substr(0, 21 * c.row));
        EXPECT_EQ(file.substr(21 * c.row, 21), Row("New       ", c.points));
        EXPECT_EQ(file.substr(21 * (c.row + 1)), old.substr(21 * c.row, 21 * (9 - c.row)));
    }
}

TEST_F(HighScores, NameDialogKeys) {
    const struct {
        const char* typed;
        WPARAM key;
        const char* stored;
    } cases[] = {
        {"Champions", IDOK, "Champio   "}, {"Ann", IDCANCEL, "Ann       "},
        {"", IDOK, "          "},          {"", IDCANCEL, "          "},
        {"1234567", IDOK, "1234567   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::filesystem::remove(NAME);
        EndGame(10, false, c.typed, c.key);
        EXPECT_EQ(test_files::ReadBytes(NAME).substr(0, 21), Row(c.stored, 10));
        EXPECT_STREQ(playerName, c.stored);
    }
}

TEST_F(HighScores, DisplayLeavesOutZeroBytesAndShowsOddRows) {
    // Row 0: a zero byte inside the name shifts the split between the columns.
    const std::string row0 = "Ab\0cdefghij"s + "12345678" + "\0\0"s;
    ASSERT_EQ(row0.size(), 21u);
    test_files::WriteBytes(NAME, row0 + TableOf({7, 6, 5, 4, 3, 2, 1, 0, 0}));
    ShowTable();
    EXPECT_EQ(script.names[0], "Abcdefghij");
    EXPECT_EQ(script.scores[0], "12345678");
    EXPECT_EQ(script.names[1], "Player0   ");
    EXPECT_EQ(script.scores[1], "        7");
}

TEST_F(HighScores, EmptyOrUnopenableFileShowsEmptyCells) {
    test_files::WriteBytes(NAME, "");
    ShowTable();
    EXPECT_EQ(script.names, std::vector<std::string>(10, ""));
    // A failed open: the table still comes up, with nothing in it.
    scoreFile = -1;
    script.names.clear();
    ShowHighScores();
    EXPECT_EQ(script.names, std::vector<std::string>(10, ""));
}

TEST_F(HighScores, ADialogThatCannotBeShownLeavesNothingBehind) {
    script.dialogsFail = true;
    EndGame(100, false, "Ghost");
    // The score is still saved: the name is whatever the last dialog left.
    EXPECT_EQ(test_files::ReadBytes(NAME).substr(10, 11), "      100\0\0"s);
    ShowTable();
    EXPECT_EQ(highScoresShowing, 0);
}

TEST_F(HighScores, HugeScoreTextsInTheFileDoNotOverflow) {
    test_files::WriteBytes(NAME, Row("Big       ", 0).replace(10, 9, "999999999") +
                                     TableOf({5, 4, 3, 2, 1, 0, 0, 0, 0}));
    std::string bytes = test_files::ReadBytes(NAME);
    bytes.replace(10, 10, "9999999999");  // ten digits: more than 32 bits hold
    test_files::WriteBytes(NAME, bytes);
    // Ten nines count as the largest score there is, so the new one goes below.
    EndGame(999999999, false, "Max");
    EXPECT_EQ(test_files::ReadBytes(NAME).substr(21, 21), Row("Max       ", 999999999));
}

// The score field is read as the run-time library's atoi reads it: blanks
// and tabs skipped, one sign, digits up to the first non-digit. Each field
// sits in row 0 above rows far below any score; a score one above its value
// goes above it, and its very value goes below it.
TEST_F(HighScores, TheScoreFieldIsReadAsAtoiReadsIt) {
    const struct {
        const char* field;  // bytes 10 to 19
        long value;
    } cases[] = {
        {" +1030", 1030}, {"\t\t  1026z", 1026}, {"abc  2000", 0},
        {"    -1500", -1500}, {"  12ab900", 12}, {"+-5", 0},
    };
    const std::string low = Row("Low       ", 0).replace(10, 10, "-999999999");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::string first = "First     " + std::string(c.field);
        first.resize(20, ' ');
        first += '\0';
        std::string table = first;
        for (int i = 0; i < 9; i++) table += low;

        test_files::WriteBytes(NAME, table);
        EndGame(static_cast<int>(c.value + 1), false, "Above");
        std::string file = test_files::ReadBytes(NAME);
        EXPECT_EQ(file.substr(0, 21), Row("Above     ", c.value + 1));
        EXPECT_EQ(file.substr(21, 21), first);

        test_files::WriteBytes(NAME, table);
        EndGame(static_cast<int>(c.value), false, "Equal");
        file = test_files::ReadBytes(NAME);
        EXPECT_EQ(file.substr(0, 21), first);
        EXPECT_EQ(file.substr(21, 21), Row("Equal     ", c.value));
    }
}

// Rows read from the file and moved down by an entry go back as the text
// mode of the rewrite writes them: an LF in a row becomes CR LF on the disk,
// so the file is a byte longer than the 210 of the table.
TEST_F(HighScores, AnLfInACarriedOverRowIsWrittenBackAsCrLf) {
    std::string table = TableOf({900, 800, 700, 600, 500, 400, 300, 200, 100});
    std::string bo = Row("Bo\nb      ", 50);
    table.insert(21 * 2, bo);  // row 2 of ten: 700 moves to row 3
    table.resize(210);
    test_files::WriteBytes(NAME, table);
    EndGame(1000, false, "Top");
    const std::string file = test_files::ReadBytes(NAME);
    ASSERT_EQ(file.size(), 211u);
    EXPECT_EQ(file.substr(0, 21), Row("Top       ", 1000));
    EXPECT_EQ(file.substr(21 * 3, 22), Row("Bo\r\nb      ", 50));
    EXPECT_EQ(file.substr(21 * 4 + 1), table.substr(21 * 3, 21 * 6));
}

// A row is moved as a string: a zero byte inside it ends the copy, and the
// row it lands on keeps its own bytes after the zero.
TEST_F(HighScores, ARowWithAZeroByteMovesOnlyUpToTheZero) {
    const std::string zeroed = "Ab\0cdefghi       700\0"s;
    ASSERT_EQ(zeroed.size(), 21u);
    const std::string table = TableOf({900}) + zeroed + TableOf({600, 500, 400, 300, 200, 100, 50, 40});
    test_files::WriteBytes(NAME, table);
    EndGame(950, false, "Top");
    const std::string file = test_files::ReadBytes(NAME);
    ASSERT_EQ(file.size(), 210u);
    EXPECT_EQ(file.substr(0, 21), Row("Top       ", 950));
    EXPECT_EQ(file.substr(21, 21), TableOf({900}));
    // Row 2 holds "Ab", its zero, and then what it held before: the rest of
    // the 600 row that moved on to row 3.
    EXPECT_EQ(file.substr(42, 21), "Ab\0"s + table.substr(42 + 3, 18));
    EXPECT_EQ(file.substr(63), table.substr(42, 21 * 7));
}

// The lock file is only ever opened and locked, never written: a link
// planted at its name, to a file or to nowhere, changes nothing it leads
// to, and the score is saved all the same.
TEST_F(HighScores, ALinkPlantedAtTheLockNameLeavesItsTargetUntouched) {
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "to nowhere" : "to a file");
        std::filesystem::remove_all("targets");
        std::filesystem::create_directory("targets");
        if (!dangling) test_files::WriteBytes("targets/victim", "victim's data");
        std::filesystem::remove("TUMBLA.HSC.lck");
        std::filesystem::create_symlink("targets/victim", "TUMBLA.HSC.lck");
        std::filesystem::remove(NAME);
        EndGame(1000, false, "Ann");
        EXPECT_EQ(test_files::ReadBytes(NAME).substr(0, 21), Row("Ann       ", 1000));
        if (dangling) {
            EXPECT_FALSE(std::filesystem::exists("targets/victim"));
        } else {
            EXPECT_EQ(test_files::ReadBytes("targets/victim"), "victim's data");
        }
    }
}

// ---- Two games in one folder ------------------------------------------------

// A game in a process of its own that ends with `points`. It says on a pipe
// when its name dialog is open and waits there for a word from the test; it
// exits with 0 when it went on to show the High Scores dialog.
struct OtherGame {
    pid_t pid = -1;
    int go = -1;      // the test writes a byte here to press OK
    bool named = false;  // its score qualified: the name dialog opened

    void Press() { ASSERT_EQ(write(go, "k", 1), 1); }
    int Finish() {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        close(go);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }
};

OtherGame StartGame(int points, const char* name) {
    int go[2], open[2];
    EXPECT_EQ(pipe(go), 0);
    EXPECT_EQ(pipe(open), 0);
    OtherGame game;
    game.pid = fork();
    if (game.pid == 0) {
        close(go[1]);
        close(open[0]);
        script = Script();
        script.typed = name;
        script.nameDialogOpen = [&] {
            char byte;
            if (write(open[1], "o", 1) != 1 || read(go[0], &byte, 1) != 1) _exit(101);
        };
        gameState.points = points;
        gameState.tilesRemain = 1;
        RecordHighScore();
        const bool shown = std::count(script.log.begin(), script.log.end(), "dialog 108") == 1;
        _exit(shown ? 0 : 102);
    }
    close(go[0]);
    close(open[1]);
    game.go = go[1];
    char byte = 0;
    game.named = read(open[0], &byte, 1) == 1 && byte == 'o';
    close(open[0]);
    return game;
}

// The table with one more row placed by the insertion rule: below every
// row scoring as much or more, the last row falling out.
std::string Inserted(const std::string& table, const std::string& row, long points) {
    for (int i = 0; i < 10; i++) {
        if (std::atol(table.c_str() + 21 * i + 10) < points) {
            return (table.substr(0, 21 * i) + row + table.substr(21 * i)).substr(0, 210);
        }
    }
    return table;
}

// Both games end and read the table; both name dialogs are open; one is
// closed and writes; then the other. Whichever goes first, both rows end in
// the table, placed by the insertion rule in the order they were written,
// and a score that no longer qualifies when its dialog closes is left out,
// its game still showing the table.
TEST_F(HighScores, TwoGamesInOneFolderLoseNoRow) {
    const std::string base = TableOf({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    const struct {
        const char* what;
        int ann, bob;
        bool annFirst;
        std::vector<std::string> rows;  // expected names of the new rows, top down
    } cases[] = {
        {"Ann closes first", 650, 150, true, {"Ann", "Bob"}},
        {"Bob closes first", 650, 150, false, {"Ann", "Bob"}},
        {"equal scores, Ann first", 650, 650, true, {"Ann", "Bob"}},
        {"equal scores, Bob first", 650, 650, false, {"Bob", "Ann"}},
        {"Bob no longer qualifies", 60, 55, true, {"Ann"}},
        {"Bob's row pushed out by Ann's", 60, 55, false, {"Ann"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_files::WriteBytes(NAME, base);
        OtherGame ann = StartGame(c.ann, "Ann");
        OtherGame bob = StartGame(c.bob, "Bob");
        ASSERT_TRUE(ann.named && bob.named);
        OtherGame& first = c.annFirst ? ann : bob;
        OtherGame& second = c.annFirst ? bob : ann;
        first.Press();
        EXPECT_EQ(first.Finish(), 0);
        second.Press();
        EXPECT_EQ(second.Finish(), 0);

        const std::string annRow = Row("Ann       ", c.ann), bobRow = Row("Bob       ", c.bob);
        const std::string expected =
            c.annFirst ? Inserted(Inserted(base, annRow, c.ann), bobRow, c.bob)
                       : Inserted(Inserted(base, bobRow, c.bob), annRow, c.ann);
        const std::string file = test_files::ReadBytes(NAME);
        EXPECT_EQ(file, expected);
        std::vector<std::string> added;
        for (int i = 0; i < 10; i++) {
            const std::string name = file.substr(21 * i, 3);
            if (name == "Ann" || name == "Bob") added.push_back(name);
        }
        EXPECT_EQ(added, c.rows);
    }
}

// The lock is held only from the second reading to the end of the rewrite:
// never while a name dialog is open; and while it is held, a game whose
// dialog closes waits for it and then adds its row to what it finds.
TEST_F(HighScores, AGameWaitsForTheLockAndNeverHoldsItWithADialogOpen) {
    const std::string base = TableOf({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    test_files::WriteBytes(NAME, base);
    OtherGame ann = StartGame(650, "Ann");
    OtherGame bob = StartGame(150, "Bob");
    ASSERT_TRUE(ann.named && bob.named);

    // Both dialogs open: the lock is free, and this test takes it.
    const int lock = _sopen("TUMBLA.HSC.lck", _O_RDWR | _O_CREAT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(_lseek(lock, 0, SEEK_SET), 0);
    ASSERT_EQ(_locking(lock, _LK_NBLCK, 1), 0);

    ann.Press();
    bob.Press();
    usleep(300 * 1000);
    EXPECT_EQ(test_files::ReadBytes(NAME), base) << "written without the lock";
    int status = 0;
    EXPECT_EQ(waitpid(ann.pid, &status, WNOHANG), 0);
    EXPECT_EQ(waitpid(bob.pid, &status, WNOHANG), 0);

    _close(lock);
    EXPECT_EQ(ann.Finish(), 0);
    EXPECT_EQ(bob.Finish(), 0);
    const std::string file = test_files::ReadBytes(NAME);
    EXPECT_EQ(file.substr(21 * 3, 21), Row("Ann       ", 650));
    EXPECT_EQ(file.substr(21 * 9, 21), Row("Bob       ", 150));
}

}  // namespace
