/*
 * Tests the score file layer on its own: the start-up file, reading the table, the display texts,
 * and the rewrite of the table through a temporary file and a rename, with its fallbacks. Each
 * test runs in a fresh folder of its own, because the functions under test work on names relative
 * to the current folder. They share the globals scoreFile, scoreFileFresh and scoreRewriteHook,
 * which the fixture resets before and after every test. The order the game uses is:
 * MakeScoreFileWritable, OpenScoreFile, MakeScoreFileWritable, ReadScoreTable, then
 * WriteScoreTable. WriteScoreTable leaves scoreFile open on the new file, placed after its 210
 * bytes.
 */
#include "scores/score_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/crt.h"
#include "scores/score_file_testing.h"
#include "tests/support/file_bytes.h"

namespace {

using namespace std::string_literals;

// The score file and its lock file are the two names Leftovers never reports.
const char* const NAME = "TUMBLA.HSC";
const char* const LOCK = "TUMBLA.HSC.lck";
// The rewrite tries this many names of its own for the temporary file.
const int kTempTries = 10;

// The temporary file's name on a try of this process's rewrite.
std::string TempName(int attempt) {
    // For example, pid 4242 on its first try gives "TUMBLA.HSC.4242.0.tmp". The pid in the name
    // keeps the temporary names of different processes apart.
    return std::string(NAME) + "." + std::to_string(getpid()) + "." + std::to_string(attempt) +
           ".tmp";
}

// Whatever the folder holds beside the score file and the lock file.
std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    // Looks only at the current folder, which is the test's own folder after SetUp.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name != NAME && name != LOCK) names.push_back(name);
    }
    // The names are sorted so that a comparison with an expected vector does not depend on the
    // order the directory lists them in.
    std::sort(names.begin(), names.end());
    return names;
}

// What ReadScoreTable gives for a row with no data behind it: 20 spaces and a zero, one 21-byte
// row.
const std::string kBlankRow = std::string(20, ' ') + '\0';

// Each test starts in an empty folder of its own with the score file closed
// and nothing hooked into the rewrite.
class ScoreFile : public ::testing::Test {
protected:
    // Removes any folder left by an earlier run of the same test, so that no file from that run is
    // read as this test's input.
    void SetUp() override {
        home = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto folder = home / (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        scoreFile = -1;
        scoreFileFresh = 0;
        scoreRewriteHook = nullptr;
    }
    // Closes whatever descriptor a test left open, such as the one WriteScoreTable keeps, so that
    // no descriptor carries over into the next test. It then returns to the home folder, so the
    // next SetUp builds its folder in the right place.
    void TearDown() override {
        if (scoreFile != -1) {
            _close(scoreFile);
        }
        scoreFile = -1;
        scoreRewriteHook = nullptr;
        std::filesystem::current_path(home);
    }

    std::filesystem::path home;
};

bool OwnerMayWrite(const char* name) {
    // A missing file gives false, because stat fails.
    struct stat info {};
    return stat(name, &info) == 0 && (info.st_mode & S_IWUSR) != 0;
}

// A record as the game writes a new entry: name to 10, score to 9, two zeros.
std::string Entry(const std::string& name, const std::string& score) {
    // The name must be at most 10 characters and the score at most 9. For example, Entry("Ace",
    // "50") gives "Ace", 7 spaces, 7 spaces, "50" and two zero bytes, 21 bytes in all.
    return name + std::string(10 - name.size(), ' ') + std::string(9 - score.size(), ' ') + score +
           '\0' + '\0';
}

std::string TableBytes(HighScoreRecord table[HIGH_SCORE_ROWS]) {
    // Copies all the bytes, zeros included, so that zero bytes inside rows are compared too.
    return std::string(&table[0][0], HIGH_SCORE_ROWS * HIGH_SCORE_RECORD_SIZE);
}

void FillTable(HighScoreRecord table[HIGH_SCORE_ROWS], const std::string& bytes) {
    // A failed ASSERT returns only from this helper, and the calling test goes on.
    ASSERT_EQ(bytes.size(), size_t{HIGH_SCORE_ROWS * HIGH_SCORE_RECORD_SIZE});
    std::memcpy(&table[0][0], bytes.data(), bytes.size());
}

std::string Rows(const std::vector<std::string>& rows) {
    std::string all;
    for (const std::string& row : rows) {
        all += row;
    }
    return all;
}

std::string Repeat(const std::string& row, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += row;
    }
    return all;
}

