/*
 * Runs the Print pull-down: printMenu draws the current settings into the open menu, waits for one
 * event, acts on it and draws again until something closes the menu. Header, mode, box and pitch
 * changes go straight into Settings, while the preview, form feed and layout items run with the
 * menu still open. Printing and redirecting are only reported as a result; runPrintMenu starts
 * them after the menu has closed and the browser frame is redrawn.
 */
#include "print/print_menu.h"

#include <string>

#include "browser/browser_screen.h"
#include "browser/browser_state.h"
#include "browser/file_info.h"
#include "browser/page_grid.h"
#include "core/loop_signals.h"
#include "core/settings.h"
#include "format/output_staging.h"
#include "format/print_job_state.h"
#include "print/layout_options.h"
#include "print/output_device.h"
#include "print/preview.h"
#include "print/print_job.h"
#include "print/print_run.h"
#include "screen/pull_down.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

// These are the item numbers that PullDown reports in event.item and barItem(), so their order has
// to match the menu's layout.
enum Item {
    REDIRECT_ITEM,
    PRINT_ITEM,
    HEADER_ITEM,
    MODE_ITEM,
    PREVIEW_ITEM,
    FORM_FEED_ITEM,
    BOX_ITEM,
    MARGINS_ITEM
};

constexpr int DEVICE_ROW = 4;
constexpr int SWITCH_ROW = 5;
constexpr int NAME_COLUMN = 25;
constexpr int LONG_DEVICE_NAME = 35;
constexpr int MODE_ROW = 12;
constexpr int FIRST_MODE_COLUMN = 28;
constexpr int MODE_STEP = 5;
constexpr int BOX_ROW = 18;
constexpr int FILTER_ROW = 23;

// The columns are inclusive: first is where the text starts, and the pair is the range a click is
// tested against.
struct PitchLabel {
    int first;
    int last;
    const char* text;  // the key letter marked for highlightColour
};
// An octal escape ends after three digits, so the letter behind it stays text; a hex escape would
// swallow the A here and the C of Compress.
constexpr PitchLabel PICA_LABEL{25, 28, "pic\001A"};
constexpr PitchLabel NLQ_LABEL{36, 38, "\001Nlq"};
constexpr PitchLabel COMPRESS_LABEL{42, 48, "\001Compress"};
constexpr PitchLabel SPECIAL_LABEL{52, 58, "\001Special"};

// A pitch label in highlightColour while on, otherwise in normalColour with its letter
// highlighted.
void drawLabel(const PitchLabel& label, uint8_t on) {
    // Set before drawing, because drawTextAt is given no colour of its own.
    screenState().attribute = on ? settings.highlightColour : settings.normalColour;
    drawTextAt(SWITCH_ROW, label.first, label.text);
}

void drawFilterField() {
    // The colour follows specialOn but the words follow filterOn, so a change of either needs this
    // field redrawn.
    screenState().attribute = settings.specialOn ? settings.highlightColour : settings.normalColour;
    drawTextAt(FILTER_ROW, 53, settings.filterOn == 1 ? "Filter ON " : "Filter OFF");
}

void drawSwitches() {
    clearArea(SWITCH_ROW, 24, SWITCH_ROW, 63, settings.normalColour);
    drawLabel(PICA_LABEL, settings.picaOn);
    drawLabel(NLQ_LABEL, settings.nlqOn);
    drawLabel(COMPRESS_LABEL, settings.compressOn);
    drawLabel(SPECIAL_LABEL, settings.specialOn);
    drawFilterField();
}

// The switches after a pitch key, and the browser's margin figures when compressed printing
// came or went: its margins are the ones printed while it is on.
void pitchChanged(uint8_t compressBefore) {
    drawSwitches();
    if (settings.compressOn != compressBefore) drawMargins();
}

void drawDeviceName() {
    // Only a named device can be too long for the field: 34 characters are shown as they stand, 35
    // or more become "Spec".
    const bool longName =
        settings.outputPort == OUTPUT_NAMED && settings.outputDeviceLength >= LONG_DEVICE_NAME;
    writeAt(DEVICE_ROW, NAME_COLUMN, menuColour(), longName ? "Spec" : currentDeviceName(), 63);
}

