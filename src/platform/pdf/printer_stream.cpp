/*
 * Turns a print job, one byte at a time, into glyph and page events through a state machine.
 * take() routes each byte by mode_: printable bytes go to print(), control codes to control(), and
 * ESC starts a sequence that escapeByte() collects until it can be run or handed to the PCL
 * reader. Codes that carry data set dataLeft_ and a mode that uses it up before text resumes. The
 * family recognised so far decides both what a code means and how many bytes it takes. finish()
 * must follow the last feed(), or a page still open is never ended.
 */
#include "platform/pdf/printer_stream.h"

#include <algorithm>
#include <string_view>

namespace kd::pdf {
namespace {

constexpr uint8_t ESC = 27;
constexpr uint8_t FS = 28;
constexpr uint8_t SUB = 26;
constexpr int32_t TAB_COLUMNS = 8;

}  // namespace

// parametersOf() relies on the 0 to tell images from Toshiba's quality codes, whose digits '0' and
// '2' are 48 and 50 and match no mode here.
int bytesPerImageColumn(uint8_t mode) {
    // 8-dot, 24-dot and 48-dot modes.
    if (mode <= 6 && mode != 5) return 1;
    if (mode >= 32 && mode <= 40 && (mode <= 33 || mode >= 38)) return 3;
    return mode >= 71 && mode <= 73 ? 6 : 0;
}

int32_t PrinterState::pitch() const {
    if (!condensed || basePitch == FIFTEEN_CPI_WIDTH) return basePitch;
    // Condensed elite is 20 cpi, which 7/12 of 360 (210) would miss; for pica the ratio gives 432
    // * 7 / 12 = 252.
    return basePitch == ELITE_WIDTH ? 216 : basePitch * 7 / 12;
}

PrinterStream::PrinterStream(PageSink& sink, int32_t paperHeight) : sink_(sink), paperHeight_(paperHeight) {}

void PrinterStream::feed(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) take(bytes[i]);
}

// An ESC E still waiting here had no PCL after it, so it ejects nothing.
void PrinterStream::finish() {
    resolvePendingReset(false);
    if (printedOnPage_) endPage();
}

void PrinterStream::take(uint8_t byte) {
    switch (mode_) {
        case Mode::escape: escapeByte(byte); return;
        case Mode::pcl: pclByte(byte); return;
        case Mode::skip:
            // The count must be above 0 on entry, as it is lowered before the test.
            if (--dataLeft_ == 0) mode_ = Mode::text;
            return;
        case Mode::printData:
            if (--dataLeft_ == 0) mode_ = Mode::text;
            print(byte);
            return;
        case Mode::untilNul:
            if (byte == 0 || --dataLeft_ == 0) mode_ = Mode::text;
            return;
        case Mode::twoByte:
            // FS c (NEC's FS @ is its reset) and SUB n take one byte after them.
            mode_ = Mode::text;
            if (sequence_[0] == FS && byte == '@') reset();
            return;
        case Mode::text: break;
    }
    // ESC leaves a waiting ESC E undecided, since the sequence it opens may be the PCL one that
    // settles it.
    if (byte == ESC) {
        sequence_.assign(1, ESC);
        mode_ = Mode::escape;
        return;
    }
    // Must come before the byte is handled, so that a character right after ESC E is already bold.
    resolvePendingReset(false);
    if (byte < 0x20)
        control(byte);
    else
        print(byte);
}

void PrinterStream::control(uint8_t byte) {
    const bool pcl = family_ == Family::pcl;
    switch (byte) {
        case '\r': carriageReturn(); return;
        case '\n':
        case '\v':
            // A line feed also returns the carriage, except in PCL, where the column is kept.
            if (!pcl) carriageReturn();
            state_.doubleWidthLine = false;
            lineFeed(state_.lineSpacing);
            return;
        case '\f': formFeed(); return;
        case '\b': state_.x = std::max(state_.leftMargin, state_.x - state_.pitch()); return;
        case '\t': {
            const int32_t stop = TAB_COLUMNS * state_.pitch();
            // Moves to the next stop strictly to the right: at 10 cpi stops lie 3456 units apart,
            // so a head already at 3456 goes on to 6912.
            state_.x = state_.leftMargin + ((state_.x - state_.leftMargin) / stop + 1) * stop;
            return;
        }
        default: break;
    }
    if (pcl) return;  // SI and SO choose fonts there; the rest does nothing
    switch (byte) {
        case 14: state_.doubleWidthLine = true; break;
        case 15: state_.condensed = true; break;
        case 18: state_.condensed = false; break;
        case 20: state_.doubleWidthLine = false; break;
        case 24:  // CAN: the Okidata reset, a cancelled line to an Epson
            if (family_ == Family::unknown) family_ = Family::okidata;
            break;
        case 29:  // GS and RS: Okidata's 17.1 and 10 cpi
        case 30:
            // These codes override an earlier ESC/P guess too; only an IBM stays what it was.
            if (family_ != Family::ibm) family_ = Family::okidata;
            state_.basePitch = PICA_WIDTH;
            state_.condensed = byte == 29;
            break;
        case FS:
            if (family_ == Family::okidata) {
                state_.basePitch = ELITE_WIDTH;
                state_.condensed = false;
                break;
            }
            [[fallthrough]];
        case SUB:
            // The lead byte is kept so that take() can tell FS @, a reset, from SUB @.
            sequence_.assign(1, byte);
            mode_ = Mode::twoByte;
            break;
        default: break;
    }
}