// The end-of-game sequence up to the reading of the table.
std::string OpenAndReadTable() {
    // Mirrors the end-of-game calls. Filling the table with '?' first makes any byte that
    // ReadScoreTable leaves unwritten show up in the result.
    MakeScoreFileWritable();
    OpenScoreFile();
    MakeScoreFileWritable();
    HighScoreRecord table[HIGH_SCORE_ROWS];
    std::memset(table, '?', sizeof table);
    ReadScoreTable(table);
    return TableBytes(table);
}

int ScoreOf(const std::string& tableBytes, int row) {
    // Reads the score from byte 10 of the row, as atoi does. "     1234" gives 1234, and a blank
    // row gives 0.
    return std::atoi(tableBytes.c_str() + row * HIGH_SCORE_RECORD_SIZE + 10);
}

// A missing file is created as 399 spaces, and scoreFileFresh marks the table as having nothing to
// show yet.
TEST_F(ScoreFile, StartWithoutAFileCreates399Spaces) {
    EnsureScoreFile();
    EXPECT_EQ(scoreFileFresh, 1);
    EXPECT_EQ(test_files::ReadBytes(NAME), std::string(399, ' '));
    EXPECT_TRUE(OwnerMayWrite(NAME));
}

TEST_F(ScoreFile, StartWithAWritableFileLeavesItUntouched) {
    // Not even the trailing 0x1A that any text-mode open would cut.
    const std::string content = Entry("Ace", "50") + "\x1A";
    test_files::WriteBytes(NAME, content);
    EnsureScoreFile();
    EXPECT_EQ(scoreFileFresh, 0);
    EXPECT_EQ(test_files::ReadBytes(NAME), content);
}

// The read-only file is neither changed nor made writable here. The fresh flag is set only so that
// the table shows empty.
TEST_F(ScoreFile, StartWithAReadOnlyFileKeepsItAndShowsTheTableEmpty) {
    const std::string content = Entry("Ace", "50") + "\x1A";
    test_files::WriteBytes(NAME, content);
    ASSERT_EQ(chmod(NAME, 0444), 0);
    EnsureScoreFile();
    EXPECT_EQ(scoreFileFresh, 1);
    EXPECT_EQ(test_files::ReadBytes(NAME), content);
    EXPECT_FALSE(OwnerMayWrite(NAME));
}

// A folder that has been deleted while it is the current one takes no new
// file from anyone, root included, unlike a folder without write permission.
TEST_F(ScoreFile, AFileThatCannotBeCreatedReadsBlankAndSavesNothing) {
    const auto gone = std::filesystem::current_path() / "gone";
    std::filesystem::create_directory(gone);
    // Removing the folder while it is the current one leaves a current folder in which nothing can
    // be created.
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);

    EnsureScoreFile();
    EXPECT_EQ(scoreFileFresh, 1);
    EXPECT_EQ(_access(NAME, 0), -1);

    // The open fails, so the read falls back to blank rows and scoreFile stays -1.
    const std::string table = OpenAndReadTable();
    EXPECT_EQ(scoreFile, -1);
    EXPECT_EQ(table, Repeat(kBlankRow, 10));

    HighScoreRecord rows[HIGH_SCORE_ROWS];
    FillTable(rows, Entry("Champio", "1234") + Repeat(kBlankRow, 9));
    // With no file to open, the write creates nothing.
    WriteScoreTable(rows);
    EXPECT_EQ(scoreFile, -1);
    EXPECT_EQ(_access(NAME, 0), -1);
}

// Holds the bytes put on disk and the exact table that ReadScoreTable should give for them.
struct ReadCase {
    const char* what;
    std::string file;
    std::string table;
};

