// The texts of the information line: the date and time form and the byte figures.
#include <cstdio>

#include "browser/file_info.h"
#include "platform/dos.h"

namespace kd {
namespace {

// Every name is four characters wide, May by its trailing space, so the day starts in the same
// column for each month.
constexpr const char* MONTH_NAMES[12] = {"Jan.", "Feb.", "Mar.", "Apr.", "May ", "June",
                                         "July", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};

constexpr uint64_t LARGEST_PLAIN_FIGURE = 99'999'999;
constexpr uint64_t LARGEST_UNIT_FIGURE = 999'999;

}  // namespace

FileStamp decodeFileStamp(uint16_t date, uint16_t time) {
    const CalendarDate day = dos::unpackDosDate(date);
    const TimeOfDay clock = dos::unpackDosTime(time);
    return FileStamp{day.day, day.month, day.year, clock.hour, clock.minute};
}

std::string fileStampText(const FileStamp& stamp) {
    char text[40];
    int length = 0;
    // A packed DOS month has four bits and can hold 0 or 13 to 15, so the range is checked before
    // it indexes the table.
    if (stamp.month < 1 || stamp.month > 12) {
        length = std::snprintf(text, sizeof text, "BOGUS DATE!");
    } else {
        length = std::snprintf(text, sizeof text, "%s %2u %04u", MONTH_NAMES[stamp.month - 1],
                               static_cast<unsigned>(stamp.day), static_cast<unsigned>(stamp.year));
    }
    // Hour 0 shows as 12 AM, 12 as 12 PM and 15 as 3 PM.
    const unsigned hour12 = stamp.hour % 12 == 0 ? 12 : stamp.hour % 12;
    std::snprintf(text + length, sizeof text - length, " %2u:%02u %s", hour12,
                  static_cast<unsigned>(stamp.minute), stamp.hour < 12 ? "AM" : "PM");
    return text;
}

std::string byteFigureText(uint64_t bytes) {
    char text[24];
    if (bytes <= LARGEST_PLAIN_FIGURE) {
        // The figure is printed in two halves: 1,234,567 splits into 123 and 4567, and %04u keeps
        // the inner zeros of a figure like 50,000. With a quotient of 0 the upper half is four
        // spaces, so 42 shows as 0042.
        const auto quotient = static_cast<unsigned>(bytes / 10000);
        const auto remainder = static_cast<unsigned>(bytes % 10000);
        if (quotient == 0)
            std::snprintf(text, sizeof text, "    %04u", remainder);
        else
            std::snprintf(text, sizeof text, "%4u%04u", quotient, remainder);
        return text;
    }
    // Too large for the field's eight digits: the same field in binary units.
    static constexpr char UNITS[] = {'K', 'M', 'G', 'T'};
    uint64_t value = bytes;
    size_t unit = 0;
    value >>= 10;
    // 1,073,741,824 bytes are 1,048,576 K, more than six digits, so one more shift gives 1024 M. T
    // is the last unit, so a larger value can leave the loop and is capped below.
    while (value > LARGEST_UNIT_FIGURE && unit + 1 < sizeof UNITS) {
        value >>= 10;
        ++unit;
    }
    if (value > LARGEST_UNIT_FIGURE) value = LARGEST_UNIT_FIGURE;
    std::snprintf(text, sizeof text, "%6u %c", static_cast<unsigned>(value), UNITS[unit]);
    return text;
}

}  // namespace kd
