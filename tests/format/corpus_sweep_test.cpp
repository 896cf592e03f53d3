// The formatter over real third-party text files in every print mode and with the options
// on and off: line ends always CR LF, lines within the margins, and the same bytes however
// the file is cut into chunks.
#include <filesystem>
#include <functional>

#include "core/settings.h"
#include "format/print_job_state.h"
#include "format/print_reset.h"
#include "support/print_fixture.h"
#include "support/test_files.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// Each test formats the files found under the corpus directory, in sorted order, and is skipped
// when there are none. Two of them run the table of option sets, while the page range test brings
// a narrow set of its own. Settings, print state and the output sink are global or shared, so
// every run resets them first and only then applies its options. They keep those values after the
// run, which is how the bounds test reads the margins the output was made with.
std::vector<fs::path> corpusFiles() {
    std::vector<fs::path> files;
    const fs::path root = KORDANE_CORPUS_DIR;
    if (!fs::is_directory(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), root).string();
        // Searching back from position 0 can match only at the start, so this drops paths
        // beginning with LICENSES and the top README.md, not a README.md in a subdirectory.
        if (relative.rfind("LICENSES", 0) == 0 || relative == "README.md") continue;
        files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting makes runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// Changes laid over freshly reset settings. The header flag stands apart because it goes to
// formatCopy as an option and tells the bounds test to pass over the header lines.
struct OptionSet {
    const char* name;
    std::function<void()> apply;
    bool header = false;
};

const std::vector<OptionSet>& optionSets() {
    static const std::vector<OptionSet> sets = {
        {"defaults", [] {}},
        {"everything_on",
         [] {
             settings.headerOff = 0;
             settings.lineNumbers = 1;
             settings.leftMargin = 5;
             settings.rightMargin = 70;
             settings.boxGraphics = 1;
             settings.filterOn = 1;
         },
         true},
        {"joined_and_trimmed",
         [] {
             settings.linefeedStrip = 1;
             settings.trimLeadingSpaces = 1;
             settings.rightMargin = 60;
         }},
        {"compressed_numbers",
         [] {
             settings.compressOn = 1;
             settings.compressLeftMargin = 10;
             settings.compressRightMargin = 132;
             settings.lineNumbers = 1;
             settings.smartMode = 0;
         }},
        {"narrow_no_margin_effect", [] { settings.rightMargin = 15; }},
        {"left_past_right", [] { settings.leftMargin = 30, settings.rightMargin = 25; }},
        {"no_right_margin_numbers", [] { settings.rightMargin = 0, settings.lineNumbers = 1; }},
    };
    return sets;
}

// The text lines of an output (between CR LF pairs), with any stray CR or LF reported.
std::vector<std::string> outputLines(const std::string& out, std::string& problem) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '\r') {
            // The size check comes first, so a CR as the very last byte is reported rather than
            // read past.
            if (i + 1 >= out.size() || out[i + 1] != '\n') {
                problem = "CR without LF at byte " + std::to_string(i);
                return lines;
            }
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (c == '\n') {
            // The LF of a pair is stepped over with its CR, so one met here stands alone.
            problem = "LF without CR at byte " + std::to_string(i);
            // Form feeds fall through uncounted, as they take no column.
            return lines;
        } else if (c != '\f') {
            line += c;
        }
    }
    // What follows the last CR LF is kept even when empty: "a\r\n" gives "a" and "".
    lines.push_back(line);
    return lines;
}

class CorpusSweep : public PrintTest {
protected:
    // The order matters: apply() must follow resetSettings(), which would undo it, and the sink
    // must be emptied or the previous run's bytes would remain in it.
    std::string format(const OptionSet& set, int mode, const std::string& text, size_t chunk) {
        resetSettings();
        resetPrintState();
        setOutputSink(&sink);
        sink.bytes.clear();
        settings.printMode = uint8_t(mode);
        set.apply();
        return formatCopy(text, CopyOptions{.chunkSize = chunk, .header = set.header});
    }
};

