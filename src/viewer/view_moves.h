// The moves of the viewer, each on the top line: a line down or up, a page down or up, the
// start and the end of the file. The caller draws after each. A move that reads far shows
// the "Reading file ... " box and stops where it stands at Esc: a line step cut short
// leaves the top line where it was, a page move keeps the lines it has made.
#pragma once

namespace kd {

// The top line becomes the next line; with no line feed before the end of the file,
// atEnd is set and nothing moves. Outside page moves the screen scrolls up a row first.
void lineDown();
// The top line becomes the line before; on the first line atStart is set and nothing
// moves. Outside page moves the screen scrolls down a row first.
void lineUp();
// Up to 24 lines down (or up), the text area cleared.
void pageDown();
void pageUp();
// The last screen of the file, found by reading back from its end: the screen a walk page
// by page to the end, a page up and a line down would reach.
void goEnd();

}  // namespace kd