// Lets gtest name a failing case by its description instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.what; }

// Inherits ScoreFile's folder setup and cleanup for each parameter.
class ReadTable : public ScoreFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTable, GivesTheRowsAsStored) {
    test_files::WriteBytes(NAME, GetParam().file);
    EXPECT_EQ(OpenAndReadTable(), GetParam().table);
}

std::string HundredBytes() {
    std::string bytes;
    // 99 letters cycling from a to z, then a space, so that the last byte read is a space.
    for (int i = 0; i < 99; ++i) {
        bytes += static_cast<char>('a' + i % 26);
    }
    return bytes + ' ';
}

// The rules these cases show: the 21st byte of every row becomes a zero. A file shorter than 210
// bytes fills the rest with its last byte read. For example, "Ace        1" fills the rest with
// '1', and an empty file fills with spaces. A 0x1A inside the file stops the read and becomes the
// fill byte, while a trailing 0x1A is cut when the file is opened. CR LF becomes LF, a lone CR and
// zero bytes stay, and bytes past 210 are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTable,
    ::testing::Values(
        ReadCase{"the start-up file", std::string(399, ' '), Repeat(kBlankRow, 10)},
        ReadCase{"an empty file", "", Repeat(kBlankRow, 10)},
        ReadCase{"a table as the game writes it",
                 Entry("Champio", "1234") + Entry("Ace", "1230") + Repeat(kBlankRow, 8),
                 Entry("Champio", "1234") + Entry("Ace", "1230") + Repeat(kBlankRow, 8)},
        ReadCase{"rows ending in a space instead of a zero",
                 Repeat(Entry("Ace", "77").substr(0, 20) + " ", 10),
                 Repeat(Entry("Ace", "77").substr(0, 20) + '\0', 10)},
        ReadCase{"the 100-byte file ending in a space", HundredBytes(),
                 Rows({HundredBytes().substr(0, 20) + '\0', HundredBytes().substr(21, 20) + '\0',
                       HundredBytes().substr(42, 20) + '\0', HundredBytes().substr(63, 20) + '\0',
                       HundredBytes().substr(84, 16) + "    " + '\0'}) +
                     Repeat(kBlankRow, 5)},
        ReadCase{"a file cut after a digit", Entry("Champio", "1234") + "Ace        1",
                 Entry("Champio", "1234").substr(0, 20) + '\0' + "Ace        1" +
                     std::string(8, '1') + '\0' + Repeat(std::string(20, '1') + '\0', 8)},
        ReadCase{"a 0x1A inside a row",
                 Entry("Champio", "1234") +
                     "Ace\x1A"
                     "     1230" +
                     '\0',
                 Entry("Champio", "1234").substr(0, 20) + '\0' + "Ace" + std::string(17, '\x1A') +
                     '\0' + Repeat(std::string(20, '\x1A') + '\0', 8)},
        ReadCase{"a 0x1A as the first byte", "\x1A" + Entry("Ace", "50"),
                 Repeat(std::string(20, '\x1A') + '\0', 10)},
        ReadCase{
            "a trailing 0x1A, cut on opening", "Ace        5\x1A",
            "Ace        5" + std::string(8, '5') + '\0' + Repeat(std::string(20, '5') + '\0', 9)},
        ReadCase{"CR LF inside a row, a lone CR kept",
                 "Bo\r\nb\r     "
                 "     1234\0\0"s +
                     Repeat(kBlankRow, 9),
                 "Bo\nb\r     "
                 "     1234\0\0"s +
                     Repeat(kBlankRow, 9)},
        ReadCase{"zero bytes kept where they are",
                 "A\0c       "
                 "    \0  12\0\0"s +
                     Repeat(kBlankRow, 9),
                 "A\0c       "
                 "    \0  12\0\0"s +
                     Repeat(kBlankRow, 9)},
        ReadCase{"only the first 210 bytes of a longer file",
                 Repeat(Entry("Bob", "9"), 10) + Entry("Extra", "99999"),
                 Repeat(Entry("Bob", "9"), 10)}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            // Parameter names may hold only letters, digits and underscores, so "an empty file"
            // becomes "an_empty_file".
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST_F(ScoreFile, TheStartUpFileScoresZeroInEveryRow) {
    EnsureScoreFile();
    const std::string table = OpenAndReadTable();
    for (int row = 0; row < HIGH_SCORE_ROWS; ++row) {
        // Spaces followed by a zero give atoi nothing, so each row of the start-up file scores 0.
        EXPECT_EQ(ScoreOf(table, row), 0) << row;
    }
}

TEST_F(ScoreFile, ATrailingCtrlZIsGoneAfterTheOpen) {
    test_files::WriteBytes(NAME, Repeat(kBlankRow, 10) + "\x1A");
    OpenAndReadTable();
    // 211 bytes on disk before the open, 210 after it: the open truncates the trailing 0x1A.
    EXPECT_EQ(test_files::ReadBytes(NAME).size(), 210u);
}

TEST_F(ScoreFile, ReadingWithoutAnOpenFileGivesBlankRows) {
    test_files::WriteBytes(NAME, Repeat(Entry("Ace", "50"), 10));
    ASSERT_EQ(chmod(NAME, 0444), 0);
    // The owner may not write the file, so the open fails and leaves scoreFile at -1.
    OpenScoreFile();
    ASSERT_EQ(scoreFile, -1);
    HighScoreRecord table[HIGH_SCORE_ROWS];
    std::memset(table, '?', sizeof table);
    ReadScoreTable(table);
    // Every '?' is overwritten, which shows that the read without a file still fills the whole
    // table.
    EXPECT_EQ(TableBytes(table), Repeat(kBlankRow, 10));
}

TEST_F(ScoreFile, MakeWritableClearsTheReadOnlyAttributeAndCreatesNothing) {
    // With no file present, the call creates none.
    MakeScoreFileWritable();
    EXPECT_EQ(_access(NAME, 0), -1);

    test_files::WriteBytes(NAME, "x");
    ASSERT_EQ(chmod(NAME, 0444), 0);
    OpenScoreFile();
    EXPECT_EQ(scoreFile, -1);
    MakeScoreFileWritable();
    // Mode 6 checks for both read and write access, which the 0444 file lacked before the call.
    EXPECT_EQ(_access(NAME, 6), 0);
    OpenScoreFile();
    EXPECT_NE(scoreFile, -1);
    EXPECT_EQ(test_files::ReadBytes(NAME), "x");
}

// The first game on a fresh file ends with 1234 points for "Champio".
TEST_F(ScoreFile, TheFirstEntryRewritesTheFileAs210Bytes) {
    EnsureScoreFile();
    // Clears the flag, as the end of a game does in the high-score code, so the table is read from
    // the file.
    scoreFileFresh = 0;
    HighScoreRecord table[HIGH_SCORE_ROWS];
    MakeScoreFileWritable();
    OpenScoreFile();
    MakeScoreFileWritable();
    ReadScoreTable(table);
    // snprintf writes 19 characters and a zero into the row. Byte 20 keeps the zero left by
    // ReadScoreTable, which gives the two zeros at the end of the expected row.
    std::snprintf(table[0], HIGH_SCORE_RECORD_SIZE, "%s%s", "Champio   ", "     1234");

    WriteScoreTable(table);

    const std::string row0 =
        "\x43\x68\x61\x6D\x70\x69\x6F\x20\x20\x20\x20\x20\x20\x20\x20\x31\x32"
        "\x33\x34\x00\x00"s;
    // The 399 bytes of the start-up file are gone too.
    EXPECT_EQ(test_files::ReadBytes(NAME), row0 + Repeat(kBlankRow, 9));
    EXPECT_EQ(Leftovers(), std::vector<std::string>());
    EXPECT_TRUE(OwnerMayWrite(NAME));

    ASSERT_NE(scoreFile, -1);
    // The descriptor left open refers to the new 210-byte file and stands at its end. Reading
    // again from 0 must therefore give the new table, not the old 399 spaces.
    EXPECT_EQ(_lseek(scoreFile, 0, SEEK_CUR), 210);
    ASSERT_EQ(_lseek(scoreFile, 0, SEEK_SET), 0);
    HighScoreRecord again[HIGH_SCORE_ROWS];
    ReadScoreTable(again);
    EXPECT_EQ(TableBytes(again), row0 + Repeat(kBlankRow, 9));
}

// The old file is read-only, yet the rewrite replaces it and leaves the result writable by the
// owner.
TEST_F(ScoreFile, RewritingAReadOnlyFileLeavesItWritable) {
    test_files::WriteBytes(NAME, Repeat(kBlankRow, 10));
    HighScoreRecord table[HIGH_SCORE_ROWS];
    FillTable(table, Entry("Ace", "5") + Repeat(kBlankRow, 9));
    ASSERT_EQ(chmod(NAME, 0444), 0);
    WriteScoreTable(table);
    EXPECT_EQ(test_files::ReadBytes(NAME), Entry("Ace", "5") + Repeat(kBlankRow, 9));
    EXPECT_TRUE(OwnerMayWrite(NAME));
}

// The old file has a tail past the 210 bytes. Every way of rewriting must get rid of that tail,
// because each test expects exactly newFile.
class Rewrite : public ScoreFile {
protected:
    void SetUp() override {
        ScoreFile::SetUp();
        test_files::WriteBytes(NAME, oldFile);
        OpenScoreFile();
        ASSERT_NE(scoreFile, -1);
        FillTable(table, newFile);
    }

    const std::string oldFile = Repeat(Entry("Old", "10"), 10) + "tail beyond the table";
    const std::string newFile = Entry("New", "20") + Repeat(Entry("Old", "10"), 9);
    HighScoreRecord table[HIGH_SCORE_ROWS];
};

TEST_F(Rewrite, AProgramKilledBeforeTheRenameKeepsTheOldTable) {
    // The hook makes the rewrite stop after the temporary file is written, before the rename.
    scoreRewriteHook = [] { return SCORE_REWRITE_STOP_AS_IF_KILLED; };
    WriteScoreTable(table);
    EXPECT_EQ(test_files::ReadBytes(NAME), oldFile);
    // What was written so far sits beside it, whole, under a name of its
    // own; the next rewrite passes it over and leaves it be.
    ASSERT_EQ(Leftovers(), std::vector<std::string>{TempName(0)});
    EXPECT_EQ(test_files::ReadBytes(TempName(0)), newFile);

    scoreRewriteHook = nullptr;
    // Attempt 0's name is taken by the leftover file, so this rewrite uses another name. That
    // temporary file is renamed away, which is why only the leftover remains.
    OpenScoreFile();
    WriteScoreTable(table);
    EXPECT_EQ(test_files::ReadBytes(NAME), newFile);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{TempName(0)});
    EXPECT_EQ(test_files::ReadBytes(TempName(0)), newFile);
}

