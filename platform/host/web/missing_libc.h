// Declarations the browser's C library lacks for calls the layer makes;
// forced into the layer's sources that use them by the browser build.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define RENAME_NOREPLACE (1 << 0)
int renameat2(int oldFolder, const char* oldPath, int newFolder, const char* newPath,
              unsigned flags);

#ifdef __cplusplus
}
#endif
