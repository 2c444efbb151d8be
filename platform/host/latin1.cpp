/*
 * Converts text between UTF-8 and Latin-1 into caller buffers of outSize bytes, each stopping when
 * the buffer is full and terminating what it wrote.
 */
#include "platform/host/latin1.h"

namespace host {

void Latin1FromUtf8(const char* utf8, char* out, size_t outSize) {
    size_t n = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p && n + 1 < outSize) {
        unsigned code = 0;
        int extra = 0;
        if (*p < 0x80) {
            code = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            code = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            code = *p & 0x0F;
            extra = 2;
        } else {
            code = *p & 0x07;
            extra = 3;
        }
        ++p;
        // Continuation bytes are taken only while they carry the 10xxxxxx mark, so a cut-short
        // sequence ends early; C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            code = (code << 6) | (*p & 0x3F);
        if (code >= 0x20 && code <= 0xFF && code != 0x7F) out[n++] = static_cast<char>(code);
    }
    out[n] = '\0';
}

void Utf8FromLatin1(const char* latin1, char* out, size_t outSize) {
    size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(latin1); *p; ++p) {
        if (*p < 0x80) {
            if (n + 1 >= outSize) break;
            out[n++] = static_cast<char>(*p);
        } else {
            // Needs room for both bytes and the terminator, so a character is never split across
            // the end.
            if (n + 2 >= outSize) break;
            out[n++] = static_cast<char>(0xC0 | (*p >> 6));
            out[n++] = static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    out[n] = '\0';
}

}  // namespace host
