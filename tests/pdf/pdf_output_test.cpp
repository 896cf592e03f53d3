// kordane --format --pdf: the printout the formatter lays out, rendered to PDF pages and
// read back with poppler: its text, columns, page count, fonts and paper.
#include <ctime>
#include <fstream>
#include <regex>

#include "format/print_host.h"
#include "format/print_job_state.h"
#include "format/printed_copy.h"
#include "pdf_fixture.h"
#include "shell/program_state.h"
#include "support/cups_server.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// The pitch of a 10 cpi character on Letter: the 11-inch form is fitted inside the
// sheet's quarter-inch margins, 756 of 792 points.
constexpr const char* LETTER_PICA_POINTS = "6.8727";

// Records the running page count the formatter shows, as the preview window does.
class CountingHost : public PrintHost {
public:
    // Esc is never reported, so the host does not stop the count partway.
    bool checkForEsc() override { return false; }
    void showPageNumber(uint32_t pageNumber) override { shown = pageNumber; }
    bool promptNextSheet() override { return false; }
    // Starts at 1, so a printout for which no number is shown still counts as one page.
    uint32_t shown = 1;
};

// Takes the bytes a counting run would write: none.
class NoOutput : public OutputSink {
public:
    bool write(const uint8_t*, size_t count, size_t& written) override {
        // Reports the full count as written, so the formatter sees no short write.
        written = count;
        return true;
    }
};

// The page count the preview shows for a file in a print mode: the formatter's count
// after a counting run of the file, less a page just begun in mode 0.
int previewCount(const Settings& chosen, const fs::path& file, uint8_t mode) {
    // The settings and the print job are program-wide state. They are reset before the run so that
    // nothing from an earlier one counts, and again at the end so that nothing is left for the
    // next.
    resetProgramState();
    // In this free function `settings` is the program's own variable, not the fixture's member,
    // which comes in as `chosen`.
    settings = chosen;
    settings.printMode = mode;
    PrintJob& job = printJobState();
    job.countingOnly = true;
    const std::string text = readFile(file);
    // The source is given a pointer into `text`, so `text` must stay alive and unchanged until
    // printFileCopy returns.
    MemorySource source(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    FileCopyOptions options;
    if (settings.headerOff == 0) options.header = FileCopyHeader{"FILE.TXT", {}, {}};
    NoOutput discard;
    CountingHost host;
    printFileCopy(source, options, discard, host);
    int count = int(host.shown);
    // In mode 0 a page that has just ended has already moved the number on: 4 shown with nothing
    // on the fourth page gives 3. The count stays at least 1. This reads the job, so it must come
    // before the reset.
    if (mode == 0 && job.formatter.pageJustEnded && count > 1) --count;
    resetProgramState();
    return count;
}

// A page's lines that hold anything, less the indentation they all share.
std::vector<std::string> unindented(const std::vector<std::string>& page) {
    // npos is the largest size, so the first line with text replaces it. Indentations of 4 and 6
    // give 4, and the lines keep 0 and 2 blanks. On a page without text it stays npos, but then
    // the second loop cuts no line.
    size_t common = std::string::npos;
    for (const std::string& line : page)
        if (line.find_first_not_of(' ') != std::string::npos)
            common = std::min(common, line.find_first_not_of(' '));
    std::vector<std::string> lines;
    for (const std::string& line : page)
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line.substr(common));
    return lines;
}

class PdfOutputTest : public PdfTest {
protected:
    // The base class must run first, because it sets `dir`.
    void SetUp() override {
        PdfTest::SetUp();
        pdf = dir / "printout.pdf";
    }

