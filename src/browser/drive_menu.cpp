// The X Drive pull-down and the drive and free-space queries behind it.
#include "browser/drive_menu.h"

#include <algorithm>

#include "core/beep.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/pull_down.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

// Lets the user pick a drive from a list or by letter and keeps the one DriveState that the drive
// queries share. driveMenu fills a DriveList from existingDrives, moves its bar by keys and
// clicks, and hands the choice to chooseDrive, which tries the change and reads the drive back to
// see whether it took. selectDrive and queryFreeSpace both take their drive from selectedDrive, so
// it must be set before either is called.
constexpr int LIST_TOP_ROW = 7;
constexpr int LIST_LAST_ROW = 23;
constexpr int LIST_COLUMN = 43;
// Also the most rows shown at once. With exactly 17 drives the bar reaches the last one on the
// bottom row, so the list wraps without ever scrolling.
constexpr int LONG_LIST = 17;  // from this many drives on, the list scrolls
constexpr int BAR_LEFT = 33;
constexpr int BAR_RIGHT = 54;
constexpr int DRIVE_ERROR_COLUMN = 15;
constexpr uint8_t BLINK_BIT = 0x80;
constexpr int DRIVE_ERROR_PAUSE = 90;

// The drive list on screen: which drive stands on the top row and which under the bar.
class DriveList {
public:
    explicit DriveList(std::string drives) : drives_(std::move(drives)) {}

    int count() const { return static_cast<int>(drives_.size()); }
    bool isLong() const { return count() >= LONG_LIST; }
    int shownRows() const { return std::min(count(), LONG_LIST); }
    int barRow() const { return LIST_TOP_ROW + bar_ - top_; }
    uint8_t barDrive() const { return static_cast<uint8_t>(drives_[static_cast<size_t>(bar_)] - 'A'); }

    // Moves the bar within the rows shown, then scrolls, then wraps to the first drive. With 20
    // drives the bar reaches row 23 at bar_ 16; the next step makes top_ 1 and bar_ 17, still row
    // 23, and from bar_ 19 both return to 0.
    void down() {
        if (barRow() < LIST_TOP_ROW + shownRows() - 1) {
            ++bar_;
        } else if (isLong() && bar_ < count() - 1) {
            ++top_, ++bar_;
        } else {
            top_ = bar_ = 0;
        }
    }
    void up() {
        if (barRow() > LIST_TOP_ROW) {
            --bar_;
        } else if (isLong() && bar_ > 0) {
            --top_, --bar_;
        } else {
            // From the first drive to the last, with the last drives in view.
            bar_ = count() - 1;
            // With 20 drives bar_ is 19 and top_ becomes 3, which puts the bar on row 23; a short
            // list gets top_ 0.
            top_ = count() - shownRows();
        }
    }

    void draw() const {
        for (int i = 0; i < shownRows(); ++i) {
            const int row = LIST_TOP_ROW + i;
            // Clearing the full width of the row also removes the bar from where it stood before,
            // so the new bar has to be painted after the loop.
            clearArea(row, BAR_LEFT, row, BAR_RIGHT, menuColour());
            const char letter[] = {drives_[static_cast<size_t>(top_ + i)], ':', 0};
            writeAt(row, LIST_COLUMN, menuColour(), letter);
        }
        paintRun(barRow(), BAR_LEFT, BAR_RIGHT, settings.highlightColour);
    }

private:
    std::string drives_;
    // Both are indexes into drives_. barRow stays on a shown row only while top_ <= bar_ < top_ +
    // shownRows(), so down and up change them together when they scroll.
    int top_ = 0;
    int bar_ = 0;
};

// Makes drive current; a drive that does not exist shows "  Drive Error " on the bar's
// row, outside the window, and the drive of before stays. Either way a full pass follows.
void chooseDrive(uint8_t drive, uint8_t before, int barRow) {
    DriveState& state = driveState();
    state.selectedDrive = drive;
    selectDrive();
    // selectDrive gives no sign of failure, so the current drive is read back and compared with
    // the one asked for.
    getCurrentDrive();
    if (state.currentDrive != drive) {
        writeAt(barRow, DRIVE_ERROR_COLUMN, settings.highlightColour, "  Drive Error ");
        delayHundredths(DRIVE_ERROR_PAUSE);
        state.selectedDrive = before;
        selectDrive();
    }
    // Set after a drive error too, since the caller reports a chosen exit in both cases.
    loopSignals().driveChanged = true;
}

