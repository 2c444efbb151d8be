// The program's instance and main window, set once at start-up by WinMain and
// InitApplication (shell/app.cpp). The rules, the display and the scores
// reach the window through these two alone, not through the rest of app.h,
// and they are defined in handles.cpp so that no file that reads them is
// called back by the file that defines them.
#pragma once

#include "platform/windef.h"

extern HINSTANCE appInstance;
extern HWND mainWindow;
