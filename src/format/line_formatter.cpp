#include "format/line_formatter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/settings.h"
#include "format/box_chars.h"
#include "format/line_number_text.h"
#include "format/print_host.h"
#include "format/print_job_state.h"
#include "format/text_runs.h"
#include "format/text_writer.h"
#include "platform/processor.h"

namespace kd {
namespace {

constexpr uint8_t TAB = 9;
constexpr uint8_t LINE_FEED = 10;

// The keyboard is looked at after the first processed byte of a chunk, after the byte
// following one at which a key was found, and otherwise every this many processed bytes:
// a key waiting before a chunk stops it at once, one typed during it within microseconds.
constexpr uint32_t ESC_POLL_INTERVAL = 512;
constexpr uint32_t NO_WRAP = std::numeric_limits<uint32_t>::max();
constexpr uint32_t NO_LIMIT = std::numeric_limits<uint32_t>::max();
// Past this the text written so far is sent before the next byte is formatted; whatever
// one byte appends (a left margin aside, which sends as it goes) fits in the rest.
constexpr size_t SPILL_THRESHOLD = TEXT_BUFFER_SIZE / 2;
constexpr size_t STEP_ROOM = 64;
// Trailing blanks kept for removal on a line that cannot wrap.
constexpr size_t HELD_BLANKS_MAX = 65536;
// The longest line and left margin placePlainLines takes: with them a line's bytes fit in
// the text buffer past its threshold.
constexpr size_t PLAIN_LINE_MAX = 4096;
constexpr uint16_t PLAIN_LINE_MARGIN_MAX = 255;

enum class Step { next, stop };

// Ends the current output line and starts the next (page accounting, margin, number).
void endLine();
// Accounts a finished page: page number, page range, form feed or page marker.
void endPage(FormFeed kind);
// Appends the current line number in five positions and a blank, and counts it.
void putLineNumber();

// The bytes that start an output line when no page ends with it: carriage return, line
// feed, the left margin and the line number. Returns the write position after them. The
// margin and the numbers switch come from the caller's locals: stores into the text may
// alias the layout, which would be read again for every line.
[[gnu::always_inline]] inline size_t putLineStart(uint8_t* out, size_t write, uint16_t left, bool numbers,
                                                  uint32_t& lineNumber) {
    out[write++] = CARRIAGE_RETURN;
    out[write++] = LINE_FEED;
    if (left != 0) std::memset(out + write, BLANK, left);
    write += left;
    if (numbers) {
        lineNumberText(lineNumber++, out + write);
        write += LINE_NUMBER_BYTES;
    }
    return write;
}

// The settings of the chunk being formatted, read once per chunk.
struct Layout {
    uint16_t left = 0;              // L
    uint16_t right = 0;             // R
    uint32_t wrapColumn = NO_WRAP;  // R when the right margin takes effect
    uint8_t mode = 0;
    bool filter = false;
    bool numbers = false;
    bool strip = false;
    bool smart = false;
    bool plainLines = false;            // whole plain lines may be placed at once (placePlainLines)
    std::array<uint8_t, 256> placed{};  // the byte each character prints as
};

Layout layout;

// The box translation is rebuilt only when the table or the switch changes.
void buildPlacedBytes() {
    static bool built = false;
    static uint8_t builtFor[USER_BOX_CHARS + 1] = {};
    uint8_t key[USER_BOX_CHARS + 1];
    key[0] = settings.boxGraphics == 1;
    std::memcpy(key + 1, settings.userBoxChars, USER_BOX_CHARS);
    if (built && std::memcmp(key, builtFor, sizeof key) == 0) return;
    for (int byte = 0; byte < 256; ++byte)
        layout.placed[byte] = key[0] ? translateBoxChar(uint8_t(byte)) : uint8_t(byte);
    std::memcpy(builtFor, key, sizeof key);
    built = true;
}

void computeLayout() {
    const bool compressed = settings.compressOn == 1;
    layout.left = compressed ? settings.compressLeftMargin : settings.leftMargin;
    layout.right = compressed ? settings.compressRightMargin : settings.rightMargin;
    layout.numbers = settings.lineNumbers != 0;
    // 16-bit, as the margins are: R = 0 with line numbers becomes a margin too far to reach.
    if (layout.numbers) layout.right = uint16_t(layout.right - 6);
    layout.wrapColumn = layout.right >= 20 ? layout.right : NO_WRAP;
    // A print mode outside 0-3 prints as mode 0.
    layout.mode = settings.printMode <= 3 ? settings.printMode : 0;
    layout.filter = settings.filterOn == 1;
    layout.strip = settings.linefeedStrip == 1;
    layout.smart = settings.smartMode == 1;
    layout.plainLines = !layout.strip && settings.boxGraphics != 1 && layout.left <= PLAIN_LINE_MARGIN_MAX;
    buildPlacedBytes();
}

// The program-wide instances, looked up once.
PrintJob& jobInstance = printJobState();
PrinterOutput& deviceInstance = printerOutput();

PrintJob& job() { return jobInstance; }
FormatterState& state() { return jobInstance.formatter; }
uint8_t* text() { return deviceInstance.textBuffer; }

// Where the text still open to change begins: the current line while it may still wrap,
// or its trailing blanks while a line feed may still remove them.
size_t heldFrom() {
    const FormatterState& f = state();
    if (layout.wrapColumn != NO_WRAP) return f.lineStart;
    if (layout.left != 0) return f.writePosition;
    // All of them, not only the last R: joined lines let each line feed take R more.
    size_t start = f.writePosition;
    while (start > 0 && text()[start - 1] == BLANK && f.writePosition - start < HELD_BLANKS_MAX) --start;
    return start;
}

// Drops the first count bytes of the text buffer (written or discarded), moving the rest.
void dropText(size_t count) {
    FormatterState& f = state();
    if (count == 0) return;
    std::memmove(text(), text() + count, f.writePosition - count);
    f.writePosition -= count;
    f.lineStart = f.lineStart > count ? f.lineStart - count : 0;
    f.textStart = f.textStart > count ? f.textStart - count : 0;
    if (f.lastBreak.start < count) f.lastBreak.valid = false;
    f.lastBreak.start -= std::min(f.lastBreak.start, count);
    f.lastBreak.end -= std::min(f.lastBreak.end, count);
}

// Writes text up to the held part and moves the held part to the buffer's start; true when
// writing stopped the run (a failed write, Esc at the sheet prompt).
bool writeFinishedText(size_t inputBytes, bool holdBack) {
    const size_t upTo = holdBack ? heldFrom() : state().writePosition;
    writeTextBuffer(upTo, inputBytes);
    if (job().printStop == STOP_SHEET) {
        dropText(state().writePosition);
        return true;
    }
    dropText(upTo);
    return copyStopped();
}

// Makes room for the next step when the buffer is past its threshold.
bool spillIfFull() {
    if (state().writePosition <= SPILL_THRESHOLD) return false;
    return writeFinishedText(0, true);
}

// Appends through putOutputByte at the formatter's write position.
template <class Append>
void appendThroughStaging(Append append) {
    PrinterOutput& device = printerOutput();
    FormatterState& f = state();
    device.outputPosition = device.textBuffer + f.writePosition;
    device.stagingText = true;
    append();
    device.stagingText = false;
    f.writePosition = size_t(device.outputPosition - device.textBuffer);
    device.outputPosition = device.codeBuffer + device.stagedCount;
}

void appendMargin() {
    FormatterState& f = state();
    size_t blanks = layout.left;
    while (blanks > 0) {
        if (f.writePosition + STEP_ROOM >= TEXT_BUFFER_SIZE) writeFinishedText(0, true);
        const size_t room = TEXT_BUFFER_SIZE - STEP_ROOM - f.writePosition;
        const size_t count = std::min(blanks, room);
        std::memset(text() + f.writePosition, BLANK, count);
        f.writePosition += count;
        blanks -= count;
    }
}

// How many leading blanks of the next input line a line end skips.
uint32_t skipAfterLineEnd() {
    const FormatterState& f = state();
    const uint16_t right = layout.right;
    if (settings.deleteLeftMargin == 1)
        return f.hasLeftMargin && f.leftMarginWidth < right ? f.leftMarginWidth : 0;
    if (settings.trimLeadingSpaces == 1) return right == 0 ? NO_LIMIT : right - 1u;
    return 0;
}

// Sets how many leading blanks of the next input line are skipped.
void scheduleSkip() { state().blanksToSkip = skipAfterLineEnd(); }

// The real look at the keyboard; true when the chunk must stop.
bool pollForEsc() {
    FormatterState& f = state();
    job().printStop = STOP_NONE;
    const bool keyFound = printHost().checkForEsc();
    f.escCountdown = keyFound ? 1 : ESC_POLL_INTERVAL;
    return job().printStop != STOP_NONE;
}

// After a byte that was placed, wrapped or ended a line: the next print position and the
// Esc check.
Step afterByte() {
    FormatterState& f = state();
    ++f.column;
    if (--f.escCountdown == 0 && pollForEsc()) return Step::stop;
    return Step::next;
}

// Remembers a byte just placed if the line may break at it.
void noteBreakPoint(uint8_t input, size_t start) {
    FormatterState& f = state();
    if (input == BLANK || input == TAB)
        f.lastBreak = BreakPoint{true, true, start, f.writePosition};
    else if (input == LINE_FEED || KINDS[input] == KIND_BREAK_AFTER)
        f.lastBreak = BreakPoint{true, false, start, f.writePosition};
}

Step processByte(uint8_t byte);

// Formats a wrapped line's tail of plain text again at the start of the new line in one
// go, when none of its bytes needs more than placing; false when one does.
bool replayPlainTail(const uint8_t* tail, size_t length) {
    FormatterState& f = state();
    if (length == 0 || job().pastLastPage || f.escCountdown <= length || f.writePosition > SPILL_THRESHOLD)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (KINDS[tail[i]] != KIND_TEXT) return false;
    std::memcpy(text() + f.writePosition, tail, length);
    f.writePosition += length;
    f.column += uint32_t(length);
    f.escCountdown -= uint32_t(length);
    f.blanksToSkip = 0;
    f.lastChar = tail[length - 1];
    f.pageJustEnded = false;
    f.lineEndsInRow = 0;
    f.afterLineFeed = false;
    return true;
}

// Where a full line breaks: after the last break point within its last R - L - 1
// characters, or at the margin when it has none. What follows the break point holds no
// blank, tab or break byte, so it is its own input again, one byte each.
struct LineBreak {
    size_t lineEnd;    // where the line's text ends
    size_t tailStart;  // the first byte of the text that goes on the next line
};

[[gnu::always_inline]] inline LineBreak lineBreakAt(const BreakPoint& point, size_t textStart,
                                                    size_t writePosition) {
    const int64_t reach = int64_t(layout.right) - int64_t(layout.left) - 1;
    const bool found = point.valid && reach > 0 && point.end > point.start && point.start >= textStart &&
                       point.end <= writePosition && int64_t(writePosition - (point.end - 1)) <= reach &&
                       (!point.before || point.start > textStart);
    if (!found) return LineBreak{writePosition, writePosition};
    return LineBreak{point.before ? point.start : point.end, point.end};
}

// The line has reached the right margin with a character that is not a blank: break it
// (lineBreakAt) and format the rest of it again on the next line. The character is left
// to its caller.
Step breakAtMargin() {
    FormatterState& f = state();
    const LineBreak cut = lineBreakAt(f.lastBreak, f.textStart, f.writePosition);
    const size_t tailLength = f.writePosition - cut.tailStart;
    uint8_t shortTail[256];
    std::vector<uint8_t> longTail;
    uint8_t* tail = shortTail;
    if (tailLength > sizeof shortTail) {
        longTail.resize(tailLength);
        tail = longTail.data();
    }
    std::memcpy(tail, text() + cut.tailStart, tailLength);
    f.writePosition = cut.lineEnd;
    endLine();
    f.wrappedLine = true;
    if (afterByte() == Step::stop) return Step::stop;
    if (!replayPlainTail(tail, tailLength)) {
        for (size_t i = 0; i < tailLength; ++i)
            if (processByte(tail[i]) == Step::stop) return Step::stop;
    }
    return Step::next;
}

// breakAtMargin for a character that is yet to be placed, after the steps it takes before
// its place: it is the line's last character, so a page end the break makes is no empty
// page's (the form feed code).
Step breakAtMarginFor(uint8_t character) {
    FormatterState& f = state();
    f.lastChar = character;
    if (character > BLANK) f.pageJustEnded = false;
    f.lineEndsInRow = 0;
    f.afterLineFeed = false;
    return breakAtMargin();
}

// Wraps the full line (breakAtMargin), then formats the character on the next line.
Step wrapAtBreakPoint(uint8_t input) {
    if (breakAtMargin() == Step::stop) return Step::stop;
    return processByte(input);
}

// The current line is full: a character now would stand past the right margin. A line
// that holds no text yet takes the character whatever the margins say.
bool atMargin() {
    const FormatterState& f = state();
    return f.column > layout.wrapColumn && f.writePosition > f.textStart;
}

// Places a character (step 10): translated, and wrapped when it stands past the margin.
Step placeChar(uint8_t character, uint8_t input, size_t start) {
    FormatterState& f = state();
    const uint8_t placed = layout.placed[character];
    if (atMargin()) {
        if (placed != BLANK) return wrapAtBreakPoint(input);
        endLine();
        f.wrappedLine = true;
        return afterByte();
    }
    text()[f.writePosition++] = placed;
    noteBreakPoint(input, start);
    return afterByte();
}

// The blanks of a tab up to the next stop counted from leftMargin, short of its last one
// (the tab goes on as that blank). They stop at the right margin, so no line is longer.
void expandTab() {
    FormatterState& f = state();
    uint32_t blanks = 8 - ((f.column - settings.leftMargin) & 7u);
    if (layout.wrapColumn != NO_WRAP)
        blanks = f.column > layout.wrapColumn ? 0 : std::min(blanks, layout.wrapColumn + 1 - f.column);
    std::memset(text() + f.writePosition, BLANK, blanks);
    f.writePosition += blanks;
    f.column += blanks;
}

void countLineEnd() {
    FormatterState& f = state();
    if (f.lineEndsInRow != NO_LIMIT) ++f.lineEndsInRow;
}

bool modeKeepsLineEnd() {
    const FormatterState& f = state();
    switch (layout.mode) {
        case 2: return f.lineEndsInRow <= 1;
        case 3: return f.lineEndsInRow == 0;
        default: return true;
    }
}

// Removes the blanks at the end of the output line still in the buffer (at most R).
void removeTrailingBlanks() {
    FormatterState& f = state();
    const size_t limit = layout.right != 0 ? layout.right : NO_LIMIT;
    size_t removed = 0;
    while (f.writePosition > f.lineStart && text()[f.writePosition - 1] == BLANK && removed < limit) {
        --f.writePosition;
        ++removed;
    }
    f.textStart = std::min(f.textStart, f.writePosition);
    if (f.lastBreak.start >= f.writePosition) f.lastBreak.valid = false;
    f.lastBreak.end = std::min(f.lastBreak.end, f.writePosition);
}

// A line feed now joins the next line to this one (line-feed strip, smart mode).
bool lineFeedJoins() {
    const FormatterState& f = state();
    return layout.strip ? !f.afterLineFeed : layout.smart && f.wrappedLine;
}

// The line-feed rules: joining (line-feed strip, smart mode), then the print mode's rule.
Step lineFeed() {
    FormatterState& f = state();
    const bool joins = lineFeedJoins();
    // A line feed the print mode drops leaves the line as it is: removing blanks there
    // would take the blank after a line number and run the next line's text into it.
    const bool dropped = !layout.strip && !joins && !modeKeepsLineEnd();
    if (layout.left == 0 && !dropped) removeTrailingBlanks();
    if (layout.strip && !joins) {
        endLine();
        countLineEnd();
        if (modeKeepsLineEnd()) {
            endLine();
            countLineEnd();
        }
        return afterByte();
    }
    f.afterLineFeed = true;
    if (joins) {
        if (!layout.strip) f.wrappedLine = false;
        scheduleSkip();
        return placeChar(BLANK, LINE_FEED, f.writePosition);
    }
    if (dropped) return Step::next;
    endLine();
    countLineEnd();
    return afterByte();
}

// The steps of one input byte.
Step processByte(uint8_t byte) {
    FormatterState& f = state();
    PrintJob& run = job();
    if (run.pastLastPage) return Step::stop;
    if (spillIfFull()) return Step::stop;
    if (f.firstLinePending) {
        f.firstLinePending = false;
        // Made on skipped pages too (its bytes go with them), so that their line count and
        // numbers are those of the full printout and a page range prints its pages.
        if (layout.numbers || layout.left != 0) endLine();
    }
    if (f.blanksToSkip != 0) {
        if (byte == BLANK || byte == TAB) {
            --f.blanksToSkip;
            return Step::next;
        }
        f.blanksToSkip = 0;
    }
    if (byte == CARRIAGE_RETURN || byte == DROPPED) return Step::next;
    const size_t start = f.writePosition;
    uint8_t character = byte;
    if (byte == TAB) {
        expandTab();
        character = BLANK;
    }
    if (character == LINE_FEED) return lineFeed();
    f.lastChar = character;
    if (character == FORM_FEED) {
        if (layout.mode != 0) return Step::next;
        f.pageLineCount = settings.pageLength;
        endLine();
        f.lastChar = FORM_FEED;
        return afterByte();
    }
    if (character > BLANK) f.pageJustEnded = false;
    if (layout.filter && character < BLANK) return Step::next;
    f.lineEndsInRow = 0;
    f.afterLineFeed = false;
    return placeChar(character, byte, start);
}

// Places a run of plain text, blanks and break bytes that needs none of the other steps,
// up to the first byte that does, the margin, or the next Esc check. Returns where it
// ended; stopped is set when the Esc check stopped the chunk.
size_t placeRun(const uint8_t* chunk, size_t from, size_t length, bool& stopped) {
    FormatterState& f = state();
    if (f.column > layout.wrapColumn) return from;
    size_t end = length;
    if (layout.wrapColumn != NO_WRAP) end = std::min<size_t>(end, from + (layout.wrapColumn - f.column + 1));
    end = std::min<size_t>(end, from + f.escCountdown);
    const uint8_t* const run = chunk + from;
    uint8_t* const out = text() + f.writePosition;
    size_t count = 0;
    if (settings.boxGraphics == 1) {
        count = plainRunLength(run, end - from);
        const uint8_t* const placed = layout.placed.data();
        for (size_t i = 0; i < count; ++i) out[i] = placed[run[i]];
    } else {
        count = copyPlainRunWithin(run, end - from, length - from, out);
    }
    if (count == 0) return from;
    // Only the run's last blank or break byte can be the line's last break point.
    const ptrdiff_t last = lastBreakByte(run, count);
    if (last >= 0) {
        const size_t at = f.writePosition + size_t(last);
        f.lastBreak = BreakPoint{true, run[last] == BLANK, at, at + 1};
    }
    if (f.pageJustEnded && std::any_of(run, run + count, [](uint8_t byte) { return byte > BLANK; }))
        f.pageJustEnded = false;
    f.writePosition += count;
    f.column += uint32_t(count);
    f.lastChar = run[count - 1];
    f.lineEndsInRow = 0;
    f.afterLineFeed = false;
    f.escCountdown -= uint32_t(count);
    if (f.escCountdown == 0) stopped = pollForEsc();
    return from + count;
}

// A tab whose blanks all stand within the margin, placed without the full steps; false
// when it needs them.
bool placeTabQuickly(bool& stopped) {
    FormatterState& f = state();
    const uint32_t blanks = 8 - ((f.column - settings.leftMargin) & 7u);
    if (layout.wrapColumn != NO_WRAP &&
        (f.column > layout.wrapColumn || f.column + blanks > layout.wrapColumn))
        return false;
    const size_t start = f.writePosition;
    std::memset(text() + start, BLANK, blanks + 1);
    f.writePosition += blanks + 1;
    f.column += blanks;
    f.lastChar = BLANK;
    f.lineEndsInRow = 0;
    f.afterLineFeed = false;
    f.lastBreak = BreakPoint{true, true, start, f.writePosition};
    stopped = afterByte() == Step::stop;
    return true;
}

// The first `counted` bytes of a line that the steps count (all but carriage returns)
// placed as the steps one byte at a time place them, none of them past the margin: the
// bytes up to the one whose Esc check stopped the chunk. Returns the line's bytes taken.
size_t placeUntilStop(const uint8_t* line, uint32_t counted) {
    FormatterState& f = state();
    size_t at = 0;
    for (; counted > 0; ++at) {
        const uint8_t byte = line[at];
        if (byte == CARRIAGE_RETURN) continue;
        --counted;
        const size_t start = f.writePosition;
        if (byte == TAB) expandTab();
        const uint8_t character = byte == TAB ? BLANK : byte;
        text()[f.writePosition++] = character;
        noteBreakPoint(byte, start);
        ++f.column;
        f.lastChar = character;
        if (character > BLANK) f.pageJustEnded = false;
        f.lineEndsInRow = 0;
        f.afterLineFeed = false;
    }
    return at;
}

// Where placeFreshLines stands and the counters of the lines it ends.
struct FreshLines {
    size_t at = 0;     // the chunk's next byte: the start of a line
    size_t write = 0;  // the text buffer's write position: the start of a line's text
    uint32_t pageLineCount = 0;
    uint32_t escCountdown = 0;
    uint32_t lineEndsInRow = 0;
    uint32_t lineNumber = 0;
    uint8_t lastChar = 0;
    bool textPlaced = false;  // a line with text was placed
    size_t ended = 0;         // the lines ended
    // An Esc check stopped the chunk: after the last line ended, or, when stopAfter is not
    // 0, after that many of the counted bytes of the line at `at`, which is left unplaced.
    bool stopped = false;
    uint32_t stopAfter = 0;
};

// What stays the same from one of placeFreshLines's lines to the next.
struct FreshLineRules {
    size_t end = 0;     // no line starts here or later: SHORT_RUN_BYTES may be read from each
    size_t length = 0;  // the chunk's: every line ends before it
    size_t room = 0;    // the most bytes a line's text may make, less than SHORT_RUN_BYTES
    uint32_t pageLineLimit = 0;
    uint32_t linesCounted = 0;  // 1 when the page's lines are counted
    uint16_t left = 0;
    uint16_t tabBase = 0;  // the column the tab stops count from
    bool numbers = false;
    bool keepsEmptyLines = false;  // the print mode keeps every empty line
};

#if KD_AVX2_RUNS
const bool haveAvx2 = processorHasAvx2();
const bool haveAvx512 = processorHasAvx512Vbmi2();
#endif

// Lists the stops with the scan's own looks, or packed with AVX-512 where the processor
// has it beside the AVX2 of runs::Scan32.
template <class Scan>
[[gnu::always_inline]] inline void listStops(StopPlaces& stops, const uint8_t* chunk, size_t from,
                                             size_t limit) {
#if KD_AVX2_RUNS
    if (std::is_same_v<Scan, runs::Scan32> && haveAvx512) return stops.listPacked(chunk, from, limit);
#endif
    stops.list<Scan>(chunk, from, limit);
}

// The common case of placePlainLines and of lines with tabs: lines from the start of their
// text to their line feed, of text, tabs within the margin and carriage returns, ending in
// a character above a blank (or empty), placed and ended with nothing carried from one to
// the next but the counters, and the Esc checks that fall on their bytes. Stops before a
// line that needs more, at a page end, when the text buffer is full, or at a check that
// stops the chunk. The bytes that end runs of text come from a list made ahead of the
// lines (StopPlaces), so that no line waits for the one before it to be looked at.
// With bare, the lines start with no margin and no number, as they do by default: the
// loop is made once more without them.
template <class Scan, bool bare>
[[gnu::always_inline]] inline void placeFreshLinesWith(FreshLines& fresh, const FreshLineRules& rules,
                                                       StopPlaces& stops, const uint8_t* chunk,
                                                       uint8_t* out) {
    // The rules and the state in locals, which the bytes written to the buffer cannot alias.
    const size_t end = rules.end, length = rules.length, room = rules.room;
    const uint16_t left = bare ? 0 : rules.left, tabBase = rules.tabBase;
    const bool numbers = !bare && rules.numbers, keepsEmptyLines = rules.keepsEmptyLines;
    // Only a line number's own blank can stand at the end of an empty line.
    const size_t numberBlank = left == 0 && numbers ? 1 : 0;
    // A tab's blanks, up to nine, stored whole.
    static constexpr uint8_t TAB_BLANKS[16] = {BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK,
                                               BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK};
    size_t at = fresh.at, lineWrite = fresh.write;
    if (at >= end) return;
    uint32_t escCountdown = fresh.escCountdown, lineEndsInRow = fresh.lineEndsInRow;
    uint32_t lineNumber = fresh.lineNumber;
    uint8_t lastChar = fresh.lastChar;
    bool textPlaced = false, stopped = false;
    uint32_t stopAfter = 0;
    // The lines that may end before the page's end.
    uint32_t linesLeft = 0;
    if (fresh.pageLineCount < rules.pageLineLimit)
        linesLeft = rules.linesCounted != 0 ? rules.pageLineLimit - fresh.pageLineCount : NO_LIMIT;
    uint32_t ended = 0;
    if (!stops.listed || at < stops.from || at >= stops.scanned) listStops<Scan>(stops, chunk, at, end);
    // The place of the line's first stop: the list ends in one past the bytes looked at.
    size_t first = stops.next;
    while (stops.at[first] < at) ++first;
    // A stop at or past this is the end of the list or of the chunk.
    size_t known = std::min(stops.scanned, length);
    while (at < end && lineWrite <= SPILL_THRESHOLD && ended < linesLeft) {
        // The line's runs of text and the tabs and carriage returns between them.
        size_t runStart = at, write = lineWrite, taken = first, stop = 0;
        uint32_t carriageReturns = 0;
        uint8_t lastBefore = LINE_FEED;  // the last byte of text before the last run
        bool fits = true;                // the line's bytes are all of the kinds taken here
        for (;;) {
            stop = stops.at[taken++];
            if (stop >= known) {
                // Past the chunk, the bytes that may be read or the room; else the list
                // goes on from the line's start, and the line is taken again.
                fits = stop < length && stops.scanned < end && stop - at <= room;
                if (!fits) break;
                listStops<Scan>(stops, chunk, at, end);
                known = std::min(stops.scanned, length);
                first = taken = 0;
                runStart = at, write = lineWrite, carriageReturns = 0, lastBefore = LINE_FEED;
                continue;
            }
            Scan::copy96(chunk + runStart, out + write);
            write += stop - runStart;
            const uint8_t byte = chunk[stop];
            if (byte == LINE_FEED) break;
            fits = write - lineWrite <= room && (byte == TAB || byte == CARRIAGE_RETURN);
            if (!fits) break;
            if (byte == TAB) {
                const uint32_t column = left + 1u + uint32_t(write - lineWrite);
                const uint32_t blanks = 8 - ((column - tabBase) & 7u);
                std::memcpy(out + write, TAB_BLANKS, sizeof TAB_BLANKS);
                write += blanks + 1;
                lastBefore = BLANK;
            } else {
                ++carriageReturns;
                if (stop != runStart) lastBefore = chunk[stop - 1];
            }
            runStart = stop + 1;
            // Carriage returns make no bytes: a run may start at the end of the chunk.
            fits = runStart < end;
            if (!fits) break;
        }
        if (!fits) break;
        // Worked out without branches: empty lines and lines of text come in no order to
        // guess.
        const bool empty = write == lineWrite;
        const uint8_t runLast = chunk[stop - (stop != runStart)];
        const uint8_t last = stop != runStart ? runLast : lastBefore;
        if ((write - lineWrite > room) | (empty & !keepsEmptyLines) | (last == BLANK)) break;
        // The bytes an Esc check counts: all but carriage returns.
        const uint32_t counted = uint32_t(stop + 1 - at) - carriageReturns;
        if (escCountdown <= counted) {
            uint32_t checked = 0;
            while (escCountdown <= counted - checked && !stopped) {
                checked += escCountdown;
                stopped = pollForEsc();
                escCountdown = state().escCountdown;
            }
            if (stopped && checked < counted) {
                stopAfter = checked;
                break;
            }
            escCountdown += checked;
            // The line is the last one placed.
            if (stopped) linesLeft = ended + 1;
        }
        escCountdown -= counted;
        at = stop + 1;
        first = taken;
        lastChar = empty ? lastChar : last;
        textPlaced |= !empty;
        lineEndsInRow = empty ? lineEndsInRow + (lineEndsInRow != NO_LIMIT) : 1;
        lineWrite = putLineStart(out, write - (empty ? numberBlank : 0), left, numbers, lineNumber);
        ++ended;
    }
    stops.next = first;
    fresh.at = at, fresh.write = lineWrite;
    fresh.pageLineCount += ended * rules.linesCounted;
    fresh.escCountdown = escCountdown, fresh.lineEndsInRow = lineEndsInRow, fresh.lineNumber = lineNumber;
    fresh.lastChar = lastChar;
    fresh.textPlaced = textPlaced;
    fresh.ended = ended;
    fresh.stopped = stopped;
    fresh.stopAfter = stopAfter;
}

void placeFreshLinesSse2(FreshLines& fresh, const FreshLineRules& rules, StopPlaces& stops,
                         const uint8_t* chunk, uint8_t* out) {
    if (rules.left == 0 && !rules.numbers)
        return placeFreshLinesWith<runs::Scan16, true>(fresh, rules, stops, chunk, out);
    placeFreshLinesWith<runs::Scan16, false>(fresh, rules, stops, chunk, out);
}

#if KD_AVX2_RUNS
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void placeFreshLinesAvx2(FreshLines& fresh,
                                                                 const FreshLineRules& rules,
                                                                 StopPlaces& stops, const uint8_t* chunk,
                                                                 uint8_t* out) {
    if (rules.left == 0 && !rules.numbers)
        return placeFreshLinesWith<runs::Scan32, true>(fresh, rules, stops, chunk, out);
    placeFreshLinesWith<runs::Scan32, false>(fresh, rules, stops, chunk, out);
}
#endif

void placeFreshLines(FreshLines& fresh, const FreshLineRules& rules, StopPlaces& stops, const uint8_t* chunk,
                     uint8_t* out) {
#if KD_AVX2_RUNS
    if (haveAvx2) return placeFreshLinesAvx2(fresh, rules, stops, chunk, out);
#endif
    placeFreshLinesSse2(fresh, rules, stops, chunk, out);
}

bool fastPathOpen() {
    const FormatterState& f = state();
    return !f.firstLinePending && f.blanksToSkip == 0 && !job().pastLastPage &&
           f.writePosition <= SPILL_THRESHOLD;
}

// The count of lines at which a line end ends the page (with printLines not 0): print mode
// 0 goes on to the page's length.
uint32_t pageEndCount() {
    const uint16_t printLines = settings.printLines;
    return layout.mode == 0 ? std::max<uint32_t>(printLines, settings.pageLength) : printLines;
}

// The formatter's state while placeWrappedText works, held in locals that the text it
// writes cannot alias. Each step it takes itself is the one the full steps would take;
// where it cannot (a page end or an Esc check due, trailing blanks to remove, box
// characters, line-feed strip, blanks to skip) the full steps run on the state stored back.
class WrapCursor {
public:
    WrapCursor() : f_(state()), out_(text()) {
        // Plain bytes print as they are, and a line end skips nothing of the next line.
        quick_ = settings.boxGraphics != 1 && !layout.strip && layout.left <= PLAIN_LINE_MARGIN_MAX &&
                 skipAfterLineEnd() == 0;
        if (settings.printLines != 0) pageEnd_ = pageEndCount();
        load();
    }
    ~WrapCursor() { store(); }

