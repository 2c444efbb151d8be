// A bounded little-endian reader over the bytes of a resource template
// (dialog and menu templates): a read past the end yields 0 and clears `ok`
// for good, so a parser reads on and checks `ok` once where it suits it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace user {

struct TemplateReader {
    const unsigned char* data;
    size_t size;
    size_t pos;
    bool ok;

    bool Need(size_t n) {
        if (!ok || pos > size || n > size - pos) ok = false;
        return ok;
    }
    void Skip(size_t n) {
        if (Need(n)) pos += n;
    }
    uint8_t Byte() {
        if (!Need(1)) return 0;
        return data[pos++];
    }
    uint16_t Word() {
        if (!Need(2)) return 0;
        uint16_t w = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return w;
    }
    uint32_t Dword() {
        uint32_t low = Word();
        return low | (static_cast<uint32_t>(Word()) << 16);
    }
    // A zero-terminated UTF-16 text, narrowed to Latin-1 with '?' for the rest.
    std::string Text() {
        std::string s;
        for (;;) {
            uint16_t c = Word();
            if (!ok || c == 0) break;
            s.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
        }
        return s;
    }
    // Moves to the next 32-bit boundary counted from the template's start.
    void Align() {
        const size_t aligned = (pos + 3) & ~static_cast<size_t>(3);
        if (aligned > size) {
            ok = false;
            return;
        }
        pos = aligned;
    }
};

}  // namespace user
