// What the ESC sequences of the dot-matrix printers do: the ESC/P family, the IBM
// ProPrinter family and the Okidata, NEC, Panasonic, Tandy and Toshiba codes around them.
#include <algorithm>

#include "platform/pdf/printer_stream.h"

namespace kd::pdf {
namespace {

// An unterminated tab list swallows at most 64 bytes of the text after it, because take() stops at
// a NUL or when this count runs out.
constexpr size_t TAB_LIST_LIMIT = 64;

// Parameters come low byte first: 44 and 1 give 44 + 256 = 300.
int32_t word(uint8_t low, uint8_t high) { return low + 256 * high; }

}  // namespace

// Runs only when escapeByte() has collected every parameter that parametersOf() asks for. The mode
// is already back to text by then, so a case that expects data switches it by itself.
void PrinterStream::runEscape() {
    const uint8_t code = sequence_[1];
    // Absent parameters read as 0, so the cases below need no length checks of their own.
    const uint8_t n = sequence_.size() > 2 ? sequence_[2] : 0;
    const uint8_t n2 = sequence_.size() > 3 ? sequence_[3] : 0;
    const uint8_t n3 = sequence_.size() > 4 ? sequence_[4] : 0;
    const bool ibm = family_ == Family::ibm;
    const bool oki = family_ == Family::okidata;
    switch (code) {
        case '@': reset(); return;
        // While the family is unknown nothing changes yet: a PCL sequence directly after it makes
        // it a reset, anything else makes it emphasized.
        case 'E':
            // To a page printer this is its reset; the next code tells which printer it is.
            if (family_ == Family::pcl)
                pclReset();
            else if (family_ == Family::unknown)
                pendingE_ = true;
            else
                state_.emphasized = true;
            return;
        case '6':
        case '7':
            if (family_ == Family::unknown) family_ = Family::ibm;  // the IBM printers' reset
            if (oki && code == '6') state_.lineSpacing = SIXTH_INCH;
            return;
        case '8':
            if (oki) state_.lineSpacing = 540;
            return;
        case '0':
            if (oki)
                state_.letterQuality = false;
            else
                state_.lineSpacing = 540;
            return;
        case '1':
            if (oki)
                state_.letterQuality = true;
            else
                state_.lineSpacing = 420;
            return;
        case '2':
            // On an IBM, ESC A 8 only stores 480 and this code puts it into force; with nothing
            // stored, or on other printers, it means 1/6".
            state_.lineSpacing = ibm && state_.storedSpacing ? state_.storedSpacing : SIXTH_INCH;
            return;
        // A unit of n is 1/216", or 20 units, so n = 36 gives 720. The lower bound of 1 keeps n =
        // 0 from stopping the paper altogether.
        case '3': state_.lineSpacing = std::max(1, 20 * n); return;
        case '+': state_.lineSpacing = std::max(1, 12 * n); return;
        case 'A':
            state_.storedSpacing = std::max(1, 60 * n);
            if (!ibm) state_.lineSpacing = state_.storedSpacing;
            return;
        case '%':
            if (oki && n == '9') state_.lineSpacing = std::max(1, 30 * n2);  // n/144"
            return;
        case 'J': lineFeed(20 * n); return;
        case 'j':
            // The paper backs up to the top of the current form at most, since pages already ended
            // cannot be reopened.
            if (!ibm) state_.y = std::max(0, state_.y - 20 * n);
            return;
        // A first byte of 0 means that the second counts inches; otherwise the first counts lines
        // at the present spacing, so 66 lines of 720 make 47520, or 11 inches. Later spacing
        // changes leave the length alone.
        case 'C':
            // A form is at least an inch long, so that no code feeds sheets faster than lines.
            state_.formLength =
                std::max(n == 0 ? n2 * UNITS_PER_INCH : n * state_.lineSpacing, UNITS_PER_INCH);
            return;
        case 'l':
            // The margin is kept in units, so a later change of pitch does not move it. It stays
            // one character short of the right end.
            state_.leftMargin = std::min(n * state_.pitch(), state_.lineWidth - state_.pitch());
            state_.x = std::max(state_.x, state_.leftMargin);
            return;
        case 'Q':
            // A right margin at or before the left one is ignored. At 10 cpi, 80 columns make 80 *
            // 432 = 34560, exactly FORM_WIDTH.
            if (n * state_.pitch() > state_.leftMargin)
                state_.lineWidth = std::min(n * state_.pitch(), FORM_WIDTH);
            return;
        // Steps of 1/60" from the left margin; a position past the right end is left for print()
        // to wrap.
        case '$': state_.x = state_.leftMargin + 72 * word(n, n2); return;
        case '\\':
            if (ibm) {  // the next bytes print as characters, control codes included
                dataLeft_ = size_t(word(n, n2));
                // take() lowers the count before testing it, so a count of 0 must not enter this
                // mode: it would wrap around.
                if (dataLeft_) mode_ = Mode::printData;
                return;
            }
            // The cast makes the distance signed: bytes 0xF6 and 0xFF give 65526, read as -10,
            // which moves 360 units to the left.
            state_.x = std::max(state_.leftMargin, state_.x + 36 * int16_t(word(n, n2)));
            return;
        case '^':
            if (ibm)
                print(n);
            else
                skipBytes(size_t(2 * word(n2, n3)));
            return;
        case 'K':
        case 'L':
        case 'Y':
        case 'Z': skipBytes(size_t(word(n, n2))); return;
        case '=':
            if (ibm) skipBytes(size_t(word(n, n2)));
            if (family_ == Family::pcl) lineFeed(state_.lineSpacing / 2);  // half a line down
            return;
        case '(': skipBytes(size_t(word(n2, n3))); return;
        case '[':
            if (ibm)
                skipBytes(size_t(word(n2, n3)));
            else
                state_.condensed = true;  // Toshiba's compressed pitch
            return;
        case '*':
            // Only an image mode gets three parameters, five bytes in all. Mode 33 with 300
            // columns then skips 3 * 300 = 900 bytes.
            if (sequence_.size() == 5)
                skipBytes(size_t(bytesPerImageColumn(n) * word(n2, n3)));
            else
                state_.letterQuality = n == '2';  // Toshiba: ESC * 0 draft, ESC * 2 letter quality
            return;
        case 'D':
        case 'B':
        case 'b':
            // The stops are read past and not kept; the tab control code uses fixed columns.
            dataLeft_ = TAB_LIST_LIMIT;
            mode_ = Mode::untilNul;
            return;
        default: runEscapeStyle(code, n); return;
    }
}

// The codes that choose the pitch and how characters are struck.
void PrinterStream::runEscapeStyle(uint8_t code, uint8_t n) {
    const bool ibm = family_ == Family::ibm;
    switch (code) {
        case 'P':
            if (!ibm) state_.basePitch = PICA_WIDTH;
            return;
        case ']':  // Toshiba's and Tandy's 10 cpi
        case 19:
            state_.basePitch = PICA_WIDTH;
            state_.condensed = false;
            return;
        case 'M': state_.basePitch = ELITE_WIDTH; return;
        case ':':
            if (ibm) state_.basePitch = ELITE_WIDTH;
            return;
        case 'g': state_.basePitch = FIFTEEN_CPI_WIDTH; return;
        case 15:
        case 20:  // Tandy's compressed
            state_.condensed = true;
            return;
        case 18: state_.condensed = false; return;
        case 14: state_.doubleWidthLine = true; return;
        case 'F': state_.emphasized = false; return;
        case 'G': state_.doubleStrike = true; return;
        case 'H': state_.doubleStrike = false; return;
        // Testing the low bit accepts both the byte 1 and the digit '1' (0x31), as '0' (0x30) has
        // it clear.
        case 'x': state_.letterQuality = n & 1; return;
        case 'I': state_.letterQuality = n & 2; return;
        case 'W': state_.doubleWidth = n & 1; return;
        case '!':
            // Every style here is set or cleared together: n = 56 (8 + 16 + 32) gives pica,
            // emphasized, double-strike and double width, and ends condensed.
            state_.basePitch = n & 1 ? ELITE_WIDTH : PICA_WIDTH;
            state_.condensed = n & 4;
            state_.emphasized = n & 8;
            state_.doubleStrike = n & 16;
            state_.doubleWidth = n & 32;
            return;
        case 'X':
            if (ibm) {
                // Columns count from 1, and 0 leaves that margin as it is. The head stays where it
                // is until the next carriage return or other move.
                if (n > 0)
                    state_.leftMargin = std::min((n - 1) * state_.pitch(), state_.lineWidth - state_.pitch());
                const int32_t right = sequence_[3] * state_.pitch();
                if (right > state_.leftMargin) state_.lineWidth = std::min(right, FORM_WIDTH);
            } else if (n >= 5) {
                state_.basePitch = 12 * n;  // ESC/P 2: 360/n cpi
                state_.condensed = false;
            }
            return;
        case 'c': {
            const int32_t hmi = word(n, sequence_[3]);
            // A pitch of 0 would make the tab code divide by zero.
            if (hmi > 0) {
                state_.basePitch = 12 * hmi;  // n/360"
                state_.condensed = false;
            }
            return;
        }
        default: return;  // known to be harmless here, or unknown: skipped with its parameters
    }
}

}  // namespace kd::pdf