void drawHeaderField() { writeAt(10, 54, menuColour(), settings.headerOff == 0 ? " ON  " : " OFF "); }

void drawBoxField(const PullDown& menu) {
    // The field lies on the item's own row, so it takes the bar's colour while the bar is there.
    const uint8_t colour = menu.barItem() == BOX_ITEM ? settings.highlightColour : menuColour();
    // Both texts are 25 characters long, so the shorter one wipes out the longer.
    writeAt(BOX_ROW, 34, colour,
            settings.boxGraphics == 1 ? "User Defined Box Graphics" : "IBM Box Graphics         ");
}

// The two cells of each mode digit; the current mode's stand out in normalColour.
void drawModeCells(const PullDown& menu) {
    const uint8_t colour = menu.barItem() == MODE_ITEM ? settings.highlightColour : menuColour();
    for (int mode = 0; mode < 4; ++mode) {
        // Mode 2, for example, gives 28 + 5 * 2 = 38, so columns 38 and 39 are painted.
        const int column = FIRST_MODE_COLUMN + MODE_STEP * mode;
        paintRun(MODE_ROW, column, column + 1, mode == settings.printMode ? settings.normalColour : colour);
    }
}

void drawFields(const PullDown& menu) {
    drawDeviceName();
    drawSwitches();
    drawHeaderField();
    drawModeCells(menu);
    drawBoxField(menu);
}

// A left click on row 5 flips the pitch switch under the pointer, with the bar on item 0.
bool clickOnSwitchRow(PullDown& menu, int row, int column) {
    if (row != SWITCH_ROW) return false;
    menu.moveBar(REDIRECT_ITEM);
    const auto within = [column](const PitchLabel& label) {
        return column >= label.first && column <= label.last;
    };
    // The label ranges do not overlap, so one click flips at most one switch. A click between
    // them, at column 30 for instance, moves the bar and still counts as handled.
    if (within(PICA_LABEL)) togglePica();
    if (within(NLQ_LABEL)) toggleNlq();
    if (within(COMPRESS_LABEL)) toggleCompress();
    if (within(SPECIAL_LABEL)) toggleSpecial();
    return true;
}

// What the menu does with a key its items do not take; false for keys it ignores.
bool menuKey(KeyCode key) {
    // The return value decides whether printMenu resumes the menu, so a key that opened a window
    // or changed a setting must give true.
    if (isExtendedKey(key)) {
        if (keyScan(key) == SCAN_ALT_P)
            previewPageCounts();
        else if (keyScan(key) == SCAN_F2)
            layoutOptions();
        else
            return false;
        return true;
    }
    switch (toUpper(keyChar(key))) {
        case '0':
        case '1':
        case '2':
        case '3':
            // Stores the digit's value, not its character: '2' becomes 2.
            settings.printMode = uint8_t(keyChar(key) - '0');
            drawStatusLine();
            return true;
        case 'A': togglePica(); return true;
        case 'N': toggleNlq(); return true;
        case 'C': toggleCompress(); return true;
        case 'S': toggleSpecial(); return true;
        default: return false;
    }
}

// An item chosen; the result when it closes the menu.
bool chooseItem(PullDown& menu, int item, PrintMenuResult& result) {
    switch (item) {
        case REDIRECT_ITEM: result = PrintMenuResult::redirect; return true;
        case PRINT_ITEM: result = PrintMenuResult::print; return true;
        case HEADER_ITEM:
            settings.headerOff = settings.headerOff ? 0 : 1;
            drawHeaderField();
            drawStatusLine();
            return false;
        case MODE_ITEM:
            // The mode digits are not repainted here; drawFields does it before the next event.
            settings.printMode = nextPrintMode(settings.printMode);
            drawStatusLine();
            return false;
        case PREVIEW_ITEM: previewPageCounts(); break;
        case FORM_FEED_ITEM: formFeedCommand(); break;
        case BOX_ITEM:
            toggleBoxGraphics();
            drawBoxField(menu);
            return false;
        case MARGINS_ITEM: layoutOptions(); break;
        default: return false;
    }
    // Reached by the items that ran a command of their own over the menu; those that only change a
    // field have returned above.
    menu.resume();
    return false;
}

}  // namespace

