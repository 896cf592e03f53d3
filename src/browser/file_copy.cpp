// Copying and moving the tagged files of the page: the destination prompt, the check that
// the destination is not the current directory, and one file after another with its
// questions and messages.
#include <optional>
#include <string>

#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/dir_table.h"
#include "browser/file_operations.h"
#include "browser/page_grid.h"
#include "browser/prompts.h"
#include "core/beep.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "platform/dos_copy.h"
#include "platform/names.h"
#include "screen/keyboard.h"
#include "screen/popup.h"
#include "screen/screen_area.h"

namespace kd {
namespace {

constexpr WindowRect PROMPT_WINDOW{14, 25, 18, 72};
constexpr WindowRect MESSAGE_WINDOW{1, 1, 3, 78};
constexpr WindowRect QUESTION_WINDOW{5, 1, 7, 78};
constexpr int MESSAGE_ROW = 2;
constexpr int MESSAGE_COLUMN = 3;
constexpr int MESSAGE_LAST_COLUMN = 77;
constexpr uint8_t PATH_CAPACITY = 65;
constexpr uint8_t NO_DRIVE = 0xFF;

// Where the tagged files go: the typed path made to end in "\" (each file's name is put
// after it) and the drive it names.
struct Destination {
    std::string directory;
    uint8_t drive = NO_DRIVE;
    bool hasDrive = false;
};

enum class Next { goOn, stop };

Destination destinationOf(std::string text) {
    if (text.back() != '\\') text += '\\';
    Destination destination;
    destination.drive = dos::currentDrive();
    if (const size_t colon = text.find(':'); colon != std::string::npos) {
        destination.hasDrive = true;
        const uint8_t letter = colon > 0 ? toUpper(static_cast<uint8_t>(text[colon - 1])) : 0;
        destination.drive = letter >= 'A' && letter <= 'Z' ? static_cast<uint8_t>(letter - 'A') : NO_DRIVE;
    } else if (text[0] != '\\') {
        // A path without a drive is taken from the root of the current drive.
        text.insert(0, "\\");
    }
    destination.directory = std::move(text);
    return destination;
}

// True when the destination, compared by name, is the current directory.
bool isCurrentDirectory(const Destination& destination) {
    if (destination.hasDrive && destination.drive != dos::currentDrive()) return false;
    std::string path = destination.directory;
    if (destination.hasDrive) path.erase(0, path.find(':') + 1);
    if (path.empty() || path[0] != '\\') path.insert(0, "\\");
    const auto current = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE);
    const std::string here = current.ok() && !current.value.empty() ? "\\" + current.value + "\\" : "\\";
    return dos::upperName(path) == dos::upperName(here);
}

const char* noRoomText(Transfer transfer) {
    return transfer == Transfer::move ? "No room to move file!" : "No room to copy file!";
}

// Writes a message on the message window's row, over what stood there.
void showMessage(std::string_view text) {
    clearArea(MESSAGE_ROW, MESSAGE_COLUMN - 1, MESSAGE_ROW, MESSAGE_LAST_COLUMN, settings.highlightColour);
    writeAt(MESSAGE_ROW, MESSAGE_COLUMN, settings.highlightColour, text, MESSAGE_LAST_COLUMN);
}

void selfCopyNotice() {
    showMessage("Cannot copy file to itself!");
    beep(BEEP_ERROR);
    delayHundredths(MESSAGE_PAUSE);
}

// A framed window on rows 5-7 with text at row 6, column 9.
void questionText(const char* text) { writeAt(6, 9, settings.highlightColour, text); }

void noRoomNotice(Transfer transfer) {
    Popup notice(QUESTION_WINDOW, settings.highlightColour);
    questionText(noRoomText(transfer));
    beep(BEEP_ERROR);
    delayHundredths(MESSAGE_PAUSE);
}

// " File Exist!  Overwrite? (y/n)": Y, N or Esc.
uint8_t askOverwrite() {
    Popup question(QUESTION_WINDOW, settings.highlightColour);
    questionText(" File Exist!  Overwrite? (y/n)");
    return waitForAnswer("YN\x1B");
}

// A failure that need not end the command: the text and " [N]ext file   [Q]uit".
Next askNextOrQuit(const std::string& text) {
    Popup box(MESSAGE_WINDOW, settings.highlightColour);
    writeAt(MESSAGE_ROW, MESSAGE_COLUMN, settings.highlightColour, text + " [N]ext file   [Q]uit",
            MESSAGE_LAST_COLUMN);
    return waitForAnswer("NQ\x1B") == 'N' ? Next::goOn : Next::stop;
}

Next sourceFailure(uint16_t error) {
    return askNextOrQuit(error == dos::FILE_NOT_FOUND ? "Can't find file!" : "Path not found");
}

// The write-error message, which ends the command once a key or a click has answered it.
Next writeError(uint16_t error) {
    Popup box(MESSAGE_WINDOW, settings.highlightColour);
    writeAt(
        MESSAGE_ROW, MESSAGE_COLUMN, settings.highlightColour,
        error == dos::ACCESS_DENIED ? "WRITE PROTECT ON / Too many Files" : "WRITE ERROR!  Disk in drive? ");
    waitForKeyOrClick();
    return Next::stop;
}

// Whether the disk of the file to be replaced has room for the whole source beside it (the
// old file goes only once the copy is complete). A disk that cannot say is taken to have
// room: a copy that fills it is given up whole.
bool roomFor(const std::string& source, const std::string& target) {
    const auto handle = dos::openFile(source, dos::OpenMode::read);
    if (!handle.ok()) return true;
    const auto size = dos::seekFile(handle.value, 0, dos::SeekFrom::end);
    dos::closeFile(handle.value);
    const auto free = dos::bytesFreeAt(target);
    return !free.ok() || !size.ok() || free.value >= static_cast<uint64_t>(size.value);
}

// Copies or moves the file of the cursor cell (name) to the destination; the cell is
// untagged once it is done.
Next transferOne(const std::string& name, const Destination& destination, Transfer transfer) {
    const bool move = transfer == Transfer::move;
    const std::string target = destination.directory + name;
    showMessage((move ? "Moving  to: " : "Copying to: ") + target);

    // A source that is gone is said so before any question; the copy finds it out itself
    // when there is none to ask.
    if (dos::getAttributes(target).ok()) {
        if (const auto source = dos::getAttributes(name); !source.ok()) return sourceFailure(source.error);
        if (dos::sameFile(name, target)) {
            selfCopyNotice();
            return Next::goOn;
        }
        const uint8_t answer = askOverwrite();
        if (answer == CHAR_ESC) return Next::stop;
        if (answer == 'N') return Next::goOn;
        if (!roomFor(name, target)) {
            noRoomNotice(transfer);
            return Next::goOn;
        }
    }

    const auto stamp = settings.newCopyDate == 1 ? dos::CopyStamp::copyTime : dos::CopyStamp::source;
    const auto result =
        move ? dos::moveFile(name, target, stamp) : dos::copyFile(name, target, stamp, dos::CopyFlush::none);
    switch (result.failure) {
        case dos::CopyFailure::none: break;
        case dos::CopyFailure::source: return sourceFailure(result.error);
        case dos::CopyFailure::sameFile: selfCopyNotice(); return Next::goOn;
        case dos::CopyFailure::diskFull:
            noRoomNotice(transfer);
            lastCopyRanOutOfRoom() = true;
            return Next::goOn;
        case dos::CopyFailure::create:
        case dos::CopyFailure::write:
        case dos::CopyFailure::read: return writeError(result.error);
        case dos::CopyFailure::sourceKept:
            // The copy is on the disk; a source that may not go stays tagged, and is said so.
            beep(BEEP_ERROR);
            return askNextOrQuit("File NOT Deleted. " + name);
    }
    GridCell& cell = browserState().cursor;
    if (move) loopSignals().rescanRequested = true;
    toggleTag(cell);
    paintCell(cell, settings.normalColour);
    return Next::goOn;
}

void transferTagged(const Destination& destination, Transfer transfer) {
    browserState().cursor = GridCell{};
    std::string name;
    while (findNextTagged(name)) {
        if (keyWaiting() && keyChar(readKey()) == CHAR_ESC) return;
        if (transferOne(name, destination, transfer) == Next::stop) return;
        if (!stepCursorToNextCell()) return;
    }
}

// Every cell of the page in the colour of its mark.
void repaintPage() {
    for (GridCell cell{}; cell.column <= GRID_LAST_COLUMN && !cellEmpty(cell);
         cell = nextCellInFillOrder(cell)) {
        paintCell(cell, settings.normalColour);
        if (cell == dirTable().lastCell) break;
    }
}

}  // namespace