void PrinterStream::print(uint8_t code) {
    const int32_t width = state_.pitch() * (state_.doubleWidth || state_.doubleWidthLine ? 2 : 1);
    // The carriage ends: the printer goes on at the start of the next line.
    if (state_.x + width > state_.lineWidth && state_.x > state_.leftMargin) {
        carriageReturn();
        lineFeed(state_.lineSpacing);
    }
    // Blanks only move the head, so a page holding nothing else does not count as printed on.
    if (code != ' ' && code != 0xFF && code != 0) {
        // The test includes equality because lineFeed() can leave y right at the end, and a
        // shorter form set since may put y beyond it.
        while (state_.y >= state_.formLength) {
            endPage();
            state_.y -= state_.formLength;
        }
        sink_.glyph({code, state_.x, state_.y, width, state_.lineSpacing, state_.formLength, state_.bold()});
        printedOnPage_ = true;
    }
    state_.x += width;
}

void PrinterStream::carriageReturn() { state_.x = state_.leftMargin; }

// On a form of 47520, 66 feeds of 720 stop at the end without ending the page; the next one
// reaches 48240, ends it and leaves y at 720.
void PrinterStream::lineFeed(int32_t amount) {
    state_.y += amount;
    // Past the end of the form the printer goes on over the perforation, on a new sheet. A
    // feed that stops right at the end waits for what follows: a form feed then ends the
    // page once, a character starts the next sheet.
    while (state_.y > state_.formLength) {
        endPage();
        state_.y -= state_.formLength;
    }
}

// Ends the page even when nothing was printed, so a form feed alone gives a blank sheet.
void PrinterStream::formFeed() {
    endPage();
    state_.y = 0;
    state_.doubleWidthLine = false;
    carriageReturn();
}

// All page ends pass through here, which keeps the flag right for finish() and pclReset().
void PrinterStream::endPage() {
    sink_.endPage();
    printedOnPage_ = false;
}

// Settings return to their defaults but the head stays where it is, and a family already known is
// kept.
void PrinterStream::reset() {
    const int32_t x = state_.x, y = state_.y;
    state_ = PrinterState{};
    state_.x = x;
    state_.y = y;
    if (family_ == Family::unknown) family_ = Family::escp;
}

void PrinterStream::skipBytes(size_t count) {
    dataLeft_ = count;
    // A count of 0 leaves the mode alone, as the skip mode would wrap it around.
    if (count > 0) mode_ = Mode::skip;
}

void PrinterStream::resolvePendingReset(bool pcl) {
    if (!pendingE_) return;
    pendingE_ = false;
    if (pcl)
        pclReset();
    else
        state_.emphasized = true;
}

// Asked again after each byte, because the answer can change as parameters arrive: ESC * wants
// three until its mode byte proves to be no image, and ESC C wants a second only when the first is
// 0.
int PrinterStream::parametersOf(uint8_t code) const {
    // The ESC codes that take one or two parameter bytes in every family.
    constexpr std::string_view ONE = "3AJ+NQltkxp U!-WwSrmIa/i_buqh\x19";
    constexpr std::string_view TWO = "KLYZ$\\cfe?";
    const bool ibm = family_ == Family::ibm;
    switch (code) {
        case '(': return 3;  // c nL nH, then nL + 256 nH bytes (ESC/P 2)
        case '*': return sequence_.size() < 3 || bytesPerImageColumn(sequence_[2]) ? 3 : 1;
        case 'C': return sequence_.size() >= 3 && sequence_[2] == 0 ? 2 : 1;
        case ':': return ibm ? 0 : 3;
        case 'X': return ibm ? 2 : 3;
        case 'P':
        case '5': return ibm ? 1 : 0;
        case 'R':
        case 'j': return ibm ? 0 : 1;
        case '=': return ibm ? 2 : 0;
        case '^': return ibm ? 1 : 3;
        case '[': return ibm ? 3 : 0;
        case '%': return family_ == Family::okidata ? 2 : 1;
        default: break;
    }
    if (ONE.find(char(code)) != std::string_view::npos) return 1;
    return TWO.find(char(code)) != std::string_view::npos ? 2 : 0;
}

// Needs three bytes in sequence_. The image modes of ESC * all lie below 0x60, so none passes for
// a PCL group; ESC % with a digit counts only once PCL is known, since Okidata uses ESC % 9.
bool PrinterStream::startsPcl() const {
    const uint8_t code = sequence_[1], next = sequence_[2];
    const bool digit = next >= '0' && next <= '9';
    const bool lower = next >= 0x60 && next <= 0x7E;
    switch (code) {
        case '(': return digit || next == 's';
        case ')': return true;
        case '&':
        case '*': return lower;
        case '%': return next == '-' || (family_ == Family::pcl && digit);
        default: return false;
    }
}

void PrinterStream::escapeByte(uint8_t byte) {
    sequence_.push_back(byte);
    const uint8_t code = sequence_[1];
    const bool mayBePcl = code == '(' || code == ')' || code == '&' || code == '*' || code == '%';
    // These codes exist in both languages, and only the byte after them tells which is meant.
    if (mayBePcl && sequence_.size() == 2) return;
    if (mayBePcl && sequence_.size() == 3 && startsPcl()) {
        resolvePendingReset(true);
        family_ = Family::pcl;
        mode_ = Mode::pcl;
        pclCommand_ = code;
        pclStarted_ = false;
        // The byte that gave PCL away is also the first of its sequence, so the reader must see
        // it.
        pclByte(byte);
        return;
    }
    if (sequence_.size() < size_t(2 + parametersOf(code))) return;
    // The mode goes back first, because runEscape() may choose a data mode. A waiting ESC E is
    // settled before the new code runs, so that ESC F after it still cancels emphasized.
    mode_ = Mode::text;
    resolvePendingReset(false);
    runEscape();
}

}  // namespace kd::pdf