TEST_F(Rewrite, AFailedRenameFallsBackToWritingInPlace) {
    // The rename is made to fail. The table must still reach the score file, truncated to 210
    // bytes, and the temporary file must be gone.
    scoreRewriteHook = [] { return SCORE_REWRITE_FAIL_REPLACE; };
    WriteScoreTable(table);
    EXPECT_EQ(test_files::ReadBytes(NAME), newFile);
    EXPECT_EQ(Leftovers(), std::vector<std::string>());
    EXPECT_TRUE(OwnerMayWrite(NAME));
    ASSERT_NE(scoreFile, -1);
    EXPECT_EQ(_lseek(scoreFile, 0, SEEK_CUR), 210);
}

TEST_F(Rewrite, NoNameForATempFileFallsBackToWritingInPlace) {
    for (int attempt = 0; attempt < kTempTries; ++attempt) {
        // Directories at all the names it tries leave the rewrite no temporary file, so it has to
        // write in place.
        std::filesystem::create_directory(TempName(attempt));
    }
    WriteScoreTable(table);
    EXPECT_EQ(test_files::ReadBytes(NAME), newFile);
    ASSERT_NE(scoreFile, -1);
    EXPECT_EQ(_lseek(scoreFile, 0, SEEK_CUR), 210);
}

