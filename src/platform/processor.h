// What the processor offers beyond the instructions the program is built for.
#pragma once

namespace kd {

// True when the processor and the system run AVX2 instructions, and KORDSIMD is not set
// to sse2 (which keeps the program to the instructions every x86-64 processor has); looked
// at once.
bool processorHasAvx2();

}  // namespace kd
