#include "scores/score_file.h"

#include <cstdio>
#include <cstring>

#include "platform/crt.h"
#include "platform/winbase.h"
#include "scores/score_file_testing.h"

int scoreFile = -1;
int scoreFileFresh = 0;

ScoreRewriteStep (*scoreRewriteHook)() = nullptr;

namespace {

// On purpose: no folder. The table lives in whatever folder the game runs
// in, so each folder keeps its own (the menu launcher picks the user's data
// folder).
const char SCORE_FILE_NAME[] = "TUMBLA.HSC";
// The file whose lock keeps two games in one folder from writing the table
// at once (see LockScoreTable).
const char SCORE_LOCK_NAME[] = "TUMBLA.HSC.lck";
const int START_FILE_SIZE = 399;
const int ROW_TEXT_LENGTH = HIGH_SCORE_RECORD_SIZE - 1;
const char CTRL_Z = 0x1A;

// A pass over the rows reuses the byte last read wherever a read delivers
// nothing. It starts as a space, so a file that never delivers a byte reads
// as blank records, as a file that cannot be opened does.
struct RowPass {
    char last;
    int anyByte;
};

// The display pass spans ten calls of ReadScoreRowText.
RowPass displayPass;

void StartPass(RowPass& pass) {
    pass.last = ' ';
    pass.anyByte = 0;
}

// A text-mode read that meets 0x1A delivers nothing but leaves the 0x1A in
// the buffer; it then stands as the byte last read for the rest of the pass.
void ReadNextByte(RowPass& pass) {
    char byte = 0;
    const int got = _read(scoreFile, &byte, 1);
    if (got == 1 || byte == CTRL_Z) {
        pass.last = byte;
        pass.anyByte = 1;
    }
}

void MakeBlankRecord(HighScoreRecord record) {
    std::memset(record, ' ', ROW_TEXT_LENGTH);
    record[ROW_TEXT_LENGTH] = '\0';
}

enum ReplaceOutcome { REPLACED, NOT_REPLACED, STOPPED };

// The temporary file's names: "TUMBLA.HSC.<process id>.<try>.tmp", beside
// the score file so that putting it in place is a rename within one folder
// and never a copy, and the process's own so that two games in one folder
// never write into one file.
const int TEMP_NAME_TRIES = 10;
const int TEMP_NAME_SIZE = 48;

// Creates a temporary file under a name nothing has yet. A name that exists
// (a leftover of a killed run, or a link someone planted to have the game
// write through it) is never opened, only passed over for the next try;
// leftovers are left where they are. Gives the handle and its name, or -1
// when every try met an existing name or the folder takes no new file.
int CreateTempFile(char name[TEMP_NAME_SIZE]) {
    for (int attempt = 0; attempt < TEMP_NAME_TRIES; ++attempt) {
        std::snprintf(name, TEMP_NAME_SIZE, "%s.%d.%d.tmp", SCORE_FILE_NAME, _getpid(), attempt);
        const int temp = _sopen(name, _O_RDWR | _O_CREAT | _O_EXCL, _SH_DENYNO,
                                _S_IREAD | _S_IWRITE);
        if (temp != -1) {
            return temp;
        }
    }
    return -1;
}

// Writes the table whole into a temporary file and renames it over the
// score file, so that at every moment the folder holds either the old table
// or the new one.
ReplaceOutcome ReplaceByTempFile(HighScoreRecord table[HIGH_SCORE_ROWS]) {
    char tempName[TEMP_NAME_SIZE];
    const int temp = CreateTempFile(tempName);
    if (temp == -1) {
        return NOT_REPLACED;
    }
    bool whole = true;
    for (int row = 0; row < HIGH_SCORE_ROWS; ++row) {
        if (_write(temp, table[row], HIGH_SCORE_RECORD_SIZE) != HIGH_SCORE_RECORD_SIZE) {
            whole = false;
        }
    }
    // Without the data on the disk first, a crash after the rename could
    // leave an empty score file in place of the old one.
    if (_commit(temp) != 0) {
        whole = false;
    }
    if (_close(temp) != 0) {
        whole = false;
    }
    const ScoreRewriteStep step = scoreRewriteHook ? scoreRewriteHook() : SCORE_REWRITE_GO_ON;
    if (step == SCORE_REWRITE_STOP_AS_IF_KILLED) {
        return STOPPED;
    }
    if (whole && step == SCORE_REWRITE_GO_ON &&
        MoveFileExA(tempName, SCORE_FILE_NAME,
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return REPLACED;
    }
    std::remove(tempName);
    return NOT_REPLACED;
}

// The handle whose lock is held, -1 when none is.
int lockFile = -1;

}  // namespace

void EnsureScoreFile() {
    if (_access(SCORE_FILE_NAME, 6) == 0) {
        return;
    }
    scoreFileFresh = 1;
    OpenScoreFile();
    char spaces[START_FILE_SIZE];
    std::memset(spaces, ' ', sizeof spaces);
    _write(scoreFile, spaces, sizeof spaces);
    _close(scoreFile);
    scoreFile = -1;
}

void MakeScoreFileWritable() { _chmod(SCORE_FILE_NAME, _S_IREAD | _S_IWRITE); }

// On purpose: text mode (no _O_BINARY). Score files are text-mode files:
// CR LF reads as LF, an LF is written as CR LF, 0x1A ends a read.
void OpenScoreFile() {
    scoreFile = _sopen(SCORE_FILE_NAME, _O_RDWR | _O_CREAT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
}

void ReadScoreTable(HighScoreRecord table[HIGH_SCORE_ROWS]) {
    if (scoreFile == -1) {
        for (int row = 0; row < HIGH_SCORE_ROWS; ++row) {
            MakeBlankRecord(table[row]);
        }
        return;
    }
    RowPass pass;
    StartPass(pass);
    for (int row = 0; row < HIGH_SCORE_ROWS; ++row) {
        ReadNextByte(pass);
        for (int position = 0; position < ROW_TEXT_LENGTH; ++position) {
            table[row][position] = pass.last;
            table[row][position + 1] = '\0';
            ReadNextByte(pass);
        }
    }
}

// Should the safe replacement fail (no room for a second file, a folder that
// takes no new name), the table is written the plain way, straight into the
// score file, so that a score is never dropped without trying.
void WriteScoreTable(HighScoreRecord table[HIGH_SCORE_ROWS]) {
    _close(scoreFile);
    scoreFile = -1;
    switch (ReplaceByTempFile(table)) {
        case STOPPED:
            return;
        case REPLACED:
            // On purpose: writable, open, writable again, as on every open
            // of the table for writing.
            MakeScoreFileWritable();
            OpenScoreFile();
            MakeScoreFileWritable();
            _lseek(scoreFile, 0, SEEK_END);
            return;
        case NOT_REPLACED:
            break;
    }
    std::remove(SCORE_FILE_NAME);
    MakeScoreFileWritable();
    OpenScoreFile();
    MakeScoreFileWritable();
    for (int row = 0; row < HIGH_SCORE_ROWS; ++row) {
        _write(scoreFile, table[row], HIGH_SCORE_RECORD_SIZE);
    }
}

// The lock is on a file of its own, never on the score file: the rewrite
// puts a new file in the score file's place, so a lock on the old one would
// keep out nobody who opens the new one, and on Windows a handle kept open
// on the score file would stop the rename. One byte is locked, beyond the
// end of the always empty file. A lock that cannot be had (the run-time
// library gives up after about ten seconds, or the file cannot be opened)
// does not stop the rewrite: writing the score unguarded beats dropping it.
void LockScoreTable() {
    UnlockScoreTable();
    lockFile = _sopen(SCORE_LOCK_NAME, _O_RDWR | _O_CREAT | _O_BINARY, _SH_DENYNO,
                      _S_IREAD | _S_IWRITE);
    if (lockFile == -1) {
        return;
    }
    if (_lseek(lockFile, 0, SEEK_SET) != 0 || _locking(lockFile, _LK_LOCK, 1) != 0) {
        _close(lockFile);
        lockFile = -1;
    }
}

void UnlockScoreTable() {
    if (lockFile != -1) {
        // Windows asks for the unlock before the close.
        _lseek(lockFile, 0, SEEK_SET);
        _locking(lockFile, _LK_UNLCK, 1);
        _close(lockFile);
        lockFile = -1;
    }
}

int ReadScoreRowText(int row, char text[HIGH_SCORE_RECORD_SIZE]) {
    if (row == 0) {
        StartPass(displayPass);
    }
    int length = 0;
    ReadNextByte(displayPass);
    for (int position = 0; position < ROW_TEXT_LENGTH; ++position) {
        if (displayPass.last != '\0') {
            text[length++] = displayPass.last;
        }
        ReadNextByte(displayPass);
    }
    text[length] = '\0';
    return displayPass.anyByte;
}