TEST_F(Rewrite, AReadOnlyLeftoverTempFileIsPassedOverAndKept) {
    test_files::WriteBytes(TempName(0), "stale");
    ASSERT_EQ(chmod(TempName(0).c_str(), 0444), 0);
    bool asked = false;
    // The hook lambda takes no captures, so it reaches the local flag through a static pointer.
    static bool* seen;
    seen = &asked;
    scoreRewriteHook = [] {
        *seen = true;
        return SCORE_REWRITE_GO_ON;
    };
    // The read-only leftover at attempt 0 is skipped, and a later name is used for the temporary
    // file.
    WriteScoreTable(table);
    EXPECT_TRUE(asked) << "the rewrite went through a temporary file";
    EXPECT_EQ(test_files::ReadBytes(NAME), newFile);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{TempName(0)});
    EXPECT_EQ(test_files::ReadBytes(TempName(0)), "stale");
}

// Anyone who may write to the folder may plant links where the rewrite will
// look for a temporary name, to have the game cut and write the file they
// lead to. Planted at every name it may use, or at some, to files or to
// nowhere: what they lead to stays as it was, and the table is saved.
TEST_F(Rewrite, LinksPlantedAtTheTempNamesLeaveTheirTargetsUntouched) {
    const std::filesystem::path targets = std::filesystem::current_path() / "targets";
    std::filesystem::create_directory(targets);
    // The third case plants links at only three names, so the rewrite goes through a temporary
    // file at a later name.
    const struct {
        const char* what;
        int planted;  // links at the first this many names
        bool dangling;
    } cases[] = {{"every name, to files", kTempTries, false},
                 {"every name, to nowhere", kTempTries, true},
                 {"the first three names", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int attempt = 0; attempt < c.planted; ++attempt) {
            const auto target = targets / ("victim" + std::to_string(attempt));
            std::filesystem::remove(target);
            if (!c.dangling) test_files::WriteBytes(target, "victim's data");
            std::filesystem::remove(TempName(attempt));
            std::filesystem::create_symlink(target, TempName(attempt));
        }
        test_files::WriteBytes(NAME, oldFile);
        OpenScoreFile();
        WriteScoreTable(table);
        EXPECT_EQ(test_files::ReadBytes(NAME), newFile);
        // Closes the file so that the next case starts, as the first did, with only its own
        // OpenScoreFile.
        _close(scoreFile);
        scoreFile = -1;
        for (int attempt = 0; attempt < c.planted; ++attempt) {
            const auto target = targets / ("victim" + std::to_string(attempt));
            if (c.dangling) {
                EXPECT_FALSE(std::filesystem::exists(target)) << attempt;
            } else {
                EXPECT_EQ(test_files::ReadBytes(target), "victim's data") << attempt;
            }
            EXPECT_TRUE(std::filesystem::is_symlink(TempName(attempt))) << attempt;
            std::filesystem::remove(TempName(attempt));
        }
        // Only the targets folder remains, which shows that the temporary file used was renamed or
        // removed and not left behind.
        EXPECT_EQ(Leftovers(), std::vector<std::string>{"targets"});
    }
}

