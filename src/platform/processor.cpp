#include "platform/processor.h"

#include <cstdlib>
#include <cstring>

namespace kd {

bool processorHasAvx2() {
#if defined(__x86_64__)
    static const bool has = [] {
        const char* choice = std::getenv("KORDSIMD");
        if (choice != nullptr && std::strcmp(choice, "sse2") == 0) return false;
        // The first look may come before main, before the C runtime has looked itself.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace kd
