// The console's check card, for checking a terminal by eye: every glyph, every colour
// attribute, and the key words and mouse reports as they come in.
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_console.h"
#include "platform/terminal/terminal_main.h"

namespace kd {
namespace {

constexpr uint8_t PLAIN = 0x07;
constexpr uint8_t TITLE = 0x70;
constexpr uint8_t LABEL = 0x03;
constexpr int GRID_TOP = 2;
constexpr int GLYPH_LEFT = 4;    // glyph 0xHL at row GRID_TOP + H, column GLYPH_LEFT + 2 L
constexpr int COLOUR_LEFT = 44;  // attribute 0xBF at row GRID_TOP + B, columns COLOUR_LEFT + 2 F
constexpr int KEY_ROW = 20;
constexpr int KEYS_SHOWN = 14;
constexpr int MOUSE_ROW = 22;
constexpr int MOUSE_EVENTS_SHOWN = 3;
// The scan code 0x01 is in the high byte and the character 0x1B in the low one, the split showKeys
// prints.
constexpr uint16_t ESC_KEY = 0x011B;

// A cell is two bytes, character then attribute, so row 0, column 3 starts at byte 6. Positions
// off the screen are dropped, which lets callers write past an edge without touching other memory.
void put(Console& con, int row, int column, uint8_t character, uint8_t attribute) {
    if (row < 0 || row >= SCREEN_ROWS || column < 0 || column >= SCREEN_COLUMNS) return;
    uint8_t* cell = con.video() + (row * SCREEN_COLUMNS + column) * 2;
    cell[0] = character;
    cell[1] = attribute;
}

// Text too long for the row is cut at the right edge by put's column test; it does not wrap. Each
// byte goes to the screen as a character code, with no decoding.
void write(Console& con, int row, int column, std::string_view text, uint8_t attribute) {
    for (char c : text) put(con, row, column++, static_cast<uint8_t>(c), attribute);
}

// Writes text and blanks the rest of the row.
void writeLine(Console& con, int row, std::string_view text, uint8_t attribute) {
    for (int column = 0; column < SCREEN_COLUMNS; ++column) put(con, row, column, ' ', PLAIN);
    write(con, row, 0, text, attribute);
}

// Pads with zeros to at least the given digits: hex(0x1C, 4) is "001C". The nine bytes hold the
// eight digits of a 32-bit value and the terminating null.
std::string hex(unsigned value, int digits) {
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

void drawCard(Console& con) {
    for (int row = 0; row < SCREEN_ROWS; ++row) writeLine(con, row, "", PLAIN);
    writeLine(con, 0, " Kordane terminal check", TITLE);
    // writeLine leaves the rest of the row in PLAIN, so the title bar is extended from column 23,
    // just past the title's 23 characters. The hint at column 68 has to come after this fill,
    // which would blank it.
    write(con, 0, 23, std::string(SCREEN_COLUMNS - 23, ' '), TITLE);
    write(con, 0, 68, "Esc leaves", TITLE);
    for (int digit = 0; digit < 16; ++digit) {
        write(con, GRID_TOP - 1, GLYPH_LEFT + 2 * digit, hex(static_cast<unsigned>(digit), 1), LABEL);
        write(con, GRID_TOP - 1, COLOUR_LEFT + 2 * digit, hex(static_cast<unsigned>(digit), 1), LABEL);
        write(con, GRID_TOP + digit, GLYPH_LEFT - 2, hex(static_cast<unsigned>(digit), 1), LABEL);
        write(con, GRID_TOP + digit, COLOUR_LEFT - 2, hex(static_cast<unsigned>(digit), 1), LABEL);
    }
    // One pass fills both grids. Code 0x4E goes to row 2 + 4 = 6: its glyph to column 4 + 28 = 32,
    // its colour sample to columns 72 and 73. The two-digit name fills the sample's whole width,
    // so neighbouring colours touch, while the glyphs keep a blank column between them.
    for (int code = 0; code < 256; ++code) {
        put(con, GRID_TOP + code / 16, GLYPH_LEFT + 2 * (code % 16), static_cast<uint8_t>(code), PLAIN);
        const std::string name = hex(static_cast<unsigned>(code), 2);
        write(con, GRID_TOP + code / 16, COLOUR_LEFT + 2 * (code % 16), name, static_cast<uint8_t>(code));
    }
    write(con, 18, 0, "  Glyphs: high digit down, low across", LABEL);
    write(con, 18, 40, "  Colours: background down, text across", LABEL);
    writeLine(con, KEY_ROW, "Key:", PLAIN);
    writeLine(con, KEY_ROW + 1, "Keys:", PLAIN);
    writeLine(con, MOUSE_ROW, "Mouse:", PLAIN);
    writeLine(con, MOUSE_ROW + 1, "Pointer:", PLAIN);
    writeLine(con, 24, "Press keys, move and click the mouse; Esc leaves.", LABEL);
}

// The wheel is tested apart because its events carry a button too, which would otherwise be named.
// A move would read as a release here, so checkCard drops moves first. Row and column count from
// zero, as in "left press at 5,10".
std::string describe(const MouseEvent& event) {
    const char* button = event.button == MOUSE_RIGHT ? "right" : "left";
    const char* action = event.action == MouseAction::press ? " press" : " release";
    if (event.action == MouseAction::wheelUp || event.action == MouseAction::wheelDown) {
        button = "wheel";
        action = event.action == MouseAction::wheelUp ? " up" : " down";
    }
    return std::string(button) + action + " at " + std::to_string(event.row) + "," +
           std::to_string(event.column);
}

// Both queues run from oldest at the front to newest at the back; checkCard trims them from the
// front as it adds.
struct CardState {
    std::deque<uint16_t> keys;
    std::deque<std::string> mouseEvents;
};

void showKeys(Console& con, const CardState& state) {
    if (state.keys.empty()) return;
    // The newest key is split into its bytes: 0x1E61 shows as scan 1E, character 61.
    const uint16_t last = state.keys.back();
    writeLine(con, KEY_ROW,
              "Key:   " + hex(last, 4) + "  (scan " + hex(last >> 8u, 2) + ", character " +
                  hex(last & 0xFFu, 2) + ")",
              PLAIN);
    std::string history = "Keys:  ";
    // Each key takes five columns, so a full history is 7 + 14 * 5 = 77 wide; a larger KEYS_SHOWN
    // has to be weighed against the row's width.
    for (uint16_t key : state.keys) history += hex(key, 4) + " ";
    writeLine(con, KEY_ROW + 1, history, PLAIN);
}

void showMouse(Console& con, const CardState& state) {
    // The newest events that fit in the row, oldest first.
    std::string events;
    for (auto event = state.mouseEvents.rbegin(); event != state.mouseEvents.rend(); ++event) {
        // The 7 is the length of "Mouse: " and the 2 that of "; ". Walking from the newest event
        // back means the oldest ones are left out when space runs short.
        if (7 + events.size() + event->size() + 2 > static_cast<size_t>(SCREEN_COLUMNS)) break;
        events.insert(0, *event + "; ");
    }
    writeLine(con, MOUSE_ROW, "Mouse: " + events, PLAIN);
    // The driver's position is in mouse units, so it is divided down to the cell.
    const MouseButtonsAndPosition now = con.mouse().state();
    writeLine(con, MOUSE_ROW + 1,
              "Pointer: row " + std::to_string(now.y / MOUSE_UNITS_PER_CELL) + ", column " +
                  std::to_string(now.x / MOUSE_UNITS_PER_CELL) + ", buttons " + std::to_string(now.buttons),
              PLAIN);
}

int checkCard() {
    Console& con = console();
    // Null when the console is of another type: the card then logs no mouse events, but keys and
    // the pointer line still work.
    auto* terminal = dynamic_cast<TerminalConsole*>(&con);
    con.setCursorShape(CursorShape::hidden);
    drawCard(con);
    int buttons = 0;
    con.mouse().reset(&buttons);
    con.mouse().show();
    CardState state;
    showMouse(con, state);
    for (;;) {
        con.idle(-1);
        // The waiting keys are all taken before the redraw, so a burst is drawn once. Esc returns
        // at once, without showing keys taken in the same round.
        while (con.keyWaiting()) {
            const uint16_t key = con.readKey();
            if (key == ESC_KEY) return 0;
            state.keys.push_back(key);
            if (state.keys.size() > KEYS_SHOWN) state.keys.pop_front();
        }
        if (terminal) {
            for (const MouseEvent& event : terminal->takeMouseEvents()) {
                // Moves would soon push the clicks out of the three-entry log; the pointer line
                // shows the position anyway.
                if (event.action == MouseAction::move) continue;
                state.mouseEvents.push_back(describe(event));
                if (state.mouseEvents.size() > MOUSE_EVENTS_SHOWN) state.mouseEvents.pop_front();
            }
        }
        showKeys(con, state);
        showMouse(con, state);
    }
}

}  // namespace

int runCheckTerminal() { return runWithTerminal(checkCard); }

}  // namespace kd
