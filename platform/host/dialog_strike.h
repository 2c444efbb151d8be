// The dialog font's 13-pixel strike, the one the desktop draws its dialogs
// with, as tools/font/strike.py writes it into the build (strike_glyphs.h
// reads it).
#pragma once

#include <cstddef>

namespace host {

extern const unsigned char kDialogStrike[];
extern const std::size_t kDialogStrikeSize;

}  // namespace host
