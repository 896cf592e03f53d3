#include "viewer/view_moves.h"

#include <algorithm>
#include <optional>
#include <span>

#include "platform/dos.h"
#include "viewer/long_walk.h"
#include "viewer/text_area.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"

namespace kd {
namespace {

constexpr uint8_t LINE_FEED = 10;
// The file offset the last screen starts at: after the 24th line feed from the end, or
// after the first when the file has fewer, or 0 without any; nothing when Esc stopped the
// walk back.
std::optional<uint64_t> lastScreenOffset() {
    ViewerState& v = viewerState();
    if (!v.fileOpen) return 0;
    const dos::DosResult<int64_t> end = dos::seekFile(v.file, 0, dos::SeekFrom::end);
    if (!end.ok() || end.value <= 0) return 0;
    std::optional<uint64_t> earliestLineFeed;
    int lineFeeds = 0;
    uint64_t position = static_cast<uint64_t>(end.value);
    // The window's bytes serve as the buffer; the caller reads the window afresh.
    uint8_t* buffer = v.viewWindow.data();
    while (position > 0) {
        const uint64_t blockStart = position > VIEW_WINDOW_SIZE ? position - VIEW_WINDOW_SIZE : 0;
        size_t got = 0;
        if (dos::seekFile(v.file, static_cast<int64_t>(blockStart), dos::SeekFrom::start).ok()) {
            const dos::DosResult<size_t> read = dos::readFile(v.file, buffer, position - blockStart);
            if (read.ok()) got = read.value;
        }
        for (size_t i = got; i-- > 0;) {
            if (buffer[i] != LINE_FEED) continue;
            earliestLineFeed = blockStart + i;
            if (++lineFeeds == TEXT_ROWS) return *earliestLineFeed + 1;
        }
        if (!walkOn(position - blockStart)) return std::nullopt;
        position = blockStart;
    }
    return earliestLineFeed ? *earliestLineFeed + 1 : 0;
}

}  // namespace

void lineDown() {
    const LongWalk walk;
    ViewerState& v = viewerState();
    v.atStart = false;
    if (v.atEnd) return;
    keepTopLineInWindow();
    int p = static_cast<int>(v.topLine);
    uint8_t byte = 0;
    do {
        // Straight to the next line feed in the window; nextByte moves the window on.
        const std::span<const uint8_t> ahead = bytesAhead(p);
        const auto skipped = std::find(ahead.begin(), ahead.end(), LINE_FEED) - ahead.begin();
        p += static_cast<int>(skipped);
        if (!walkOn(skipped) || !nextByte(p, byte)) return;
    } while (byte != LINE_FEED);
    v.topLine = p;
    if (v.noScroll || v.scrolledThisStep) return;
    scrollTextUp();
    v.scrolledThisStep = true;
}

void lineUp() {
    const LongWalk walk;
    ViewerState& v = viewerState();
    v.atEnd = false;
    keepTopLineInWindow();
    int p = static_cast<int>(v.topLine);
    uint8_t byte = 0;
    if (!previousByte(p, byte)) {
        v.atStart = true;
        return;
    }
    do {
        // Straight back to the line feed before p in the window; previousByte moves it back.
        const std::span<const uint8_t> behind = bytesBehind(p);
        const int lineStart =
            static_cast<int>(std::find(behind.rbegin(), behind.rend(), LINE_FEED).base() - behind.begin());
        if (!walkOn(p - lineStart)) return;
        p = lineStart;
        if (!previousByte(p, byte)) {
            goHome();
            return;
        }
    } while (byte != LINE_FEED);
    v.topLine = p + 1;
    if (v.noScroll || v.scrolledThisStep) return;
    scrollTextDown();
    v.scrolledThisStep = true;
}

void pageDown() {
    const LongWalk walk;
    ViewerState& v = viewerState();
    v.noScroll = true;
    for (int i = 0; i < TEXT_ROWS && !v.atEnd && !walkStopped(); ++i) lineDown();
    v.noScroll = false;
    clearTextArea();
}

void pageUp() {
    const LongWalk walk;
    ViewerState& v = viewerState();
    v.noScroll = true;
    for (int i = 0; i < TEXT_ROWS && !v.atStart && !walkStopped(); ++i) lineUp();
    v.noScroll = false;
    if (!v.atStart) clearTextArea();
}

void goEnd() {
    const LongWalk walk;
    ViewerState& v = viewerState();
    const std::optional<uint64_t> found = lastScreenOffset();
    if (!found) {
        // Stopped: the screen stays, its window read again where the walk back used it.
        showFromOffset(topLineOffset());
        return;
    }
    const uint64_t offset = *found;
    showFromOffset(offset);
    v.atStart = false;
    // Only a file without a line feed leaves the walk's last line step at the end.
    v.atEnd = offset == 0;
    clearTextArea();
}

}  // namespace kd
