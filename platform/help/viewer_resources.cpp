// An empty resource table for the viewer's tests: the layer they link
// looks resources up in a table every program defines.
#include "platform/kernel/resources.h"

const ResourceEntry resourceTable[] = {{0, nullptr, 0, nullptr, nullptr, 0}};
const size_t resourceCount = 0;
