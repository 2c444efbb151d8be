// How the pieces of the script reader stop at the first error: they throw a
// ParseError, which ParseScript alone catches and turns into its result.
#pragma once

#include <string>
#include <utility>

#include "tools/rc/script.h"

namespace rc {

struct ParseError {
    Diagnostic diagnostic;
};

[[noreturn]] inline void Fail(const Location& where, std::string message) {
    throw ParseError{Diagnostic{where, std::move(message)}};
}

// Bounds the recursion of nested expressions, menus and macros, so that a
// malformed script gives an error instead of exhausting the stack.
class DepthGuard {
public:
    DepthGuard(int& depth, const Location& where) : depth_(depth) {
        if (++depth_ > 200) Fail(where, "nested too deeply");
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

}  // namespace rc
