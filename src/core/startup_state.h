// What the program records about its machine and its start at start-up: the start drive and
// directory, the date and time, the keyboard flags, the display adapter, the system version
// and the mouse position of the main screen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace kd {

// Display adapter codes, as identified at start-up.
constexpr uint8_t ADAPTER_UNKNOWN = 0x00;
constexpr uint8_t ADAPTER_MDA = 0x81;
constexpr uint8_t ADAPTER_HGC = 0x82;
constexpr uint8_t ADAPTER_HGC_PLUS = 0x83;
constexpr uint8_t ADAPTER_INCOLOR = 0x84;
constexpr uint8_t ADAPTER_CGA = 0x85;
constexpr uint8_t ADAPTER_EGA = 0x86;
constexpr uint8_t ADAPTER_MCGA = 0x87;
constexpr uint8_t ADAPTER_VGA = 0x88;

struct StartupState {
    uint8_t startDrive = 2;      // 0 = A
    std::string startDirectory;  // no drive, no leading backslash, "" for the root
    CalendarDate currentDate;
    TimeOfDay currentTime;
    uint16_t savedShiftFlags = 0;
    uint8_t displayAdapter = ADAPTER_UNKNOWN;
    uint8_t dosVersionMajor = 0;
    uint8_t dosVersionMinor = 0;
    // The mouse position last seen on the main screen, in driver units.
    int rememberedPointerX = 0;
    int rememberedPointerY = 0;
};

// The program's one record of its start.
StartupState& startupState();
void resetStartupState();

// The adapter's name for the information screen ("VGA", "MDA" ... "UNKNOWN").
const char* displayAdapterName(uint8_t code);

// Identifies the display adapter from the console: a colour display answers as VGA, a
// monochrome one as MDA.
uint8_t identifyDisplayAdapter(const Console& display);

// Reads the date and time of day into currentDate and currentTime (start-up, and the print
// job before it prints).
void readCurrentDateTime();

}  // namespace kd
