#include "help/title_screen.h"

#include <string>

#include "core/beep.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr uint8_t SHADE = 0xB1;  // ▒
constexpr int LETTER_ROWS = 6;

// One block letter: full blocks with a single-line shadow, ten columns a row.
using BlockLetter = const char* [LETTER_ROWS];

constexpr BlockLetter LETTER_K = {
    "██┐  ██┐  ", "██│ ██┌┘  ", "█████┌┘   ", "██┌─██┐   ", "██│  ██┐  ", "└─┘  └─┘  ",
};
constexpr BlockLetter LETTER_O = {
    " ██████┐  ", "██┌───██┐ ", "██│   ██│ ", "██│   ██│ ", "└██████┌┘ ", " └─────┘  ",
};
constexpr BlockLetter LETTER_R = {
    "███████┐  ", "██┌───██┐ ", "███████┌┘ ", "██┌──██┐  ", "██│   ██┐ ", "└─┘   └─┘ ",
};
constexpr BlockLetter LETTER_D = {
    "███████┐  ", "██┌───██┐ ", "██│   ██│ ", "██│   ██│ ", "███████┌┘ ", "└──────┘  ",
};
constexpr BlockLetter LETTER_A = {
    " ██████┐  ", "██┌───██┐ ", "████████│ ", "██┌───██│ ", "██│   ██│ ", "└─┘   └─┘ ",
};
constexpr BlockLetter LETTER_N = {
    "███┐  ██┐ ", "████┐ ██│ ", "██┌██┐██│ ", "██│└████│ ", "██│ └███│ ", "└─┘  └──┘ ",
};
constexpr BlockLetter LETTER_E = {
    "████████┐ ", "██┌─────┘ ", "██████┐   ", "██┌───┘   ", "████████┐ ", "└───────┘ ",
};

constexpr int LETTER_COLUMNS = 10;
constexpr int NAME_COLUMN = 6;

// Draws a row of block letters from top, column NAME_COLUMN, with gap columns between them.
template <size_t N>
void drawBlockWord(int top, const BlockLetter* const (&letters)[N], int gap) {
    for (size_t i = 0; i < N; ++i) {
        const int column = NAME_COLUMN + int(i) * (LETTER_COLUMNS + gap);
        for (int line = 0; line < LETTER_ROWS; ++line) {
            std::string glyphs;
            utf8ToCp437((*letters[i])[line], glyphs);
            drawTextAt(top + line, column, glyphs.c_str());
        }
    }
}

// Sets the window and the attribute, and fills the window with spaces.
void clearArea(const WindowRect& rect, uint8_t attribute) {
    screenState().window = rect;
    screenState().attribute = attribute;
    clearWindow();
}

void drawBackground() {
    clearArea(WindowRect{0, 0, 24, 79}, settings.normalColour);
    if (console().displayType() != DisplayType::colour) return;
    moveTo(0, 0);
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) putCell(SHADE);
}

void drawNameBox() {
    clearArea(WindowRect{2, 3, 19, 50}, settings.highlightColour);
    drawFrame();
    static constexpr const BlockLetter* FIRST[] = {&LETTER_K, &LETTER_O, &LETTER_R, &LETTER_D};
    static constexpr const BlockLetter* SECOND[] = {&LETTER_A, &LETTER_N, &LETTER_E};
    drawBlockWord(4, FIRST, 1);
    drawBlockWord(12, SECOND, 2);
    drawTextAt(17, 42, "(tm)");
}

void drawVersionBox() {
    clearArea(WindowRect{0, 57, 5, 79}, settings.normalColour);
    drawFrame();
    screenState().window = WindowRect{1, 59, 4, 77};
    drawTextAt(1, 59, PROGRAM_VERSION);
    drawTextAt(2, 59, "for Linux");
    drawTextAt(4, 59, "text file printing");
    screenState().window = WindowRect{0, 0, 24, 79};
}

// A mouse button pressed while the program was starting lets the title go on at once.
bool pressedSinceStart() {
    if (!mouseState().mousePresent) return false;
    MouseDriver& driver = console().mouse();
    const int left = driver.pressInfo(MOUSE_LEFT).count;
    const int right = driver.pressInfo(MOUSE_RIGHT).count;
    return left + right > 0;
}

}  // namespace

void titleScreen() {
    screenState().transparentSpaces = true;
    drawBackground();
    drawNameBox();
    screenState().transparentSpaces = false;
    drawVersionBox();
    screenState().attribute = settings.cursorColour;
    drawTextAt(22, 55, " Press a key ");
    if (settings.pauseAtTitle != 1) return;
    // Discarding the keys typed meanwhile also hands the driver the clicks made while the
    // program was starting.
    flushKeyboard();
    if (pressedSinceStart()) return;
    waitKeyOrClick();
}

}  // namespace kd
