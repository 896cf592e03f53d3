// The information line of the browser (name, size, date and time of the entry under the
// cursor), the free-space figure, and the notice for an entry that is not a plain file.
#pragma once

#include <cstdint>
#include <string>

namespace kd {

// ---- The texts of the information line (info_text.cpp)

// A file's DOS date and time words, decoded.
struct FileStamp {
    uint8_t day = 1;
    uint8_t month = 1;
    uint16_t year = 1980;
    uint8_t hour = 0;
    uint8_t minute = 0;
};

FileStamp decodeFileStamp(uint16_t date, uint16_t time);

// The 21-column date and time text, "Dec. 25 1992 10:05 PM"; a month outside 1-12 gives
// "BOGUS DATE!" before the time.
std::string fileStampText(const FileStamp& stamp);
// A figure of bytes in eight positions: up to 99,999,999 as the quotient by 10,000
// (four positions, leading zeros blank) and the remainder in four digits; larger
// figures right-aligned in K, M, G or T ("  1234 G").
std::string byteFigureText(uint64_t bytes);

// ---- The information line on the screen (file_info.cpp)

// Writes fileStampText at the current row and column in the current attribute.
void formatFileStamp(const FileStamp& stamp);
// Row 1, columns 1-65, for the entry under the browser cursor: name, "FILE SIZE:", size
// and date; "DIRECTORY ║" for a directory; "Not a Valid Text File!" otherwise.
void showInfoLine();
// Row 1, columns 65-78: the free space of the current drive.
void showFreeSpace();
// The framed "Not a Valid Text File!" notice, closing itself after 0.9 s.
void notPrintableNotice();

}  // namespace kd
