/*
 * Shows one of three fixed key summaries in a window and waits for the user to dismiss it.
 * keyScreen takes the texts and the window's width from summaryOf, and drawSummary writes them
 * through the shared screen state, whose attribute and column carry over from one drawing step to
 * the next. The pointer is hidden first and shown again only after the window has closed.
 */
#include "help/key_screen.h"

#include <span>

#include "core/settings.h"
#include "help/help_text.h"
#include "screen/frames.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr uint8_t TITLE_ROW = 10;
// Two columns inside the window's left edge at 12; the texts' rows, 12 to 22, stay above its
// bottom row, 23.
constexpr uint8_t TEXT_COLUMN = 14;

// The glyphs at the line ends are the status line's switch glyphs: ☼ blink, ◄ auto tag
// advance, ♫ sound, § filter.
constexpr HelpLine ALT_LINES[] = {
    {12, "[Alt-A]    This Alt-Key Screen"},
    {13, "[Alt-B]    Toggle Ibm/User defined Box Graphics"},
    {14, "[Alt-C]    Change Colors "},
    {15, "[Alt-D]    Delete File under cursor"},
    {16, "[Alt-F]    Toggle Cursor Flash ☼"},
    {17, "[Alt-I]    Toggle on/off Information Display."},
    {18, "[Alt-M]    Toggle auto Tag advance  ◄"},
    {19, "[Alt-P]    Preview # of pages printed in each P_mode"},
    {20, "[Alt-R]    Rename file under cursor"},
    {21, "[Alt-S]    Toggle Sound   ♫"},
    // The row the summary leaves free names the viewer's search keys.
    {22, "[/ ? n N]  In the viewer: find text, find again"},
};

constexpr HelpLine CTRL_LINES[] = {
    {12, "[Ctrl-A]   This Ctrl-Key Screen"},
    {13, "[Ctrl-B]   Toggle Mouse Left/Right buttons"},
    {15, "[Ctrl-F]   Toggle Filter on/off for removing"},
    {16, "           characters < 32  Except Tabs Lf CR.   §"},
    {18, "[Ctrl-P]   Print file from page n to page n"},
    {19, "[Ctrl-R]   Refresh screen"},
    {20, "[Ctrl-S]   Set Mouse Scroll Speed (view)"},
    {21, "[Ctrl-N]   Toggle Print line numbers"},
    {22, "[Ctrl-X]   Toggle Sorting > Alpha - Extension - None"},
};

constexpr HelpLine MOUSE_LINES[] = {
    {12, "[Ctrl-B]   Reverse Left/Right mouse buttons"},
    {13, "[Ctrl-S]   Set Mouse Scroll Speed (view)"},
    {15, "In File display move the mouse pointer to the selected file."},
    {16, "Pressing the LEFT button will select the file. Pressing the "},
    {17, "LEFT button again will View it. If it's a Dir you can go to"},
    {18, "that path. The RIGHT button will Tag the files."},
    {19, "Choose options on the bottom or top menu bar by pointing the"},
    {20, "mouse and clicking the left button. Inside a menu the LEFT button"},
    {21, "selects and the RIGHT Escapes."},
    {22, "If you reverse the buttons then reverse Left/Right above."},
};

// The blanks around "F10=This screen" are code 0xFF, the no-break space.
constexpr const char* MOUSE_TITLE_TAIL = "\u00A0F10=This\u00A0screen\u00A0";

struct Summary {
    const char* title;
    const char* titleTail;  // drawn after the title in markColour; nullptr for none
    std::span<const HelpLine> lines;
    // Must clear the longest line: the mouse summary's has 65 characters, so from column 14 it
    // ends at 78, just inside 79.
    uint8_t right;  // the window's right column
};

// The mouse summary stands after the switch, so every path returns one. The spans view static
// arrays and stay valid in the returned copy.
Summary summaryOf(KeyScreenKind kind) {
    switch (kind) {
        case KeyScreenKind::altKeys: return {"ALT-KEYS", nullptr, ALT_LINES, 68};
        case KeyScreenKind::ctrlKeys: return {"CTRL-KEYS", nullptr, CTRL_LINES, 68};
        case KeyScreenKind::mouse: break;
    }
    return {"MOUSE-KEYS", MOUSE_TITLE_TAIL, MOUSE_LINES, 79};
}

// The popup is opened without a frame, so the frame is drawn here in highlightColour before the
// attribute changes to markColour for the texts.
void drawSummary(const Summary& summary) {
    ScreenState& s = screenState();
    s.attribute = settings.highlightColour;
    drawFrame();
    s.attribute = settings.markColour;
    // The title stands on the frame's top line.
    drawHighlightedAt(TITLE_ROW, TEXT_COLUMN, summary.title);
    // Starts at the column where writing the title left off, so nothing may be drawn in between:
    // "MOUSE-KEYS" from column 14 puts the tail at 24.
    if (summary.titleTail) drawGlyphsAt(TITLE_ROW, s.column, summary.titleTail);
    drawLines(summary.lines, TEXT_COLUMN);
}

}  // namespace

void keyScreen(KeyScreenKind kind) {
    const Summary summary = summaryOf(kind);
    hidePointer();
    {
        Popup window(WindowRect{TITLE_ROW, 12, 23, summary.right}, settings.markColour, PopupFrame::none);
        drawSummary(summary);
        // A button still held from opening the screen would otherwise close it at once; the second
        // release wait keeps the closing click from acting on the screen underneath.
        waitMouseRelease();
        waitKeyOrClick();
        waitMouseRelease();
    }
    // Called after the block so that the popup is already gone when the pointer takes its row from
    // the writer.
    pointerToCursorRow();
}

}  // namespace kd
