// The settings record: every user preference of the program in one fixed 362-byte layout,
// which is also the byte-for-byte content of the settings file. There is exactly one
// instance, `settings`; every subsystem reads and changes its fields in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kd {

// A 16-bit unsigned number stored low byte first, whatever the host's byte order, with no
// alignment of its own so that the record keeps its exact layout.
struct Word16 {
    uint8_t low = 0;
    uint8_t high = 0;

    constexpr Word16() = default;
    constexpr Word16(uint16_t value) : low(uint8_t(value & 0xFF)), high(uint8_t(value >> 8)) {}
    constexpr operator uint16_t() const { return uint16_t(low | (high << 8)); }
    constexpr uint16_t value() const { return uint16_t(*this); }

    constexpr Word16& operator=(uint16_t value) {
        low = uint8_t(value & 0xFF);
        high = uint8_t(value >> 8);
        return *this;
    }
    constexpr Word16& operator+=(int delta) { return *this = uint16_t(value() + delta); }
    constexpr Word16& operator-=(int delta) { return *this = uint16_t(value() - delta); }
    constexpr Word16& operator++() { return *this += 1; }
    constexpr Word16& operator--() { return *this -= 1; }
};
static_assert(sizeof(Word16) == 2 && alignof(Word16) == 1);

constexpr int PRINTER_CODE_BYTES = 11;  // up to nine code bytes, the end byte 255, a spare
constexpr int PRINTER_CODE_SLOTS = 8;
constexpr uint8_t PRINTER_CODE_END = 255;

// One printer control sequence: code bytes up to the first 255; a slot whose first byte is
// 255 holds no code.
struct PrinterCode {
    uint8_t bytes[PRINTER_CODE_BYTES];
};
static_assert(sizeof(PrinterCode) == PRINTER_CODE_BYTES);

// The slots of `printerCodes`, in their stored order.
enum class PrinterCodeSlot : uint8_t {
    initCode,
    formFeedCode,
    specialCode,
    spareCode,
    picaCode,
    compressCode,
    nlqCode,
    endCode
};

constexpr int FILE_MASK_BYTES = 73;
constexpr int USER_BOX_CHARS = 12;
constexpr int OUTPUT_DEVICE_BYTES = 41;
constexpr int SETTINGS_BYTES = 362;

// sortMode values.
constexpr uint8_t SORT_ALPHABETICAL = 0;
constexpr uint8_t SORT_BY_EXTENSION = 1;
constexpr uint8_t SORT_NONE = 2;

// outputPort values.
constexpr uint8_t OUTPUT_LPT1 = 0;
constexpr uint8_t OUTPUT_LPT2 = 1;
constexpr uint8_t OUTPUT_NAMED = 2;

// The print modes are 0 to 3; the status line and the print menu step through them in turn.
constexpr uint8_t PRINT_MODE_COUNT = 4;
constexpr uint8_t nextPrintMode(uint8_t mode) { return static_cast<uint8_t>((mode + 1) % PRINT_MODE_COUNT); }

