#include "viewer/view_search.h"

#include <optional>
#include <string>

#include "core/beep.h"
#include "core/settings.h"
#include "screen/line_editor.h"
#include "screen/screen_writer.h"
#include "viewer/file_search.h"
#include "viewer/key_bar.h"
#include "viewer/long_walk.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"

namespace kd {
namespace {

constexpr int PROMPT_COLUMN = 1;
constexpr int ENTRY_COLUMN = 2;

// The text to look for, typed on the key bar after the / or ?; nothing on Esc, the right
// button or an empty entry, and the key bar is drawn again.
std::optional<std::string> askSearchText(char prompt) {
    ViewerState& v = viewerState();
    clearKeyBarRow();
    const KeptScreenState kept;
    screenState().attribute = settings.markColour;
    const char promptText[] = {prompt, '\0'};
    drawTextAt(KEY_BAR_ROW, PROMPT_COLUMN, promptText);
    moveTo(KEY_BAR_ROW, ENTRY_COLUMN);
    placeCursor();
    showCursor();
    LineStorage<SEARCH_TEXT_ROOM> entry;
    const EditResult result = editLine(entry.buffer(), 0, v.lastSearch);
    hideCursor();
    drawKeyBar();
    if (result.cancelled || result.count == 0) return std::nullopt;
    return entry.buffer().textString();
}

// "Not found: TEXT" on the key bar, and the error beep, which shows it as it sounds.
void showNotFound(const std::string& typed) {
    clearKeyBarRow();
    {
        const KeptScreenState kept;
        screenState().attribute = settings.markColour;
        drawTextAt(KEY_BAR_ROW, PROMPT_COLUMN, ("Not found: " + typed).c_str());
    }
    viewerState().keyBarNotice = true;
    beep(BEEP_ERROR);
}

// Looks for the last text in a direction; in single-screen mode the whole file is on the
// screen, so the search looks through all of it.
SearchMove runSearch(SearchDirection direction) {
    ViewerState& v = viewerState();
    const SearchText text = makeSearchText(v.lastSearch);
    FileSearchResult result;
    {
        const LongWalk walk;
        if (v.fitsOneScreen)
            result = findForward(text, 0);
        else if (direction == SearchDirection::forward)
            result = findInLinesAfter(text, v.searchLine.value_or(topLineOffset()));
        else
            result = findBackward(text, v.searchLine.value_or(topLineOffset()));
    }
    if (result.outcome == SearchOutcome::stopped) return SearchMove::none;
    if (result.outcome == SearchOutcome::notFound) {
        showNotFound(text.typed);
        return SearchMove::none;
    }
    v.highlight = text;
    if (v.fitsOneScreen) return SearchMove::found;
    v.searchLine = result.lineStart;
    showFromOffset(result.lineStart);
    v.atEnd = false;
    v.atStart = false;
    return SearchMove::found;
}

SearchDirection otherWay(SearchDirection direction) {
    return direction == SearchDirection::forward ? SearchDirection::backward : SearchDirection::forward;
}

}  // namespace

bool isSearchKey(KeyCode key) {
    const uint8_t c = keyChar(key);
    return c == '/' || c == '?' || c == 'n' || c == 'N';
}

SearchMove searchKey(KeyCode key) {
    ViewerState& v = viewerState();
    const char c = static_cast<char>(keyChar(key));
    if (c == '/' || c == '?') {
        const std::optional<std::string> typed = askSearchText(c);
        if (!typed) return SearchMove::none;
        v.lastSearch = *typed;
        v.lastDirection = c == '/' ? SearchDirection::forward : SearchDirection::backward;
        return runSearch(v.lastDirection);
    }
    if (v.lastSearch.empty()) return SearchMove::none;
    return runSearch(c == 'n' ? v.lastDirection : otherWay(v.lastDirection));
}

void forgetSearchPlace() {
    ViewerState& v = viewerState();
    v.highlight.reset();
    v.searchLine.reset();
}

void clearKeyBarNotice() {
    ViewerState& v = viewerState();
    if (!v.keyBarNotice) return;
    v.keyBarNotice = false;
    drawKeyBar();
}

}  // namespace kd
