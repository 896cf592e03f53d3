// The renderer: its bytes, fed to a small model of a terminal, give back the frame's
// cells; an unchanged frame costs nothing and one changed cell costs one move, one SGR
// and one glyph.
#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "terminal/terminal_model.h"

namespace kd {
namespace {

// Bytes 0x00 and 0xFF are expected as blanks; the other bytes go through the CP437 table.
char32_t glyphOf(uint8_t character) {
    return character == 0x00 || character == 0xFF ? U' ' : cp437ToUnicode(character);
}

// Every cell of the model shows the frame's character in the style of its attribute.
void expectModelShows(const TerminalModel& model, const Frame& frame, ColourMode mode) {
    // Counts each mismatch but describes only the first five, so a broken frame does not flood the
    // log. The increment comes after the && and so runs for wrong cells only.
    int wrong = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const uint8_t character = frame.cells[(row * SCREEN_COLUMNS + column) * 2];
            const uint8_t attribute = frame.cells[(row * SCREEN_COLUMNS + column) * 2 + 1];
            CellStyle want = styleFor(attribute, mode);
            // An invisible cell is expected as a space. The flag is then dropped from want, so the
            // comparison is with a style that is not invisible.
            const char32_t glyph = want.invisible ? U' ' : glyphOf(character);
            want.invisible = false;
            const TerminalModel::Cell& got = model.cells[row][column];
            if ((got.ch != glyph || !(got.style == want)) && ++wrong <= 5)
                ADD_FAILURE() << "cell " << row << "," << column << ": char " << int(character) << " attr "
                              << int(attribute);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A frame with every character and attribute, in an order that keeps changing both.
Frame busyFrame(unsigned seed) {
    // The same seed gives the same frame, which lets a test build a second copy and change only
    // some of its cells.
    Frame frame;
    unsigned x = seed;
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
        // A linear congruential step; unsigned arithmetic wraps by definition. The attribute comes
        // from bits 16 to 23, since the low bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        frame.cells[i * 2] = static_cast<uint8_t>(i % 256);
        frame.cells[i * 2 + 1] = static_cast<uint8_t>((x >> 16) & 0xFF);
    }
    return frame;
}

// Spaces in attribute 0x07 throughout, so that the cells a test sets are the only ones that stand
// out.
Frame plainFrame() {
    Frame frame;
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i)
        frame.cells[i * 2] = ' ', frame.cells[i * 2 + 1] = 0x07;
    return frame;
}

void setCell(Frame& frame, int row, int column, uint8_t character, uint8_t attribute) {
    frame.cells[(row * SCREEN_COLUMNS + column) * 2] = character;
    frame.cells[(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
}

TEST(Renderer, FramesDecodedBackGiveTheCellsInEveryColourMode) {
    for (ColourMode mode : {ColourMode::colours16, ColourMode::colours8, ColourMode::mono}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Renderer renderer(mode);
        // The model lives through both frames and keeps its cells, so the second output has to be
        // right as a difference to the first.
        TerminalModel model;
        std::string out;
        Frame frame = busyFrame(7);
        renderer.render(frame, out);
        model.feed(out);
        expectModelShows(model, frame, mode);
        // A second frame changes scattered cells; drawn over the first it gives the second.
        Frame next = busyFrame(7);
        // The row and column steps repeat together only after 400 rounds, so these 300 writes go
        // to 300 different cells.
        for (int i = 0; i < 300; ++i)
            setCell(next, (i * 7) % 25, (i * 13) % 80, static_cast<uint8_t>(i), 0x1E);
        // Fills the bottom row up to its last column in one attribute, a long run beside the
        // scattered cells.
        for (int column = 0; column < 80; ++column) setCell(next, 24, column, 'z', 0x4F);
        out.clear();
        renderer.render(next, out);
        model.feed(out);
        expectModelShows(model, next, mode);
    }
}

TEST(Renderer, UnchangedFrameSendsNothing) {
    Renderer renderer;
    std::string out;
    Frame frame = busyFrame(3);
    // With the cursor shown, the second render must also find nothing to send for the cursor.
    frame.cursorVisible = true;
    frame.cursorRow = 5, frame.cursorColumn = 9;
    renderer.render(frame, out);
    ASSERT_FALSE(out.empty());
    out.clear();
    renderer.render(frame, out);
    EXPECT_EQ(out, "");
}

TEST(Renderer, OneChangedCellSendsOneMoveOneSgrOneGlyph) {
    Renderer renderer;
    std::string out;
    Frame frame = plainFrame();
    renderer.render(frame, out);
    TerminalModel model;
    model.feed(out);
    // The full first frame has raised the counters; from zero they measure the next render alone.
    model.moves = model.sgrs = model.glyphs = 0;

    setCell(frame, 12, 40, 0xC9, 0x1E);  // ╔ yellow on blue
    out.clear();
    renderer.render(frame, out);
    model.feed(out);
    EXPECT_EQ(model.moves, 1);
    EXPECT_EQ(model.sgrs, 1);
    EXPECT_EQ(model.glyphs, 1);
    EXPECT_LT(out.size(), 24u);
    EXPECT_EQ(model.cells[12][40].ch, U'╔');
    // Attribute 0x1E is foreground 14 on background 1. Bright yellow is SGR 93 and blue background
    // is 44, as SGR numbers its colours in another order than the attribute byte.
    EXPECT_EQ(model.cells[12][40].style.fg, 93);
    EXPECT_EQ(model.cells[12][40].style.bg, 44);
}

TEST(Renderer, NeighbourInTheSameAttributeNeedsNoSgr) {
    Renderer renderer;
    std::string out;
    Frame frame = plainFrame();
    renderer.render(frame, out);
    // Both cells keep 0x07, the attribute they were drawn in before, so only their characters
    // differ.
    setCell(frame, 3, 3, 'a', 0x07);
    setCell(frame, 3, 4, 'b', 0x07);
    out.clear();
    renderer.render(frame, out);
    // A new model sees just the second output, so its counters hold nothing of the first frame.
    TerminalModel model;
    model.feed(out);
    EXPECT_EQ(model.sgrs, 0);
    // The second glyph needs no move, because writing the first leaves the cursor on its cell.
    EXPECT_EQ(model.moves, 1);
    EXPECT_EQ(model.glyphs, 2);
}

TEST(Renderer, HardwareCursorShowsMovesAndHides) {
    Renderer renderer;
    TerminalModel model;
    std::string out;
    Frame frame = plainFrame();
    renderer.render(frame, out);
    model.feed(out);
    EXPECT_FALSE(model.cursorVisible);

    frame.cursorVisible = true;
    frame.cursorRow = 7, frame.cursorColumn = 11;
    out.clear();
    renderer.render(frame, out);
    model.feed(out);
    EXPECT_TRUE(model.cursorVisible);
    EXPECT_EQ(model.row, 7);
    EXPECT_EQ(model.column, 11);

    frame.cursorColumn = 12;
    out.clear();
    renderer.render(frame, out);
    // Cleared before the feed, so that they count what this render sent: one move and no glyph.
    model.moves = model.glyphs = 0;
    model.feed(out);
    EXPECT_EQ(model.moves, 1);
    EXPECT_EQ(model.column, 12);
    EXPECT_EQ(model.glyphs, 0);

    // Drawing a cell elsewhere puts the cursor back where it belongs.
    setCell(frame, 20, 70, 'Q', 0x07);
    out.clear();
    renderer.render(frame, out);
    model.feed(out);
    EXPECT_EQ(model.cells[20][70].ch, U'Q');
    EXPECT_TRUE(model.cursorVisible);
    // Writing at row 20, column 70 takes the terminal's cursor there, so the render has to end by
    // moving it back to 7,12.
    EXPECT_EQ(model.row, 7);
    EXPECT_EQ(model.column, 12);

    frame.cursorVisible = false;
    out.clear();
    renderer.render(frame, out);
    model.feed(out);
    EXPECT_FALSE(model.cursorVisible);
}

TEST(Renderer, InvalidateAndColourModeChangeRepaintEverything) {
    Renderer renderer;
    std::string out;
    const Frame frame = busyFrame(11);
    renderer.render(frame, out);
    // The size of a complete paint. The same frame after invalidate must cost as much, where
    // without it nothing would be sent.
    const size_t full = out.size();
    renderer.invalidate();
    out.clear();
    renderer.render(frame, out);
    EXPECT_EQ(out.size(), full);

    renderer.setColourMode(ColourMode::mono);
    out.clear();
    renderer.render(frame, out);
    // Starts without the earlier output, so a cell that the mode change failed to send again would
    // show up as wrong.
    TerminalModel model;
    model.feed(out);
    expectModelShows(model, frame, ColourMode::mono);
}

TEST(Renderer, BlankBytesAndTheLastColumn) {
    Renderer renderer;
    std::string out;
    Frame frame = plainFrame();
    // The two blank bytes sit on either side of a row's end, so a slip in position there would
    // show as well.
    setCell(frame, 0, 79, 0xFF, 0x07);
    setCell(frame, 1, 0, 0x00, 0x07);
    // The bottom right cell, where a terminal with autowrap on could scroll the screen after the
    // glyph.
    setCell(frame, 24, 79, 'E', 0x70);
    renderer.render(frame, out);
    TerminalModel model;
    model.feed(out);
    expectModelShows(model, frame, ColourMode::colours16);
    EXPECT_EQ(model.cells[24][79].ch, U'E');
}

TEST(ComposeFrame, PointerReplacesTheCellUnderItWhenShown) {
    uint8_t video[VIDEO_BYTES] = {};
    video[(3 * SCREEN_COLUMNS + 17) * 2] = 'A';
    video[(3 * SCREEN_COLUMNS + 17) * 2 + 1] = 0x1E;
    MouseDriver mouse;
    mouse.setAvailable(true);
    mouse.reset(nullptr);
    // Takes the row first and counts in cells, not in the 8-unit positions that state() gives.
    mouse.movedTo(3, 17);

    // The pointer already stands on the 'A' but has not been shown, so the cells must equal video
    // memory byte for byte.
    Frame hidden = composeFrame(video, mouse, 0, 0, CursorShape::hidden);
    EXPECT_EQ(std::memcmp(hidden.cells, video, VIDEO_BYTES), 0) << "a hidden pointer changes nothing";
    EXPECT_FALSE(hidden.cursorVisible);

    mouse.show();
    // In each mask the low byte acts on the character and the high byte on the attribute. 0x77FF
    // keeps the character and clears the attribute's bits 3 and 7; 0x7700 then flips the other
    // six.
    mouse.setTextPointer(0x77FF, 0x7700);
    Frame shown = composeFrame(video, mouse, 4, 5, CursorShape::underline);
    // (cell AND screen mask) XOR cursor mask: character kept, attribute 0x1E becomes 0x69.
    EXPECT_EQ(shown.cells[(3 * SCREEN_COLUMNS + 17) * 2], 'A');
    // 0x1E AND 0x77 is 0x16, and 0x16 XOR 0x77 is 0x61.
    EXPECT_EQ(shown.cells[(3 * SCREEN_COLUMNS + 17) * 2 + 1], (0x1E & 0x77) ^ 0x77);
    EXPECT_TRUE(shown.cursorVisible);
    EXPECT_EQ(shown.cursorRow, 4);
    EXPECT_EQ(shown.cursorColumn, 5);
    EXPECT_EQ(video[(3 * SCREEN_COLUMNS + 17) * 2 + 1], 0x1E) << "video memory itself is untouched";
}

}  // namespace
}  // namespace kd
