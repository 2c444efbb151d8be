// How host events become window messages, and GetMessageA's wait for them.
#pragma once

#include <functional>

namespace user {

// Called whenever a message loop finds nothing to do and would block.
void SetIdleHook(std::function<void()> hook);

}  // namespace user
