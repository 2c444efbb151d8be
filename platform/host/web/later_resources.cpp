// The resources the page gets after it starts (the sounds: tumbla_rc
// --later, see resources/CMakeLists.txt): page.js fetches their file once
// the first board is drawn and copies each one's bytes into its buffer, which
// it finds through these two functions. Until then a buffer is zeros, which
// no reader takes for a resource (a sound played that early stays silent).
#include <emscripten.h>

#include "platform/kernel/resources.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE const LaterResource* tumbla_later_resources() { return laterResources; }

EMSCRIPTEN_KEEPALIVE int tumbla_later_resource_count() {
    return static_cast<int>(laterResourceCount);
}

}  // extern "C"
