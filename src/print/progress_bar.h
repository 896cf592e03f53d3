// The progress bar of a printed file copy, on row 3 of the print window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kd {

constexpr int PROGRESS_CELLS = 74;
constexpr int PROGRESS_ROW = 3;
constexpr int PROGRESS_TRACK_COLUMN = 2;

struct ProgressBar {
    uint64_t bytesPerCell = 1;
    int progressCells = 1;
    uint64_t progressRemainder = 0;
    bool progressDrawn = false;
    bool active = false;  // a printed copy has started its bar
};

ProgressBar& progressBar();

// Starts the bar of a file copy: one cell for every 74th of the file's size.
void startProgress(const char* fileName);
// Counts bytes formatted and draws the bar (never while only counting pages).
void advanceProgress(size_t bytes);

void resetProgress();

}  // namespace kd
