// libFuzzer target: text built from the input's bytes to stand on the byte path's seams,
// formatted in whole steps and one byte a step (fuzz/format_paths_input.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/format_paths_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kd::fuzz::Choices choices(data, size);
    const std::string problem = kd::fuzz::runPathsCase(kd::fuzz::choosePathsCase(choices));
    if (!problem.empty()) {
        std::fprintf(stderr, "byte path fault: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