// Two games in one folder rewriting at the same moment, each with its own
// table, over and over: a third looking on sees only whole tables, and the
// folder ends with the last table one of them wrote.
TEST_F(ScoreFile, TwoProcessesRewritingAtOnceLeaveOneWholeTable) {
    const std::string start = Repeat(Entry("Old", "10"), 10);
    const std::string tables[2] = {Entry("One", "111") + Repeat(Entry("Old", "10"), 9),
                                   Entry("Two", "222") + Repeat(Entry("Old", "10"), 9)};
    test_files::WriteBytes(NAME, start);
    // Many rounds make it likely that the two processes' renames and the parent's reads
    // interleave.
    const int kRounds = 500;
    pid_t children[2];
    for (int which = 0; which < 2; ++which) {
        children[which] = fork();
        ASSERT_NE(children[which], -1);
        if (children[which] == 0) {
            HighScoreRecord own[HIGH_SCORE_ROWS];
            // Each child writes only its own table, so any mix of bytes from the two tables would
            // show up as a mismatch.
            std::memcpy(&own[0][0], tables[which].data(), tables[which].size());
            for (int round = 0; round < kRounds; ++round) {
                OpenScoreFile();
                WriteScoreTable(own);
                _close(scoreFile);
                scoreFile = -1;
            }
            _exit(0);
        }
    }
    int looks = 0;
    int running = 2;
    // Reads the file continually until both children have exited. Every read must be a whole
    // table, which holds only if each replacement happens in a single rename.
    while (running > 0) {
        const std::string now = test_files::ReadBytes(NAME);
        ASSERT_TRUE(now == start || now == tables[0] || now == tables[1])
            << "look " << looks << ": " << now.size() << " bytes";
        ++looks;
        for (pid_t& child : children) {
            int status = 0;
            if (child != 0 && waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                // A reaped child is set to 0 so that it is never waited for again. No child ever
                // has pid 0.
                child = 0;
                --running;
            }
        }
    }
    const std::string end = test_files::ReadBytes(NAME);
    EXPECT_TRUE(end == tables[0] || end == tables[1]);
    // Neither process leaves a temporary file behind after finishing normally.
    EXPECT_EQ(Leftovers(), std::vector<std::string>());
    std::printf("looks at the file while both rewrote: %d\n", looks);
}

