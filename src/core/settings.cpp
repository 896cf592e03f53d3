/*
 * Builds the default record and holds the live one; start-up and reset use the same function, so
 * both give the same values.
 */
#include "core/settings.h"

#include <cstring>

namespace kd {

Settings settings = builtInSettings();

Settings builtInSettings() {
    Settings s{};  // every byte zero, the reserved spans included
    s.normalColour = 0x07;
    s.highlightColour = 0x31;
    s.markColour = 0x1F;
    s.cursorColour = 0x6E;
    s.todayColour = 0x09;
    s.headerOff = 1;
    // Only three bytes are copied; the zeroed record supplies the terminator.
    std::memcpy(s.fileMask, "*.*", 3);
    std::memcpy(s.userBoxChars, "+++++|-++++#", USER_BOX_CHARS);
    // This leaves every slot empty, so the form feed slot set next reads as 12 followed by the end
    // byte.
    std::memset(s.printerCodes, PRINTER_CODE_END, sizeof s.printerCodes);
    s.printerCode(PrinterCodeSlot::formFeedCode).bytes[0] = 12;
    s.unused184[0] = 0x42;
    s.mouseScrollSpeed = 80;
    s.sortLength = 8;
    s.pageLength = 66;
    s.skipLines = 8;
    // Must stay pageLength - skipLines: 66 - 8 = 58.
    s.printLines = 58;
    s.pauseAtTitle = 1;
    s.rightMargin = 80;
    s.compressRightMargin = 132;
    s.smartMode = 1;
    s.skipCodesOnRedirect = 1;
    s.mousePointerAttr = 0x4E;
    s.mousePointerChar = 0x08;
    s.outputDeviceCapacity = 40;
    s.outputDeviceLength = 3;
    std::memcpy(s.outputDevice, "prn", 3);
    return s;
}

void resetSettings() { settings = builtInSettings(); }

}  // namespace kd
