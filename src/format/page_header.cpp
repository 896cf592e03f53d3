/*
 * Builds the boxed page header and appends it byte by byte through putOutputByte, leaving the
 * flush to the caller. putPageHeader sets the order: fixed rules and labels, built once and kept,
 * alternate with the name, date and time fields. The box lines up only because each field has a
 * fixed width, so a change to a label, a field or a run of a rule has to be matched in the others.
 * Box characters are translated on output, not in the kept strings, so each header follows the
 * current boxGraphics setting.
 */
#include "format/page_header.h"

#include <string>

#include "core/settings.h"
#include "format/box_chars.h"
#include "format/output_staging.h"
#include "platform/names.h"

namespace kd {
namespace {

constexpr char DOWN_RIGHT = char(0xDA);  // ┌
constexpr char DOWN_LEFT = char(0xBF);   // ┐
constexpr char UP_RIGHT = char(0xC0);    // └
constexpr char UP_LEFT = char(0xD9);     // ┘
constexpr char ACROSS = char(0xC4);      // ─
constexpr char UPRIGHT = char(0xB3);     // │
constexpr char TEE_RIGHT = char(0xC3);   // ├
constexpr char TEE_LEFT = char(0xB4);    // ┤
constexpr char TEE_DOWN = char(0xC2);    // ┬
constexpr char TEE_UP = char(0xC1);      // ┴
constexpr char CROSS = char(0xC5);       // ┼

// A rule of the box: the left end, runs of "─" joined by the given joints, the right end.
std::string rule(char left, std::initializer_list<int> runs, std::initializer_list<char> joints, char right) {
    // There must be one joint fewer than runs: a joint is taken before each run but the first,
    // which is known by the line still holding only its left end. The widths add up to
    // HEADER_WIDTH: 1 + 15 + 1 + 60 + 1 = 78.
    std::string line(1, left);
    auto joint = joints.begin();
    for (int run : runs) {
        if (line.size() > 1) line += *joint++;
        line.append(size_t(run), ACROSS);
    }
    line += right;
    return line;
}

const std::string& topRule() {
    static const std::string line = rule(DOWN_RIGHT, {15, 60}, {TEE_DOWN}, DOWN_LEFT);
    return line;
}
const std::string& middleRule() {
    // The joints stand over the uprights of the date line: 15 is the label's width, 25 a blank,
    // the 22 characters of date and time and two blanks, 10 "File Date:", and 23 a blank and
    // another 22. With three joints and two ends that is 78.
    static const std::string line = rule(TEE_RIGHT, {15, 25, 10, 23}, {CROSS, TEE_DOWN, TEE_DOWN}, TEE_LEFT);
    return line;
}
const std::string& bottomRule() {
    static const std::string line = rule(UP_RIGHT, {15, 25, 10, 23}, {TEE_UP, TEE_UP, TEE_UP}, UP_LEFT);
    return line;
}
const std::string& nameLabel() {
    static const std::string text = std::string(1, UPRIGHT) + " Filename:     " + UPRIGHT + " ";
    return text;
}
const std::string& dateLabel() {
    static const std::string text = std::string(1, UPRIGHT) + " Current date: " + UPRIGHT + " ";
    return text;
}
const std::string& fileDateLabel() {
    static const std::string text = std::string("  ") + UPRIGHT + "File Date:" + UPRIGHT + " ";
    return text;
}
const std::string& closing() {
    static const std::string text(1, UPRIGHT);
    return text;
}

// Month names, four characters each; a month of 0 has none, and stands as four blanks so
// that the line keeps its width.
constexpr const char* MONTH_NAMES[13] = {"    ", "Jan.", "Feb.", "Mar.", "Apr.", "May ", "June",
                                         "July", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};

void putLineEnd() {
    putOutputByte(13);
    putOutputByte(10);
}

// The name field: the name's characters as they are (control bytes left out), a longer name
// cut visibly to the field, padded with blanks to 59.
void putHeaderName(const char* fileName) {
    std::string cells;
    // The cast matters where char is signed: codes from 128 up would compare as negative and be
    // left out with the control bytes.
    for (const char* c = fileName; *c != '\0'; ++c)
        if (static_cast<uint8_t>(*c) >= 32) cells.push_back(*c);
    cells = dos::fitCells(cells, HEADER_NAME_FIELD);
    // Sent directly and not through putHeaderText, so the name's characters are never translated
    // as box characters.
    for (char c : cells) putOutputByte(static_cast<uint8_t>(c));
    for (size_t length = cells.size(); length < HEADER_NAME_FIELD; ++length) putOutputByte(' ');
}

}  // namespace

HeaderStamp decodeFileStamp(dos::PackedStamp stamp) {
    const CalendarDate date = dos::unpackDosDate(stamp.date);
    const TimeOfDay time = dos::unpackDosTime(stamp.time);
    return HeaderStamp{date.year, date.month, date.day, time.hour, time.minute};
}

void putHeaderText(const char* text) {
    const bool translate = settings.boxGraphics == 1;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t byte = uint8_t(*p);
        putOutputByte(translate ? translateBoxChar(byte) : byte);
    }
}