struct Settings {
    uint8_t normalColour;     // normal text, screen background, frames
    uint8_t highlightColour;  // highlighted letters, menu bar, legends, directories, status line
    uint8_t markColour;       // tagged files, title/path line, pull-down background
    uint8_t cursorColour;     // browser cursor bar, "on" indicators
    uint8_t todayColour;      // files dated today, the ":Margins:" label
    uint8_t headerOff;        // 0 = a header is printed at the start of each file
    uint8_t printMode;        // 0..3
    uint8_t unused7;
    char fileMask[FILE_MASK_BYTES];     // NUL-terminated pattern of the directory search
    char userBoxChars[USER_BOX_CHARS];  // no terminator
    uint8_t boxGraphics;                // 1 = box graphics are printed as userBoxChars
    uint8_t autoTagAdvance;             // 1 = tagging moves the cursor to the next cell
    uint8_t soundOff;                   // non-zero = silent
    PrinterCode printerCodes[PRINTER_CODE_SLOTS];
    uint8_t unused184[2];
    uint8_t picaOn;
    uint8_t nlqOn;
    uint8_t compressOn;
    uint8_t filterOn;
    uint8_t mouseReversed;
    uint8_t lineNumbers;
    uint8_t mouseScrollSpeed;  // 0..100, 100 = no pause between repeats
    uint8_t newCopyDate;
    uint8_t specialOn;
    uint8_t unused195[3];
    Word16 sortLength;       // name bytes a sort comparison examines
    Word16 sortOffset;       // first name byte compared
    Word16 sortOffsetOther;  // working value of the sort
    uint8_t sortMode;        // SORT_ALPHABETICAL, SORT_BY_EXTENSION, SORT_NONE
    Word16 sortLabelRef;     // working value, rebuilt from sortMode
    Word16 pageLength;
    Word16 skipLines;
    Word16 printLines;     // pageLength - skipLines
    uint8_t pauseAtTitle;  // non-zero = title screen shown; 1 = it waits for a key
    uint8_t reserved214;
    uint8_t clearAtExit;
    uint8_t reserved216[80];
    uint8_t unused296[2];
    Word16 leftMargin;
    Word16 rightMargin;
    Word16 compressRightMargin;
    uint8_t smartMode;
    Word16 compressLeftMargin;
    uint8_t trimLeadingSpaces;
    uint8_t linefeedStrip;
    Word16 outputDeviceRef;  // working value, derived from outputPort
    uint8_t outputPort;      // OUTPUT_LPT1, OUTPUT_LPT2, OUTPUT_NAMED
    uint8_t skipCodesOnRedirect;
    uint8_t singleSheet;
    uint8_t snowCheck;
    uint8_t promptWorking;  // in use only while a file prompt is open
    uint8_t mousePointerAttr;
    uint8_t mousePointerChar;
    uint8_t outputDeviceCapacity;
    uint8_t outputDeviceLength;              // 255 after a cancelled entry
    char outputDevice[OUTPUT_DEVICE_BYTES];  // NUL-terminated
    uint8_t deleteLeftMargin;

    PrinterCode& printerCode(PrinterCodeSlot slot) { return printerCodes[int(slot)]; }
    const PrinterCode& printerCode(PrinterCodeSlot slot) const { return printerCodes[int(slot)]; }

    // The record as the bytes of the settings file.
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};

static_assert(sizeof(Settings) == SETTINGS_BYTES);
static_assert(alignof(Settings) == 1);
static_assert(std::is_trivially_copyable_v<Settings>);
static_assert(offsetof(Settings, highlightColour) == 1);
static_assert(offsetof(Settings, todayColour) == 4);
static_assert(offsetof(Settings, printMode) == 6);
static_assert(offsetof(Settings, fileMask) == 8);
static_assert(offsetof(Settings, userBoxChars) == 81);
static_assert(offsetof(Settings, boxGraphics) == 93);
static_assert(offsetof(Settings, soundOff) == 95);
static_assert(offsetof(Settings, printerCodes) == 96);
static_assert(offsetof(Settings, picaOn) == 186);
static_assert(offsetof(Settings, mouseScrollSpeed) == 192);
static_assert(offsetof(Settings, specialOn) == 194);
static_assert(offsetof(Settings, sortLength) == 198);
static_assert(offsetof(Settings, sortMode) == 204);
static_assert(offsetof(Settings, sortLabelRef) == 205);
static_assert(offsetof(Settings, pageLength) == 207);
static_assert(offsetof(Settings, printLines) == 211);
static_assert(offsetof(Settings, pauseAtTitle) == 213);
static_assert(offsetof(Settings, clearAtExit) == 215);
static_assert(offsetof(Settings, reserved216) == 216);
static_assert(offsetof(Settings, leftMargin) == 298);
static_assert(offsetof(Settings, compressRightMargin) == 302);
static_assert(offsetof(Settings, smartMode) == 304);
static_assert(offsetof(Settings, compressLeftMargin) == 305);
static_assert(offsetof(Settings, outputDeviceRef) == 309);
static_assert(offsetof(Settings, outputPort) == 311);
static_assert(offsetof(Settings, promptWorking) == 315);
static_assert(offsetof(Settings, mousePointerAttr) == 316);
static_assert(offsetof(Settings, outputDeviceLength) == 319);
static_assert(offsetof(Settings, outputDevice) == 320);
static_assert(offsetof(Settings, deleteLeftMargin) == 361);

// The built-in defaults, in place before the settings file is read.
Settings builtInSettings();

// The program's one settings record.
extern Settings settings;

// Puts the record back to the built-in defaults.
void resetSettings();

}  // namespace kd
