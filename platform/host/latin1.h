// The game's texts are Latin-1; windowing systems and browsers speak UTF-8.
#pragma once

#include <cstddef>

namespace host {

// UTF-8 (typed text) into Latin-1 bytes, at most outSize - 1 of them and
// terminated; characters beyond Latin-1 and control characters are dropped.
void Latin1FromUtf8(const char* utf8, char* out, size_t outSize);
// Latin-1 bytes into UTF-8, cut at a whole character to fit outSize with
// its terminator.
void Utf8FromLatin1(const char* latin1, char* out, size_t outSize);

}  // namespace host
