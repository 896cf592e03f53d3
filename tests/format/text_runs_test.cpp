// Runs of plain text found sixteen bytes at a time against the byte-by-byte rule.
#include <gtest/gtest.h>

#include <memory>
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

// The stops of a batch listed by each way the processor offers, against the bytes looked
// at one by one: windows with no stop, one at each place, four and five (the places
// written whatever a window holds, and one more), sixteen and seventeen (AVX-512's), every
// byte; each kind of stop byte; lists that start off a window's bounds, stop at the limit
// or at the batch's end.
TEST(TextRuns, StopPlacesListEveryStopInOrder) {
    constexpr size_t SIZE = 3 * StopPlaces::MOST;
    struct Case {
        const char* name;
        std::vector<size_t> stops;  // where the stop bytes stand
        size_t from;
        size_t limit;
    };
    std::vector<Case> cases;
    cases.push_back({"none", {}, 0, SIZE});
    std::vector<size_t> eachPlace;
    for (size_t i = 0; i < 64; ++i) eachPlace.push_back(65 * i + 64 * (i / 64));
    cases.push_back({"one a window at each place", eachPlace, 0, SIZE});
    for (size_t inWindow : {size_t(4), size_t(5), size_t(16), size_t(17), size_t(63), size_t(64)}) {
        std::vector<size_t> stops;
        for (size_t window = 0; window < 50; ++window)
            for (size_t i = 0; i < inWindow; ++i)
                stops.push_back(64 * window + (i * 64) / inWindow + window % 3);
        cases.push_back({"several a window", stops, 0, SIZE});
        cases.push_back({"several a window, from off a window's start", stops, 37, SIZE});
        cases.push_back({"several a window, to a limit", stops, 5, 700});
    }
    cases.push_back({"limit inside the first window", {3, 10, 70}, 2, 4});
    const std::vector<uint8_t> stopBytes = {0, 9, 10, 12, 13, 27, 31, 255};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(SIZE + 64, 'k');
        // The bytes beside the stops that are none: a blank, the highest byte below 255.
        for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = i % 2 ? BLANK : 254;
        for (size_t n = 0; n < c.stops.size(); ++n) bytes[c.stops[n]] = stopBytes[n % stopBytes.size()];
        const size_t windows = std::min(StopPlaces::WINDOWS, (c.limit - c.from + 63) / 64);
        const size_t scanned = c.from + 64 * windows;
        std::vector<uint32_t> expected;
        for (size_t i = c.from; i < scanned; ++i)
            if (KINDS[bytes[i]] == KIND_OTHER) expected.push_back(uint32_t(i));
        auto check = [&](const StopPlaces& places, const char* how) {
            ASSERT_EQ(places.from, c.from) << c.name << " " << how;
            ASSERT_EQ(places.scanned, scanned) << c.name << " " << how;
            std::vector<uint32_t> listed;
            for (size_t k = 0; places.at[k] < places.scanned; ++k) listed.push_back(places.at[k]);
            EXPECT_EQ(listed, expected) << c.name << " " << how;
            EXPECT_EQ(places.at[listed.size()], scanned) << c.name << " " << how;
        };
        auto places = std::make_unique<StopPlaces>();
        places->list<runs::Scan16>(bytes.data(), c.from, c.limit);
        check(*places, "sixteen at a time");
#if KD_AVX2_RUNS
        if (processorHasAvx2()) {
            places = std::make_unique<StopPlaces>();
            places->list<runs::Scan32>(bytes.data(), c.from, c.limit);
            check(*places, "thirty-two at a time");
        }
        if (processorHasAvx512Vbmi2()) {
            places = std::make_unique<StopPlaces>();
            places->listPacked(bytes.data(), c.from, c.limit);
            check(*places, "packed");
        }
#endif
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
