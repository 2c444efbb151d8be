// What the browser's C library lacks and the layer calls: renameat2 answers
// ENOSYS, as an old kernel would, and the caller's own fallback (look, then
// rename) takes over. One program per page runs at a time, so nothing can
// slip in between the look and the rename.
#include "platform/host/web/missing_libc.h"

#include <errno.h>

extern "C" int renameat2(int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}
