/*
 * Holds the program's instance and main-window handles, null until start-up sets them.
 */
#include "shell/handles.h"

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
