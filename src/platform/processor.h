// What the processor offers beyond the instructions the program is built for.
#pragma once

namespace kd {

// True when the processor and the system run AVX2 instructions and the bit instructions
// that come with them (BMI1, BMI2, POPCNT), and KORDSIMD is not set to sse2 (which keeps
// the program to the instructions every x86-64 processor has); looked at once.
bool processorHasAvx2();

// True when they also run AVX-512 with its byte instructions and compress (BW, VBMI2), and
// KORDSIMD is set to neither sse2 nor avx2 (which keeps the program to AVX2); looked at once.
bool processorHasAvx512Vbmi2();

}  // namespace kd
