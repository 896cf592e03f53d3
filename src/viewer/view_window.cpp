/*
 * Serves a file's bytes through one fixed buffer: a slide copies the half still needed and reads
 * only the other half from the file. Callers hold positions in the buffer, so each slide shifts
 * topLine and windowStart by VIEW_STEP in opposite directions, and their sum, the file offset,
 * stays the same. Once loaded, windowStart remains a multiple of VIEW_STEP, so backward slides
 * land exactly on 0. The span functions don't slide, so a caller needs a new span after nextByte
 * or previousByte.
 */
#include "viewer/view_window.h"

#include <algorithm>
#include <cstring>

#include "platform/dos.h"
#include "viewer/viewer_state.h"

namespace kd {

void readBlock(uint64_t offset, int place, int count) {
    ViewerState& v = viewerState();
    size_t got = 0;
    if (v.fileOpen && dos::seekFile(v.file, static_cast<int64_t>(offset), dos::SeekFrom::start).ok()) {
        const dos::DosResult<size_t> read = dos::readFile(v.file, v.viewWindow.data() + place, count);
        if (read.ok()) got = std::min<size_t>(read.value, count);
    }
    v.dataEnd = got < static_cast<size_t>(count) ? place + static_cast<int>(got) : NO_DATA_END;
}

bool nextByte(int& p, uint8_t& byte) {
    ViewerState& v = viewerState();
    for (;;) {
        // At or past the data's end: a window read short (a file that shrank) ends it too.
        if (v.dataEnd != NO_DATA_END && p >= v.dataEnd) {
            v.atEnd = true;
            return false;
        }
        if (p < VIEW_WINDOW_SIZE) {
            byte = v.viewWindow[p++];
            return true;
        }
        std::memcpy(v.viewWindow.data(), v.viewWindow.data() + VIEW_STEP, VIEW_STEP);
        v.topLine -= VIEW_STEP;
        // With a file of exactly 10,240 bytes this reads nothing, so dataEnd becomes 5,120 and the
        // loop's next turn reports the end.
        readBlock(v.windowStart + VIEW_WINDOW_SIZE, VIEW_STEP, VIEW_STEP);
        v.windowStart += VIEW_STEP;
        v.windowMoved = true;
        p = VIEW_STEP;
    }
}

bool previousByte(int& p, uint8_t& byte) {
    ViewerState& v = viewerState();
    if (p > 0) {
        byte = v.viewWindow[--p];
        return true;
    }
    if (v.windowStart == 0) return false;
    std::memcpy(v.viewWindow.data() + VIEW_STEP, v.viewWindow.data(), VIEW_STEP);
    v.topLine += VIEW_STEP;
    v.windowStart -= VIEW_STEP;
    readBlock(v.windowStart, 0, VIEW_STEP);
    v.windowMoved = true;
    // The old position 0 is now at VIEW_STEP, so the byte before it is at 5,119.
    p = VIEW_STEP - 1;
    byte = v.viewWindow[p];
    return true;
}

std::span<const uint8_t> bytesAhead(int p) {
    const ViewerState& v = viewerState();
    const int end = v.dataEnd != NO_DATA_END ? v.dataEnd : VIEW_WINDOW_SIZE;
    if (p < 0 || p >= end) return {};
    return {v.viewWindow.data() + p, static_cast<size_t>(end - p)};
}

std::span<const uint8_t> bytesBehind(int p) {
    const ViewerState& v = viewerState();
    return {v.viewWindow.data(), static_cast<size_t>(std::clamp(p, 0, VIEW_WINDOW_SIZE))};
}

void goHome() {
    ViewerState& v = viewerState();
    v.atEnd = false;
    v.atStart = false;
    if (v.windowStart != 0) {
        v.windowStart = 0;
        readBlock(0, 0, VIEW_WINDOW_SIZE);
    }
    v.topLine = 0;
    v.windowMoved = true;
}

uint64_t topLineOffset() {
    const ViewerState& v = viewerState();
    // The sum is signed because topLine may be negative: 15,360 and -200 give 15,160.
    return static_cast<uint64_t>(static_cast<int64_t>(v.windowStart) + v.topLine);
}

void showFromOffset(uint64_t offset) {
    ViewerState& v = viewerState();
    // Rounds down to a step: offset 12,000 gives windowStart 10,240 and topLine 1,760.
    v.windowStart = offset / VIEW_STEP * VIEW_STEP;
    readBlock(v.windowStart, 0, VIEW_WINDOW_SIZE);
    v.topLine = static_cast<int64_t>(offset - v.windowStart);
    v.windowMoved = true;
}

void keepTopLineInWindow() {
    const ViewerState& v = viewerState();
    // VIEW_WINDOW_SIZE itself passes, as nextByte slides on from there.
    if (v.topLine >= 0 && v.topLine <= VIEW_WINDOW_SIZE) return;
    showFromOffset(topLineOffset());
}

}  // namespace kd