// A real kill, at random moments of rewrites that never stop: whatever the
// moment, the folder holds one whole table, the old or the new, and what a
// kill leaves beside it does not trouble the next rewrite.
TEST_F(ScoreFile, AProcessKilledAtAnyMomentOfARewriteLeavesOneWholeTable) {
    const std::string first = Entry("First", "300") + Repeat(Entry("Old", "10"), 9);
    const std::string second =
        Entry("Second", "200") + Entry("First", "300") + Repeat(Entry("Old", "10"), 8);
    HighScoreRecord tables[2][HIGH_SCORE_ROWS];
    FillTable(tables[0], first);
    FillTable(tables[1], second);
    test_files::WriteBytes(NAME, first);

    // The fixed seed gives the same kill delays on every run.
    std::mt19937 rng(7);
    int killedEarly = 0;
    const int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The child loops forever, alternating the two tables, until the SIGKILL ends it.
            for (int i = 0;; ++i) {
                OpenScoreFile();
                WriteScoreTable(tables[(round + i) % 2]);
                _close(scoreFile);
                scoreFile = -1;
            }
        }
        // Waits between 0 and 2999 microseconds, so the kill lands at a different point of a
        // rewrite each round.
        usleep(static_cast<useconds_t>(rng() % 3000));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const std::string now = test_files::ReadBytes(NAME);
        ASSERT_TRUE(now == first || now == second)
            << "round " << round << ": " << now.size() << " bytes";
        // Each kill can add at most one temporary file, named with its own pid, so any growth in
        // the leftovers is counted as one.
        if (Leftovers().size() > static_cast<size_t>(killedEarly)) killedEarly++;
    }
    // The run above should have met a kill with the temporary file still there.
    std::printf("kills that left the temporary file: %d of %d\n", killedEarly, kRounds);

    // Each killed process left at most its one temporary file, and none
    // of them troubles this one's rewrite.
    EXPECT_EQ(Leftovers().size(), static_cast<size_t>(killedEarly));
    // Rewrites with every leftover from the kills still present. Those files carry other pids, so
    // none of them blocks this process's names.
    OpenScoreFile();
    WriteScoreTable(tables[1]);
    EXPECT_EQ(test_files::ReadBytes(NAME), second);
    EXPECT_EQ(Leftovers().size(), static_cast<size_t>(killedEarly));
}

