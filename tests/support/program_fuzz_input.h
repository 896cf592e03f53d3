// One fuzz input for the whole program: the bytes become keys, typed text, clicks, held
// buttons, releases, pointer moves and the passing of time, run through the program on the
// headless harness in a fresh directory of awkward files. After every event and at the end
// the program's invariants are checked. Shared by the libFuzzer target and its replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kd::fuzz {

// The most events one input runs; the rest of its bytes are ignored.
constexpr int MAX_PROGRAM_EVENTS = 400;

// Runs one input; returns the first invariant it broke, or "" when it held them all.
std::string runProgramFuzzInput(const uint8_t* data, size_t size);

// As root, becomes the user nobody for good, so that no event can change a file outside the
// fuzz directories (the program can reach C:, the root of the file tree). Returns false when
// that failed.
bool dropRootForFuzzing();

}  // namespace kd::fuzz
