#include "platform/terminal/renderer.h"

#include <algorithm>
#include <cstring>

namespace kd {
namespace {

// Unchanged cells up to this many are rewritten rather than jumped over: fewer bytes.
constexpr int LONGEST_REWRITTEN_GAP = 3;

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

Frame composeFrame(const uint8_t* video, const MouseDriver& mouse, int cursorRow, int cursorColumn,
                   CursorShape shape) {
    Frame frame;
    std::memcpy(frame.cells, video, VIDEO_BYTES);
    if (mouse.pointerVisible()) {
        const int row = std::clamp(mouse.pointerRow(), 0, SCREEN_ROWS - 1);
        const int column = std::clamp(mouse.pointerColumn(), 0, SCREEN_COLUMNS - 1);
        uint8_t* cell = frame.cells + (row * SCREEN_COLUMNS + column) * 2;
        // The cell is passed as one word, character low and attribute high: bytes 0x41, 0x07
        // become 0x0741.
        const uint16_t shown = mouse.pointerCell(static_cast<uint16_t>(cell[0] | cell[1] << 8));
        cell[0] = static_cast<uint8_t>(shown & 0xFF);
        cell[1] = static_cast<uint8_t>(shown >> 8);
    }
    frame.cursorRow = cursorRow;
    frame.cursorColumn = cursorColumn;
    frame.cursorVisible = shape == CursorShape::underline;
    return frame;
}

void Renderer::setColourMode(ColourMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    // The same attribute byte may map to another style in the new mode, so equal cells no longer
    // prove an equal picture. The cursor's position and visibility still hold.
    frontValid_ = false;
    styleKnown_ = false;
}

void Renderer::invalidate() {
    frontValid_ = false;
    styleKnown_ = false;
    row_ = column_ = -1;
    cursorShown_ = false;
    lineDrawing_ = -1;
}

void Renderer::switchLineDrawing(bool on, std::string& out) {
    if (!glyphs_.usesLineDrawing() || lineDrawing_ == (on ? 1 : 0)) return;
    out += on ? glyphs_.enterLineDrawing() : glyphs_.leaveLineDrawing();
    lineDrawing_ = on ? 1 : 0;
}

// The style a cell is drawn in: a full block is a blank with its colours swapped.
CellStyle Renderer::cellStyle(const Frame& frame, int at) const {
    CellStyle style = styleFor(frame.cells[at + 1], mode_);
    if (!style.invisible && glyphs_.glyph(frame.cells[at]).reverse) style.reverse = !style.reverse;
    return style;
}

// Moves the terminal's cursor with the shortest of the sequences that do it.
void Renderer::moveTo(int row, int column, std::string& out) {
    if (row == row_ && column == column_) return;
    // The row_ >= 0 test matters because an unknown row is -1, and -1 + 1 would pass for row 0. An
    // unknown column is no obstacle here, as the carriage return resets it.
    if (row == row_ + 1 && column == 0 && row_ >= 0) {
        out += "\r\n";
    } else if (row == row_ && column_ >= 0) {
        out += "\x1b[";
        appendNumber(out, column + 1);
        out += 'G';
    } else {
        out += "\x1b[";
        appendNumber(out, row + 1);
        out += ';';
        appendNumber(out, column + 1);
        out += 'H';
    }
    row_ = row;
    column_ = column;
}

void Renderer::drawCell(const Frame& frame, int row, int column, std::string& out) {
    const int at = (row * SCREEN_COLUMNS + column) * 2;
    const uint8_t character = frame.cells[at];
    const CellStyle style = cellStyle(frame, at);
    moveTo(row, column, out);
    appendSgr(out, styleKnown_ ? &style_ : nullptr, style);
    style_ = style;
    styleKnown_ = true;
    const Glyph& glyph = glyphs_.glyph(style.invisible ? ' ' : character);
    switchLineDrawing(glyph.lineDrawing, out);
    out += glyph.bytes;
    // Autowrap is off: after the last column the cursor's place is left unknown.
    column_ = column + 1 < SCREEN_COLUMNS ? column + 1 : -1;
    front_.cells[at] = character;
    front_.cells[at + 1] = frame.cells[at + 1];
}

// Whether the cells of row from..to-1 show in the current style, so that writing them
// again changes nothing on the screen.
bool Renderer::sameStyleRun(const Frame& frame, int row, int from, int to) const {
    if (!styleKnown_) return false;
    for (int c = from; c < to; ++c)
        if (!(cellStyle(frame, (row * SCREEN_COLUMNS + c) * 2) == style_)) return false;
    return true;
}

void Renderer::render(const Frame& frame, std::string& out) {
    const size_t start = out.size();
    // A cursor outside the screen is treated as hidden.
    const bool cursorWanted = frame.cursorVisible && frame.cursorRow >= 0 && frame.cursorRow < SCREEN_ROWS &&
                              frame.cursorColumn >= 0 && frame.cursorColumn < SCREEN_COLUMNS;
    const bool cellsChanged = !frontValid_ || std::memcmp(front_.cells, frame.cells, VIDEO_BYTES) != 0;
    if (cellsChanged) {
        // The cursor would be seen jumping over the cells while they are drawn.
        if (cursorShown_) out += "\x1b[?25l", cursorShown_ = false;
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                const int at = (row * SCREEN_COLUMNS + column) * 2;
                if (frontValid_ && front_.cells[at] == frame.cells[at] &&
                    front_.cells[at + 1] == frame.cells[at + 1])
                    continue;
                // A short run of unchanged cells in the same style costs less to rewrite.
                const int gap = column - column_;
                // With the cursor at column 10 and the next change at column 12, the gap is 2:
                // cells 10 and 11 are written again instead of sending a jump to column 13
                // (counted from 1).
                if (row == row_ && column_ >= 0 && gap > 0 && gap <= LONGEST_REWRITTEN_GAP &&
                    sameStyleRun(frame, row, column_, column)) {
                    for (int c = column_; c < column; ++c) drawCell(frame, row, c, out);
                }
                drawCell(frame, row, column, out);
            }
        }
        // Only now is front_ complete: while it was invalid, the loop skipped no cell.
        frontValid_ = true;
    }
    const bool cursorMoved = frame.cursorRow != front_.cursorRow || frame.cursorColumn != front_.cursorColumn;
    // Drawing leaves the terminal's cursor after the last cell written, so it must be put back
    // even if the frame's cursor stayed put.
    if (cursorWanted && (!cursorShown_ || cursorMoved || out.size() != start)) {
        moveTo(frame.cursorRow, frame.cursorColumn, out);
        // Sent once per Renderer, and invalidate does not repeat it, so the sequence must be set
        // before the cursor is first shown.
        if (!shapeSent_) out += cursorShape_, shapeSent_ = true;
        out += "\x1b[?25h";
        cursorShown_ = true;
    } else if (!cursorWanted && cursorShown_) {
        out += "\x1b[?25l";
        cursorShown_ = false;
    }
    front_.cursorRow = frame.cursorRow;
    front_.cursorColumn = frame.cursorColumn;
    front_.cursorVisible = frame.cursorVisible;
}

}  // namespace kd
