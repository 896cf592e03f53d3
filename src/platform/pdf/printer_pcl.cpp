// The PCL 5 text subset: reset, symbol set, pitch, stroke weight, line spacing, text
// length, margins and cursor moves; other parameterised sequences are read and skipped,
// with the binary data of those that carry it.
#include <algorithm>
#include <cmath>

#include "platform/pdf/printer_stream.h"

namespace kd::pdf {
namespace {

constexpr int32_t DECIPOINT = 6;               // 1/720"
// A dot is 14.4 units, so the product is rounded rather than the factor.
constexpr double PCL_UNIT = 4320.0 / 300;      // 1/300"
// Slightly wider than the dot-matrix printers' condensed pica of 252 units.
constexpr int32_t COMPRESSED_PCL_WIDTH = 259;  // 16.67 cpi

int32_t rounded(double value) { return int32_t(std::lround(value)); }

}  // namespace

// Unlike reset(), this also returns the position to the top left, after ending a page that has
// something on it.
void PrinterStream::pclReset() {
    if (printedOnPage_) endPage();
    state_ = PrinterState{};
    family_ = Family::pcl;
    // Half an inch of margin above and below the text, as a page printer keeps.
    const int32_t text = std::max(SIXTH_INCH, paperHeight_ - UNITS_PER_INCH);
    // Cut down to whole lines at 6 per inch: 11-inch paper leaves 43200 units, or 60 lines.
    state_.formLength = text / SIXTH_INCH * SIXTH_INCH;
}

// Reads one sequence a byte at a time. In ESC & l 6 d 66 F, 'l' is the group, 'd' runs D with 6
// and keeps the group, and 'F' runs F with 66 and ends the sequence.
void PrinterStream::pclByte(uint8_t byte) {
    if (!pclStarted_) {
        pclStarted_ = true;
        pclGroup_ = 0;
        pclSigned_ = pclNegative_ = false;
        pclValue_ = pclFraction_ = 0;
        // Only the first byte can name a group; a sequence that starts with a digit, as ESC ( 8 U
        // does, keeps group 0.
        if (pclCommand_ != '%' && byte >= 0x60 && byte <= 0x7E) {
            pclGroup_ = byte;
            return;
        }
    }
    if (byte == '+' || byte == '-') {
        pclSigned_ = true;
        pclNegative_ = byte == '-';
    } else if (byte >= '0' && byte <= '9') {
        // A nonzero fraction also records that the point was seen: the digits after "16." add 0.6
        // and then 0.07.
        if (pclFraction_ > 0) {
            pclValue_ += (byte - '0') * pclFraction_;
            pclFraction_ /= 10;
        } else {
            pclValue_ = std::min(pclValue_ * 10 + (byte - '0'), 1e9);
        }
    } else if (byte == '.') {
        pclFraction_ = 0.1;
    } else if (byte >= 0x60 && byte <= 0x7E) {  // a parameter, more follow
        // A lower-case letter less 0x20 is its upper-case form, so runPcl() handles both spellings
        // alike.
        runPcl(uint8_t(byte - 0x20));
        pclSigned_ = pclNegative_ = false;
        pclValue_ = pclFraction_ = 0;
    } else {
        // The mode must change first: runPcl() may choose a data mode that this would overwrite,
        // and take() would send the byte straight back here.
        mode_ = Mode::text;
        if (byte >= 0x40 && byte <= 0x5E)
            runPcl(byte);  // the last parameter
        else
            take(byte);  // no PCL sequence after all: the byte is the stream's again
    }
}

void PrinterStream::runPcl(uint8_t parameter) {
    const double value = pclNegative_ ? -pclValue_ : pclValue_;
    // An explicit sign makes a cursor move relative, even with +0.
    const bool relative = pclSigned_;
    const uint8_t group = pclGroup_;
    PrinterState& s = state_;
    // Tested before the groups, so the data is skipped even for sequences that are otherwise
    // ignored.
    if (parameter == 'W') {  // binary data: fonts, raster rows, ...
        skipBytes(size_t(std::max(0.0, value)));
        return;
    }
    if (pclCommand_ == '(' && group == 's') {
        if (parameter == 'H' && value > 0) s.basePitch = std::max(1, rounded(UNITS_PER_INCH / value));
        if (parameter == 'H') s.condensed = false;
        if (parameter == 'B') s.emphasized = value > 0;
        return;
    }
    if (pclCommand_ == '&' && group == 'l') {
        if (parameter == 'D' && value > 0) s.lineSpacing = std::max(1, rounded(UNITS_PER_INCH / value));
        if (parameter == 'C') s.lineSpacing = std::max(1, rounded(90 * value));  // 1/48"
        // Lines are counted at the current spacing, so a D or C earlier in the same sequence
        // already applies.
        if (parameter == 'F' && value >= 1)
            s.formLength = std::max(rounded(value) * s.lineSpacing, UNITS_PER_INCH);
        return;
    }
    if (pclCommand_ == '&' && group == 'k') {
        if (parameter == 'H' && value > 0) s.basePitch = std::max(1, rounded(36 * value));  // 1/120"
        if (parameter == 'S')
            s.basePitch = value == 2 ? COMPRESSED_PCL_WIDTH : value == 4 ? ELITE_WIDTH : PICA_WIDTH;
        if (parameter == 'H' || parameter == 'S') s.condensed = false;
        return;
    }
    if (pclCommand_ == '&' && group == 'a') {
        // Columns and rows are converted with the pitch and spacing in force now; later changes do
        // not move what was set.
        const int32_t column = rounded(value * s.pitch()), row = rounded(value * s.lineSpacing);
        const int32_t points = rounded(value * DECIPOINT);
        if (parameter == 'L') s.leftMargin = std::clamp(column, 0, s.lineWidth - s.pitch());
        // The right margin column itself is printable: column 79 at 10 cpi ends the line at 80 *
        // 432 = 34560.
        if (parameter == 'M' && column + s.pitch() > s.leftMargin)
            s.lineWidth = std::min(column + s.pitch(), FORM_WIDTH);
        if (parameter == 'C') s.x = std::max(0, relative ? s.x + column : column);
        if (parameter == 'H') s.x = std::max(0, relative ? s.x + points : points);
        // Vertical moves stop inside the form and so never end a page, unlike a line feed.
        if (parameter == 'R') s.y = std::clamp(relative ? s.y + row : row, 0, s.formLength - 1);
        if (parameter == 'V') s.y = std::clamp(relative ? s.y + points : points, 0, s.formLength - 1);
        return;
    }
    // A value below 1 would truncate to a count of 0, which the data mode cannot take.
    if (pclCommand_ == '&' && group == 'p' && parameter == 'X' && value >= 1) {
        dataLeft_ = size_t(value);  // transparent print data
        mode_ = Mode::printData;
        return;
    }
    if (pclCommand_ == '*' && group == 'p') {
        // A value of 150 is half an inch, 2160 units.
        const int32_t at = rounded(value * PCL_UNIT);
        if (parameter == 'X') s.x = std::max(0, relative ? s.x + at : at);
        if (parameter == 'Y') s.y = std::clamp(relative ? s.y + at : at, 0, s.formLength - 1);
    }
}

}  // namespace kd::pdf
