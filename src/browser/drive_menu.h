// Drives: the current drive and the drive last asked for, the free space of a drive, and
// the X Drive pull-down that picks a drive from the list of those that exist or by letter.
#pragma once

#include <cstdint>
#include <string>

#include "screen/menu_table.h"

namespace kd {

struct DriveState {
    uint8_t currentDrive = 2;   // 0 = A
    uint8_t driveCount = 5;     // drive letters the system reports
    uint8_t selectedDrive = 2;  // the drive last asked for
    uint64_t freeBytes = 0;     // free space of selectedDrive at the last successful query
};

DriveState& driveState();
void resetDriveState();

// Reads currentDrive from the system.
void getCurrentDrive();
// Makes selectedDrive current (a letter that does not exist is ignored) and refreshes
// driveCount.
void selectDrive();
// The free space of selectedDrive into freeBytes; on a drive that cannot be asked, two
// error beeps and freeBytes stays as it was.
bool queryFreeSpace();

// The letters of the drives that exist, in order ("CDH").
std::string existingDrives();

// The X Drive pull-down. A drive chosen (or a letter that does not exist, after its
// "  Drive Error ") sets driveChanged and asks for a full pass.
MenuOutcome driveMenu();

}  // namespace kd
