/*
 * Shows a print job on the screen and turns the user's keys into answers for it. beginCopy opens
 * the print window and starts the progress bar, showPageNumber and advanceProgress update it, and
 * endCopy closes it. The Esc checks pass on the user's choice through printStop in the shared job
 * state, while the sheet and print-error prompts answer by return value.
 */
#include "print/print_window.h"

#include <cstdio>

#include "browser/file_stats.h"
#include "core/beep.h"
#include "core/settings.h"
#include "format/print_job_state.h"
#include "platform/names.h"
#include "print/progress_bar.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

// The name fills columns 3 to 19, ending just before the page label at 20.
constexpr int NAME_COLUMN = 3;
constexpr size_t NAME_WIDTH = 17;

constexpr WindowRect PRINT_WINDOW{1, 1, 3, 78};
constexpr WindowRect ESC_DIALOG{11, 0, 13, 79};
constexpr WindowRect SHEET_DIALOG{7, 7, 18, 63};
constexpr WindowRect PRINT_ERROR_WINDOW{5, 20, 7, 60};
constexpr int ESC_DIALOG_PAUSE = 50;
constexpr int PAGE_ROW = 2;
constexpr int PAGE_COLUMN = 30;
constexpr int PREVIEW_COUNT_COLUMN = 45;
constexpr int SHEET_TEXT_COLUMN = 9;
constexpr int SHEET_RULE_LENGTH = 34;
constexpr uint8_t LIGHT_SHADE = 0xB0;  // ░

bool isEsc(KeyCode key) { return keyChar(key) == CHAR_ESC || keyScan(key) == SCAN_ESC; }

// The Esc dialog: Esc ends the run, T this file, C goes on; other keys are ignored.
PrintStop askWhatToStop() {
    Popup dialog(ESC_DIALOG, settings.highlightColour);
    drawTextAt(12, 10, ESC_DIALOG_TEXT);
    delayHundredths(ESC_DIALOG_PAUSE);
    for (;;) {
        const KeyCode key = readKey();
        if (isEsc(key)) return STOP_ALL;
        const uint8_t letter = toUpper(keyChar(key));
        if (letter == 'C') return STOP_NONE;
        if (letter == 'T') {
            beep(BEEP_ERROR);
            return STOP_THIS_FILE;
        }
    }
}

}  // namespace

// Figures are cut, not rounded: 12,345,678 in five positions exceeds 99,999, shrinks to 12,345 and
// then to 12, and shows as " 12 M". A width of 10 would overflow limit.
void writeNumberAt(int row, int column, uint8_t attribute, uint32_t value, int width) {
    char text[16];
    uint32_t limit = 1;
    for (int digit = 0; digit < width; ++digit) limit *= 10;
    if (value < limit) {
        std::snprintf(text, sizeof text, "%*u", width, unsigned(value));
    } else {
        // Too large for the field: the same field in thousands, millions or milliards, the
        // figure in the digits left beside a blank and the unit.
        static constexpr char UNITS[] = {'K', 'M', 'G'};
        const int digits = width - 2;
        uint32_t unitLimit = 1;
        for (int digit = 0; digit < digits; ++digit) unitLimit *= 10;
        size_t unit = 0;
        value /= 1000;
        while (value >= unitLimit && unit + 1 < sizeof UNITS) {
            value /= 1000;
            ++unit;
        }
        std::snprintf(text, sizeof text, "%*u %c", digits, unsigned(value), UNITS[unit]);
    }
    writeAt(row, column, attribute, text);
}

// True means that a key was taken, not that the run stops; printStop tells that. Esc during
// counting ends this file without a dialog.
bool ScreenPrintHost::checkForEsc() {
    PrintJob& job = printJobState();
    if (!keyWaiting()) return false;
    // Any key but Esc is thrown away.
    if (!isEsc(readKey())) return true;
    job.printStop = job.countingOnly ? STOP_THIS_FILE : askWhatToStop();
    return true;
}

