// The boxed header at the top of a printed file copy: the file's name, the date and time
// of printing and the file's own date and time, six lines 78 characters wide, staged in
// the code buffer.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace kd {

constexpr int HEADER_WIDTH = 78;
constexpr int HEADER_LINES = 6;
constexpr size_t HEADER_NAME_FIELD = 59;

// A date and a time of day as the header shows them.
struct HeaderStamp {
    uint16_t year = 1980;
    uint8_t month = 1;
    uint8_t day = 1;
    uint8_t hour = 0;
    uint8_t minute = 0;
};

enum class LeadingZeros { blank, keep };

// A file's packed DOS date and time, decoded.
HeaderStamp decodeFileStamp(dos::PackedStamp stamp);

// Appends the six header lines through putOutputByte; the caller flushes. The name is the
// file's as a person reads it, in code page 437 (its real name, or the path as typed).
void putPageHeader(const char* fileName, const HeaderStamp& now, const HeaderStamp& fileDate);
// Appends a NUL-terminated text, box characters translated when boxGraphics is 1.
void putHeaderText(const char* text);
// Appends a date field of 13 characters ("BOGUS DATE   " for a month above 12).
void putHeaderDate(uint16_t year, uint8_t month, uint8_t day);
// Appends a time field of 9 characters on the 12-hour clock.
void putHeaderTime(uint8_t hour, uint8_t minute);
// Appends a value in 2 or 4 positions.
void putHeaderNumber(uint16_t value, int digits, LeadingZeros zeros);

}  // namespace kd