void putHeaderNumber(uint16_t value, int digits, LeadingZeros zeros) {
    // Any digits value but 4 gives two positions. The remainder keeps the lowest digits, so that
    // no digit runs past '9': 123 in two positions prints as 23.
    uint16_t divisor = digits == 4 ? 1000 : 10;
    value = uint16_t(value % (divisor * 10));
    // Blanks replace zeros only until the first other digit: 7 in two positions is " 7" with blank
    // and "07" with keep, and 0 with blank is " 0".
    bool leading = zeros == LeadingZeros::blank;
    for (; divisor > 0; divisor /= 10) {
        const int digit = value / divisor % 10;
        // The last position always shows its digit.
        if (leading && digit == 0 && divisor > 1) {
            putOutputByte(' ');
            continue;
        }
        leading = false;
        putOutputByte(uint8_t('0' + digit));
    }
}

void putHeaderDate(uint16_t year, uint8_t month, uint8_t day) {
    // Also keeps the index within MONTH_NAMES, which ends at 12. Both ways out give 13 characters,
    // here as 4 + 1 + 2 + 1 + 4 + 1.
    if (month > 12) {
        putHeaderText("BOGUS DATE   ");
        return;
    }
    putHeaderText(MONTH_NAMES[month]);
    putOutputByte(' ');
    putHeaderNumber(day, 2, LeadingZeros::blank);
    putOutputByte(' ');
    putHeaderNumber(year, 4, LeadingZeros::keep);
    putOutputByte(' ');
}

void putHeaderTime(uint8_t hour, uint8_t minute) {
    putOutputByte(' ');
    // Hours 0 and 12 both show as 12, and 13 shows as 1; AM or PM is chosen from the 24-hour
    // value.
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    putHeaderNumber(uint16_t(twelve), 2, LeadingZeros::blank);
    putOutputByte(':');
    putHeaderNumber(minute, 2, LeadingZeros::keep);
    putOutputByte(' ');
    putHeaderText(hour < 12 ? "AM" : "PM");
}

void putPageHeader(const char* fileName, const HeaderStamp& now, const HeaderStamp& fileDate) {
    putHeaderText(topRule().c_str());
    putLineEnd();
    putHeaderText(nameLabel().c_str());
    putHeaderName(fileName);
    putHeaderText(closing().c_str());
    putLineEnd();
    putHeaderText(middleRule().c_str());
    putLineEnd();
    putHeaderText(dateLabel().c_str());
    putHeaderDate(now.year, now.month, now.day);
    putHeaderTime(now.hour, now.minute);
    putHeaderText(fileDateLabel().c_str());
    putHeaderDate(fileDate.year, fileDate.month, fileDate.day);
    putHeaderTime(fileDate.hour, fileDate.minute);
    putHeaderText(closing().c_str());
    putLineEnd();
    putHeaderText(bottomRule().c_str());
    putLineEnd();
    // The second line end leaves an empty line below the box, the sixth of HEADER_LINES.
    putLineEnd();
}

}  // namespace kd
