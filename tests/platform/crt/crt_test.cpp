/*
 * Tests the Windows-style file calls from platform/crt.h on a POSIX system: text-mode translation
 * on read and write, the cut of a trailing 0x1A, _access and _chmod over permission bits, creation
 * flags, share modes and byte-range locks. Each test runs in a folder made by the Crt fixture,
 * writes its input with the test_files helpers, opens it with _sopen, and checks the result
 * through _read and _lseek or by reading the bytes back from disk. Opens with neither _O_TEXT nor
 * _O_BINARY behave like _O_TEXT, as the cases with a bare _O_RDWR show.
 */
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/crt.h"
#include "tests/support/file_bytes.h"

namespace {

// Every test works in a fresh folder of its own, so no file of one test can
// change the outcome of another, even when tests run side by side.
class Crt : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home = std::filesystem::current_path();
        // For a parameterized test the suite name is like "Cases/TextRead", so the folder becomes
        // a nested path such as Cases/TextRead.CR_LF_becomes_LF, which create_directories builds
        // in full.
        folder = home / (std::string(info->test_suite_name()) + "." + info->name());
        // Clears what an earlier run of the same test left behind, so files such as f.txt start
        // out absent.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Relative names like "f.txt" now resolve inside this test's folder.
        std::filesystem::current_path(folder);
    }
    // Without this the next SetUp would take this folder as its home and nest its own folder
    // inside it.
    void TearDown() override { std::filesystem::current_path(home); }

    std::filesystem::path home;
    std::filesystem::path folder;
};

// Keeps only the nine permission bits and drops the file-type bits; if stat fails, the test is
// marked failed and the zeroed struct yields 0.
mode_t ModeOf(const char* name) {
    struct stat info {};
    EXPECT_EQ(stat(name, &info), 0);
    return info.st_mode & 0777;
}

// Reads in pieces of the given size until a read delivers nothing.
std::string ReadAll(int fd, unsigned int piece) {
    std::string all;
    // The piece size must not exceed these 64 bytes.
    char buffer[64];
    for (;;) {
        const int got = _read(fd, buffer, piece);
        // Stops on 0, which means end of file or a met 0x1A, and also on -1 for an error,
        // returning what was gathered so far.
        if (got <= 0) {
            return all;
        }
        all.append(buffer, static_cast<size_t>(got));
    }
}

// what is the label and test name, file holds the raw bytes on disk, piece is the size of each
// _read, and delivered is what the reads must yield together.
struct TextReadCase {
    const char* what;
    std::string file;
    unsigned int piece;
    std::string delivered;
};

// gtest prints a failing parameter through this, showing the label rather than raw bytes.
void PrintTo(const TextReadCase& c, std::ostream* out) { *out << c.what; }

class TextRead : public Crt, public ::testing::WithParamInterface<TextReadCase> {};

TEST_P(TextRead, DeliversTranslatedBytes) {
    const TextReadCase& c = GetParam();
    test_files::WriteBytes("f.txt", c.file);
    // No mode flag is given, so the text translation applies.
    const int fd = _sopen("f.txt", _O_RDONLY, _SH_DENYNO, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadAll(fd, c.piece), c.delivered) << c.what;
    EXPECT_EQ(_close(fd), 0);
}

using namespace std::string_literals;