bool stepCursorToNextCell() {
    GridCell& cell = browserState().cursor;
    paintCell(cell, settings.normalColour);
    if (cell == dirTable().lastCell) return false;
    const GridCell next = nextCellInFillOrder(cell);
    if (next.column > GRID_LAST_COLUMN || cellEmpty(next)) return false;
    cell = next;
    return true;
}

bool& lastCopyRanOutOfRoom() {
    static bool ranOut = false;
    return ranOut;
}

void copyOrMoveTagged(Transfer transfer) {
    lastCopyRanOutOfRoom() = false;
    std::optional<std::string> typed;
    {
        Popup prompt(PROMPT_WINDOW, settings.highlightColour);
        writeAt(15, 26, settings.highlightColour,
                transfer == Transfer::move ? "Enter path to move files to:" : "Enter path to copy to:");
        screenState().attribute = settings.highlightColour;
        typed = readLineAt(16, 26, PATH_CAPACITY);
    }
    // An empty line names no place; it is taken as a change of mind.
    if (!typed || typed->empty()) return;
    const Destination destination = destinationOf(*typed);
    BrowserState& browser = browserState();
    const GridCell start = browser.cursor;
    {
        Popup messages(MESSAGE_WINDOW, settings.highlightColour);
        if (isCurrentDirectory(destination))
            selfCopyNotice();
        else
            transferTagged(destination, transfer);
    }
    repaintPage();
    browser.cursor = start;
    drawBrowserFrame();
    drawTitleLine();
}

}  // namespace kd
