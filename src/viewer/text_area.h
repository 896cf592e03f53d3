// The text area, rows 0-23: clearing and scrolling it, and drawing the file's text from the
// top line with the viewer's byte rules.
#pragma once

namespace kd {

// Blanks rows 0-23, columns 0-79 in normalColour.
void clearTextArea();
// Moves the text area's rows one row up (a blank bottom row) or down (a blank top row).
void scrollTextUp();
void scrollTextDown();

// What a draw met.
struct DrawResult {
    bool reachedEnd = false;  // the end of the file came before the screen was full
    int rowsDrawn = 0;        // line feeds met
};

// Writes the text from the top line into rows 0-23 in normalColour: carriage returns and
// Ctrl-Z skipped, tabs to the next multiple of 8, backspace one cell back, other control
// bytes skipped when filterOn is set, line ends shown as a mark when showLineEnds is set,
// bytes of 127 and above translated when showPrinterBoxChars is set. A line longer than a
// row runs on into the rows below it; nothing is written past row 23. Cells the text does
// not reach are left blank, so the screen is the same however the top line was reached.
// The draw stops after LONG_WALK_BYTES from the top line.
DrawResult drawTextArea();

}  // namespace kd
