// The information line of row 1, the free-space figure and the not-a-file notice.
#include "browser/file_info.h"

#include "browser/browser_state.h"
#include "browser/drive_menu.h"
#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

// Writes row 1 of the browser: details of the entry under the cursor on the left and free space on
// the right. showInfoLine settles directories and unreadable entries from their attributes first
// and opens a file only for its size and stamp. showFreeSpace goes through the shared drive state
// and leaves selectedDrive at the current drive.
constexpr int INFO_ROW = 1;
constexpr uint8_t DIRECTORY_NOTE_COLOUR = 0x70;
constexpr const char* NOT_VALID_TEXT = "Not a Valid Text File!";

void clearInfoArea(uint8_t attribute) { clearArea(INFO_ROW, 1, INFO_ROW, 65, attribute); }

}  // namespace

// Writes at the current screen position in the current attribute, so the caller must place the
// position first.
void formatFileStamp(const FileStamp& stamp) {
    ScreenState& state = screenState();
    writeAt(state.row, state.column, state.attribute, fileStampText(stamp));
}

void showInfoLine() {
    const std::string name = readCellName(browserState().cursor);
    const auto attributes = dos::getAttributes(name);
    if (attributes.ok() && attributes.value == ATTR_DIRECTORY_ENTRY) {
        clearInfoArea(DIRECTORY_NOTE_COLOUR);
        writeAt(INFO_ROW, 2, DIRECTORY_NOTE_COLOUR, "DIRECTORY \xBA");
        return;
    }
    // A failed attribute query is passed on as a failed handle, so both failures share the branch
    // below and no open is attempted.
    const auto handle =
        attributes.ok() ? dos::openForInspection(name) : dos::DosResult<dos::Handle>{0, attributes.error};
    if (!handle.ok()) {
        const uint8_t current = screenState().attribute;
        clearInfoArea(current);
        writeAt(INFO_ROW, 2, current, NOT_VALID_TEXT);
        return;
    }
    const uint8_t colour = settings.highlightColour;
    clearInfoArea(colour);
    // The position reached by seeking to the end is the size, so no data is read; a failed seek
    // shows as 0.
    const auto size = dos::seekFile(handle.value, 0, dos::SeekFrom::end);
    // The field spans columns 28-36; the label's colon covers column 28.
    writeAt(INFO_ROW, 29, colour, byteFigureText(size.ok() ? static_cast<uint64_t>(size.value) : 0));
    writeAt(INFO_ROW, 1, colour, name);
    writeAt(INFO_ROW, 19, colour, "FILE SIZE:");
    if (const auto stamp = dos::getFileStamp(handle.value); stamp.ok()) {
        moveTo(INFO_ROW, 41);
        formatFileStamp(decodeFileStamp(stamp.value.date, stamp.value.time));
    }
    // The earlier returns hold no open handle, so this is the one place that has to close it.
    dos::closeFile(handle.value);
}

void showFreeSpace() {
    clearArea(INFO_ROW, 65, INFO_ROW, 78, settings.highlightColour);
    DriveState& drives = driveState();
    drives.selectedDrive = dos::currentDrive();
    // The result is not tested: after a failure freeBytes is unchanged and the previous figure is
    // drawn.
    queryFreeSpace();
    writeAt(INFO_ROW, 69, settings.markColour, byteFigureText(drives.freeBytes));
}

void notPrintableNotice() {
    const Popup notice(WindowRect{7, 20, 11, 53}, settings.highlightColour, settings.markColour);
    writeAt(9, 22, settings.highlightColour, NOT_VALID_TEXT);
    beep(BEEP_ERROR);
    delayHundredths(90);
}

}  // namespace kd
