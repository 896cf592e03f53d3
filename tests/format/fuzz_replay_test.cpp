// The formatter fuzz target's corpus, replayed as a test for builds without libFuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fuzz/format_fuzz_input.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// Hands byte strings, read from the stored corpus or built from a fixed seed, to the fuzz target's
// own entry point, where an empty result means that the input passed and any other text is shown
// as the failure.
std::string run(const std::string& input) {
    return fuzz::runFormatFuzzInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(FormatFuzzCorpus, EveryStoredInputHoldsTheInvariants) {
    const fs::path corpus = fs::path(KORDANE_SOURCE_DIR) / "tests/fuzz/corpus/format";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no fuzz corpus at " << corpus;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(run(readFile(entry.path())), "") << entry.path().filename();
        ++inputs;
    }
    // A missing corpus directory skips the test, but one without files fails it.
    EXPECT_GT(inputs, 0);
}

TEST(FormatFuzzCorpus, SeededRandomInputsHoldTheInvariants) {
    // A fixed seed gives this generator the same sequence on every platform, so a failing input
    // number can be reproduced.
    std::mt19937 random(2026);
    // The zero byte is appended separately because a string built from a literal stops at the
    // first zero.
    const std::string alphabet = std::string("ab c,d.e-f_g{~\t\t\n\n\n\r\f\x1b\xff\xb3\xc4\xda") + '\0';
    for (int i = 0; i < 300; ++i) {
        std::string input;
        for (size_t k = 0; k < fuzz::SETTINGS_PREFIX; ++k) input += char(random());
        const size_t length = random() % 3000;
        for (size_t k = 0; k < length; ++k) input += alphabet[random() % alphabet.size()];
        ASSERT_EQ(run(input), "") << "input " << i;
    }
}

}  // namespace
}  // namespace kd::test
