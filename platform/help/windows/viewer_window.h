// What the Windows help viewer and the Windows WinHelpA agree on: the
// viewer's window class, by which a running viewer is found, and the message
// that asks it for its contents.
#pragma once

#include <windows.h>

// The viewer's program, beside the game's.
constexpr char kHelpViewerProgram[] = "tumbla-help.exe";
// The main window's class; one viewer window of it at a time.
constexpr char kHelpViewerClass[] = "TumblaHelpViewer";
// Held by the running viewer from its start.
constexpr char kHelpViewerMutex[] = "Local\\TumblaHelpViewer";
// Posted to a running viewer: show the contents, restored and in front.
constexpr UINT kHelpShowContents = WM_APP + 1;
