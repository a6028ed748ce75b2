/*
 * Checks the argument count, hands the single folder argument to the generator's callback and
 * turns its result into an exit status.
 */
#include "tools/EffectResources/Support/Generator.h"

#include <cstdio>

namespace hvtools {

int runGenerator(int argc, char** argv, const char* program, const std::function<bool(const std::filesystem::path&)>& make)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-folder>\n", program);
        return 2;
    }
    return make(std::filesystem::path(argv[1])) ? 0 : 1;
}

} // namespace hvtools
