#include "viewer/text_area.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>

#include "core/settings.h"
#include "format/box_chars.h"
#include "platform/console.h"
#include "platform/text_encoding.h"
#include "screen/screen_writer.h"
#include "viewer/long_walk.h"
#include "viewer/search_text.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"

namespace kd {
namespace {

constexpr int TEXT_CELLS = TEXT_ROWS * SCREEN_COLUMNS;
constexpr int TAB_STEP = 8;
constexpr uint8_t LINE_FEED = 10;
constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr uint8_t TAB = 9;
constexpr uint8_t BACKSPACE = 8;
constexpr uint8_t CTRL_Z = 26;
constexpr uint8_t LINE_END_MARK = 0x11;  // ◄

// Runs an operation of the screen writer on the text area's rectangle in normalColour,
// giving the writer's window and attribute back afterwards. The scrolls move the columns
// from left to right - 1, so their rectangle reaches one column past the screen.
template <class Operation>
void onTextArea(uint8_t right, Operation operation) {
    const KeptScreenState kept;
    ScreenState& s = screenState();
    s.window = WindowRect{0, 0, TEXT_ROWS - 1, right};
    s.attribute = settings.normalColour;
    operation();
}

// The cells one draw has written.
using WrittenCells = std::bitset<TEXT_CELLS>;

// Writes one character at a cell of the text area; a cell past row 23 is not written.
void putTextCell(WrittenCells& written, int64_t cell, uint8_t character) {
    if (cell < 0 || cell >= TEXT_CELLS) return;
    moveTo(static_cast<int>(cell / SCREEN_COLUMNS), static_cast<int>(cell % SCREEN_COLUMNS));
    putCell(character);
    written.set(static_cast<size_t>(cell));
}

// Blanks the cells the draw did not write. Where the screen was blank or held the same
// text already this changes nothing; it wipes what a line that ran on into the rows below
// it left there once a one-line move has scrolled that line off the screen.
void blankUnwritten(const WrittenCells& written) {
    for (int cell = 0; cell < TEXT_CELLS; ++cell) {
        if (written.test(cell)) continue;
        moveTo(cell / SCREEN_COLUMNS, cell % SCREEN_COLUMNS);
        putCell(' ');
    }
}

// The columns a byte other than a line feed or a backspace takes: none for carriage
// returns, Ctrl-Z and (with the filter on) other control bytes, up to the next multiple of
// 8 for a tab, one for any other.
int64_t columnsTaken(uint8_t byte, int64_t column) {
    if (byte == CARRIAGE_RETURN || byte == CTRL_Z) return 0;
    if (byte == TAB) return TAB_STEP - ((column % TAB_STEP) + TAB_STEP) % TAB_STEP;
    if (byte < ' ' && settings.filterOn != 0) return 0;
    return 1;
}

// Steps over the bytes of the window that a line running on past row 23 would write there,
// where nothing is written, up to a line feed or a backspace (which may bring the writing
// position back).
void stepOverCutText(int& p, int64_t& column) {
    const std::span<const uint8_t> ahead = bytesAhead(p);
    size_t i = 0;
    const bool utf8 = viewerState().reading == TextReading::utf8;
    for (; i < ahead.size() && ahead[i] != LINE_FEED && ahead[i] != BACKSPACE; ++i) {
        // A UTF-8 character takes one column, counted at its lead byte.
        if (utf8 && (ahead[i] & 0xC0) == 0x80) continue;
        column += columnsTaken(ahead[i], column);
    }
    p += static_cast<int>(i);
}

// The cell of a UTF-8 character whose lead byte was taken just before p: its continuation
// bytes are taken too, never a byte that is not one (so no line feed is lost), and those
// past a malformed start are given back to be read again.
int takeUtf8Character(int& p, uint8_t lead) {
    uint8_t sequence[4] = {lead};
    const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    size_t length = 1;
    while (length < expected) {
        uint8_t next = 0;
        if (!nextByte(p, next)) break;
        if ((next & 0xC0) != 0x80) {
            --p;  // the byte just taken stays for the draw; a slide keeps it in the window
            break;
        }
        sequence[length++] = next;
    }
    int cell = 0;
    const size_t taken = static_cast<size_t>(decodeUtf8Cell(sequence, length, cell));
    p -= static_cast<int>(length - taken);
    return cell;
}

// Finds the occurrences of the highlighted text among the characters a draw takes, as a
// search reads them, and shows their cells in highlightColour.
class OccurrenceMarks {
public:
    explicit OccurrenceMarks(const std::optional<SearchText>& text) : text_(text ? &*text : nullptr) {}

