// main() of the help viewer program: everything else is in viewer.h.
#include "platform/help/viewer.h"

int main(int argc, char** argv) { return RunHelpViewer(argc, argv); }