TEST_F(CorpusSweep, EveryModeAndOptionSetKeepsLinesWithinBounds) {
    const std::vector<fs::path> files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    for (const fs::path& path : files) {
        const std::string text = readFile(path);
        for (const OptionSet& set : optionSets()) {
            for (int mode = 0; mode <= 3; ++mode) {
                const std::string out = format(set, mode, text, CHUNK_SIZE);
                const std::string where =
                    path.filename().string() + " " + set.name + " mode " + std::to_string(mode);
                std::string problem;
                const std::vector<std::string> lines = outputLines(out, problem);
                ASSERT_TRUE(problem.empty()) << where << ": " << problem;
                EXPECT_EQ(out.find(char(0xFF)), std::string::npos) << where;
                const int left = settings.compressOn == 1 ? settings.compressLeftMargin : settings.leftMargin;
                int right = settings.compressOn == 1 ? settings.compressRightMargin : settings.rightMargin;
                const int number = settings.lineNumbers ? 6 : 0;
                // The subtraction wraps at 16 bits: a right margin of 0 with line numbers gives
                // 65530, in effect no limit. With margins 5 and 70 and numbers on, right becomes
                // 64 and the limit below 5 + 6 + 59 = 70.
                right = uint16_t(right - number);
                // Sets whose margins leave no usable width are checked only for line ends and the
                // 0xFF byte, such as right margin 15, or left 30 with right 25.
                if (right < 20 || left >= right) continue;
                const size_t first = set.header ? 6 : 0;
                for (size_t i = first; i < lines.size(); ++i) {
                    // The file's first line starts one position early.
                    const size_t limit = size_t(left + number + (right - left)) + (i <= first + 1 ? 1 : 0);
                    ASSERT_LE(lines[i].size(), limit) << where << " line " << i << ": " << visible(lines[i]);
                }
            }
        }
    }
}

TEST_F(CorpusSweep, ChunkBoundariesDoNotChangeTheBytes) {
    const std::vector<fs::path> files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    for (const fs::path& path : files) {
        std::string text = readFile(path);
        // The min keeps resize from padding a shorter file with zero bytes.
        text.resize(std::min<size_t>(text.size(), 40000));
        for (const OptionSet& set : optionSets()) {
            const std::string whole = format(set, 1, text, CHUNK_SIZE);
            // Chunks of one byte put a boundary between every two bytes; 7 and 997 let it fall at
            // shifting places in the lines.
            for (size_t chunk : {size_t(1), size_t(7), size_t(997)}) {
                const std::string cut = format(set, 1, text, chunk);
                ASSERT_EQ(cut, whole) << path.filename() << " " << set.name << " in chunks of " << chunk;
            }
        }
    }
}

// A page range prints exactly those pages of the full printout, wrapped lines and all:
// from the line end after the form feed before its first page to the form feed ending its
// last page and the line end after it.
TEST_F(CorpusSweep, PageRangePrintsThosePagesOfTheFullPrintout) {
    const std::vector<fs::path> files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    const OptionSet narrow{"narrow_wrapping", [] { settings.rightMargin = 50; }};
    int compared = 0;
    for (const fs::path& path : files) {
        const std::string text = readFile(path);
        const std::string full = format(narrow, 1, text, CHUNK_SIZE);
        std::vector<size_t> feeds;
        // feeds[k] is the offset of the form feed that ends page k + 1.
        for (size_t at = 0; (at = full.find('\f', at)) != std::string::npos; ++at) feeds.push_back(at);
        if (feeds.size() < 5) continue;
        // The steps of format() are repeated here because the page range must be set after
        // resetPrintState() and before formatting; format() would clear it.
        resetSettings();
        resetPrintState();
        setOutputSink(&sink);
        sink.bytes.clear();
        settings.printMode = 1;
        narrow.apply();
        PrintJob& job = printJobState();
        job.pageRangeSet = true;
        job.firstPage = 3;
        job.lastPage = 4;
        job.skippingPages = true;
        const std::string range = formatCopy(text);
        // With feeds at 100, 200, 300 and 400 this takes bytes 201 to 402: the CR LF after page
        // 2's feed, pages 3 and 4, and the last feed with its CR LF.
        const std::string expected = full.substr(feeds[1] + 1, feeds[3] + 3 - (feeds[1] + 1));
        EXPECT_EQ(range, expected) << path.filename();
        ++compared;
    }
    // Files with fewer than five form feeds are passed over, so this keeps the test from
    // succeeding with hardly anything compared.
    EXPECT_GT(compared, 10);
}

}  // namespace
}  // namespace kd::test
