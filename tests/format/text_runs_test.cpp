// Runs of plain text found sixteen bytes at a time against the byte-by-byte rule.
#include <gtest/gtest.h>

#include <vector>

#include "format/text_runs.h"
#include "platform/processor.h"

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

// Every byte value at every place of the ninety-six bytes a short run is looked for in,
// each alone among letters and after a stop: the first stop, the bytes copied, and each
// 64-byte look, sixteen and (where the processor has it) thirty-two bytes at a time.
TEST(TextRuns, ShortRunsFindTheFirstStopWithoutALoop) {
    for (int value = 0; value < 256; ++value) {
        for (size_t at = 0; at < SHORT_RUN_BYTES; ++at) {
            for (size_t other : {SHORT_RUN_BYTES, at + 1, size_t(63)}) {
                std::vector<uint8_t> bytes(SHORT_RUN_BYTES, 'k');
                bytes[at] = uint8_t(value);
                if (other < SHORT_RUN_BYTES && other != at) bytes[other] = '\n';
                size_t first = SHORT_RUN_BYTES;
                uint64_t low = 0;
                for (size_t i = SHORT_RUN_BYTES; i-- > 0;) {
                    if (KINDS[bytes[i]] != KIND_OTHER) continue;
                    first = i;
                    if (i < 64) low |= uint64_t(1) << i;
                }
                std::vector<uint8_t> out(SHORT_RUN_BYTES, 0);
                ASSERT_EQ(copyShortPlainRun(bytes.data(), out.data()), first) << value << " at " << at;
                ASSERT_EQ(out, bytes);
                ASSERT_EQ(runs::Scan16::stops64(bytes.data()), low) << value << " at " << at;
#if KD_AVX2_RUNS
                if (processorHasAvx2()) {
                    ASSERT_EQ(runs::Scan32::stops64(bytes.data()), low) << value << " at " << at;
                    std::vector<uint8_t> copied(SHORT_RUN_BYTES, 0);
                    runs::Scan32::copy96(bytes.data(), copied.data());
                    ASSERT_EQ(copied, bytes);
                }
#endif
            }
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

// A run shorter than sixteen bytes, with more bytes readable after it: those bytes, blanks
// and break bytes among them, are not the run's.
TEST(TextRuns, LastBreakByteOfAShortRunLooksOnlyAtTheRun) {
    std::vector<uint8_t> bytes(32, ' ');
    for (size_t count = 0; count < 16; ++count) {
        for (size_t at = 0; at <= count; ++at) {
            std::fill(bytes.begin(), bytes.begin() + long(count), 'q');
            if (at < count) bytes[at] = ',';
            const ptrdiff_t expected = at < count ? ptrdiff_t(at) : -1;
            EXPECT_EQ(lastBreakByte(bytes.data(), count, bytes.size()), expected) << count << " at " << at;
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
