// tumbla_rc: the command line is handed to RunCompiler (driver.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/rc/driver.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return rc::RunCompiler(arguments, std::cout, std::cerr);
}
