// The state of one print run that the formatter, the page header and the output staging
// share with the print job: the file being printed, the page and range state, the stop
// request, the kind of run, and the formatter's own line and page counters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kd {

// Bytes the print job reads from a file at a time.
constexpr size_t CHUNK_SIZE = 2560;
constexpr size_t FILE_NAME_BYTES = 66;  // up to 65 characters and the NUL

enum PrintStop : uint8_t {
    STOP_NONE = 0,
    STOP_THIS_FILE = 1,
    STOP_ALL = 2,
    STOP_SHEET = 3,
};

// Where the last break point of the current output line lies in the text buffer: the output
// of one input byte at which the line may be broken when it reaches the right margin.
struct BreakPoint {
    bool valid = false;
    bool before = false;  // a blank or tab: the line ends before it and it is consumed
    size_t start = 0;     // first output byte of the input byte
    size_t end = 0;       // one past its last output byte
};

// The formatter's counters and flags; they live as long as the program, and some carry
// from one file to the next.
struct FormatterState {
    uint16_t effectiveLeft = 0;   // L, set at the start of every chunk
    uint16_t effectiveRight = 0;  // R, 0 = no right margin
    uint32_t column = 0;          // print position of the next character
    uint32_t pageLineCount = 1;   // lines counted on the current page
    uint32_t lineNumber = 1;      // the next line number to print
    uint32_t lineEndsInRow = 0;   // line ends since the last character placed normally
    bool afterLineFeed = false;
    bool wrappedLine = false;
    bool pageJustEnded = false;
    bool firstLinePending = false;
    uint8_t lastChar = 0;

    // measureFile's figures for the file copy being printed (deleteLeftMargin).
    bool hasLeftMargin = false;
    uint16_t leftMarginWidth = 0;

    // Where the current output line lies in the text buffer: after its CR LF, and where its
    // text starts after the margin and line number.
    size_t lineStart = 0;
    size_t textStart = 0;
    // The formatter's write position in the text buffer; bytes before it not yet written
    // to the device are the text held back from the last chunk.
    size_t writePosition = 0;
    BreakPoint lastBreak;
    // Leading blanks of the next input line still to be skipped.
    uint32_t blanksToSkip = 0;
    // Processed bytes until the next real check for Esc.
    uint32_t escCountdown = 1;
};

struct PrintJob {
    char fileName[FILE_NAME_BYTES] = {};
    int16_t copiesLeft = 0;
    bool singleFileRun = false;
    bool taggedFound = false;
    bool pageRangeRequest = false;
    bool pageRangeSet = false;
    uint16_t firstPage = 1;
    uint16_t lastPage = 0;
    uint32_t pageNumber = 1;
    bool skippingPages = false;
    bool pastLastPage = false;
    PrintStop printStop = STOP_NONE;
    bool countingOnly = false;
    bool redirecting = false;
    uint16_t sheetCounter = 1;
    bool firstSheet = true;
    FormatterState formatter;
};

// The program's one print job state.
PrintJob& printJobState();

}  // namespace kd
