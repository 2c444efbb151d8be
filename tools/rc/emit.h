// The C++ source that carries the compiled resources into the program: the
// `resourceTable` and `resourceCount` of platform/kernel/resources.h.
#pragma once

#include <string>
#include <vector>

#include "tools/rc/encode.h"

namespace rc {

// `sourceName` only goes into the generated file's opening comment.
// With a `laterType`, resources of that type (a string type, compared
// without regard to case) are left out of the program image: each gets a
// zero-filled buffer of its size, its bytes are appended to `laterBytes`, and
// the source also defines `laterResources` and `laterResourceCount` (see
// platform/kernel/resources.h), for the host to fill the buffers from them.
std::string EmitTable(const std::vector<CompiledResource>& resources, const std::string& sourceName,
                      const std::string& laterType = "",
                      std::vector<unsigned char>* laterBytes = nullptr);

}  // namespace rc
