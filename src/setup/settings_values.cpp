// The values of the DEFAULT SETTINGS screen, its box sample, and the new-copy-date item
// with its caution box.
#include <cstring>
#include <string>

#include "browser/browser_screen.h"
#include "core/settings.h"
#include "format/box_chars.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_area.h"
#include "screen/screen_writer.h"
#include "setup/settings_screen.h"

namespace kd {
namespace {

constexpr const char* ON = " ON  ";
constexpr const char* OFF = " OFF ";
constexpr int SAMPLE_TOP = 9;
constexpr int SAMPLE_LEFT = 44;
constexpr int SAMPLE_WIDTH = 5;
constexpr int OTHER_SAMPLE_ROW = 15;
constexpr int PORT_ROW = 13;
constexpr int PORT_COLUMN = 64;
constexpr int PORT_LAST_COLUMN = 70;
constexpr uint8_t LONGEST_SHOWN_DEVICE = 7;
constexpr int COPY_DATE_ROW = 15;
constexpr int COPY_DATE_COLUMN = 67;

// The sample in IBM box characters (┌─┬─┐ / │ │ │ / ├─┼─┤ / │ │ │ / └─┴─┘).
constexpr const char* IBM_SAMPLE[] = {
    "\xDA\xC4\xC2\xC4\xBF", "\xB3 \xB3 \xB3",       "\xC3\xC4\xC5\xC4\xB4",
    "\xB3 \xB3 \xB3",       "\xC0\xC4\xC1\xC4\xD9",
};
constexpr int OTHER_SLOT = USER_BOX_CHARS - 1;  // "Other characters above 127"

const char* onOff(bool on) { return on ? ON : OFF; }

void showValue(int row, int column, const char* text) { writeAt(row, column, settings.markColour, text); }

// The output port as the T item shows it: a named device only when its name fits.
std::string portText() {
    if (settings.outputPort == OUTPUT_LPT1) return "Lpt1";
    if (settings.outputPort == OUTPUT_LPT2) return "Lpt2";
    if (settings.outputDeviceLength > LONGEST_SHOWN_DEVICE) return "Spec";
    return std::string(settings.outputDevice, strnlen(settings.outputDevice, OUTPUT_DEVICE_BYTES));
}

// The caution that follows N: any answer but N or the right button keeps the option on.
void askNewCopyDateCaution() {
    KeyCode key;
    {
        Popup caution({20, 20, 22, 67}, settings.cursorColour);
        drawTextAt(21, 22, "CAUTION: unconventional setup. Press a key.");
        key = waitKeyOrClick();
    }
    const bool rightButton = key == 0 && mouseState().rightDown;
    waitMouseRelease();
    settings.newCopyDate = 1;
    if (rightButton || toUpper(keyChar(key)) == 'N') {
        settings.newCopyDate = 0;
        showValue(COPY_DATE_ROW, COPY_DATE_COLUMN, OFF);
    }
}

}  // namespace

void drawBoxSample() {
    const bool user = settings.boxGraphics == 1;
    for (int row = 0; row < SAMPLE_WIDTH; ++row) {
        std::string line = IBM_SAMPLE[row];
        if (user)
            for (char& c : line) c = static_cast<char>(translateBoxChar(static_cast<uint8_t>(c)));
        showValue(SAMPLE_TOP + row, SAMPLE_LEFT, line.c_str());
    }
    // The row of the twelfth character goes with the IBM sample, so none is left behind.
    const std::string other(SAMPLE_WIDTH, user ? settings.userBoxChars[OTHER_SLOT] : ' ');
    showValue(OTHER_SAMPLE_ROW, SAMPLE_LEFT, other.c_str());
}

void drawSettingsValues() {
    drawStatusLine();
    drawBoxSample();
    const char mode[] = {'P', 'M', static_cast<char>('0' + settings.printMode % 10), 0};
    showValue(9, 65, mode);
    showValue(11, 64, onOff(settings.headerOff == 0));
    clearArea(PORT_ROW, PORT_COLUMN, PORT_ROW, PORT_LAST_COLUMN, settings.markColour);
    writeAt(PORT_ROW, PORT_COLUMN, settings.markColour, portText(), PORT_LAST_COLUMN);
    showValue(9, 20, settings.boxGraphics == 0 ? "IBM Box Graphics     " : "User Defined Graphics");
    showValue(17, 20, onOff(settings.singleSheet != 0));
    showValue(17, 45, onOff(settings.skipCodesOnRedirect != 1));
    showValue(15, 35, onOff(settings.snowCheck != 0));
    const bool copyDate = settings.newCopyDate == 1 || settings.newCopyDate == NEW_COPY_DATE_PENDING;
    showValue(COPY_DATE_ROW, COPY_DATE_COLUMN, onOff(copyDate));
    if (settings.newCopyDate == NEW_COPY_DATE_PENDING) askNewCopyDateCaution();
}

void toggleNewCopyDate() {
    settings.newCopyDate = settings.newCopyDate != 0 ? 0 : NEW_COPY_DATE_PENDING;
    drawSettingsValues();
}

}  // namespace kd
