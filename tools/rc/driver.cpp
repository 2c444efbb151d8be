/*
 * Turns a command line into one compiler run. Options are read first, then the script is parsed,
 * compiled and emitted as C++ source in that order, and each stage ends the run at its first
 * failure. Command-line mistakes return 2 after printing the usage text; an unreadable or invalid
 * script and a failed write return 1. The same ReadFileFromDisk reader goes to the parser for
 * includes and to the compiler for the files resources name.
 */
#include "tools/rc/driver.h"

#include <cstdio>
#include <fstream>

#include "tools/rc/emit.h"
#include "tools/rc/encode.h"
#include "tools/rc/parser.h"

namespace rc {

namespace {

constexpr const char* kUsage =
    "usage: tumbla_rc [-o OUTPUT.cpp] [--later TYPE FILE] [--syntax-only] SCRIPT.rc\n"
    "\n"
    "Compiles a resource script into a C++ source that defines resourceTable[]\n"
    "and resourceCount (see platform/kernel/resources.h).\n"
    "\n"
    "  -o, --output FILE   write the C++ source to FILE (default: standard output)\n"
    "  --later TYPE FILE   leave the resources of TYPE out of the table's data:\n"
    "                      zero-filled buffers, with their bytes written to FILE\n"
    "                      for the program's host to fill them from after start\n"
    "                      (laterResources[] in platform/kernel/resources.h)\n"
    "  --syntax-only       check the script and its includes; do not read the\n"
    "                      bitmap, icon and sound files or write anything\n"
    "  -h, --help          show this text\n"
    "\n"
    "Relative #include and resource file names are taken from the script's folder.\n"
    "Errors are reported as FILE:LINE: error: MESSAGE with exit status 1.\n";

}  // namespace

int RunCompiler(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string input;
    std::string output;
    bool syntaxOnly = false;
    std::string laterType;
    std::string laterFile;
    // Options and the script may come in any order. A later -o or --later replaces an earlier one,
    // and the first argument not starting with '-' is the script.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            out << kUsage;
            return 0;
        }
        if (argument == "-o" || argument == "--output") {
            if (i + 1 == arguments.size()) {
                err << "tumbla_rc: " << argument << " needs a file name\n" << kUsage;
                return 2;
            }
            output = arguments[++i];
        } else if (argument == "--later") {
            // --later takes two values, so two arguments must follow it: with three arguments it
            // is accepted only at index 0, its values sitting at 1 and 2.
            if (i + 2 >= arguments.size()) {
                err << "tumbla_rc: --later needs a type and a file name\n" << kUsage;
                return 2;
            }
            laterType = arguments[++i];
            laterFile = arguments[++i];
        } else if (argument == "--syntax-only") {
            syntaxOnly = true;
        } else if (!argument.empty() && argument[0] == '-') {
            err << "tumbla_rc: unknown option " << argument << "\n" << kUsage;
            return 2;
        } else if (!input.empty()) {
            err << "tumbla_rc: only one script at a time\n" << kUsage;
            return 2;
        } else {
            input = argument;
        }
    }
    if (input.empty()) {
        err << "tumbla_rc: no script given\n" << kUsage;
        return 2;
    }

    std::string text;
    if (!ReadFileFromDisk(input, text)) {
        err << input << ": error: cannot read the script\n";
        return 1;
    }
    Script script;
    Diagnostic error;
    // Here the reader only serves #include files; the files resources name are read by
    // CompileScript, which is why --syntax-only can stop right after parsing.
    if (!ParseScript(text, input, ReadFileFromDisk, script, error)) {
        err << error.Format() << "\n";
        return 1;
    }
    if (syntaxOnly) return 0;
    std::vector<CompiledResource> resources;
    if (!CompileScript(script, ReadFileFromDisk, resources, error)) {
        err << error.Format() << "\n";
        return 1;
    }
    const size_t slash = input.find_last_of('/');
    std::vector<unsigned char> laterBytes;
    // The generated comment gets only the base name, so "art/app.rc" gives "app.rc". laterBytes is
    // passed only when a later type was given.
    const std::string source =
        EmitTable(resources, slash == std::string::npos ? input : input.substr(slash + 1),
                  laterType, laterType.empty() ? nullptr : &laterBytes);
    // The later file is written before the source. If that write fails, the file is removed and
    // the run ends before any output is produced.
    if (!laterFile.empty()) {
        std::ofstream file(laterFile, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(laterBytes.data()),
                   static_cast<std::streamsize>(laterBytes.size()));
        file.close();
        if (!file) {
            err << laterFile << ": error: cannot write the later resources\n";
            std::remove(laterFile.c_str());
            return 1;
        }
    }
    if (output.empty()) {
        out << source;
        return out ? 0 : 1;
    }
    // Written only after everything compiled, so a failed run never leaves
    // a half-written table behind for the build to pick up.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << source;
    file.close();
    // close() flushes, so checking the stream afterwards also catches an error in the final flush.
    if (!file) {
        err << output << ": error: cannot write the output\n";
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}

}  // namespace rc
