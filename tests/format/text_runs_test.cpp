// Runs of plain text found sixteen bytes at a time against the byte-by-byte rule.
#include <gtest/gtest.h>

#include <vector>

#include "format/text_runs.h"

namespace kd::test {
namespace {

// Every byte value at every place of a 40-byte run of letters: in the first and second
// block of sixteen and in the bytes after them.
TEST(TextRuns, RunEndsAtTheFirstByteThatNeedsTheFullSteps) {
    for (int value = 0; value < 256; ++value) {
        for (size_t at = 0; at < 40; ++at) {
            std::vector<uint8_t> run(40, 'k');
            run[at] = uint8_t(value);
            const size_t expected = KINDS[value] == KIND_OTHER ? at : run.size();
            std::vector<uint8_t> out(run.size() + 16, 0);
            ASSERT_EQ(copyPlainRun(run.data(), run.size(), out.data()), expected) << value << " at " << at;
            EXPECT_TRUE(std::equal(run.begin(), run.begin() + long(expected), out.begin()));
            EXPECT_EQ(plainRunLength(run.data(), run.size()), expected);
        }
    }
}

TEST(TextRuns, LastBreakByteIsTheLastBlankOrBreakByte) {
    for (int value = 32; value < 255; ++value) {
        for (size_t at = 0; at < 40; ++at) {
            std::vector<uint8_t> run(40, 'm');
            run[2] = ' ';
            run[at] = uint8_t(value);
            ptrdiff_t expected = -1;
            for (size_t i = 0; i < run.size(); ++i)
                if (KINDS[run[i]] == KIND_BLANK || KINDS[run[i]] == KIND_BREAK_AFTER) expected = ptrdiff_t(i);
            ASSERT_EQ(lastBreakByte(run.data(), run.size()), expected) << value << " at " << at;
        }
    }
}

TEST(TextRuns, KindsOfTheBreakBytes) {
    for (int byte : std::initializer_list<int>{',', '.', '-', '_', '{', '|', '}', '~', 127, 200, 254})
        EXPECT_EQ(KINDS[byte], KIND_BREAK_AFTER) << int(byte);
    for (int byte : std::initializer_list<int>{'a', 'Z', '0', '!', '/', ':', '^', '`', 'z'})
        EXPECT_EQ(KINDS[byte], KIND_TEXT) << int(byte);
    EXPECT_EQ(KINDS[' '], KIND_BLANK);
    for (int byte : {0, 9, 10, 13, 31, 255}) EXPECT_EQ(KINDS[byte], KIND_OTHER) << int(byte);
}

}  // namespace
}  // namespace kd::test
