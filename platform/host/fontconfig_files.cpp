#include "platform/host/fontconfig_files.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

namespace host {
namespace {

// fontconfig is only asked when DejaVu Sans is not where distributions put
// it, so it is loaded then rather than with the program: linked in, it and
// its XML parser cost every start about 1 ms and 200 KB of memory.
struct Fontconfig {
    decltype(&FcNameParse) nameParse;
    decltype(&FcPatternAddInteger) patternAddInteger;
    decltype(&FcConfigSubstitute) configSubstitute;
    decltype(&FcDefaultSubstitute) defaultSubstitute;
    decltype(&FcFontMatch) fontMatch;
    decltype(&FcPatternGetString) patternGetString;
    decltype(&FcPatternDestroy) patternDestroy;
    decltype(&FcFini) fini;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

// Never unloaded: what it leaves behind must still be attributable to it.
bool LoadFontconfig(Fontconfig* fc) {
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    return library && Resolve(library, "FcNameParse", &fc->nameParse) &&
           Resolve(library, "FcPatternAddInteger", &fc->patternAddInteger) &&
           Resolve(library, "FcConfigSubstitute", &fc->configSubstitute) &&
           Resolve(library, "FcDefaultSubstitute", &fc->defaultSubstitute) &&
           Resolve(library, "FcFontMatch", &fc->fontMatch) &&
           Resolve(library, "FcPatternGetString", &fc->patternGetString) &&
           Resolve(library, "FcPatternDestroy", &fc->patternDestroy) &&
           Resolve(library, "FcFini", &fc->fini);
}

std::string FindFontFile(const Fontconfig& fc, const char* family) {
    std::string path;
    FcPattern* pattern = fc.nameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return path;
    fc.patternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    fc.patternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    fc.configSubstitute(nullptr, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.fontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        if (fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            path = reinterpret_cast<const char*>(file);
        }
        fc.patternDestroy(match);
    }
    fc.patternDestroy(pattern);
    return path;
}

}  // namespace

std::vector<std::string> FontconfigFiles(std::initializer_list<const char*> families) {
    std::vector<std::string> files;
    Fontconfig fc{};
    if (!LoadFontconfig(&fc)) return files;
    for (const char* family : families) {
        std::string file = FindFontFile(fc, family);
        if (!file.empty()) files.push_back(file);
    }
    // Nothing else asks fontconfig anything: let its caches go.
    fc.fini();
    return files;
}

}  // namespace host