void togglePica() {
    const uint8_t compressBefore = settings.compressOn;
    if (settings.picaOn) {
        settings.picaOn = 0;
    } else {
        // Turning this switch on clears both others, whatever their state; turning it off leaves
        // the others alone.
        settings.picaOn = 1;
        settings.compressOn = 0;
        settings.nlqOn = 0;
    }
    pitchChanged(compressBefore);
}

void toggleNlq() {
    const uint8_t compressBefore = settings.compressOn;
    if (settings.nlqOn) {
        settings.nlqOn = 0;
    } else {
        settings.nlqOn = 1;
        // Clearing one switch is enough as long as at most one of the three was on. From
        // compressOn 1 and picaOn 0 this ends with nlqOn 1 and the other two 0.
        if (settings.compressOn)
            settings.compressOn = 0;
        else
            settings.picaOn = 0;
    }
    pitchChanged(compressBefore);
}

void toggleCompress() {
    const uint8_t compressBefore = settings.compressOn;
    if (settings.compressOn) {
        settings.compressOn = 0;
    } else {
        settings.compressOn = 1;
        // The mirror of toggleNlq, with the same condition: picaOn is looked at first, and nlqOn
        // is cleared only when picaOn was off.
        if (settings.picaOn)
            settings.picaOn = 0;
        else
            settings.nlqOn = 0;
    }
    pitchChanged(compressBefore);
}

void toggleSpecial() {
    // Independent of the three pitch switches and without effect on compressOn, so the margin
    // figures need no redraw.
    settings.specialOn = settings.specialOn ? 0 : 1;
    drawSwitches();
}

PrintMenuOutcome printMenu() {
    refreshOutputPort();
    // Clears a fault left by an earlier run before the menu's commands use the device.
    printerOutput().outputFault = FAULT_NONE;
    setPrintFileName(readCellName(browserState().cursor));
    PullDown menu(pullDownLayout(PullDownId::print));
    // The handler holds a reference to the menu it is installed in; both are local to this call,
    // so the reference stays valid while events are read.
    menu.setClickHandler([&menu](int row, int column) { return clickOnSwitchRow(menu, row, column); });
    PrintMenuOutcome outcome;
    for (;;) {
        // Drawn again before every event, so changes made by a key, a click or an item show up, as
        // does a move of the bar.
        drawFields(menu);
        const PullDownEvent event = menu.nextEvent();
        switch (event.kind) {
            case PullDownEventKind::chosen:
                if (chooseItem(menu, event.item, outcome.result)) {
                    outcome.exit = PullDownExit::chosen;
                    menu.close(outcome.exit);
                    return outcome;
                }
                break;
            // Nothing was chosen, so outcome goes back with the values it was created with.
            case PullDownEventKind::leave: menu.close(PullDownExit::none); return outcome;
            case PullDownEventKind::chainLeft:
            case PullDownEventKind::chainRight:
                outcome.exit = event.kind == PullDownEventKind::chainLeft ? PullDownExit::chainLeft
                                                                          : PullDownExit::chainRight;
                menu.close(outcome.exit);
                return outcome;
            case PullDownEventKind::key:
                if (menuKey(event.key)) menu.resume();
                break;
            default: break;
        }
    }
}

MenuOutcome runPrintMenu() {
    const PrintMenuOutcome outcome = printMenu();
    // The margins and switches of the browser's frame follow what the menu changed.
    drawBrowserFrame();
    if (outcome.result == PrintMenuResult::print) {
        // Ctrl-P sets this flag for its run; left on, it would make this run ask for pages and
        // pass over the tagged files.
        printJobState().pageRangeRequest = false;
        printRun();
    } else if (outcome.result == PrintMenuResult::redirect) {
        if (cursorEntryKind() == CursorEntry::file)
            redirectToFile();
        else
            notPrintableNotice();
    }
    // The flag is read last, so a rescan requested by the run or the redirect just made leads to a
    // full pass.
    return MenuOutcome{outcome.exit, loopSignals().rescanRequested ? LoopStep::fullPass : LoopStep::waitPass};
}

}  // namespace kd
