// The file operations of the browser: the File pull-down with copy, move and delete of the
// tagged files of the page on screen, and delete (Alt-D) and rename (Alt-R) of the entry
// under the cursor.
#pragma once

#include "screen/menu_table.h"

namespace kd {

enum class Transfer { copy, move };

// The File pull-down; the operation chosen runs before it returns.
MenuOutcome fileMenu();

// Asks where to, then copies or moves each tagged file of the page there. Sets
// lastCopyRanOutOfRoom when a file was given up because the disk filled.
void copyOrMoveTagged(Transfer transfer);
// Asks, then deletes the tagged files of the page and shows how many went.
void deleteTagged();
// Alt-D: asks on row 1, then deletes the file (or the empty directory) under the cursor
// and marks its cell deleted.
void deleteCursorEntry();
// Alt-R: asks for a new name for the entry under the cursor and renames it.
void renameCursorEntry();

// Repaints the cursor cell and steps the cursor to the next cell in fill order; false
// when the last entry of the page has been passed.
bool stepCursorToNextCell();

// The last file whose copying was started was given up because the disk filled.
bool& lastCopyRanOutOfRoom();

}  // namespace kd
