/*
 * Runs kordane and the poppler tools as child processes and brings both kinds of output into one
 * shape, a vector of pages that are vectors of lines, so that a test can compare them directly. A
 * run first saves the fixture's settings in the data directory, which the program is pointed to
 * through KORDDATA. The PDF's text and the raw printout are both cut into pages at form feeds, and
 * wordsOnly decides whether the last page is blank and is to be dropped.
 */
#include "pdf_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "support/cups_server.h"
#include "support/start_settings.h"

namespace kd::test {

namespace fs = std::filesystem;

void PdfTest::SetUp() {
    // The && chain fails when one tool is missing. The skip leaves SetUp before a directory is
    // made, so dir stays empty.
    if (runProgram({"sh", "-c", "command -v pdftotext && command -v pdfinfo && command -v pdffonts"}, {},
                   nullptr) != 0)
        GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdffonts) is not installed";
    dir = makeTestDirectory("kd-pdf");
    data = dir / "data";
    fs::create_directories(data);
}

void PdfTest::TearDown() {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
}

void PdfTest::saveSettings() const { writeSettingsFile(data, settings); }

int PdfTest::runKordane(const std::vector<std::string>& arguments, const fs::path& output,
                        const std::string& paper) const {
    // Saved before each run, so that what a test changed in `settings` since the last one takes
    // effect.
    saveSettings();
    // After the script, "sh" is $0 and the output path $1; shift leaves the binary and its
    // arguments in "$@". exec makes the program's exit status the shell's own.
    std::vector<std::string> argv = {
        "sh", "-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh", output.string(), KORDANE_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string messages;
    const int status = runProgram(argv, {"KORDDATA=" + data.string(), "PAPERSIZE=" + paper}, &messages);
    EXPECT_EQ(messages, "") << "kordane wrote to standard error";
    return status;
}

std::string PdfTest::tool(const std::vector<std::string>& arguments) const {
    std::string output;
    EXPECT_EQ(runProgram(arguments, {}, &output), 0) << arguments[0] << ": " << output;
    return output;
}

int PdfTest::pageCount(const fs::path& pdf) const {
    const std::string info = tool({"pdfinfo", pdf.string()});
    const size_t at = info.find("Pages:");
    // "Pages:" is six characters long, so atoi starts after the colon and skips the blanks.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::vector<std::vector<std::string>> PdfTest::pdfPages(const fs::path& pdf,
                                                        const std::vector<std::string>& options) const {
    std::vector<std::string> argv = {"pdftotext"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {pdf.string(), "-"});
    std::vector<std::vector<std::string>> pages(1);
    std::istringstream text(tool(argv));
    std::string line;
    while (std::getline(text, line)) {
        size_t feed;
        // "abc\fdef" puts "abc" on the page being filled and "def" on a new one. A feed at the
        // start of a line adds no empty line to the page it ends.
        while ((feed = line.find('\f')) != std::string::npos) {
            if (feed > 0) pages.back().push_back(line.substr(0, feed));
            pages.emplace_back();
            line.erase(0, feed + 1);
        }
        // For a line of blanks alone find_last_not_of gives npos, and npos + 1 is 0, so the whole
        // line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        pages.back().push_back(line);
    }
    // pdftotext ends every page with a form feed.
    if (!pages.empty() && wordsOnly(pages.back()).empty()) pages.pop_back();
    return pages;
}

bool PdfTest::corpusPresent() { return fs::is_directory(KORDANE_CORPUS_DIR); }

fs::path PdfTest::corpusFile(const std::string& name) {
    const fs::path file = fs::path(KORDANE_CORPUS_DIR) / name;
    if (!fs::exists(file)) ADD_FAILURE() << "no corpus file " << file;
    return file;
}

std::vector<std::vector<std::string>> printoutPages(const std::string& bytes) {
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    auto endLine = [&] {
        line.erase(line.find_last_not_of(' ') + 1);
        pages.back().push_back(cp437ToUtf8(line));
        line.clear();
    };
    for (char c : bytes) {
        if (c == '\n') {
            endLine();
        } else if (c == '\f') {
            endLine();
            pages.emplace_back();
        } else if (uint8_t(c) >= 0x20) {
            line += c;  // a printer prints no control code (the bullet 7 is its bell)
        }
    }
    // Closes a last line without a newline. After a final form feed, or with no bytes at all, this
    // makes a blank page, which is then dropped.
    endLine();
    if (wordsOnly(pages.back()).empty()) pages.pop_back();
    return pages;
}

std::vector<std::string> wordsOnly(const std::vector<std::string>& page) {
    std::vector<std::string> lines;
    for (const std::string& line : page) {
        std::string words;
        // A blank is kept only after a non-blank, so at most one is left at the end: "  a   b "
        // becomes "a b".
        for (char c : line)
            if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
        if (!words.empty() && words.back() == ' ') words.pop_back();
        if (!words.empty()) lines.push_back(words);
    }
    return lines;
}

}  // namespace kd::test