    // The rendered printout of the files, and the text of their printout without printer codes.
    void printBoth(const std::vector<std::string>& arguments) {
        std::vector<std::string> withPdf = {"--format", "--pdf"}, raw = {"--format"};
        withPdf.insert(withPdf.end(), arguments.begin(), arguments.end());
        raw.insert(raw.end(), arguments.begin(), arguments.end());
        // Each run stamps its header with the minute it runs in: a pair that a change of
        // minute falls between is run again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::time_t minute = std::time(nullptr) / 60;
            ASSERT_EQ(runKordane(withPdf, pdf), 0);
            const uint8_t codes = settings.skipCodesOnRedirect;
            settings.skipCodesOnRedirect = 1;
            ASSERT_EQ(runKordane(raw, dir / "printout.prn"), 0);
            settings.skipCodesOnRedirect = codes;
            if (std::time(nullptr) / 60 == minute) break;
        }
        printout = printoutPages(readFile(dir / "printout.prn"));
    }

    // Fills a printer-code slot, ended by 255.
    void setCode(PrinterCodeSlot slot, std::initializer_list<uint8_t> codes) {
        // The codes and the closing 255 must fit in the slot. An empty list puts 255 in the first
        // byte, which leaves the slot without codes.
        uint8_t* bytes = settings.printerCode(slot).bytes;
        for (uint8_t code : codes) *bytes++ = code;
        *bytes = 255;
    }

    fs::path pdf;
    // Filled by printBoth; runKordane alone leaves it as it was.
    std::vector<std::vector<std::string>> printout;
};

// Each file is read back in two ways. The -layout text is compared word by word with blanks
// squeezed, and the -fixed text with its blanks kept, which also checks the columns.
TEST_F(PdfOutputTest, TheCorpusComesBackLineForLineInItsColumns) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    struct Case {
        const char* file;
        const char* mode;
    };
    for (const Case& c : {Case{"formfeed/rfc6455.txt", "0"}, Case{"baseline/us-constitution.txt", "1"},
                          Case{"cp437/usmplay-USMP.DOC", "1"}}) {
        printBoth({"--mode", c.mode, corpusFile(c.file).string()});
        const auto layout = pdfPages(pdf, {"-layout"});
        // A 10 cpi character is 7.2 points wide, and 7.2 * 768 / 792 is 6.9818. With another pitch
        // the blanks pdftotext puts in would not match the printout's columns.
        const auto fixed = pdfPages(pdf, {"-fixed", LETTER_PICA_POINTS});
        // The sizes must agree before the loop uses one index for all three lists.
        ASSERT_EQ(layout.size(), printout.size()) << c.file;
        ASSERT_EQ(fixed.size(), printout.size()) << c.file;
        for (size_t page = 0; page < printout.size(); ++page) {
            EXPECT_EQ(wordsOnly(layout[page]), wordsOnly(printout[page])) << c.file << " page " << page + 1;
            EXPECT_EQ(unindented(fixed[page]), unindented(printout[page])) << c.file << " page " << page + 1;
        }
    }
}

// The program's PDF is held against a count made inside the test process by the same formatter,
// for three files in four modes, which makes twelve runs.
TEST_F(PdfOutputTest, ThePagesAreThePreviewsCountInEveryMode) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    for (const char* name : {"formfeed/rfc6455.txt", "tabs/fortune-literature", "formfeed/LGPL-2.1"}) {
        const fs::path file = corpusFile(name);
        for (uint8_t mode = 0; mode <= 3; ++mode) {
            ASSERT_EQ(runKordane({"--format", "--pdf", "--mode", std::to_string(mode), file.string()}, pdf),
                      0);
            EXPECT_EQ(pageCount(pdf), previewCount(settings, file, mode)) << name << " in mode " << int(mode);
        }
    }
}

TEST_F(PdfOutputTest, TheLaserModelsPagesFillItsTextLengthAndNoMore) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    // The Laser row of the printer models, with the page lengths it installs.
    setCode(PrinterCodeSlot::initCode, {27, 69, 27, 40, 49, 48, 85});
    setCode(PrinterCodeSlot::picaCode, {27, 40, 115, 49, 48, 72});
    // An empty end code: the slot holds just its 255.
    setCode(PrinterCodeSlot::endCode, {});
    settings.picaOn = 1;
    // Keeps the printer codes in the output although it goes to a file.
    settings.skipCodesOnRedirect = 0;
    // With no skipped lines, the 59 printed lines take up the whole page length.
    settings.pageLength = 59;
    settings.skipLines = 0;
    settings.printLines = 59;
    const fs::path file = corpusFile("baseline/us-constitution.txt");
    // previewCount knows nothing of the paper, so both sheets must give the same number of pages.
    // A sheet that held fewer than 59 lines would add pages.
    for (const char* paper : {"letter", "a4"}) {
        ASSERT_EQ(runKordane({"--format", "--pdf", "--mode", "1", file.string()}, pdf, paper), 0);
        EXPECT_EQ(pageCount(pdf), previewCount(settings, file, 1)) << paper;
    }
}

