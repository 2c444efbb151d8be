// How the help engine finds its viewer, shared by WinHelpA and the viewer
// itself (which looks for help files beside its own program).
#pragma once

#include <string>

// The name of the viewer's program.
constexpr char kHelpViewerName[] = "tumbla-help";

// The folder of the running program, from /proc/self/exe; empty when the
// system does not tell.
std::string RunningProgramFolder();

// The viewer beside the program (in programFolder), else in the first folder
// of `path` (a PATH value; null or empty means no search) that holds an
// executable tumbla-help. Empty when there is none.
std::string FindHelpViewer(const std::string& programFolder, const char* path);

// Where the viewer finds a help file named on its command line: as given
// (relative to the current folder), then in viewerFolder, then in
// viewerFolder/../share/tumbla for an installed program. Empty when none.
std::string FindHelpFile(const std::string& name, const std::string& viewerFolder);

// The folder part of a program's path ("" for a bare name).
std::string FolderOf(const std::string& path);
