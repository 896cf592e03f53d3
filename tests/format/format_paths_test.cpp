// The byte path in whole steps against one byte a step, on text built to stand on the
// seams of its passes (fuzz/format_paths_input.h). KORDANE_FORMAT_PATHS_CASES and
// KORDANE_FORMAT_PATHS_SEED run more cases, or others, for a longer search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fuzz/format_paths_input.h"

namespace kd::test {
namespace {

uint64_t fromEnvironment(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtoull(value, nullptr, 10) : fallback;
}

TEST(FormatPaths, WholeStepsGiveTheBytesOfOneByteAStep) {
    const uint64_t cases = fromEnvironment("KORDANE_FORMAT_PATHS_CASES", 250);
    const uint64_t firstSeed = fromEnvironment("KORDANE_FORMAT_PATHS_SEED", 26);
    for (uint64_t seed = firstSeed; seed < firstSeed + cases; ++seed) {
        fuzz::Choices choices(seed);
        const fuzz::PathsCase input = fuzz::choosePathsCase(choices);
        ASSERT_EQ(fuzz::runPathsCase(input), "") << "seed " << seed;
    }
}

}  // namespace
}  // namespace kd::test