TEST_F(PdfOutputTest, TheFontIsEmbeddedInBothWeights) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    // Epson FX: its NLQ code is ESC G, double strike, printed bold.
    setCode(PrinterCodeSlot::initCode, {27, 64, 27, 116, 1});
    setCode(PrinterCodeSlot::nlqCode, {27, 71});
    settings.nlqOn = 1;
    settings.skipCodesOnRedirect = 0;
    printBoth({"--mode", "1", corpusFile("baseline/us-constitution.txt").string()});
    const std::string fonts = tool({"pdffonts", pdf.string()});
    // The plus sign ends the tag pdffonts shows before a subset font's name. The three "yes"
    // columns say that the font is embedded, is a subset and has a map to Unicode.
    EXPECT_TRUE(
        std::regex_search(fonts, std::regex(R"(\+DejaVuSansMono-Bold +TrueType +\S+ +yes +yes +yes)")))
        << fonts;
    EXPECT_EQ(fonts.find("Type 3"), std::string::npos) << fonts;
    const auto layout = pdfPages(pdf, {"-layout"});
    ASSERT_FALSE(layout.empty());
    ASSERT_FALSE(printout.empty());
    // Bold print must not change or double the text that is read back.
    EXPECT_EQ(wordsOnly(layout[0]), wordsOnly(printout[0]));
}

TEST_F(PdfOutputTest, EpsonLqCompressedPitchFits132ColumnsOnTheSheet) {
    // The Epson LQ model's codes, installed as the printer model table does.
    setCode(PrinterCodeSlot::initCode, {27, 64, 27, 116, 1});
    setCode(PrinterCodeSlot::picaCode, {27, 18, 27, 80});
    setCode(PrinterCodeSlot::nlqCode, {27, 120, 1});
    setCode(PrinterCodeSlot::compressCode, {27, 15});
    setCode(PrinterCodeSlot::endCode, {27, 64});
    settings.compressOn = 1;
    settings.skipCodesOnRedirect = 0;
    settings.compressLeftMargin = 0;
    settings.compressRightMargin = 132;
    std::ofstream wide(dir / "wide.txt");
    for (int line = 1; line <= 70; ++line) {
        std::string text = "L" + std::to_string(1000 + line);
        while (text.size() < 132) text += char('A' + text.size() % 26);
        wide << text << "\n";
    }
    wide.close();
    printBoth({"--mode", "1", (dir / "wide.txt").string()});
    ASSERT_EQ(pageCount(pdf), 2);
    const auto layout = pdfPages(pdf, {"-layout"});
    ASSERT_EQ(layout.size(), 2u);
    ASSERT_EQ(printout.size(), 2u);
    for (size_t page = 0; page < 2; ++page) {
        const std::vector<std::string> lines = wordsOnly(layout[page]);
        EXPECT_EQ(lines, wordsOnly(printout[page])) << "page " << page + 1;
        for (const std::string& line : lines) EXPECT_EQ(line.size(), 132u) << line;
    }
    // Every line lies inside the sheet's 612 points, left of its printable edge.
    const std::string boxes = tool({"pdftotext", "-bbox", pdf.string(), "-"});
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)")re");
    int words = 0;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator();
         ++it) {
        ++words;
        EXPECT_GE(std::stod((*it)[1]), 18.0);
        EXPECT_LE(std::stod((*it)[2]), 594.0);
    }
    EXPECT_EQ(words, 70);
}

