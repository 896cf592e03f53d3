// Printer codes for test settings.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "core/settings.h"

namespace kd::test {

// Sets a printer-code slot to the bytes given, the rest of it ended.
inline void setCode(Settings& s, PrinterCodeSlot slot, std::initializer_list<int> bytes) {
    PrinterCode& code = s.printerCode(slot);
    std::fill(std::begin(code.bytes), std::end(code.bytes), PRINTER_CODE_END);
    int i = 0;
    for (int byte : bytes) code.bytes[i++] = uint8_t(byte);
}

}  // namespace kd::test
