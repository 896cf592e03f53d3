// The printer-stream interpreter as a table: stream bytes in, the characters it places
// (code, x, y, width, weight) and the page ends out, in 1/4320 inch; no PDF is made.
#include "platform/pdf/printer_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kd::test {
namespace {

using namespace kd::pdf;

// At 1/4320 inch a line of 1/6 inch is 720 units, so the 47520 units of this form hold 66 lines.
constexpr int32_t LETTER_HEIGHT = 11 * UNITS_PER_INCH;

// Writes each event as "A x y width" (" bold" when bold) or "page".
class RecordingSink : public PageSink {
public:
    // The code goes out as a raw byte, so a printed control character stands as itself in the
    // expected strings, as in "\x03 0 0 432".
    void glyph(const PrintedGlyph& g) override {
        std::string text(1, char(g.code));
        text += " " + std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.width);
        if (g.bold) text += " bold";
        events.push_back(text);
    }
    void endPage() override { events.push_back("page"); }

    std::string joined() const {
        std::string all;
        for (const std::string& event : events) all += (all.empty() ? "" : " | ") + event;
        return all;
    }

    std::vector<std::string> events;
};

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\r\n";
    return text;
}

// Stream bytes written with control codes by name or number in angle brackets: "<ESC>@<27>".
std::string decoded(const std::string& notation) {
    // Names and decimal numbers in brackets let the table write a NUL, which would end a plain
    // string literal, and a byte followed by hex digits without the escape running on.
    static const std::pair<const char*, char> NAMES[] = {
        {"NUL", 0},  {"SO", 14},  {"SI", 15},  {"DC2", 18}, {"DC3", 19}, {"DC4", 20},
        {"CAN", 24}, {"SUB", 26}, {"ESC", 27}, {"FS", 28},  {"GS", 29},  {"RS", 30},
    };
    std::string bytes;
    for (size_t at = 0; at < notation.size(); ++at) {
        const size_t end = notation[at] == '<' ? notation.find('>', at) : std::string::npos;
        if (end == std::string::npos) {
            bytes += notation[at];
            continue;
        }
        const std::string name = notation.substr(at + 1, end - at - 1);
        // atoi gives 0 for text that is no number, and the loop below then puts in the value of a
        // known name. A name missing from NAMES would quietly become a NUL byte.
        char byte = char(std::atoi(name.c_str()));
        for (const auto& [known, value] : NAMES)
            if (name == known) byte = value;
        bytes += byte;
        at = end;
    }
    return bytes;
}

std::string interpret(const std::string& notation, bool oneByteAtATime = false) {
    const std::string bytes = decoded(notation);
    RecordingSink sink;
    PrinterStream printer(sink, LETTER_HEIGHT);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (oneByteAtATime)
        for (size_t i = 0; i < bytes.size(); ++i) printer.feed(data + i, 1);
    else
        printer.feed(data, bytes.size());
    // Ends the last page: the row for "AB\r\nC" gets its page event here. A job that has put
    // nothing on the sheet since its last form feed gets no extra page.
    printer.finish();
    return sink.joined();
}

struct Case {
    const char* name;
    std::string bytes;
    std::string events;
};