bool ScreenPrintHost::keepWaitingForDevice() {
    PrintJob& job = printJobState();
    if (!keyWaiting()) return true;
    // Any key but Esc is thrown away, as between bytes.
    if (!isEsc(readKey())) return true;
    // Esc while the run already ends (the page's eject after Abort ALL): no more waiting.
    if (job.printStop != STOP_NONE) return false;
    // Only C lets the wait go on; T and Esc end it, and printStop keeps which it was.
    job.printStop = askWhatToStop();
    return job.printStop == STOP_NONE;
}

void ScreenPrintHost::showPageNumber(uint32_t pageNumber) {
    lastPageShown = pageNumber;
    if (printJobState().countingOnly)
        writeNumberAt(previewRow, PREVIEW_COUNT_COLUMN, settings.todayColour, pageNumber, 5);
    else
        writeNumberAt(PAGE_ROW, PAGE_COLUMN, settings.highlightColour, pageNumber, 5);
}

// True means Esc; another key or a click accepts the sheet.
bool ScreenPrintHost::promptNextSheet() {
    PrintJob& job = printJobState();
    Popup dialog(SHEET_DIALOG, settings.highlightColour);
    const uint8_t colour = settings.highlightColour;
    const std::string rule(SHEET_RULE_LENGTH, char(LIGHT_SHADE));
    writeAt(8, SHEET_TEXT_COLUMN, colour, rule);
    writeAt(9, SHEET_TEXT_COLUMN, colour, "S I N G L E   S H E E T   F E E D");
    writeAt(10, SHEET_TEXT_COLUMN, colour, rule);
    writeAt(12, SHEET_TEXT_COLUMN, colour, "Insert page:       and press a key.");
    // The first prompt shows the counter as it stands and later ones raise it first, so a counter
    // at 1 gives 1, 2, 3.
    if (!job.firstSheet) ++job.sheetCounter;
    job.firstSheet = false;
    writeNumberAt(12, 21, colour, job.sheetCounter, 5);
    const KeyCode key = waitKeyOrClick();
    if (key == 0) waitMouseRelease();
    return key != 0 && isEsc(key);
}

// A dialog that did not open answers like Esc, without waiting for a key.
bool ScreenPrintHost::askPrintErrorRetry() {
    Popup dialog(PRINT_ERROR_WINDOW, settings.highlightColour);
    if (!dialog.opened()) return false;
    drawTextAt(6, 22, PRINT_ERROR_TEXT);
    for (;;) {
        const KeyCode key = readKey();
        if (isEsc(key)) return false;
        if (toUpper(keyChar(key)) == 'C') return true;
    }
}

// The kd:: prefix reaches the free function; without it the method would call itself endlessly.
void ScreenPrintHost::advanceProgress(size_t inputBytes) { kd::advanceProgress(inputBytes); }

void ScreenPrintHost::beginCopy(const char* fileName) {
    const PrintJob& job = printJobState();
    window_.reset();
    window_.emplace(PRINT_WINDOW, settings.highlightColour);
    startProgress(fileName);
    const uint8_t colour = settings.highlightColour;
    // The real name, in the room before " PAGE # : ".
    writeAt(2, NAME_COLUMN, colour, dos::fitCells(dos::shownRealName(fileName), NAME_WIDTH));
    writeAt(2, 20, colour, " PAGE # : ");
    // The job's first page stands here until showPageNumber overwrites the same five cells.
    writeNumberAt(PAGE_ROW, PAGE_COLUMN, colour, job.firstPage, 5);
    writeAt(2, 45, colour,
            job.redirecting ? " Writing.. Press [Esc] to abort" : " Printing. Press [Esc] to abort");
}

void ScreenPrintHost::endCopy() {
    // The bar is switched off before its window closes, so a later advanceProgress draws nothing
    // over the screen beneath.
    progressBar().active = false;
    window_.reset();
}

// The file is measured by name, not through the handle, and the margin is taken only when
// measuring succeeds.
void ScreenPrintHost::measureLeftMargin(const char* fileName, dos::Handle) {
    if (measureFile(fileName)) takeLeftMargin(fileStats());
}

}  // namespace kd
