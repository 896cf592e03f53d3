// The browser: the home screen's rows (title and path, information line, menu bar with the
// margins, the grid, the status line with its switches) and the loop that runs the cursor,
// tagging, paging and the one-key switches until a command is for the command loop. The
// directory table that fills the grid is dir_table.h.
#pragma once

#include <cstdint>

#include "core/command_table.h"

namespace kd {

// ---- The home screen's rows and switches (browser_screen.cpp)

// The rest of the full pass's home screen: cursor bar on row 5, column 1, menu bar with
// margins, status line, title line and the Page Down hint.
void drawHomeScreen();
// Rows 2-4 with the margins, the free space, the root label, the status line, the Page
// Down hint and row 0 with its "╦" (drawTitleLine).
void drawBrowserFrame();
// The margin figures of the menu bar's margins cell (the compressed ones while compressed
// printing is on); the writer's row, column and attribute are left as they were.
void drawMargins();
// Row 0: the title, the drive and the current directory.
void drawTitleLine();
// Row 0's room right of the path: the real name of the entry under the cursor, where it is
// not the 8.3 name the grid shows, while the information line is on; frame line otherwise.
void drawRealName();
// Row 0, columns 0-16: the frame's corner and the title (where "Copies:" may have stood).
void drawTitle();
// Row 24: "INS", print mode, header, "All Tag Tog", box graphics and the switch glyphs.
void drawStatusLine();

// What a left click on a column of the status line does: the table its drawing uses too.
enum class StatusAction {
    none,  // a separator
    statistics,
    nextPrintMode,
    header,
    tagAll,
    boxGraphics,
    cursorBlink,
    sound,
    autoTagAdvance,
    lineNumbers,
    filter,
};
StatusAction statusActionAt(int column);

// The entry under the cursor, as the command loop decides Enter and R by it.
enum class CursorEntry { file, directory, notFound };
CursorEntry cursorEntryKind();

// The one-key switches: each flips its setting and redraws its status-line glyph.
void toggleInfoDisplay();
void toggleCursorBlink();
void toggleAutoTagAdvance();
void toggleSound();
void toggleBoxGraphics();
void toggleFilter();

// ---- The browser's loop (browse_loop.cpp)

// Runs the browser until a command is for the command loop. Returns the key's command
// (commandOf: an upper-cased character, 0x0D for Enter, 0x1B for Esc and Q, the scan code
// word of an extended key), or NO_COMMAND when the key only wanted a new turn of the loop
// (the loop signals may then be set: rescanRequested, redrawRequested, printNowRequested).
// A key of a screen no subsystem has registered yet leaves as it did before that screen.
Command browseLoop();
// The next turn of browseLoop skips painting the cursor bar and the title, since the
// screen was restored as it was (after a help screen or the file menu).
void keepScreenOnce();

// ---- Cursor moves, paging and tagging (cursor_moves.cpp)

// Page Down: the next 114 entries, after the last page the first again.
void nextPage();
// The four cursor moves with their wrap rules.
void moveDown();
void moveUp();
void moveLeft();
void moveRight();
// Tab: every file cell of the page toggles its tag.
void tagAllToggle();
// Moves the cursor to the cell under the mouse pointer (when it holds an entry).
void mouseToCell();

}  // namespace kd
