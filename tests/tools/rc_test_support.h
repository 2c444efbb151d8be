// Helpers shared by the resource compiler tests: scripts and files served
// from memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/rc/parser.h"

namespace rc_test {

using Files = std::map<std::string, std::string>;

// The lambda keeps its own copy of the map, so the reader stays valid after the caller's Files is
// gone; a path not in the map reports failure.
inline rc::FileReader MemoryReader(const Files& files) {
    return [files](const std::string& path, std::string& contents) {
        const auto found = files.find(path);
        if (found == files.end()) return false;
        contents = found->second;
        return true;
    };
}

// The default name test.rc is the file name the error tests expect to see in their messages.
inline bool Parse(const std::string& text, rc::Script& script, rc::Diagnostic& error,
                  const Files& files = {}, const std::string& name = "test.rc") {
    return rc::ParseScript(text, name, MemoryReader(files), script, error);
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

// Low byte first; Le32 puts the low half before the high half.
inline std::string Le16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

}  // namespace rc_test