void drawMenuText(bool withLegend) {
    writeAt(5, 33, menuColour(), "Enter letter of Drive");
    if (!withLegend) return;
    ScreenState& screen = screenState();
    // The top bit of a text attribute can make it blink; masking it keeps the legend steady, so
    // 0x9F would become 0x1F.
    screen.attribute = static_cast<uint8_t>(settings.cursorColour & ~BLINK_BIT);
    screen.transparentSpaces = true;
    drawTextAt(6, 33, "[~\x19~] [~\x18~]  [~Enter~]");
    screen.transparentSpaces = false;
}

}  // namespace

DriveState& driveState() {
    static DriveState state;
    return state;
}

// Assigns over the single object, so references already taken from driveState stay valid and see
// the start-up values.
void resetDriveState() { driveState() = DriveState{}; }

void getCurrentDrive() { driveState().currentDrive = dos::currentDrive(); }

void selectDrive() {
    DriveState& state = driveState();
    state.driveCount = dos::selectDrive(state.selectedDrive);
}

bool queryFreeSpace() {
    DriveState& state = driveState();
    // This query numbers drives from 1, so C, held as 2, is asked for as 3.
    const auto space = dos::freeSpace(static_cast<uint8_t>(state.selectedDrive + 1));
    if (!space.ok()) {
        beep(BEEP_ERROR);
        beep(BEEP_ERROR);
        return false;
    }
    state.freeBytes = space.value.bytesFree;
    return true;
}

std::string existingDrives() {
    std::string letters;
    for (uint8_t drive = 0; drive < 26; ++drive)
        if (dos::driveExists(drive)) letters += static_cast<char>('A' + drive);
    return letters;
}

MenuOutcome driveMenu() {
    DriveState& state = driveState();
    getCurrentDrive();
    // Taken from the system, not from selectedDrive, because this is the drive chooseDrive returns
    // to after an error.
    const uint8_t before = state.currentDrive;
    DriveList list(existingDrives());

    PullDownLayout layout = pullDownLayout(PullDownId::xDrive);
    // The bottom lies one row below the last list row: 5 drives fill rows 7 to 11 and give 12,
    // while 17 or more give 24.
    layout.window.bottom = static_cast<uint8_t>(std::min(list.shownRows() + 7, 24));
    PullDown menu(layout);
    drawMenuText(mouseState().mousePresent);
    list.draw();

    bool enterClicked = false;
    menu.setClickHandler([&](int, int column) {
        mouseRepeatDelay();
        // These ranges follow the legend string in drawMenuText: with each ~ counted as a column,
        // its parts start at 33, 39 and 46. Change the two together.
        if (column >= 33 && column <= 37) list.down();
        if (column >= 39 && column <= 43) list.up();
        // Assigned on every click, so a click on an arrow leaves it false and the handled event
        // below keeps the menu open.
        enterClicked = column >= 45 && column <= 54;
        list.draw();
        return true;
    });

    PullDownExit exit = PullDownExit::none;
    for (bool open = true; open;) {
        const PullDownEvent event = menu.nextEvent();
        switch (event.kind) {
            case PullDownEventKind::chainLeft:
            case PullDownEventKind::chainRight:
                exit = event.kind == PullDownEventKind::chainLeft ? PullDownExit::chainLeft
                                                                  : PullDownExit::chainRight;
                open = false;
                break;
            case PullDownEventKind::handled:
                if (!enterClicked) break;
                waitMouseRelease();
                chooseDrive(list.barDrive(), before, list.barRow());
                exit = PullDownExit::chosen;
                open = false;
                break;
            case PullDownEventKind::key: {
                const uint8_t scan = keyScan(event.key);
                const uint8_t letter = toUpper(keyChar(event.key));
                // The scan code alone would not do: on a PC keyboard the keypad digits share the
                // scan codes of the arrows.
                if (isExtendedKey(event.key) && scan == SCAN_DOWN) {
                    list.down();
                    list.draw();
                } else if (isExtendedKey(event.key) && scan == SCAN_UP) {
                    list.up();
                    list.draw();
                } else if (letter == CHAR_ENTER || (letter >= 'A' && letter <= 'Z')) {
                    // A letter need not be in the list and does not move the bar: D gives drive 3
                    // at once, and a missing drive ends in the error message on the bar's row.
                    chooseDrive(letter == CHAR_ENTER ? list.barDrive() : static_cast<uint8_t>(letter - 'A'),
                                before, list.barRow());
                    exit = PullDownExit::chosen;
                    open = false;
                }
                break;
            }
            case PullDownEventKind::leave: open = false; break;
            default: break;
        }
    }
    // Reached on every way out, so selectedDrive matches the current drive even when the menu is
    // left without a choice.
    getCurrentDrive();
    state.selectedDrive = state.currentDrive;
    selectDrive();
    menu.close(exit);
    return {exit, exit == PullDownExit::chosen ? LoopStep::fullPass : LoopStep::waitPass};
}

}  // namespace kd
