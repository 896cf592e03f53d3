/*
 * Draws how far a file copy has come as a row of character cells. startProgress sizes a cell from
 * the file's length; advanceProgress then turns bytes into cells and redraws, carrying the
 * leftover to the next call. The state sits in one shared bar, so starting a copy replaces the
 * previous one's progress.
 */
#include "print/progress_bar.h"

#include <algorithm>

#include "core/settings.h"
#include "format/print_job_state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr uint8_t TRACK_END = 0xB0;  // ░
constexpr uint8_t TRACK = 0xB2;      // ▓
constexpr uint8_t DONE = 0xC4;       // ─
constexpr uint8_t HEAD = 0xDB;       // █

// The size of a file by a seek to its end, or -1 when it cannot be opened.
int64_t fileSize(const char* fileName) {
    const dos::DosResult<dos::Handle> opened = dos::openFile(fileName, dos::OpenMode::read);
    if (!opened.ok()) return -1;
    const dos::DosResult<int64_t> end = dos::seekFile(opened.value, 0, dos::SeekFrom::end);
    // Closed before the seek's result is looked at, so a failed seek leaves no handle open.
    dos::closeFile(opened.value);
    return end.ok() ? end.value : -1;
}

void putCells(int row, int column, uint8_t character, int count) {
    moveTo(row, column);
    for (int i = 0; i < count; ++i) putCell(character);
}

// Draws the track once per copy, then the filled part and its head.
void drawProgress() {
    ProgressBar& bar = progressBar();
    const KeptScreenState kept;
    if (!bar.progressDrawn) {
        screenState().attribute = settings.normalColour;
        putCells(PROGRESS_ROW, PROGRESS_TRACK_COLUMN, TRACK_END, 1);
        putCells(PROGRESS_ROW, PROGRESS_TRACK_COLUMN + 1, TRACK, PROGRESS_CELLS);
        putCells(PROGRESS_ROW, PROGRESS_TRACK_COLUMN + 1 + PROGRESS_CELLS, TRACK_END, 1);
        bar.progressDrawn = true;
    }
    screenState().attribute =
        printJobState().skippingPages ? settings.normalColour : settings.mousePointerAttr;
    // The head lands just after the filled part: at column 4 with one cell done, over the right
    // track end at column 77 with all 74.
    putCells(PROGRESS_ROW, PROGRESS_TRACK_COLUMN + 1, DONE, bar.progressCells);
    putCell(HEAD);
}

}  // namespace

ProgressBar& progressBar() {
    static ProgressBar bar;
    return bar;
}

void startProgress(const char* fileName) {
    ProgressBar& bar = progressBar();
    bar.progressCells = 1;
    bar.progressRemainder = 0;
    bar.progressDrawn = false;
    bar.active = true;
    const int64_t size = fileSize(fileName);
    // A file under 74 bytes, or one without a known size, gets 1, as advanceProgress divides by
    // this.
    bar.bytesPerCell = size < 0 ? 1 : std::max<uint64_t>(1, uint64_t(size) / PROGRESS_CELLS);
}

void advanceProgress(size_t bytes) {
    ProgressBar& bar = progressBar();
    if (!bar.active || printJobState().countingOnly) return;
    bar.progressRemainder += bytes;
    if (bar.progressRemainder >= bar.bytesPerCell) {
        // At 135 bytes a cell, 512 bytes add 3 cells and leave 107 for the next call.
        const uint64_t cells = bar.progressRemainder / bar.bytesPerCell;
        bar.progressRemainder -= cells * bar.bytesPerCell;
        bar.progressCells = int(std::min<uint64_t>(PROGRESS_CELLS, uint64_t(bar.progressCells) + cells));
    }
    drawProgress();
}

void resetProgress() { progressBar() = ProgressBar{}; }

}  // namespace kd
