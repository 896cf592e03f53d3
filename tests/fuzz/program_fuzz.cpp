// libFuzzer target: random keys, mouse and time through the whole program.
#include <cstdio>
#include <cstdlib>

#include "support/program_fuzz_input.h"

// libFuzzer calls this once before the first input, so root is given up before any input runs; if
// that fails, nothing is fuzzed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!kd::fuzz::dropRootForFuzzing()) {
        std::fprintf(stderr, "cannot leave root for the user nobody\n");
        std::abort();
    }
    return 0;
}

// An empty string means no fault; abort makes libFuzzer report the input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = kd::fuzz::runProgramFuzzInput(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "program fault: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