    // The full steps' checks before a byte all clear, as they are at the start.
    bool open() const { return write_ <= SPILL_THRESHOLD && checksClear_; }
    bool atMargin() const { return column_ > layout.wrapColumn && write_ > textStart_; }
    bool joins() const { return layout.strip ? !afterLineFeed_ : layout.smart && wrappedLine_; }

    // Each step returns false, having changed nothing, where the full steps must take it.
    bool placeText(const uint8_t* chunk, size_t& at, size_t length, size_t readable, bool& stopped);
    bool breakLine();
    bool wrapAtBlank();
    bool joinLine();
    bool endLineAtLineFeed();

    // A full step on the stored state.
    template <class FullStep>
    auto full(FullStep step) {
        store();
        const auto result = step();
        load();
        return result;
    }

private:
    void load();
    void store() const;
    bool pageEndDue() const { return pageLineCount_ + 1 >= pageEnd_; }
    // endLine without a page end: the next line's start, and its count.
    void startLine();

    FormatterState& f_;
    uint8_t* const out_;
    bool quick_ = false;
    uint32_t pageEnd_ = NO_LIMIT;  // the count at which a line end ends the page
    // No blanks to skip, no page range's end, no file's first line: only the full steps
    // change them.
    bool checksClear_ = false;
    size_t write_ = 0, lineStart_ = 0, textStart_ = 0;
    uint32_t column_ = 0, escCountdown_ = 0, pageLineCount_ = 0, lineNumber_ = 0, lineEndsInRow_ = 0;
    BreakPoint lastBreak_;
    uint8_t lastChar_ = 0;
    bool afterLineFeed_ = false, wrappedLine_ = false, pageJustEnded_ = false;
};

[[gnu::always_inline]] inline void WrapCursor::load() {
    write_ = f_.writePosition, lineStart_ = f_.lineStart, textStart_ = f_.textStart;
    column_ = f_.column, escCountdown_ = f_.escCountdown, pageLineCount_ = f_.pageLineCount;
    lineNumber_ = f_.lineNumber, lineEndsInRow_ = f_.lineEndsInRow;
    lastBreak_ = f_.lastBreak, lastChar_ = f_.lastChar;
    afterLineFeed_ = f_.afterLineFeed, wrappedLine_ = f_.wrappedLine, pageJustEnded_ = f_.pageJustEnded;
    checksClear_ = f_.blanksToSkip == 0 && !job().pastLastPage && !f_.firstLinePending;
}

[[gnu::always_inline]] inline void WrapCursor::store() const {
    f_.writePosition = write_, f_.lineStart = lineStart_, f_.textStart = textStart_;
    f_.column = column_, f_.escCountdown = escCountdown_, f_.pageLineCount = pageLineCount_;
    f_.lineNumber = lineNumber_, f_.lineEndsInRow = lineEndsInRow_;
    f_.lastBreak = lastBreak_, f_.lastChar = lastChar_;
    f_.afterLineFeed = afterLineFeed_, f_.wrappedLine = wrappedLine_, f_.pageJustEnded = pageJustEnded_;
}

[[gnu::always_inline]] inline void WrapCursor::startLine() {
    if (settings.printLines != 0) ++pageLineCount_;
    lineStart_ = write_ + 2;
    write_ = textStart_ = putLineStart(out_, write_, layout.left, layout.numbers, lineNumber_);
    column_ = layout.left;
    lastBreak_.valid = false;
}

// placeRun's run up to the margin or the first byte that needs more, read sixteen bytes at
// a time as far as they can be read.
bool WrapCursor::placeText(const uint8_t* chunk, size_t& at, size_t length, size_t readable, bool& stopped) {
    if (!quick_ || column_ > layout.wrapColumn) return false;
    const size_t most = std::min<size_t>({layout.wrapColumn - column_ + 1, escCountdown_, length - at});
    const uint8_t* const run = chunk + at;
    const size_t count = copyPlainRunWithin(run, most, readable - at, out_ + write_);
    if (count == 0) return false;
    const ptrdiff_t last = lastBreakByte(run, count, readable - at);
    if (last >= 0) {
        const size_t breakAt = write_ + size_t(last);
        lastBreak_ = BreakPoint{true, run[last] == BLANK, breakAt, breakAt + 1};
    }
    if (pageJustEnded_ && std::any_of(run, run + count, [](uint8_t byte) { return byte > BLANK; }))
        pageJustEnded_ = false;
    write_ += count;
    column_ += uint32_t(count);
    lastChar_ = run[count - 1];
    lineEndsInRow_ = 0;
    afterLineFeed_ = false;
    escCountdown_ -= uint32_t(count);
    at += count;
    if (escCountdown_ == 0) stopped = full(pollForEsc);
    return true;
}

// breakAtMargin, its tail moved to the next line in the text buffer. A control byte in the
// tail would leave lastChar and pageJustEnded as it is formatted again, but the character
// that goes on the line after the tail sets both.
bool WrapCursor::breakLine() {
    const LineBreak cut = lineBreakAt(lastBreak_, textStart_, write_);
    const size_t tailLength = write_ - cut.tailStart;
    const size_t lineStartBytes = 2 + layout.left + (layout.numbers ? LINE_NUMBER_BYTES : 0);
    if (!quick_ || pageEndDue() || escCountdown_ <= tailLength + 1 ||
        cut.lineEnd + lineStartBytes > SPILL_THRESHOLD)
        return false;
    uint8_t* const to = out_ + cut.lineEnd + lineStartBytes;
    const uint8_t* const from = out_ + cut.tailStart;
    // Most tails are a few letters: moved through a register, with what follows them, and
    // stored after the line's start, whose number may stand over their first bytes.
    const runs::Bytes16 head = runs::load16(from);
    // Read before the move, which may store over it; with no tail it is not taken.
    const uint8_t tailLast = from[ptrdiff_t(tailLength) - 1];
    if (tailLength > 16) std::memmove(to, from, tailLength);
    write_ = cut.lineEnd;
    startLine();
    std::memcpy(to, &head, sizeof head);
    wrappedLine_ = true;
    column_ += uint32_t(1 + tailLength);
    escCountdown_ -= uint32_t(1 + tailLength);
    write_ += tailLength;
    // A tail's last character is the line's last; a line broken with no tail keeps its state.
    // Without a branch: a break point just before the margin comes in no order to guess.
    const bool moved = tailLength != 0;
    lastChar_ = moved ? tailLast : lastChar_;
    pageJustEnded_ &= !moved;
    lineEndsInRow_ = moved ? 0 : lineEndsInRow_;
    afterLineFeed_ &= !moved;
    return true;
}

// A blank that stands past the margin ends the line in its place.
bool WrapCursor::wrapAtBlank() {
    if (!quick_ || pageEndDue() || escCountdown_ <= 1) return false;
    lastChar_ = BLANK;
    lineEndsInRow_ = 0;
    afterLineFeed_ = false;
    startLine();
    wrappedLine_ = true;
    ++column_;
    --escCountdown_;
    return true;
}

// A line feed that joins the next line to this one with a blank, the line holding no
// trailing blank to remove.
bool WrapCursor::joinLine() {
    if (!quick_ || escCountdown_ <= 1) return false;
    if (layout.left == 0 && write_ > lineStart_ && out_[write_ - 1] == BLANK) return false;
    if (atMargin()) {
        if (pageEndDue()) return false;
        startLine();
        wrappedLine_ = true;
    } else {
        out_[write_] = BLANK;
        lastBreak_ = BreakPoint{true, false, write_, write_ + 1};
        ++write_;
        wrappedLine_ = false;
    }
    afterLineFeed_ = true;
    ++column_;
    --escCountdown_;
    return true;
}

// A line feed that ends the line, the line holding no trailing blank to remove. No line end
// has come since the last character placed, so every print mode keeps it.
bool WrapCursor::endLineAtLineFeed() {
    if (!quick_ || pageEndDue() || escCountdown_ <= 1) return false;
    if (layout.left == 0 && write_ > lineStart_ && out_[write_ - 1] == BLANK) return false;
    afterLineFeed_ = true;
    startLine();
    if (lineEndsInRow_ != NO_LIMIT) ++lineEndsInRow_;
    ++column_;
    --escCountdown_;
    return true;
}

// Plain text that reaches the right margin, wrapped there and, in smart mode or with
// line-feed strip, joined with the lines that follow, until a line ends or a byte needs
// the full steps. The readable bytes from chunk may be read. Returns where it stopped;
// stopped is set when the Esc check stopped the chunk.
size_t placeWrappedText(const uint8_t* chunk, size_t at, size_t length, size_t readable, bool& stopped) {
    WrapCursor cursor;
    while (at < length && !stopped && cursor.open()) {
        const uint8_t byte = chunk[at];
        if (byte == LINE_FEED) {
            const bool joins = cursor.joins();
            const bool quick = joins ? cursor.joinLine() : cursor.endLineAtLineFeed();
            if (!quick) stopped = cursor.full(lineFeed) == Step::stop;
            ++at;
            if (!joins) break;
        } else if (KINDS[byte] == KIND_OTHER) {
            break;
        } else if (cursor.atMargin() && layout.placed[byte] != BLANK) {
            // The character itself goes on the next line with the run that follows.
            if (!cursor.breakLine())
                stopped = cursor.full([byte] { return breakAtMarginFor(byte); }) == Step::stop;
        } else if (cursor.atMargin()) {
            if (!cursor.wrapAtBlank())
                stopped = cursor.full([byte] { return processByte(byte); }) == Step::stop;
            ++at;
        } else if (!cursor.placeText(chunk, at, length, readable, stopped)) {
            const size_t placed = cursor.full([&] { return placeRun(chunk, at, length, stopped); });
            if (placed == at) break;
            at = placed;
        }
    }
    return at;
}

// Whole lines of plain text, each placed and ended in one go: a line of no tab, control
// byte or 255 that is empty or ends in a character above a blank, fits in the room left
// before the right margin, and has no page end due. Its line feed makes the line end
// lineFeed and endLine would make; an empty line's passes the print mode's rule first.
// The Esc checks come after the very bytes they would come after one byte at a time.
// Runs of lines from the start of their text go to placeFreshLines, which also takes their
// tabs and carriage returns. Returns where it stopped: before the first line that needs
// the full steps, after the first line end that schedules a skip of blanks, or after the
// byte whose Esc check stopped the chunk (stopped is then set).
size_t placePlainLines(const uint8_t* chunk, size_t from, size_t length, size_t readable, StopPlaces& stops,
                       bool& stopped) {
    FormatterState& f = state();
    if (!layout.plainLines || (layout.smart && f.wrappedLine)) return from;
    uint8_t* const out = text();
    const uint16_t printLines = settings.printLines;
    const uint16_t left = layout.left;
    const uint32_t wrapColumn = layout.wrapColumn;
    const uint8_t mode = layout.mode;
    const bool numbers = layout.numbers;
    const uint32_t pageLineLimit = printLines == 0 ? NO_LIMIT : pageEndCount() - 1u;
    const bool skipsBlanks = skipAfterLineEnd() != 0;
    // A line may run on into the next step where the block holds one (its steps are all of
    // this one's length but the last).
    const size_t nextStepEnd = readable > length ? length + std::min(length, readable - length) : length;
    // The state is worked on in locals, which the bytes written to the buffer cannot alias.
    size_t write = f.writePosition, textStart = f.textStart, lineStart = f.lineStart;
    uint32_t column = f.column, escCountdown = f.escCountdown, pageLineCount = f.pageLineCount;
    uint32_t lineNumber = f.lineNumber, lineEndsInRow = f.lineEndsInRow;
    uint8_t lastChar = f.lastChar;
    bool pageJustEnded = f.pageJustEnded, afterLineFeed = f.afterLineFeed;
    bool lineEnded = false;
    FreshLineRules rules;
    // The places of stops are listed as 32-bit numbers.
    rules.end = std::min({length, readable > SHORT_RUN_BYTES ? readable - SHORT_RUN_BYTES : 0,
                          size_t(std::numeric_limits<uint32_t>::max()) - 2 * StopPlaces::MOST});
    rules.length = length;
    rules.room = wrapColumn == NO_WRAP
                     ? SHORT_RUN_BYTES - 1
                     : std::min<size_t>(wrapColumn > left ? wrapColumn - left : 0, SHORT_RUN_BYTES - 1);
    rules.pageLineLimit = pageLineLimit;
    rules.linesCounted = printLines != 0 ? 1 : 0;
    rules.left = left;
    rules.tabBase = settings.leftMargin;
    rules.numbers = numbers;
    rules.keepsEmptyLines = mode < 2;
    const size_t lineMargin = left + (numbers ? LINE_NUMBER_BYTES : 0);
    auto store = [&] {
        f.writePosition = write, f.textStart = textStart, f.lineStart = lineStart;
        f.column = column, f.escCountdown = escCountdown, f.pageLineCount = pageLineCount;
        f.lineNumber = lineNumber, f.lineEndsInRow = lineEndsInRow;
        f.lastChar = lastChar;
        f.pageJustEnded = pageJustEnded, f.afterLineFeed = afterLineFeed;
    };
    auto load = [&] {
        write = f.writePosition, textStart = f.textStart, lineStart = f.lineStart;
        column = f.column, escCountdown = f.escCountdown, pageLineCount = f.pageLineCount;
        lineNumber = f.lineNumber, lineEndsInRow = f.lineEndsInRow;
        lastChar = f.lastChar;
        pageJustEnded = f.pageJustEnded, afterLineFeed = f.afterLineFeed;
    };
    uint32_t stopAfter = 0;
    size_t at = from;
    while (at < length && write <= SPILL_THRESHOLD) {
        if (write == textStart && column == left + 1u && !skipsBlanks) {
            FreshLines fresh{at,    write, pageLineCount, escCountdown, lineEndsInRow, lineNumber, lastChar,
                             false, 0};
            placeFreshLines(fresh, rules, stops, chunk, out);
            escCountdown = fresh.escCountdown;
            if (fresh.ended != 0) {
                at = fresh.at, write = fresh.write, pageLineCount = fresh.pageLineCount;
                lineEndsInRow = fresh.lineEndsInRow, lineNumber = fresh.lineNumber;
                if (fresh.textPlaced) {
                    lastChar = fresh.lastChar;
                    pageJustEnded = false;
                }
                lineStart = write - lineMargin;
                textStart = write;
                afterLineFeed = true;
                lineEnded = true;
            }
            stopped = fresh.stopped;
            stopAfter = fresh.stopAfter;
            if (stopped || at >= length || write > SPILL_THRESHOLD) break;
        }
        const uint8_t* const line = chunk + at;
        // The most text the line may hold, in this step and in one that runs on into the next.
        const size_t room = wrapColumn == NO_WRAP ? PLAIN_LINE_MAX
                            : column > wrapColumn ? 0
                                                  : std::min<size_t>(PLAIN_LINE_MAX, wrapColumn - column + 1);
        const size_t most = std::min(length - at - 1, room);
        const size_t mostOn = std::min(nextStepEnd - at - 1, room);
        // The line's text, found at once where enough bytes follow, else with a loop.
        size_t count =
            readable - at > SHORT_RUN_BYTES ? copyShortPlainRun(line, out + write) : SHORT_RUN_BYTES;
        if (count == SHORT_RUN_BYTES) count = copyPlainRun(line, mostOn + 1, out + write);
        if (count == 0 && line[0] == LINE_FEED && write == textStart) {
            afterLineFeed = true;
            ++at;
            const bool kept = mode == 2 ? lineEndsInRow <= 1 : mode != 3 || lineEndsInRow == 0;
            if (!kept) continue;
            // Only a line number's own blank can stand at the end of an empty line.
            if (left == 0 && numbers && write > lineStart && out[write - 1] == BLANK) --write;
        } else {
            // A line whose line feed stands in the next step of the block is taken whole.
            const bool runsOn = count >= length - at;
            if (count == 0 || count > (runsOn ? mostOn : most) || line[count] != LINE_FEED ||
                line[count - 1] == BLANK)
                break;
            // The checks that fall on the line's text; a stop leaves the bytes up to it.
            size_t placed = 0;
            auto checksUpTo = [&](size_t bytes) {
                while (escCountdown <= bytes - placed && !stopped) {
                    placed += escCountdown;
                    stopped = pollForEsc();
                    escCountdown = f.escCountdown;
                }
                if (stopped) return;
                escCountdown -= uint32_t(bytes - placed);
                placed = bytes;
            };
            if (runsOn) {
                // This step ends where formatBlock would end it: its progress, then the next
                // step's first check after its first byte.
                checksUpTo(length - at);
                if (!stopped) {
                    printHost().advanceProgress(length);
                    escCountdown = 1;
                }
            }
            checksUpTo(count);
            const size_t taken = stopped ? placed : count;
            if (pageJustEnded &&
                (!stopped || std::any_of(line, line + taken, [](uint8_t b) { return b > BLANK; })))
                pageJustEnded = false;
            write += taken;
            column += uint32_t(taken);
            lastChar = line[taken - 1];
            lineEndsInRow = 0;
            afterLineFeed = !stopped;
            at += taken;
            if (stopped) break;
            ++at;
        }
        const bool pageEnds = pageLineCount >= pageLineLimit;
        if (pageEnds) {
            // The line feed ends the page: endLine's own steps, on the state stored back.
            store();
            endLine();
            load();
        } else {
            if (printLines != 0) ++pageLineCount;
            lineStart = write + 2;
            write = textStart = putLineStart(out, write, left, numbers, lineNumber);
        }
        column = left + 1u;
        if (lineEndsInRow != NO_LIMIT) ++lineEndsInRow;
        lineEnded = true;
        if (--escCountdown == 0) {
            stopped = pollForEsc();
            escCountdown = f.escCountdown;
        }
        if (stopped || skipsBlanks || (pageEnds && job().pastLastPage)) break;
    }
    store();
    if (lineEnded) {
        f.lastBreak.valid = false;
        scheduleSkip();
    }
    if (stopAfter != 0) at += placeUntilStop(chunk + at, stopAfter);
    return at;
}

// The text of a new file copy starts: what is held of the last one is final.
void beginFileText() {
    sendHeldText();
    FormatterState& f = state();
    f.blanksToSkip = 0;
    f.lineStart = f.textStart = f.writePosition;
    f.lastBreak.valid = false;
}

}  // namespace

namespace {

// How a step ended: whether it stopped the copy, and how many bytes of the next step a line
// that ran on into it took (the step's progress then came where it ended, in that line).
struct StepEnd {
    bool stopped = false;
    size_t takenOn = 0;
};

// Formats one step of the input (what one chunk of the file used to be) without writing
// what is finished, from its byte `from` (past 0 where the step before took its first
// bytes, its first Esc check among them). The readable bytes from chunk (length or more:
// the rest of the block) may be looked at; a whole plain line may be formatted on into the
// next step (placePlainLines).
StepEnd formatStep(const uint8_t* chunk, size_t length, size_t readable, size_t from) {
    computeLayout();
    FormatterState& f = state();
    PrinterOutput& device = printerOutput();
    f.effectiveLeft = layout.left;
    f.effectiveRight = layout.right;
    if (from == 0) f.escCountdown = 1;
    if (device.stagedCount != 0) flushCodeBuffer();
    if (f.firstLinePending) beginFileText();
    bool stopped = false;
    StopPlaces stops;
    size_t i = from;
    while (i < length && !stopped) {
        if (fastPathOpen()) {
            const size_t linesFrom = i;
            i = placePlainLines(chunk, i, length, readable, stops, stopped);
            if (stopped || i >= length) break;
            // The lines' last line end may have set a skip of blanks: the checks again. A line
            // the lines stopped before with the checks still clear is one they do not take.
            if (i != linesFrom && !fastPathOpen()) continue;
            // Where lines may wrap, the wrapping pass takes the runs; one that places nothing
            // leaves the byte to the steps below.
            if (layout.wrapColumn != NO_WRAP && KINDS[chunk[i]] != KIND_OTHER) {
                const size_t runFrom = i;
                i = placeWrappedText(chunk, i, length, readable, stopped);
                if (stopped || i == length) break;
                if (i != runFrom) continue;
            } else {
                i = placeRun(chunk, i, length, stopped);
                if (stopped || i == length) break;
            }
            // With the checks before a byte's steps all clear, a line feed goes straight to
            // its rules and most tabs need no more than their blanks.
            if (chunk[i] == LINE_FEED) {
                stopped = lineFeed() == Step::stop;
                ++i;
                continue;
            }
            if (chunk[i] == TAB && placeTabQuickly(stopped)) {
                ++i;
                continue;
            }
        }
        stopped = processByte(chunk[i]) == Step::stop;
        ++i;
    }
    return StepEnd{stopped || copyStopped(), i > length ? i - length : 0};
}

}  // namespace

void formatChunk(const uint8_t* chunk, size_t length) {
    const bool stopped = formatStep(chunk, length, length, 0).stopped;
    writeFinishedText(length, !stopped);
}

void formatBlock(const uint8_t* block, size_t length, size_t stepSize) {
    bool stopped = false;
    size_t from = 0;  // the step's bytes that the step before took
    for (size_t at = 0; at < length && !stopped; at += stepSize) {
        const size_t step = std::min(stepSize, length - at);
        const StepEnd end = formatStep(block + at, step, length - at, from);
        stopped = end.stopped;
        from = end.takenOn;
        if (from == 0) {
            printHost().advanceProgress(step);
        } else if (stopped) {
            // The copy stopped in the next step: that step ends there.
            printHost().advanceProgress(std::min(stepSize, length - at - step));
        }
    }
    writeFinishedText(0, !stopped);
}

namespace {

void endLine() {
    FormatterState& f = state();
    f.column = layout.left;
    const uint16_t printLines = settings.printLines;
    if (printLines != 0) {
        ++f.pageLineCount;
        if (f.pageLineCount >= printLines) {
            if (layout.mode != 0) {
                f.pageLineCount = 0;
                endPage(FormFeed::code);
                f.pageJustEnded = true;
            } else if (f.pageLineCount >= settings.pageLength) {
                f.pageLineCount = 0;
                endPage(f.lastChar == FORM_FEED ? FormFeed::code : FormFeed::markerOnly);
                f.pageJustEnded = true;
            }
        }
    }
    scheduleSkip();
    text()[f.writePosition++] = CARRIAGE_RETURN;
    text()[f.writePosition++] = LINE_FEED;
    f.lineStart = f.writePosition;
    appendMargin();
    if (layout.numbers) putLineNumber();
    f.textStart = f.writePosition;
    f.lastBreak.valid = false;
}

void endPage(FormFeed kind) {
    PrintJob& run = job();
    FormatterState& f = state();
    const bool wasSkipping = run.skippingPages;
    if (run.pageNumber + 1 >= run.firstPage) run.skippingPages = false;
    if (run.pageRangeSet && run.lastPage <= run.pageNumber) run.pastLastPage = true;
    ++run.pageNumber;
    printHost().showPageNumber(run.pageNumber);
    if (wasSkipping && !run.skippingPages) {
        // The skipped pages never reach the printer: their text goes, and no form feed is
        // due before the first page printed, under the header printed at the file's start.
        dropText(f.writePosition);
        f.lineStart = f.textStart = 0;
        if (settings.headerOff == 0) f.pageLineCount = 5;
    } else if (!run.skippingPages && (kind == FormFeed::code || settings.singleSheet == 1)) {
        // Only the single-sheet writer asks for a sheet at a page marker; writing in bulk
        // would take it out of the text again.
        appendThroughStaging([kind] { sendFormFeed(kind); });
    }
    f.lastChar = FORM_FEED;
}

void putLineNumber() {
    FormatterState& f = state();
    lineNumberText(f.lineNumber++, text() + f.writePosition);
    f.writePosition += LINE_NUMBER_BYTES;
}

}  // namespace

void prepareFileCopy(bool headerPrinted) {
    FormatterState& f = state();
    f.column = settings.leftMargin;
    f.lineNumber = 1;
    f.pageLineCount = headerPrinted ? 6 : 1;
    f.firstLinePending = true;
    f.wrappedLine = false;
}

void finishFileText() {
    if (printerOutput().writeFailed || job().printStop == STOP_SHEET)
        discardHeldText();
    else
        sendHeldText();
}

}  // namespace kd
