// The printer's side of a print job: the bytes a text printer is sent (text, CR, LF, FF,
// BS, tabs and the printer codes of the ESC/P family, the IBM ProPrinter family, the other
// dot-matrix models and the PCL 5 text subset) turned into characters placed on pages.
// Pure: bytes in, page and glyph events out, in 1/4320 inch from the form's top left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kd::pdf {

// 4320 divides every spacing and pitch the codes name exactly (1/6", n/216", 1/120", 17.14 cpi).
constexpr int32_t UNITS_PER_INCH = 4320;
constexpr int32_t PICA_WIDTH = 432;         // 10 cpi
constexpr int32_t ELITE_WIDTH = 360;        // 12 cpi
constexpr int32_t FIFTEEN_CPI_WIDTH = 288;  // 15 cpi
constexpr int32_t CONDENSED_WIDTH = 252;    // 17.14 cpi, condensed pica
constexpr int32_t SIXTH_INCH = 720;         // 6 lines per inch
constexpr int32_t FORM_WIDTH = 8 * UNITS_PER_INCH;
constexpr int32_t DEFAULT_FORM_LENGTH = 11 * UNITS_PER_INCH;

// One character printed: where its cell's top left lies, how wide it is, how it is struck.
struct PrintedGlyph {
    uint8_t code;         // code page 437
    int32_t x;            // from the left end of the printed line
    int32_t y;            // from the top of the form
    int32_t width;        // the character's pitch (doubled for double width)
    int32_t lineSpacing;  // the line spacing in force when it was printed
    int32_t formLength;   // the length of the form it was printed on
    bool bold;            // emphasized, double-strike or a heavy stroke weight
};

// The bytes a column of an ESC * m bit image takes; 0 for a mode that is no bit image.
int bytesPerImageColumn(uint8_t mode);

// Receives the printed pages.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void glyph(const PrintedGlyph& glyph) = 0;
    // The page is finished: a form feed, a reset that ejects, or the form ran out.
    virtual void endPage() = 0;
};

// The printer language the stream has shown so far; codes shared by several mean what
// this one says (ESC 0 is 1/8" spacing to an Epson, draft quality to an Okidata).
enum class Family : uint8_t { unknown, escp, ibm, okidata, pcl };

// What the printer is set to now.
struct PrinterState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t basePitch = PICA_WIDTH;  // pica, elite or 15 cpi, before condensed
    bool condensed = false;
    bool doubleWidth = false;      // ESC W 1, until cancelled
    bool doubleWidthLine = false;  // SO, until the line ends
    bool emphasized = false;
    bool doubleStrike = false;
    bool letterQuality = false;
    int32_t lineSpacing = SIXTH_INCH;
    int32_t storedSpacing = 0;  // IBM: ESC A n waits for ESC 2
    int32_t formLength = DEFAULT_FORM_LENGTH;
    int32_t leftMargin = 0;
    int32_t lineWidth = FORM_WIDTH;

    // The width a character now takes.
    int32_t pitch() const;
    bool bold() const { return emphasized || doubleStrike; }
};

class PrinterStream {
public:
    // paperHeight (in units) sets a page printer's text length after a reset.
    PrinterStream(PageSink& sink, int32_t paperHeight);

    // Takes the next bytes of the stream; a code may be split across calls.
    void feed(const uint8_t* bytes, size_t count);
    // The end of the job: the last page is ended when anything was printed on it.
    void finish();

    const PrinterState& state() const { return state_; }
    Family family() const { return family_; }

private:
    enum class Mode : uint8_t { text, escape, pcl, twoByte, skip, printData, untilNul };

    void take(uint8_t byte);
    void control(uint8_t byte);
    void print(uint8_t code);
    void carriageReturn();
    void lineFeed(int32_t amount);
    void formFeed();
    void endPage();
    void reset();

    // ESC sequences: the bytes after ESC a code still needs, then what it does.
    int parametersOf(uint8_t code) const;
    void escapeByte(uint8_t byte);
    bool startsPcl() const;
    void runEscape();
    void runEscapeStyle(uint8_t code, uint8_t n);
    void resolvePendingReset(bool pcl);

    // PCL parameterised sequences (ESC ( s 10 H, ESC & l 6 D ...).
    void pclByte(uint8_t byte);
    void runPcl(uint8_t parameter);
    void pclReset();

    void skipBytes(size_t count);

    PageSink& sink_;
    int32_t paperHeight_;
    PrinterState state_;
    Family family_ = Family::unknown;
    Mode mode_ = Mode::text;
    std::vector<uint8_t> sequence_;  // the ESC sequence so far, ESC first
    size_t dataLeft_ = 0;            // bytes to skip or print as characters
    bool pendingE_ = false;          // ESC E: a PCL reset or Epson emphasized, not yet known
    bool printedOnPage_ = false;
    // PCL value being read: sign, digits and fraction.
    uint8_t pclCommand_ = 0;
    uint8_t pclGroup_ = 0;
    bool pclSigned_ = false;
    bool pclNegative_ = false;
    double pclValue_ = 0;
    double pclFraction_ = 0;
    bool pclStarted_ = false;
};

}  // namespace kd::pdf
