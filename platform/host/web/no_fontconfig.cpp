// The page carries its font with it: there is no fontconfig to ask.
#include "platform/host/fontconfig_files.h"

namespace host {

std::vector<std::string> FontconfigFiles(std::initializer_list<const char*>) { return {}; }

}  // namespace host
