// Print runs on the whole program with a file as the output device: the tagged files in
// grid order with their copies, Esc during a run, page ranges, single sheets, an empty file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "print_session.h"

namespace kd::test {
namespace {

constexpr const char* SHEET_TITLE = "S I N G L E   S H E E T   F E E D";
constexpr int FIRST_FILE = 2;  // the entries "." and ".." come first

// Row 3 of the print window once a whole file is formatted: the track's end, 74 cells done,
// the head where the other end of the track was.
std::string fullProgressBar() {
    std::string bar = "░";
    for (int i = 0; i < 74; ++i) bar += "─";
    return bar + "█";
}

TEST_F(PrintSession, TaggedFilesPrintInGridOrderAsOftenAsTheirCountsAndLoseTheirTagsOneByOne) {
    // Twelve files fill rows 7-18, under the sheet prompt; the three printed stand below it.
    for (int i = 1; i <= 12; ++i) file("d" + std::to_string(100 + i) + ".txt", "");
    file("p1.txt", "A\n");
    file("p2.txt", "B\n");
    file("p3.txt", "C\n");
    constexpr int P1 = FIRST_FILE + 12;
    // The first-sheet prompt of every copy holds the run, so the tags can be seen going.
    config.singleSheet = 1;
    Session& s = start();
    for (int i = 0; i < 3; ++i) tag(P1 + i);
    cursorTo(P1 + 1);
    s.press("#");
    ASSERT_SCREEN_TEXT(s, 2, 6, "How many copies?");
    enter("2");
    EXPECT_SCREEN_TEXT(s, 0, 1, "Copies:     2");
    s.press("p");
    s.press("p");
    // Before each copy: the file in the print window, its count, and the tags still on.
    const struct {
        const char* name;
        const char* copies;
        const char* tags;  // p1, p2, p3: T tagged, - not
    } copies[] = {{"p1.txt", "    1", "-TT"},
                  {"p2.txt", "    2", "--T"},
                  {"p2.txt", "    2", "--T"},
                  {"p3.txt", "    1", "---"}};
    for (const auto& copy : copies) {
        ASSERT_SCREEN_TEXT(s, 9, 9, SHEET_TITLE);
        EXPECT_SCREEN_TEXT(s, 12, 21, "    1");
        EXPECT_SCREEN_TEXT(s, 2, 3, copy.name);
        EXPECT_SCREEN_TEXT(s, 0, 1, std::string("Copies:") + " " + copy.copies);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(taggedOnScreen(P1 + i), copy.tags[i] == 'T') << copy.name << " p" << i + 1 << "\n"
                                                                   << s.dump();
        s.press("Space");
    }
    EXPECT_NE(s.text(9, 9, 34), SHEET_TITLE);
    EXPECT_EQ(printed(), "A\r\n\r\fB\r\n\r\fB\r\n\r\fC\r\n\r\f");
}

TEST_F(PrintSession, EscThenTEndsTheFileWithoutItsSecondCopyAndTheNextFollows) {
    file("a.txt", numberedLines(400));
    file("b.txt", "B\n");
    Session& s = start();
    tag(FIRST_FILE);
    cursorTo(FIRST_FILE);
    s.press("#");
    enter("2");
    tag(FIRST_FILE + 1);
    printWithEscWaiting();
    s.press("t");
    const std::string bytes = printed();
    const std::string fullCopy = printedLines(1, 400);
    const std::string tail = "\r\fB\r\n\r\f";
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    const std::string partOfA = bytes.substr(0, bytes.size() - tail.size());
    EXPECT_LT(partOfA.size(), fullCopy.size());
    EXPECT_EQ(fullCopy.compare(0, partOfA.size(), partOfA), 0) << "a's text: " << partOfA.substr(0, 40);
    EXPECT_FALSE(taggedOnScreen(FIRST_FILE));
    EXPECT_FALSE(taggedOnScreen(FIRST_FILE + 1));
}

// The Esc dialog's third answer: another key leaves it up, C goes on as if nothing had
// happened and both files print whole.
TEST_F(PrintSession, EscThenAnotherKeyThenCGoesOnWithTheWholeRun) {
    file("a.txt", numberedLines(400));
    file("b.txt", "B\n");
    Session& s = start();
    tag(FIRST_FILE);
    tag(FIRST_FILE + 1);
    printWithEscWaiting();
    s.press("x");
    ASSERT_SCREEN_TEXT(s, 12, 10, "[Esc] Abort ALL     [T]his file  or     [C]ontinue")
        << "another key is ignored";
    s.press("c");
    EXPECT_NE(s.text(12, 10, 15), "[Esc] Abort ALL") << s.dump();
    EXPECT_EQ(printed(), printedLines(1, 400) + "\r\n\r\fB\r\n\r\f");
    EXPECT_FALSE(taggedOnScreen(FIRST_FILE));
    EXPECT_FALSE(taggedOnScreen(FIRST_FILE + 1));
}

TEST_F(PrintSession, EscThenEscEjectsOnePageSendsTheEndCodeAndKeepsTheOtherTags) {
    file("a.txt", "A\n");
    file("b.txt", "B\n");
    setCode(config, PrinterCodeSlot::initCode, {27, '@'});
    setCode(config, PrinterCodeSlot::endCode, {27, 'Z'});
    Session& s = start();
    tag(FIRST_FILE);
    tag(FIRST_FILE + 1);
    printWithEscWaiting();
    s.press("Esc");
    EXPECT_EQ(printed(), "\x1b@A\f\x1bZ");
    EXPECT_FALSE(taggedOnScreen(FIRST_FILE));
    EXPECT_TRUE(taggedOnScreen(FIRST_FILE + 1));
}

TEST_F(PrintSession, CtrlPFromPage2WithAnEmptyLastPagePrintsOnlyPage2) {
    file("p.txt", numberedLines(120));
    config.printMode = 1;
    Session& s = start();
    cursorTo(FIRST_FILE);
    s.press("Ctrl-P");
    ASSERT_SCREEN_TEXT(s, 7, 1, "p.txt");
    s.press("Enter");
    ASSERT_SCREEN_TEXT(s, 11, 27, "Start at page:");
    enter("2");
    ASSERT_SCREEN_TEXT(s, 14, 27, "Last page    :");
    s.press("Enter");
    // Page 1 holds lines 1-57 (its count starts at 1), page 2 lines 58-115; a page begins
    // with the line end of the one before, and its form feed ends the run's text.
    EXPECT_EQ(printed(), "\r\n" + printedLines(58, 115) + "\f\r\n\r");
}

TEST_F(PrintSession, AnEmptyFileWithHeadersOffGetsTheCodesACarriageReturnAndOneFormFeed) {
    file("empty.txt", "");
    setCode(config, PrinterCodeSlot::initCode, {27, '@'});
    setCode(config, PrinterCodeSlot::endCode, {27, 'Z'});
    Session& s = start();
    cursorTo(FIRST_FILE);
    s.press("p");
    s.press("p");
    ASSERT_SCREEN_TEXT(s, 7, 1, "empty.txt");
    s.press("Enter");
    EXPECT_EQ(printed(), "\x1b@\r\f\x1bZ");
}

TEST_F(PrintSession, SingleSheetsAreAskedForBeforeEachOfThreePagesAndNotAfterTheLast) {
    file("p.txt", numberedLines(120));
    config.printMode = 1;
    config.singleSheet = 1;
    Session& s = start();
    cursorTo(FIRST_FILE);
    s.press("p");
    s.press("p");
    s.press("Enter");
    for (const char* sheet : {"    1", "    2", "    3"}) {
        ASSERT_SCREEN_TEXT(s, 9, 9, SHEET_TITLE);
        EXPECT_SCREEN_TEXT(s, 12, 9, "Insert page:");
        EXPECT_SCREEN_TEXT(s, 12, 21, sheet);
        // The print window above: the file and the banner; before the first sheet page 1,
        // afterwards the bar of the file's one chunk, formatted whole before it is written.
        EXPECT_SCREEN_TEXT(s, 2, 3, "p.txt");
        EXPECT_SCREEN_TEXT(s, 2, 45, " Printing. Press [Esc] to abort");
        if (sheet[4] == '1')
            EXPECT_SCREEN_TEXT(s, 2, 20, " PAGE # :     1");
        else
            EXPECT_SCREEN_TEXT(s, 3, 2, fullProgressBar());
        s.press("Space");
    }
    EXPECT_NE(s.text(9, 9, 34), SHEET_TITLE) << s.dump();
    EXPECT_EQ(printed(), printedLines(1, 57) + "\f\r\n" + printedLines(58, 115) + "\f\r\n" +
                             printedLines(116, 120) + "\r\n\r\f");
}

// The screen's run takes the left margin the statistics measure, as --format does without
// a screen: every line but the first loses the blanks all of them start with.
TEST_F(PrintSession, DeleteLeftMarginTakesTheMarginTheStatisticsMeasure) {
    file("m.txt", "head\n    one\n    two\n      three\n");
    config.printMode = 1;
    config.deleteLeftMargin = 1;
    Session& s = start();
    cursorTo(FIRST_FILE);
    s.press("p");
    s.press("p");
    s.press("Enter");
    EXPECT_EQ(printed(), "head\r\none\r\ntwo\r\n  three\r\n\r\f");
}

TEST_F(PrintSession, ANamedFileIsCreatedByTheFirstRunAndAppendedToByTheNext) {
    file("a.txt", "A\n");
    Session& s = start();
    for (int run = 0; run < 2; ++run) {
        cursorTo(FIRST_FILE);
        s.press("p");
        ASSERT_SCREEN_TEXT(s, 4, 25, device);
        s.press("p");
        s.press("Enter");
    }
    EXPECT_EQ(printed(), "A\r\n\r\fA\r\n\r\f");
}

TEST_F(PrintSession, ADeviceThatCannotBeOpenedShowsPrinterNotReadyAndPrintsNothing) {
    file("a.txt", "A\n");
    // A directory is no file to print into.
    fs::create_directories(device);
    Session& s = start();
    tag(FIRST_FILE);
    s.press("p");
    s.press("p");
    ASSERT_SCREEN_TEXT(s, 2, 2, " Printer not ready. Press a key");
    EXPECT_SCREEN_ATTR(s, 2, 2, 0x40);
    s.press("Space");
    EXPECT_TRUE(taggedOnScreen(FIRST_FILE)) << "the tag stays";
}

TEST_F(PrintSession, CopiesAreCappedAt99AndARangeThatIsNoNumberIsAskedAgain) {
    file("p.txt", numberedLines(120));
    config.printMode = 1;
    Session& s = start();
    tag(FIRST_FILE);
    s.press("#");
    enter("150");
    EXPECT_SCREEN_TEXT(s, 0, 1, "Copies:    99");
    s.press("#");
    enter("x");  // not a number: the count goes back to 1 and stays
    EXPECT_SCREEN_TEXT(s, 0, 1, "Copies:     1");
    s.press("Space");  // untagged: Ctrl-P prints the cursor's file
    s.press("Ctrl-P");
    s.press("Enter");
    enter("x");
    ASSERT_SCREEN_TEXT(s, 11, 27, "Start at page:");
    enter("3");
    enter("2");  // below the first page: asked again
    ASSERT_SCREEN_TEXT(s, 14, 27, "Last page    :");
    enter("3");
    EXPECT_EQ(printed(), "\r\n" + printedLines(116, 120) + "\r\n\r\f");
}

TEST_F(PrintSession, AFileIsNeverPrintedIntoItself) {
    // The output device is the second tagged file: it would grow as fast as it is read.
    const std::string self = file("b.txt", "B\n");
    file("a.txt", "A\n");
    file("c.txt", "C\n");
    device = self;
    std::memset(config.outputDevice, 0, OUTPUT_DEVICE_BYTES);
    std::memcpy(config.outputDevice, device.data(), std::min<size_t>(device.size(), OUTPUT_DEVICE_BYTES - 1));
    config.outputDeviceLength = uint8_t(device.size());
    ASSERT_LT(device.size(), size_t(OUTPUT_DEVICE_BYTES));
    Session& s = start();
    for (int i = 0; i < 3; ++i) tag(FIRST_FILE + i);
    s.clearTones();
    s.press("p");
    s.press("p");
    EXPECT_EQ(printed(), "B\nA\r\n\r\f") << "a is appended, b is refused and the run ends";
    EXPECT_FALSE(s.tones().empty()) << "the error beep";
    EXPECT_TRUE(taggedOnScreen(FIRST_FILE + 1)) << "b keeps its tag";
    EXPECT_TRUE(taggedOnScreen(FIRST_FILE + 2)) << "c was not reached";
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

// Output through a pdf: device: the run's bytes rendered behind the device, a PDF of the
// printout in the file when the run has closed it.
// A tagged file of three copies that fails part-way keeps its tag and its whole count, and
// the file after it is not reached: printed into itself (its first copy fails), or stopped
// by Esc at the first sheet of its second copy.
TEST_F(PrintSession, AFileThatFailsPartWayKeepsItsTagAndItsCountOfThree) {
    for (const char* failure : {"the output device itself", "Esc at the second copy's sheet"}) {
        const bool sheets = std::string(failure).rfind("Esc", 0) == 0;
        const std::string b = file("b.txt", "B\n");
        file("a.txt", "A\n");
        file("c.txt", "C\n");
        fs::remove(device);
        config.singleSheet = sheets ? 1 : 0;
        std::string name = sheets ? device : b;
        std::memset(config.outputDevice, 0, OUTPUT_DEVICE_BYTES);
        std::memcpy(config.outputDevice, name.data(), name.size());
        config.outputDeviceLength = uint8_t(name.size());
        Session& s = start();
        for (int i = 0; i < 3; ++i) tag(FIRST_FILE + i);
        cursorTo(FIRST_FILE + 1);
        s.press("#");
        enter("3");
        ASSERT_SCREEN_TEXT(s, 0, 1, "Copies:     3") << failure;
        s.press("p");
        s.press("p");
        if (sheets) {
            for (const char* copy : {"a.txt", "b.txt"}) {
                ASSERT_SCREEN_TEXT(s, 9, 9, SHEET_TITLE) << copy;
                ASSERT_SCREEN_TEXT(s, 2, 3, copy);
                s.press("Space");
            }
            ASSERT_SCREEN_TEXT(s, 9, 9, SHEET_TITLE) << "the second copy of b";
            s.press("Esc");
            EXPECT_EQ(readFile(device), "A\r\n\r\fB\r\n\r\f") << "a, then b once";
        } else {
            EXPECT_EQ(readFile(b), "B\nA\r\n\r\f") << "a is appended, b is refused";
        }
        EXPECT_FALSE(taggedOnScreen(FIRST_FILE)) << failure << ": a was printed";
        EXPECT_TRUE(taggedOnScreen(FIRST_FILE + 1)) << failure << ": b keeps its tag\n" << s.dump();
        EXPECT_TRUE(taggedOnScreen(FIRST_FILE + 2)) << failure << ": c was not reached";
        cursorTo(FIRST_FILE + 1);
        EXPECT_SCREEN_TEXT(s, 0, 1, "Copies:     3") << failure << ": b keeps its count";
        cursorTo(FIRST_FILE + 2);
        EXPECT_SCREEN_TEXT(s, 0, 1, "Copies:     1") << failure;
        session.reset();
    }
}

// The copy count at its edges: 0 prints once, like 1; 99 prints 99 times; 100 is capped
// at 99.
TEST_F(PrintSession, CopyCountsAtTheirEdges) {
    const struct {
        const char* entered;
        const char* shown;
        int printed;
    } counts[] = {{"0", "    0", 1}, {"1", "    1", 1}, {"99", "   99", 99}, {"100", "   99", 99}};
    file("a.txt", "A\n");
    for (const auto& count : counts) {
        fs::remove(device);
        Session& s = start();
        tag(FIRST_FILE);
        s.press("#");
        enter(count.entered);
        EXPECT_SCREEN_TEXT(s, 0, 1, std::string("Copies:") + " " + count.shown) << count.entered;
        s.press("p");
        s.press("p");
        std::string expected;
        for (int i = 0; i < count.printed; ++i) expected += "A\r\n\r\f";
        EXPECT_EQ(printed(), expected) << count.entered;
        EXPECT_FALSE(taggedOnScreen(FIRST_FILE)) << count.entered;
        session.reset();
    }
}

TEST_F(PrintSession, PrintingToAPdfDeviceLeavesAPdfOfThePrintout) {
    file("a.txt", numberedLines(120));
    const fs::path pdf = root / "out.pdf";
    setenv("KORDDEVICES", ("LPT1=pdf:" + pdf.string()).c_str(), 1);
    config.outputPort = OUTPUT_LPT1;
    Session& s = start();
    tag(FIRST_FILE);
    s.press("p");
    s.press("p");
    unsetenv("KORDDEVICES");
    const std::string bytes = readFile(pdf);
    ASSERT_GT(bytes.size(), 1000u) << s.dump();
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    const fs::path text = root / "out.txt";
    ASSERT_EQ(std::system(("pdftotext -layout " + pdf.string() + " " + text.string()).c_str()), 0);
    const std::string shown = readFile(text);
    EXPECT_NE(shown.find("L001"), std::string::npos);
    EXPECT_NE(shown.find("L120"), std::string::npos);
}

}  // namespace
}  // namespace kd::test