// Reads the ten display texts of one pass from position 0 and closes.
std::vector<std::string> DisplayPass(std::vector<int>* fromFile = nullptr) {
    // Starts from 0, because an earlier read or write may have left the file position elsewhere.
    _lseek(scoreFile, 0, SEEK_SET);
    std::vector<std::string> texts;
    for (int row = 0; row < HIGH_SCORE_ROWS; ++row) {
        char text[HIGH_SCORE_RECORD_SIZE];
        // Filling with '?' shows any byte that ReadScoreRowText does not set.
        std::memset(text, '?', sizeof text);
        // In these tests the return value is 1 for each row of a pass over a file that has bytes,
        // and 0 over an empty or unopened file.
        const int got = ReadScoreRowText(row, text);
        if (fromFile != nullptr) {
            fromFile->push_back(got);
        }
        texts.emplace_back(text);
    }
    // Closes the file, as the display does after its pass.
    _close(scoreFile);
    scoreFile = -1;
    return texts;
}

TEST_F(ScoreFile, DisplayTextsLeaveOutZeroBytes) {
    test_files::WriteBytes(NAME, Entry("Champio", "1234") +
                                     "A\0c       "
                                     "    \0  12\0\0"s +
                                     Repeat(kBlankRow, 8));
    OpenScoreFile();
    std::vector<int> fromFile;
    const std::vector<std::string> texts = DisplayPass(&fromFile);
    EXPECT_EQ(texts[0], "Champio        1234");
    // The zero bytes are dropped, not shown. "A", "c" and 7 spaces, then 4 spaces, 2 spaces and
    // "12", give "Ac", 13 spaces and "12".
    EXPECT_EQ(texts[1], "Ac" + std::string(13, ' ') + "12");
    for (int row = 2; row < HIGH_SCORE_ROWS; ++row) {
        EXPECT_EQ(texts[row], std::string(20, ' ')) << row;
    }
    EXPECT_EQ(fromFile, std::vector<int>(10, 1));
}

TEST_F(ScoreFile, DisplayTextsReuseTheLastByteAsTheTableDoes) {
    for (const std::string& file : {HundredBytes(), Entry("Ace", "5") + "Bob        7",
                                    Entry("Ace", "5") + "Bo\x1A"
                                                        "b"}) {
        test_files::WriteBytes(NAME, file);
        const std::string table = OpenAndReadTable();
        const std::vector<std::string> texts = DisplayPass();
        for (int row = 0; row < HIGH_SCORE_ROWS; ++row) {
            // Each text must equal the table row up to its first zero, so the display fills short
            // files the same way ReadScoreTable does.
            EXPECT_EQ(texts[row], std::string(table.c_str() + row * HIGH_SCORE_RECORD_SIZE)) << row;
        }
    }
}

TEST_F(ScoreFile, ADisplayPassOverNothingSaysSo) {
    // A pass over a short file first, so that a byte kept over from it
    // would show in the next pass.
    test_files::WriteBytes(NAME, "Ace        7");
    OpenScoreFile();
    std::vector<int> fromFile;
    // Row 9 of the 12-byte file is the last byte '7' repeated 20 times.
    EXPECT_EQ(DisplayPass(&fromFile)[9], std::string(20, '7'));
    EXPECT_EQ(fromFile, std::vector<int>(10, 1));

    test_files::WriteBytes(NAME, "");
    OpenScoreFile();
    fromFile.clear();
    std::vector<std::string> texts = DisplayPass(&fromFile);
    // Spaces, not the '7' from the previous pass, show that nothing carries over from one pass to
    // the next.
    EXPECT_EQ(texts, std::vector<std::string>(10, std::string(20, ' ')));
    EXPECT_EQ(fromFile, std::vector<int>(10, 0));

    scoreFile = -1;
    fromFile.clear();
    texts = DisplayPass(&fromFile);
    EXPECT_EQ(texts, std::vector<std::string>(10, std::string(20, ' ')));
    EXPECT_EQ(fromFile, std::vector<int>(10, 0));
}

}  // namespace
