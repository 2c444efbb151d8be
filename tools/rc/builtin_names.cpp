#include "tools/rc/builtin_names.h"

#include <map>

namespace rc {

std::optional<uint32_t> FindBuiltin(const std::string& name) {
    // Looked up for every name in every expression, so indexed once.
    static const std::map<std::string, uint32_t> kIndex = [] {
        std::map<std::string, uint32_t> names;
        for (const BuiltinName& entry : kBuiltinNames) names.emplace(entry.name, entry.value);
        return names;
    }();
    const auto found = kIndex.find(name);
    if (found == kIndex.end()) return std::nullopt;
    return found->second;
}

}  // namespace rc
