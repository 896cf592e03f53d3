// The questions a print run asks: the confirmation of the single file (in which another
// name may be typed), the page range of Ctrl-P, and the copies of a tagged cell.
#pragma once

namespace kd {

constexpr int MAX_COPIES = 99;

// Confirms fileName over the cursor cell; a key other than Enter or Esc starts a new name.
// False when declined (at once when a tagged file was printed in this run).
bool confirmPrintFile();
// Asks for the first and last page; false when cancelled with Esc.
bool askPageRange();
// The # key on a tagged cell: a new copy count for it, at most 99.
void askCopies();
// "Copies:" and the count of the cell under the cursor on row 0; the count becomes the
// job's copiesLeft.
void showCopies();

}  // namespace kd
