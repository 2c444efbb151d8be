// Asking fontconfig where a font family's file is, for the text of the
// layer when none of the usual files is there.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace host {

// The file fontconfig matches to each family, in the families' order,
// leaving out those it has none for; empty without fontconfig.
std::vector<std::string> FontconfigFiles(std::initializer_list<const char*> families);

}  // namespace host