TEST_F(PdfOutputTest, FormatPdfShowsWhatThePdfDevicePrintsPitchAndBoldIncluded) {
    // Epson FX codes: condensed (SI) and double strike (ESC G), with the redirect's default
    // of leaving codes out, which --pdf does not follow.
    setCode(PrinterCodeSlot::initCode, {27, 64});
    setCode(PrinterCodeSlot::compressCode, {15});
    setCode(PrinterCodeSlot::specialCode, {27, 71});
    settings.compressOn = 1;
    settings.specialOn = 1;
    ASSERT_EQ(settings.skipCodesOnRedirect, 1);
    std::ofstream(dir / "codes.txt") << std::string(100, 'W') << "\nsecond line\n";
    ASSERT_EQ(runKordane({"--format", "--pdf", (dir / "codes.txt").string()}, pdf), 0);
    const fs::path printed = dir / "printed.pdf";
    std::string messages;
    ASSERT_EQ(runProgram({KORDANE_BINARY, "--print", "--device", "pdf:" + printed.string(),
                          (dir / "codes.txt").string()},
                         {"KORDDATA=" + data.string(), "PAPERSIZE=letter"}, &messages),
              0)
        << messages;
    const std::string shown = tool({"pdftotext", "-bbox", pdf.string(), "-"});
    const std::string sent = tool({"pdftotext", "-bbox", printed.string(), "-"});
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">(\w+)<)re");
    std::vector<std::string> shownWords, sentWords;
    double width = 0;
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), word); it != std::sregex_iterator();
         ++it) {
        shownWords.push_back((*it)[0]);
        if ((*it)[3] == std::string(100, 'W')) width = std::stod((*it)[2]) - std::stod((*it)[1]);
    }
    for (auto it = std::sregex_iterator(sent.begin(), sent.end(), word); it != std::sregex_iterator(); ++it)
        sentWords.push_back((*it)[0]);
    EXPECT_EQ(shownWords, sentWords) << "the same words in the same places";
    // 100 condensed characters at 17.14 cpi on Letter (the form scaled to 756 of 792
    // points) are 5.57 inches; at pica they would be 9.5.
    EXPECT_NEAR(width, 100 * 72 / 17.14 * 756 / 792, 4) << shown;
    EXPECT_NE(tool({"pdffonts", pdf.string()}).find("DejaVuSansMono-Bold"), std::string::npos)
        << "double strike prints bold";
}

TEST_F(PdfOutputTest, AThreePageFileWithAHeaderKeepsItsBoxedHeader) {
    // 0 turns the header on, for the program's runs and for previewCount alike.
    settings.headerOff = 0;
    std::ofstream text(dir / "three.txt");
    for (int line = 1; line <= 150; ++line) text << "Line " << line << " of the three-page file\n";
    text.close();
    printBoth({"--mode", "1", (dir / "three.txt").string()});
    EXPECT_EQ(pageCount(pdf), 3);
    EXPECT_EQ(previewCount(settings, dir / "three.txt", 1), 3);
    const auto fixed = pdfPages(pdf, {"-fixed", LETTER_PICA_POINTS});
    ASSERT_EQ(fixed.size(), 3u);
    ASSERT_EQ(printout.size(), 3u);
    const std::vector<std::string> first = unindented(fixed[0]), expected = unindented(printout[0]);
    // Guards first.front() below, which needs at least one line.
    ASSERT_GE(first.size(), 5u);
    // A box drawing character takes 3 bytes in UTF-8, so 9 bytes are the corner and two dashes.
    EXPECT_EQ(first.front().substr(0, 9), "┌──") << "the header's box drawing characters";
    EXPECT_EQ(first, expected);
}

TEST_F(PdfOutputTest, ThePaperIsTheSystemsPaperSize) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    const fs::path file = corpusFile("baseline/us-constitution.txt");
    ASSERT_EQ(runKordane({"--format", "--pdf", file.string()}, pdf, "a4"), 0);
    // A4 is 210 by 297 mm, which at 72 points to the inch is 595.276 by 841.89. Letter, 8.5 by 11
    // inches, is 612 by 792.
    EXPECT_NE(tool({"pdfinfo", pdf.string()}).find("595.276 x 841.89 pts (A4)"), std::string::npos);
    ASSERT_EQ(runKordane({"--format", "--pdf", file.string()}, pdf, "letter"), 0);
    EXPECT_NE(tool({"pdfinfo", pdf.string()}).find("612 x 792 pts (letter)"), std::string::npos);
}

}  // namespace
}  // namespace kd::test