// "\r\r\n" yields "\r\n": the first CR is followed by a CR and stays, and the CR LF pair after it
// becomes LF. The piece sizes 1 and 2 check that a pair split across two reads is still joined.
// Literals are split after \x1A because a hex escape would otherwise swallow the hex digits c, d,
// a and b that follow it. The s suffix keeps the embedded zero byte, giving a three-byte string.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRead,
    ::testing::Values(TextReadCase{"CR LF becomes LF", "a\r\nb\r\n", 64, "a\nb\n"},
                      TextReadCase{"lone CR stays", "a\rb", 64, "a\rb"},
                      TextReadCase{"CR at the end stays", "ab\r", 64, "ab\r"},
                      TextReadCase{"CR CR LF", "\r\r\n", 64, "\r\n"},
                      TextReadCase{"CR LF across one-byte reads", "a\r\nb", 1, "a\nb"},
                      TextReadCase{"lone CR across one-byte reads", "a\rb", 1, "a\rb"},
                      TextReadCase{"CR at the end with one-byte reads", "ab\r", 1, "ab\r"},
                      TextReadCase{"CR LF split by a two-byte read", "a\r\nbc", 2, "a\nbc"},
                      TextReadCase{"CR then CR LF with two-byte reads", "a\r\r\nb", 2, "a\r\nb"},
                      TextReadCase{"0x1A ends the data",
                                   "ab\x1A"
                                   "cd",
                                   64, "ab"},
                      TextReadCase{"0x1A ends the data with one-byte reads",
                                   "ab\x1A"
                                   "cd",
                                   1, "ab"},
                      TextReadCase{"CR before 0x1A stays", "a\r\x1A\n", 1, "a\r"},
                      TextReadCase{"0x1A first",
                                   "\x1A"
                                   "abc",
                                   64, ""},
                      TextReadCase{"zero bytes pass", "a\0b"s, 64, "a\0b"s}),
    [](const ::testing::TestParamInfo<TextReadCase>& info) {
        // gtest names allow only letters, digits and underscores, so "CR LF becomes LF" becomes
        // CR_LF_becomes_LF.
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST_F(Crt, TheReadThatMeetsCtrlZLeavesItAfterTheDeliveredBytes) {
    test_files::WriteBytes("f.txt",
                           "ab\x1A"
                           "cd");
    const int fd = _sopen("f.txt", _O_RDONLY, _SH_DENYNO, 0);
    ASSERT_GE(fd, 0);
    char buffer[8] = {};
    // The file holds five bytes, yet the read returns 2, for "ab".
    EXPECT_EQ(_read(fd, buffer, 8), 2);
    // The 0x1A itself was copied into the buffer just after the delivered bytes.
    EXPECT_EQ(std::string(buffer, 3), "ab\x1A");

    // Further reads deliver nothing and leave the buffer alone.
    char one = 'x';
    EXPECT_EQ(_read(fd, &one, 1), 0);
    EXPECT_EQ(one, 'x');

    // The position is at the 0x1A: seeking past it opens the rest.
    EXPECT_EQ(_lseek(fd, 0, SEEK_CUR), 2);
    EXPECT_EQ(_read(fd, &one, 1), 0);
    // A read at the 0x1A returns 0 but still stores the 0x1A in the buffer.
    EXPECT_EQ(one, 0x1A);
    // Moving the position past the 0x1A ends the stop, and the bytes after it read normally.
    EXPECT_EQ(_lseek(fd, 3, SEEK_SET), 3);
    EXPECT_EQ(ReadAll(fd, 8), "cd");

    // And back to the start reads up to the 0x1A once more.
    EXPECT_EQ(_lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(ReadAll(fd, 1), "ab");
    EXPECT_EQ(_close(fd), 0);
}

TEST_F(Crt, OpeningForWritingInTextModeCutsOneTrailingCtrlZ) {
    struct Case {
        int flags;
        std::string left;
    };
    // Only writable text opens cut a byte: "ab\x1A\x1A" keeps one 0x1A, while binary and read-only
    // opens leave both.
    const Case cases[] = {
        {_O_RDWR, "ab\x1A"},           {_O_WRONLY, "ab\x1A"},
        {_O_RDWR | _O_TEXT, "ab\x1A"}, {_O_RDWR | _O_BINARY, "ab\x1A\x1A"},
        {_O_RDONLY, "ab\x1A\x1A"},
    };
    for (const Case& c : cases) {
        test_files::WriteBytes("f.txt", "ab\x1A\x1A");
        const int fd = _sopen("f.txt", c.flags, _SH_DENYNO, 0);
        ASSERT_GE(fd, 0) << c.flags;
        // The cut does not move the position, which stays 0.
        EXPECT_EQ(_lseek(fd, 0, SEEK_CUR), 0) << c.flags;
        EXPECT_EQ(_close(fd), 0);
        EXPECT_EQ(test_files::ReadBytes("f.txt"), c.left) << c.flags;
    }

    // The cut happens at open time, so a handle that only reads still leaves "xyz" on disk after
    // close.
    test_files::WriteBytes("f.txt", "xyz\x1A");
    const int fd = _sopen("f.txt", _O_RDWR, _SH_DENYNO, 0);
    ASSERT_GE(fd, 0);
    char first = 0;
    EXPECT_EQ(_read(fd, &first, 1), 1);
    EXPECT_EQ(first, 'x');
    EXPECT_EQ(_close(fd), 0);
    EXPECT_EQ(test_files::ReadBytes("f.txt"), "xyz");
}

TEST_F(Crt, TextWritesLfAsCrLfAndCountsTheCallersBytes) {
    const int fd = _sopen("f.txt", _O_RDWR | _O_CREAT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    ASSERT_GE(fd, 0);
    // Seven bytes reach the file, but the count returned is the caller's 5. The lone trailing CR
    // is written unchanged.
    EXPECT_EQ(_write(fd, "a\nb\n\r", 5), 5);
    // Longer than the translation buffer, every byte doubling.
    const std::string lines(3000, '\n');
    // 3000 LFs become 6000 bytes on disk, yet the return value is still 3000.
    EXPECT_EQ(_write(fd, lines.data(), static_cast<unsigned int>(lines.size())), 3000);
    EXPECT_EQ(_close(fd), 0);

    std::string expected = "a\r\nb\r\n\r";
    for (int i = 0; i < 3000; ++i) {
        expected += "\r\n";
    }
    EXPECT_EQ(test_files::ReadBytes("f.txt"), expected);
}

TEST_F(Crt, BinaryModeLeavesEveryByteAlone) {
    const std::string bytes =
        "a\r\nb\rc\x1A"
        "d\n";
    test_files::WriteBytes("f.bin", bytes);
    int fd = _sopen("f.bin", _O_RDWR | _O_BINARY, _SH_DENYNO, 0);
    ASSERT_GE(fd, 0);
    // In binary mode the 0x1A does not stop the read, and the write then lands at the end of the
    // data.
    EXPECT_EQ(ReadAll(fd, 64), bytes);
    EXPECT_EQ(_write(fd, "\n", 1), 1);
    EXPECT_EQ(_close(fd), 0);
    EXPECT_EQ(test_files::ReadBytes("f.bin"), bytes + "\n");
}

TEST_F(Crt, AHandleReusedAfterCloseStartsWithItsOwnMode) {
    test_files::WriteBytes("text.txt", "\x1A");
    test_files::WriteBytes("data.bin", "a\r\n");
    int fd = _sopen("text.txt", _O_RDONLY, _SH_DENYNO, 0);
    ASSERT_GE(fd, 0);
    char byte;
    // This read meets the 0x1A and puts the handle into its stopped state.
    EXPECT_EQ(_read(fd, &byte, 1), 0);
    EXPECT_EQ(_close(fd), 0);

    const int again = _sopen("data.bin", _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    // The reused number must not carry the text mode or the 0x1A stop over, so the binary read
    // gets all three bytes.
    ASSERT_EQ(again, fd) << "the descriptor number is expected to be reused";
    EXPECT_EQ(ReadAll(again, 64), "a\r\n");
    EXPECT_EQ(_close(again), 0);
}

TEST_F(Crt, AccessTellsExistenceReadAndWrite) {
    // Mode 0 asks whether the file exists, 2 asks for write, 4 for read and 6 for both.
    for (int mode : {0, 2, 4, 6}) {
        EXPECT_EQ(_access("missing", mode), -1) << mode;
    }
    test_files::WriteBytes("f.txt", "x");
    for (int mode : {0, 2, 4, 6}) {
        EXPECT_EQ(_access("f.txt", mode), 0) << mode;
    }
    ASSERT_EQ(_chmod("f.txt", _S_IREAD), 0);
    EXPECT_EQ(_access("f.txt", 0), 0);
    EXPECT_EQ(_access("f.txt", 4), 0);
    EXPECT_EQ(_access("f.txt", 2), -1);
    EXPECT_EQ(_access("f.txt", 6), -1);
    // Mode 1 is refused even on a readable file.
    EXPECT_EQ(_access("f.txt", 1), -1);
}

TEST_F(Crt, ChmodSetsAndClearsTheReadOnlyAttribute) {
    test_files::WriteBytes("f.txt", "x");
    ASSERT_EQ(chmod("f.txt", 0664), 0);
    // _S_IREAD alone clears every write bit: 0664 becomes 0444.
    EXPECT_EQ(_chmod("f.txt", _S_IREAD), 0);
    EXPECT_EQ(ModeOf("f.txt"), 0444u);
    // Adding _S_IWRITE sets only the owner's write bit, so the group write bit from 0664 is not
    // restored and the result is 0644.
    EXPECT_EQ(_chmod("f.txt", _S_IREAD | _S_IWRITE), 0);
    EXPECT_EQ(ModeOf("f.txt"), 0644u);

    ASSERT_EQ(chmod("f.txt", 0070), 0);
    // Owner read and write are set and the other bits are kept: 0070 becomes 0670.
    EXPECT_EQ(_chmod("f.txt", _S_IWRITE), 0);
    EXPECT_EQ(ModeOf("f.txt"), 0670u);

    EXPECT_EQ(_chmod("missing", _S_IREAD | _S_IWRITE), -1);
}

TEST_F(Crt, AReadOnlyFileRefusesWritingOpensAndKeepsItsBytes) {
    test_files::WriteBytes("f.txt", "keep\x1A");
    ASSERT_EQ(_chmod("f.txt", _S_IREAD), 0);
    // Each write-capable open fails with EACCES, even with _O_TRUNC or _O_CREAT, and none of them
    // cuts the trailing 0x1A.
    for (int flags : {_O_RDWR, _O_WRONLY, _O_RDWR | _O_TRUNC, _O_RDWR | _O_CREAT,
                      _O_WRONLY | _O_CREAT | _O_TRUNC}) {
        errno = 0;
        EXPECT_EQ(_sopen("f.txt", flags, _SH_DENYNO, _S_IREAD | _S_IWRITE), -1) << flags;
        EXPECT_EQ(errno, EACCES) << flags;
    }
    EXPECT_EQ(test_files::ReadBytes("f.txt"), "keep\x1A");

    const int fd = _sopen("f.txt", _O_RDONLY, _SH_DENYNO, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadAll(fd, 64), "keep");
    EXPECT_EQ(_close(fd), 0);
}

TEST_F(Crt, CreationFollowsTheFlagsAndThePermissionMode) {
    errno = 0;
    // Without _O_CREAT a missing file gives ENOENT and is not created.
    EXPECT_EQ(_sopen("missing", _O_RDWR, _SH_DENYNO, _S_IREAD | _S_IWRITE), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists("missing"));

    int fd = _sopen("rw", _O_RDWR | _O_CREAT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(_close(fd), 0);
    EXPECT_EQ(ModeOf("rw") & 0600, 0600u);

    // Created read-only, yet this one handle may still write it.
    fd = _sopen("ro", _O_RDWR | _O_CREAT, _SH_DENYNO, _S_IREAD);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(_write(fd, "abc", 3), 3);
    EXPECT_EQ(_close(fd), 0);
    EXPECT_EQ(ModeOf("ro") & 0222, 0u);
    EXPECT_EQ(test_files::ReadBytes("ro"), "abc");

    // _O_EXCL refuses "rw", which already exists.
    EXPECT_EQ(_sopen("rw", _O_RDWR | _O_CREAT | _O_EXCL, _SH_DENYNO, _S_IWRITE), -1);
    fd = _sopen("new", _O_RDWR | _O_CREAT | _O_EXCL, _SH_DENYNO, _S_IWRITE);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(_close(fd), 0);
}

// Creating never goes through a link: one to nowhere is refused, without
// hanging and without making its target; _O_EXCL refuses any link.
TEST_F(Crt, CreatingNeverFollowsALink) {
    ASSERT_EQ(symlink("target", "dangling"), 0);
    for (int flags : {_O_RDWR | _O_CREAT, _O_WRONLY | _O_CREAT | _O_TRUNC,
                      _O_RDWR | _O_CREAT | _O_EXCL}) {
        EXPECT_EQ(_sopen("dangling", flags, _SH_DENYNO, _S_IREAD | _S_IWRITE), -1) << flags;
        EXPECT_FALSE(std::filesystem::exists("target")) << flags;
    }
    test_files::WriteBytes("target", "kept");
    // Once the target exists, _O_EXCL still refuses the link itself and leaves the target's bytes
    // alone.
    EXPECT_EQ(_sopen("dangling", _O_RDWR | _O_CREAT | _O_EXCL, _SH_DENYNO, _S_IWRITE), -1);
    EXPECT_EQ(test_files::ReadBytes("target"), "kept");
}

TEST_F(Crt, TruncAppendAndCommit) {
    test_files::WriteBytes("f.txt", "old text");
    int fd = _sopen("f.txt", _O_RDWR | _O_TRUNC, _SH_DENYNO, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(_write(fd, "new", 3), 3);
    EXPECT_EQ(_commit(fd), 0);
    EXPECT_EQ(_close(fd), 0);
    EXPECT_EQ(test_files::ReadBytes("f.txt"), "new");

    fd = _sopen("f.txt", _O_WRONLY | _O_APPEND, _SH_DENYNO, 0);
    ASSERT_GE(fd, 0);
    // With _O_APPEND, a seek to the start does not stop the write from landing at the end.
    EXPECT_EQ(_lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(_write(fd, "\n", 1), 1);
    EXPECT_EQ(_close(fd), 0);
    // The append is also translated: "\n" arrives as "\r\n".
    EXPECT_EQ(test_files::ReadBytes("f.txt"), "new\r\n");

    EXPECT_EQ(_commit(-1), -1);
    EXPECT_EQ(_close(-1), -1);
    char byte;
    EXPECT_EQ(_read(-1, &byte, 1), -1);
}

TEST_F(Crt, ShareModesAreAcceptedAndOthersRefused) {
    test_files::WriteBytes("f.txt", "x");
    for (int share : {_SH_DENYNO, _SH_DENYRW, _SH_DENYWR, _SH_DENYRD}) {
        const int fd = _sopen("f.txt", _O_RDWR, share, 0);
        EXPECT_GE(fd, 0) << share;
        EXPECT_EQ(_close(fd), 0);
    }
    // A value other than these four share modes is refused.
    EXPECT_EQ(_sopen("f.txt", _O_RDWR, 0x50, 0), -1);
}

// Far beyond the data, where a lock keeps out other lockers and nothing else.
const long kLockAt = 1L << 20;

// _locking takes its range from the handle's position, so this seeks first; a failed seek returns
// -2, which a failed lock's -1 cannot be mistaken for.
int Lock(int fd, int mode, long at = kLockAt, long count = 1) {
    if (_lseek(fd, at, SEEK_SET) != at) return -2;
    return _locking(fd, mode, count);
}

TEST_F(Crt, LockingKeepsOtherHandlesOutUntilUnlockedOrClosed) {
    test_files::WriteBytes("f.lck", "");
    const int first = _sopen("f.lck", _O_RDWR, _SH_DENYNO);
    const int second = _sopen("f.lck", _O_RDWR, _SH_DENYNO);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    ASSERT_EQ(Lock(first, _LK_NBLCK), 0);
    for (int mode : {_LK_NBLCK, _LK_NBRLCK}) {
        errno = 0;
        // Locks belong to a handle, so a second handle in the same process is kept out in both
        // non-blocking modes.
        EXPECT_EQ(Lock(second, mode), -1) << mode;
        EXPECT_EQ(errno, EACCES);
    }
    // Only the bytes asked for: the next one is free, a range over both is not.
    EXPECT_EQ(Lock(second, _LK_NBLCK, kLockAt + 1), 0);
    // The range kLockAt-4 with count 8 covers kLockAt, so the whole request fails.
    EXPECT_EQ(Lock(second, _LK_NBLCK, kLockAt - 4, 8), -1);
    // The file's data is not locked: the other handle writes and reads it.
    EXPECT_EQ(_lseek(second, 0, SEEK_SET), 0);
    EXPECT_EQ(_write(second, "data", 4), 4);

    // Opening and closing a third handle of the file leaves the lock alone.
    const int third = _sopen("f.lck", _O_RDWR, _SH_DENYNO);
    ASSERT_GE(third, 0);
    EXPECT_EQ(_close(third), 0);
    // Closing another handle to the same file does not release first's lock.
    EXPECT_EQ(Lock(second, _LK_NBLCK), -1);

    ASSERT_EQ(Lock(first, _LK_UNLCK), 0);
    EXPECT_EQ(Lock(second, _LK_NBLCK), 0);
    // second now holds kLockAt, so first is refused in turn.
    EXPECT_EQ(Lock(first, _LK_NBLCK), -1);
    EXPECT_EQ(_close(second), 0);
    // Closing second released its lock.
    EXPECT_EQ(Lock(first, _LK_NBLCK), 0);
    EXPECT_EQ(_close(first), 0);

    errno = 0;
    // first is closed by now, so the call fails with EINVAL.
    EXPECT_EQ(_locking(first, _LK_LOCK, 1), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(Crt, LockingAcrossProcessesWaitsForTheHolder) {
    test_files::WriteBytes("f.lck", "");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child reports through the pipe whether it took the lock, holds it for 1.5 seconds, and
    // leaves with _exit so the gtest teardown does not run in the child.
    if (child == 0) {
        const int fd = _sopen("f.lck", _O_RDWR, _SH_DENYNO);
        const bool locked = Lock(fd, _LK_NBLCK) == 0;
        (void)!write(ready[1], locked ? "y" : "n", 1);
        usleep(1500 * 1000);
        _exit(0);  // the lock goes with the process
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    const int fd = _sopen("f.lck", _O_RDWR, _SH_DENYNO);
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_EQ(Lock(fd, _LK_NBLCK), -1);
    EXPECT_EQ(errno, EACCES);
    // Tried again each second, the lock is had once the holder has gone.
    EXPECT_EQ(Lock(fd, _LK_LOCK), 0);
    int status = 0;
    // With WNOHANG this reaps the child only if it has already ended, which shows the lock was had
    // after the holder went; it also collects the exited child.
    EXPECT_EQ(waitpid(child, &status, WNOHANG), child) << "locked while the holder lived";
    EXPECT_EQ(_close(fd), 0);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
