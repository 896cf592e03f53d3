// The viewer's one program-wide state: the sliding window over the file, the top line of
// the screen, the flags the moves and the draw share, and the two display switches that
// outlive a viewing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/text_encoding.h"
#include "viewer/search_text.h"

namespace kd {

constexpr int VIEW_WINDOW_SIZE = 10240;
constexpr int VIEW_STEP = 5120;
constexpr int TEXT_ROWS = 24;
constexpr int SHORT_SCREEN_ROWS = 12;
// No multiple of VIEW_STEP, so that the first Home of a viewing always reads.
constexpr uint64_t WINDOW_NOT_LOADED = UINT64_MAX;
constexpr int NO_DATA_END = -1;

enum class SearchDirection { forward, backward };

struct ViewerState {
    std::array<uint8_t, VIEW_WINDOW_SIZE> viewWindow{};
    uint64_t windowStart = WINDOW_NOT_LOADED;  // file offset of viewWindow[0]
    int dataEnd = NO_DATA_END;                 // just after the last byte that came from the file
    // The first byte of the line on row 0, as a position in viewWindow. It goes out of the
    // window when a forward move drops the half that held it; the next use reads it back.
    // 64-bit, as a walk may slide the window gigabytes away from it before it is used.
    int64_t topLine = 0;
    bool atEnd = false;
    bool atStart = false;
    bool fitsOneScreen = false;
    int rowsDrawn = 0;
    bool noScroll = false;
    bool scrolledThisStep = false;
    // The window has moved, or gone home: the next draw clears the text area first.
    bool windowMoved = false;
    bool showLineEnds = false;
    bool showPrinterBoxChars = false;
    // The last text searched for and its direction, for n, N and the entry's recall; they
    // outlive the viewing, as the display switches do.
    std::string lastSearch;
    SearchDirection lastDirection = SearchDirection::forward;
    // Until the next move: the text whose occurrences the draw shows in highlightColour,
    // and the start of the line the search found, where the next search goes on from.
    std::optional<SearchText> highlight;
    std::optional<uint64_t> searchLine;
    // "Not found: ..." stands on the key bar until the next key or click.
    bool keyBarNotice = false;
    std::string viewFileName;
    // How the file's text is read: a UTF-8 character is one cell.
    TextReading reading = TextReading::cp437;
    dos::Handle file = 0;
    bool fileOpen = false;
};

ViewerState& viewerState();
// Sets up the state of a new viewing; the display switches and the last search keep
// their values.
void startViewing();
// Puts everything back to its start-up value, the display switches off.
void resetViewerState();

}  // namespace kd
