// libFuzzer target: random settings and text through the line formatter.
#include <cstdio>
#include <cstdlib>

#include "fuzz/format_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = kd::fuzz::runFormatFuzzInput(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "formatter fault: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