// Widths follow from the pitch: 4320 / 10 is 432 for pica, and 12, 15 and 20 characters an inch
// give 360, 288 and 216. Line steps follow from the spacing: 1/6 inch is 720 and 1/8 is 540; 1/216
// inch is 20 units, so ESC 3 with 30 gives 600; 1/72 is 60 units, so ESC A with 18 gives 1080. The
// PCL decipoint move of 120 is 1/6 inch: from 4320 + 432 = 4752 it reaches 5472.
const std::vector<Case>& cases() {
    // A code's meaning can depend on the rest of the stream: ESC 0 sets 1/8 inch spacing, but
    // draft after CAN and RS; ESC A acts at once, but waits for ESC 2 after ESC 7; ESC E is
    // emphasis unless the stream is PCL. So a row's leading codes are part of its case. Line feeds
    // that fill a form end the page, and a form feed straight after adds none; 70 lines are 4
    // lines into the next sheet, so a form feed there ejects it blank.
    static const std::vector<Case> table = {
        // Text, line ends and pages.
        {"text and a line end", "AB\r\nC", "A 0 0 432 | B 432 0 432 | C 0 720 432 | page"},
        {"control codes never print", "<1><7><NUL>A", "A 0 0 432 | page"},
        {"a backspace strikes over", "A\bB", "A 0 0 432 | B 0 0 432 | page"},
        {"a tab goes to the next eighth column", "A\tB", "A 0 0 432 | B 3456 0 432 | page"},
        {"a form feed ends the page", "A\fB", "A 0 0 432 | page | B 0 0 432 | page"},
        {"a form feed on an empty page still feeds a sheet", "\f\fA", "page | page | A 0 0 432 | page"},
        {"nothing after the last form feed makes no page", "A\f\r\n<ESC>@", "A 0 0 432 | page"},
        {"the 81st column goes on the next line", std::string(80, ' ') + "X", "X 0 720 432 | page"},
        {"66 lines fill the 11-inch form", "A" + lines(66) + "B", "A 0 0 432 | page | B 0 0 432 | page"},
        {"a form feed right at the end of the form ends one page", "A" + lines(66) + "\fB",
         "A 0 0 432 | page | B 0 0 432 | page"},
        {"blank lines past the form feed a blank sheet", "A" + lines(70) + "\fB",
         "A 0 0 432 | page | page | B 0 0 432 | page"},
        // ESC/P: reset, character table, pitch, weight, spacing, form length.
        {"reset and character table are no text", "<ESC>@<ESC>t<1>A", "A 0 0 432 | page"},
        {"elite", "<ESC>MAB", "A 0 0 360 | B 360 0 360 | page"},
        {"15 cpi", "<ESC>gA", "A 0 0 288 | page"},
        {"condensed and its cancel", "<SI>A<DC2>B", "A 0 0 252 | B 252 0 432 | page"},
        {"condensed elite is 20 cpi", "<ESC>M<SI>A", "A 0 0 216 | page"},
        {"Epson LQ: ESC SI, then ESC DC2 ESC P", "<ESC><SI>A<ESC><DC2><ESC>PB",
         "A 0 0 252 | B 252 0 432 | page"},
        {"emphasized and double strike are bold", "<ESC>@<ESC>EA<ESC>FB<ESC>GC<ESC>HD",
         "A 0 0 432 bold | B 432 0 432 | C 864 0 432 bold | D 1296 0 432 | page"},
        {"ESC E with no reset before it is emphasized", "<ESC>EA", "A 0 0 432 bold | page"},
        {"master select: elite, emphasized", "<ESC>!<9>A", "A 0 0 360 bold | page"},
        {"double width for the line, then ESC W", "<SO>AB\r\nC<ESC>W<1>D",
         "A 0 0 864 | B 864 0 864 | C 0 720 432 | D 432 720 864 | page"},
        {"1/8 inch spacing", "<ESC>0A\nB", "A 0 0 432 | B 0 540 432 | page"},
        {"n/216 inch spacing", "<ESC>3<30>A\nB", "A 0 0 432 | B 0 600 432 | page"},
        {"n/72 inch spacing, then back to 1/6", "<ESC>A<18>A\nB<ESC>2\nC",
         "A 0 0 432 | B 0 1080 432 | C 0 1800 432 | page"},
        {"ESC J feeds n/216 without a carriage return", "A<ESC>J<36>B", "A 0 0 432 | B 432 720 432 | page"},
        {"form length in lines", "<ESC>C<10>A" + lines(10) + "B", "A 0 0 432 | page | B 0 0 432 | page"},
        {"form length in inches", "<ESC>C<NUL><2>A" + lines(12) + "B", "A 0 0 432 | page | B 0 0 432 | page"},
        {"left margin", "<ESC>l<5>A\r\nB", "A 2160 0 432 | B 2160 720 432 | page"},
        // Codes skipped with their parameters and data.
        {"one-parameter codes", "<ESC>R<1><ESC>x<1><ESC>k<2><ESC>-<1>A", "A 0 0 432 | page"},
        {"8-dot bit image", "<ESC>K<3><NUL>xyzA", "A 0 0 432 | page"},
        {"24-dot bit image", "<ESC>*<39><2><NUL>abcdefA", "A 0 0 432 | page"},
        {"ESC/P 2 extended code", "<ESC>(U<1><NUL><10>A", "A 0 0 432 | page"},
        {"tab stops end at NUL", "<ESC>D<8><16><NUL>A", "A 0 0 432 | page"},
        // The IBM ProPrinter family.
        {"IBM reset, elite", "<ESC>7<ESC>:A", "A 0 0 360 | page"},
        {"IBM pica and quality", "<ESC>7<SI><DC2><ESC>I<NUL>A<ESC>I<2>B", "A 0 0 432 | B 432 0 432 | page"},
        {"IBM ESC A waits for ESC 2", "<ESC>7<ESC>A<18>A\nB<ESC>2\nC",
         "A 0 0 432 | B 0 720 432 | C 0 1800 432 | page"},
        {"IBM prints ESC ^ c as a character", "<ESC>7<ESC>^<3>", "\x03 0 0 432 | page"},
        // The other dot-matrix models of the printer table.
        {"Okidata: CAN, RS, then ESC 0 is draft, not 1/8", "<CAN><RS><ESC>0A\nB",
         "A 0 0 432 | B 0 720 432 | page"},
        {"Okidata: GS is 17.1 cpi, FS 12 cpi", "<CAN><GS>A<FS>B", "A 0 0 252 | B 252 0 360 | page"},
        {"NEC: FS @ is a reset", "<FS>@<ESC>6<DC2><ESC>PA", "A 0 0 432 | page"},
        {"Panasonic: SUB 2 is no text", "<ESC>@<SUB>2A", "A 0 0 432 | page"},
        {"Panasonic: ESC n is no text", "<ESC>@<ESC>7<ESC>nA", "A 0 0 432 | page"},
        {"Tandy: ESC DC4 compressed, ESC DC3 pica", "<ESC><DC4>A<ESC><DC3>B",
         "A 0 0 252 | B 252 0 432 | page"},
        {"Toshiba: ESC * 0 ESC [ compressed, ESC ] pica", "<ESC>*0<ESC>[A<ESC>]B",
         "A 0 0 252 | B 252 0 432 | page"},
        {"Toshiba: letter quality", "<ESC>*2A", "A 0 0 432 | page"},
        // The PCL 5 text subset of the Laser row.
        {"Laser reset, PC-8, pica", "<ESC>E<ESC>(10U<ESC>(s10HAB", "A 0 0 432 | B 432 0 432 | page"},
        {"Laser compressed", "<ESC>E<ESC>(10U<ESC>&k2SA", "A 0 0 259 | page"},
        {"Laser stroke weight 3 is bold", "<ESC>E<ESC>(10U<ESC>(s3BA", "A 0 0 432 bold | page"},
        {"combined PCL parameters", "<ESC>E<ESC>(s0p12h3BA", "A 0 0 360 bold | page"},
        {"PCL lines per inch", "<ESC>E<ESC>&l8DA\r\nB", "A 0 0 432 | B 0 540 432 | page"},
        {"PCL text length is the page less an inch", "<ESC>E<ESC>(10UA" + lines(60) + "B",
         "A 0 0 432 | page | B 0 0 432 | page"},
        {"PCL reset ejects a printed page", "<ESC>E<ESC>(10UA<ESC>EB", "A 0 0 432 | page | B 0 0 432 | page"},
        {"PCL column and decipoint moves", "<ESC>E<ESC>&a10CA<ESC>&a+120HB",
         "A 4320 0 432 | B 5472 0 432 | page"},
        {"PCL binary data is skipped", "<ESC>E<ESC>*b3WxyzA", "A 0 0 432 | page"},
        {"PCL transparent data prints", "<ESC>E<ESC>&p2X\f<ESC>A",
         "\f 0 0 432 | \x1b 432 0 432 | A 864 0 432 | page"},
    };
    return table;
}

