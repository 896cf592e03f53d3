#include "platform/processor.h"

#include <cstdlib>
#include <cstring>

namespace kd {

namespace {

// KORDSIMD's value, or "" when it is not set.
const char* simdChoice() {
    const char* choice = std::getenv("KORDSIMD");
    return choice != nullptr ? choice : "";
}

}  // namespace

bool processorHasAvx2() {
#if defined(__x86_64__)
    static const bool has = [] {
        if (std::strcmp(simdChoice(), "sse2") == 0) return false;
        // The first look may come before main, before the C runtime has looked itself.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    }();
    return has;
#else
    return false;
#endif
}

bool processorHasAvx512Vbmi2() {
#if defined(__x86_64__)
    static const bool has = [] {
        if (!processorHasAvx2() || std::strcmp(simdChoice(), "avx2") == 0) return false;
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi2");
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace kd