    // One character and the cell it was written to (-1 when it took none).
    void take(uint8_t character, int64_t cell) {
        if (text_ == nullptr) return;
        const size_t length = text_->length;
        recent_[taken_ % length] = {character, cell};
        ++taken_;
        if (taken_ < length || !text_->matchesCell(length - 1, character)) return;
        for (size_t i = 0; i < length; ++i)
            if (!text_->matchesCell(i, recent_[(taken_ - length + i) % length].character)) return;
        for (size_t i = 0; i < length; ++i) mark(recent_[(taken_ - length + i) % length].cell);
    }
    // Characters were stepped over: no occurrence runs on across them.
    void restart() { taken_ = 0; }

private:
    static void mark(int64_t cell) {
        if (cell < 0 || cell >= TEXT_CELLS) return;
        const int row = static_cast<int>(cell / SCREEN_COLUMNS),
                  column = static_cast<int>(cell % SCREEN_COLUMNS);
        moveTo(row, column);
        screenState().attribute = settings.highlightColour;
        putCell(console().cellChar(row, column));
        screenState().attribute = settings.normalColour;
    }

    struct Taken {
        uint8_t character = 0;
        int64_t cell = -1;
    };
    const SearchText* text_;
    Taken recent_[SEARCH_TEXT_ROOM];
    size_t taken_ = 0;
};

}  // namespace

void clearTextArea() { onTextArea(SCREEN_COLUMNS - 1, clearWindow); }

void scrollTextUp() { onTextArea(SCREEN_COLUMNS, scrollWindowUp); }

void scrollTextDown() { onTextArea(SCREEN_COLUMNS, scrollWindowDown); }

DrawResult drawTextArea() {
    ViewerState& v = viewerState();
    v.scrolledThisStep = false;
    keepTopLineInWindow();
    if (v.windowMoved) {
        clearTextArea();
        v.windowMoved = false;
    }
    const KeptScreenState kept;
    screenState().attribute = settings.normalColour;
    DrawResult result;
    WrittenCells written;
    OccurrenceMarks marks(v.highlight);
    v.rowsDrawn = 0;
    // The column count of the line, which is also where it writes; a line may run on for
    // gigabytes.
    int64_t column = 0;
    int p = static_cast<int>(v.topLine);
    // A draw takes at most a long walk's bytes, so that a screen costs the same however far
    // its text runs on past row 23 or through bytes that take no cell; it stops there.
    const uint64_t lastOffset = topLineOffset() + LONG_WALK_BYTES;
    uint8_t byte = 0;
    for (;;) {
        if (v.windowStart + p >= lastOffset) break;
        if (!nextByte(p, byte)) {
            result.reachedEnd = true;
            break;
        }
        const int64_t cell = int64_t{v.rowsDrawn} * SCREEN_COLUMNS + column;
        if (byte == LINE_FEED) {
            marks.take(byte, -1);
            if (v.showLineEnds) putTextCell(written, cell, LINE_END_MARK);
            column = 0;
            if (++v.rowsDrawn == TEXT_ROWS) break;
        } else if (v.reading == TextReading::utf8 && byte >= 0x80) {
            const int character = takeUtf8Character(p, byte);
            if (character >= 0) {
                putTextCell(
                    written, cell,
                    v.showPrinterBoxChars ? translateBoxChar(uint8_t(character)) : uint8_t(character));
                marks.take(uint8_t(character), cell);
                ++column;
            }
        } else if (byte == BACKSPACE) {
            marks.take(byte, -1);
            // Back one cell, but never before the screen's first.
            if (cell > 0) --column;
        } else {
            const int64_t taken = columnsTaken(byte, column);
            if (byte == TAB) {
                for (int64_t i = 0; i < taken; ++i) putTextCell(written, cell + i, ' ');
            } else if (taken != 0) {
                putTextCell(written, cell, v.showPrinterBoxChars ? translateBoxChar(byte) : byte);
            }
            // Written first, so that the mark of an occurrence's last cell stays.
            marks.take(byte, taken != 0 && byte != TAB ? cell : -1);
            column += taken;
        }
        if (int64_t{v.rowsDrawn} * SCREEN_COLUMNS + column >= TEXT_CELLS) {
            stepOverCutText(p, column);
            marks.restart();
        }
    }
    blankUnwritten(written);
    result.rowsDrawn = v.rowsDrawn;
    return result;
}

}  // namespace kd
