// The printer-stream interpreter as a table: stream bytes in, the characters it places
// (code, x, y, width, weight) and the page ends out, in 1/4320 inch; no PDF is made.
#include "platform/pdf/printer_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kd::test {
namespace {

using namespace kd::pdf;

constexpr int32_t LETTER_HEIGHT = 11 * UNITS_PER_INCH;

// Writes each event as "A x y width" (" bold" when bold) or "page".
class RecordingSink : public PageSink {
public:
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

std::string interpret(const std::string& bytes, bool oneByteAtATime = false) {
    RecordingSink sink;
    PrinterStream printer(sink, LETTER_HEIGHT);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (oneByteAtATime)
        for (size_t i = 0; i < bytes.size(); ++i) printer.feed(data + i, 1);
    else
        printer.feed(data, bytes.size());
    printer.finish();
    return sink.joined();
}

struct Case {
    const char* name;
    std::string bytes;
    std::string events;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // Text, line ends and pages.
        {"text and a line end", "AB\r\nC", "A 0 0 432 | B 432 0 432 | C 0 720 432 | page"},
        {"control codes never print",
         std::string("\x01\x07\x00"
                     "A",
                     4),
         "A 0 0 432 | page"},
        {"a backspace strikes over", "A\bB", "A 0 0 432 | B 0 0 432 | page"},
        {"a tab goes to the next eighth column", "A\tB", "A 0 0 432 | B 3456 0 432 | page"},
        {"a form feed ends the page", "A\fB", "A 0 0 432 | page | B 0 0 432 | page"},
        {"a form feed on an empty page still feeds a sheet", "\f\fA", "page | page | A 0 0 432 | page"},
        {"nothing after the last form feed makes no page", "A\f\r\n\x1b@", "A 0 0 432 | page"},
        {"the 81st column goes on the next line", std::string(80, ' ') + "X", "X 0 720 432 | page"},
        {"66 lines fill the 11-inch form", "A" + lines(66) + "B", "A 0 0 432 | page | B 0 0 432 | page"},
        {"a form feed right at the end of the form ends one page", "A" + lines(66) + "\fB",
         "A 0 0 432 | page | B 0 0 432 | page"},
        {"blank lines past the form feed a blank sheet", "A" + lines(70) + "\fB",
         "A 0 0 432 | page | page | B 0 0 432 | page"},
        // ESC/P: reset, character table, pitch, weight, spacing, form length.
        {"reset and character table are no text",
         "\x1b@\x1bt\x01"
         "A",
         "A 0 0 432 | page"},
        {"elite", "\x1bMAB", "A 0 0 360 | B 360 0 360 | page"},
        {"15 cpi", "\x1bgA", "A 0 0 288 | page"},
        {"condensed and its cancel",
         "\x0f"
         "A\x12"
         "B",
         "A 0 0 252 | B 252 0 432 | page"},
        {"condensed elite is 20 cpi",
         "\x1bM\x0f"
         "A",
         "A 0 0 216 | page"},
        {"Epson LQ: ESC SI, then ESC DC2 ESC P",
         "\x1b\x0f"
         "A\x1b\x12\x1bP"
         "B",
         "A 0 0 252 | B 252 0 432 | page"},
        {"emphasized and double strike are bold",
         "\x1b@\x1b"
         "EA\x1b"
         "FB\x1bGC\x1bHD",
         "A 0 0 432 bold | B 432 0 432 | C 864 0 432 bold | D 1296 0 432 | page"},
        {"ESC E with no reset before it is emphasized",
         "\x1b"
         "EA",
         "A 0 0 432 bold | page"},
        {"master select: elite, emphasized",
         "\x1b!\x09"
         "A",
         "A 0 0 360 bold | page"},
        {"double width for the line, then ESC W",
         "\x0e"
         "AB\r\nC\x1bW\x01"
         "D",
         "A 0 0 864 | B 864 0 864 | C 0 720 432 | D 432 720 864 | page"},
        {"1/8 inch spacing",
         "\x1b"
         "0A\nB",
         "A 0 0 432 | B 0 540 432 | page"},
        {"n/216 inch spacing",
         "\x1b"
         "3\x1e"
         "A\nB",
         "A 0 0 432 | B 0 600 432 | page"},
        {"n/72 inch spacing, then back to 1/6",
         "\x1b"
         "A\x12"
         "A\nB\x1b"
         "2\nC",
         "A 0 0 432 | B 0 1080 432 | C 0 1800 432 | page"},
        {"ESC J feeds n/216 without a carriage return",
         "A\x1bJ\x24"
         "B",
         "A 0 0 432 | B 432 720 432 | page"},
        {"form length in lines",
         "\x1b"
         "C\x0a"
         "A" +
             lines(10) + "B",
         "A 0 0 432 | page | B 0 0 432 | page"},
        {"form length in inches",
         std::string("\x1b"
                     "C\x00\x02"
                     "A",
                     5) +
             lines(12) + "B",
         "A 0 0 432 | page | B 0 0 432 | page"},
        {"left margin",
         "\x1bl\x05"
         "A\r\nB",
         "A 2160 0 432 | B 2160 720 432 | page"},
        // Codes skipped with their parameters and data.
        {"one-parameter codes",
         "\x1bR\x01\x1bx\x01\x1bk\x02\x1b-\x01"
         "A",
         "A 0 0 432 | page"},
        {"8-dot bit image",
         std::string("\x1bK\x03\x00"
                     "xyzA",
                     8),
         "A 0 0 432 | page"},
        {"24-dot bit image",
         std::string("\x1b*\x27\x02\x00"
                     "abcdefA",
                     12),
         "A 0 0 432 | page"},
        {"ESC/P 2 extended code",
         std::string("\x1b(U\x01\x00\x0a"
                     "A",
                     7),
         "A 0 0 432 | page"},
        {"tab stops end at NUL",
         std::string("\x1b"
                     "D\x08\x10\x00"
                     "A",
                     6),
         "A 0 0 432 | page"},
        // The IBM ProPrinter family.
        {"IBM reset, elite",
         "\x1b"
         "7\x1b:A",
         "A 0 0 360 | page"},
        {"IBM pica and quality",
         std::string("\x1b"
                     "7\x0f\x12\x1bI\x00"
                     "A\x1bI\x02"
                     "B",
                     12),
         "A 0 0 432 | B 432 0 432 | page"},
        {"IBM ESC A waits for ESC 2",
         "\x1b"
         "7\x1b"
         "A\x12"
         "A\nB\x1b"
         "2\nC",
         "A 0 0 432 | B 0 720 432 | C 0 1800 432 | page"},
        {"IBM prints ESC ^ c as a character",
         "\x1b"
         "7\x1b^\x03",
         "\x03 0 0 432 | page"},
        // The other dot-matrix models of the printer table.
        {"Okidata: CAN, RS, then ESC 0 is draft, not 1/8",
         "\x18\x1e\x1b"
         "0A\nB",
         "A 0 0 432 | B 0 720 432 | page"},
        {"Okidata: GS is 17.1 cpi, FS 12 cpi",
         "\x18\x1d"
         "A\x1c"
         "B",
         "A 0 0 252 | B 252 0 360 | page"},
        {"NEC: FS @ is a reset",
         "\x1c@\x1b"
         "6\x12\x1bP"
         "A",
         "A 0 0 432 | page"},
        {"Panasonic: SUB 2 is no text",
         "\x1b@\x1a"
         "2A",
         "A 0 0 432 | page"},
        {"Panasonic: ESC n is no text",
         "\x1b@\x1b"
         "7\x1bnA",
         "A 0 0 432 | page"},
        {"Tandy: ESC DC4 compressed, ESC DC3 pica",
         "\x1b\x14"
         "A\x1b\x13"
         "B",
         "A 0 0 252 | B 252 0 432 | page"},
        {"Toshiba: ESC * 0 ESC [ compressed, ESC ] pica", "\x1b*0\x1b[A\x1b]B",
         "A 0 0 252 | B 252 0 432 | page"},
        {"Toshiba: letter quality", "\x1b*2A", "A 0 0 432 | page"},
        // The PCL 5 text subset of the Laser row.
        {"Laser reset, PC-8, pica",
         "\x1b"
         "E\x1b(10U\x1b(s10HAB",
         "A 0 0 432 | B 432 0 432 | page"},
        {"Laser compressed",
         "\x1b"
         "E\x1b(10U\x1b&k2SA",
         "A 0 0 259 | page"},
        {"Laser stroke weight 3 is bold",
         "\x1b"
         "E\x1b(10U\x1b(s3BA",
         "A 0 0 432 bold | page"},
        {"combined PCL parameters",
         "\x1b"
         "E\x1b(s0p12h3B"
         "A",
         "A 0 0 360 bold | page"},
        {"PCL lines per inch",
         "\x1b"
         "E\x1b&l8DA\r\nB",
         "A 0 0 432 | B 0 540 432 | page"},
        {"PCL text length is the page less an inch",
         "\x1b"
         "E\x1b(10UA" +
             lines(60) + "B",
         "A 0 0 432 | page | B 0 0 432 | page"},
        {"PCL reset ejects a printed page",
         "\x1b"
         "E\x1b(10UA\x1b"
         "EB",
         "A 0 0 432 | page | B 0 0 432 | page"},
        {"PCL column and decipoint moves",
         "\x1b"
         "E\x1b&a10CA\x1b&a+120HB",
         "A 4320 0 432 | B 5472 0 432 | page"},
        {"PCL binary data is skipped",
         "\x1b"
         "E\x1b*b3WxyzA",
         "A 0 0 432 | page"},
        {"PCL transparent data prints",
         std::string("\x1b"
                     "E\x1b&p2X\x0c\x1b"
                     "A",
                     11),
         "\x0c 0 0 432 | \x1b 432 0 432 | A 864 0 432 | page"},
    };
    return table;
}

TEST(PrinterStream, TheCodeTable) {
    for (const Case& c : cases()) EXPECT_EQ(interpret(c.bytes), c.events) << c.name;
}

TEST(PrinterStream, CodesSplitAcrossWritesMeanTheSame) {
    for (const Case& c : cases()) EXPECT_EQ(interpret(c.bytes, true), c.events) << c.name;
}

TEST(PrinterStream, StateAfterTheModelsCodes) {
    struct StateCase {
        const char* name;
        std::string bytes;
        Family family;
        bool letterQuality;
        int32_t pitch;
    };
    const StateCase table[] = {
        {"Epson LQ NLQ", "\x1b@\x1bt\x01\x1bx\x01", Family::escp, true, PICA_WIDTH},
        {"Epson FX compressed", "\x1b@\x1bt\x01\x0f", Family::escp, false, CONDENSED_WIDTH},
        {"IBM ProPrinter NLQ",
         "\x1b"
         "7\x1bI\x02",
         Family::ibm, true, PICA_WIDTH},
        {"Okidata NLQ",
         "\x18\x1b"
         "1",
         Family::okidata, true, PICA_WIDTH},
        {"Laser",
         "\x1b"
         "E\x1b(10U",
         Family::pcl, false, PICA_WIDTH},
        {"Generic: no codes", "", Family::unknown, false, PICA_WIDTH},
    };
    for (const StateCase& c : table) {
        RecordingSink sink;
        PrinterStream printer(sink, LETTER_HEIGHT);
        printer.feed(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(printer.family(), c.family) << c.name;
        EXPECT_EQ(printer.state().letterQuality, c.letterQuality) << c.name;
        EXPECT_EQ(printer.state().pitch(), c.pitch) << c.name;
    }
}

TEST(PrinterStream, AnyBytesEndWithoutACrashAndPagesStayOnTheForm) {
    uint32_t seed = 16;
    RecordingSink sink;
    PrinterStream printer(sink, LETTER_HEIGHT);
    std::vector<uint8_t> bytes(1 << 16);
    for (uint8_t& b : bytes) b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    printer.feed(bytes.data(), bytes.size());
    printer.finish();
    EXPECT_GE(printer.state().y, 0);
    EXPECT_LT(printer.state().y, printer.state().formLength);
}

}  // namespace
}  // namespace kd::test
