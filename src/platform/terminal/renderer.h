// The terminal side of video memory: a front buffer of what the terminal shows and the
// bytes that bring it to a new frame, only the changed cells, with cursor moves and one
// combined SGR where the attribute changes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/glyph_set.h"

namespace kd {

// What the screen should show: the cells (as video memory, pointer already laid over) and
// the hardware cursor.
struct Frame {
    uint8_t cells[VIDEO_BYTES] = {};
    int cursorRow = 0;
    int cursorColumn = 0;
    bool cursorVisible = false;
};

class Renderer {
public:
    explicit Renderer(ColourMode mode = ColourMode::colours16, GlyphSet glyphs = GlyphSet())
        : mode_(mode), glyphs_(std::move(glyphs)) {}

    ColourMode colourMode() const { return mode_; }
    void setColourMode(ColourMode mode);
    // The sequence that gives the cursor its underline shape when it is first shown.
    void setCursorShapeSequence(std::string sequence) { cursorShape_ = std::move(sequence); }

    // The terminal was (re)entered, its screen cleared and its cursor hidden: the next
    // frame is drawn in full.
    void invalidate();
    // Appends the bytes that turn what the terminal shows into frame.
    void render(const Frame& frame, std::string& out);

private:
    void moveTo(int row, int column, std::string& out);
    void drawCell(const Frame& frame, int row, int column, std::string& out);
    bool sameStyleRun(const Frame& frame, int row, int from, int to) const;
    CellStyle cellStyle(const Frame& frame, int at) const;
    void switchLineDrawing(bool on, std::string& out);

    ColourMode mode_;
    GlyphSet glyphs_;
    std::string cursorShape_;
    Frame front_;
    bool frontValid_ = false;
    CellStyle style_;
    bool styleKnown_ = false;
    int row_ = -1;  // where the terminal's cursor stands, -1 unknown
    int column_ = -1;
    bool cursorShown_ = false;
    bool shapeSent_ = false;
    int lineDrawing_ = -1;  // the terminal's line-drawing set is in (1), out (0), unknown (-1)
};

// The frame for video memory: the mouse pointer's cell laid over the cell under it when
// the pointer shows, and the hardware cursor.
Frame composeFrame(const uint8_t* video, const MouseDriver& mouse, int cursorRow, int cursorColumn,
                   CursorShape shape);

}  // namespace kd