TEST(PrinterStream, TheCodeTable) {
    for (const Case& c : cases()) EXPECT_EQ(interpret(c.bytes), c.events) << c.name;
}

// Feeding one byte at a time cuts each code between its letter, parameters and data, such as the
// three data bytes of the ESC K image. The results match only if the printer keeps its place in a
// code from one feed to the next.
TEST(PrinterStream, CodesSplitAcrossWritesMeanTheSame) {
    for (const Case& c : cases()) EXPECT_EQ(interpret(c.bytes, true), c.events) << c.name;
}

// These codes place nothing and end no page, so their effect is read from the printer's state:
// letter quality, pitch, and the family worked out from the codes met so far, which stays unknown
// when there are none.
TEST(PrinterStream, StateAfterTheModelsCodes) {
    struct StateCase {
        const char* name;
        std::string bytes;
        Family family;
        bool letterQuality;
        int32_t pitch;
    };
    const StateCase table[] = {
        {"Epson LQ NLQ", "<ESC>@<ESC>t<1><ESC>x<1>", Family::escp, true, PICA_WIDTH},
        {"Epson FX compressed", "<ESC>@<ESC>t<1><SI>", Family::escp, false, CONDENSED_WIDTH},
        {"IBM ProPrinter NLQ", "<ESC>7<ESC>I<2>", Family::ibm, true, PICA_WIDTH},
        {"Okidata NLQ", "<CAN><ESC>1", Family::okidata, true, PICA_WIDTH},
        {"Laser", "<ESC>E<ESC>(10U", Family::pcl, false, PICA_WIDTH},
        {"Generic: no codes", "", Family::unknown, false, PICA_WIDTH},
    };
    for (const StateCase& c : table) {
        RecordingSink sink;
        // A fresh printer for each row, since family and pitch carry over from one feed to the
        // next.
        PrinterStream printer(sink, LETTER_HEIGHT);
        const std::string bytes = decoded(c.bytes);
        printer.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(printer.family(), c.family) << c.name;
        EXPECT_EQ(printer.state().letterQuality, c.letterQuality) << c.name;
        EXPECT_EQ(printer.state().pitch(), c.pitch) << c.name;
    }
}

// A fixed seed gives the same 65536 bytes on each run, so a failure can be repeated.
TEST(PrinterStream, AnyBytesEndWithoutACrashAndPagesStayOnTheForm) {
    uint32_t seed = 16;
    RecordingSink sink;
    PrinterStream printer(sink, LETTER_HEIGHT);
    std::vector<uint8_t> bytes(1 << 16);
    // A linear congruential step on an unsigned value, where overflow wraps by definition. The
    // shift takes bits 16 to 23, because the lowest bits of such a generator repeat in short
    // cycles: bit 0 merely alternates.
    for (uint8_t& b : bytes) b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    printer.feed(bytes.data(), bytes.size());
    printer.finish();
    EXPECT_GE(printer.state().y, 0);
    // Compared with the state's own form length, since codes among the random bytes can set a new
    // one.
    EXPECT_LT(printer.state().y, printer.state().formLength);
}

}  // namespace
}  // namespace kd::test
