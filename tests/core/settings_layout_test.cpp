/*
 * Pins the byte image of the settings record: where each field lies, how wide it is and what it
 * holds by default. One table of rows drives two tests: the first compares the rows with a fresh
 * record, the second counts how many rows claim each byte. A change to the layout or to a default
 * therefore has to be made in the table too. The other tests write through named fields and read
 * the raw bytes, check sixteen-bit wraparound, and reset the record that the program shares.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"

namespace kd {
namespace {

// One field of the record: where it lies, how wide it is, and its built-in bytes.
struct FieldRow {
    const char* name;
    size_t offset;
    size_t size;
    std::vector<uint8_t> bytes;  // the default; a single byte is repeated over the field
};

// Zero-fills the field, then copies the characters without their terminator: "*.*" in 73 bytes is
// three characters and 70 zeros. The string must fit in size, as memcpy does not check. The box
// characters fill all 12 of their bytes, so no zero follows them.
std::vector<uint8_t> text(const char* s, size_t size) {
    std::vector<uint8_t> out(size, 0);
    std::memcpy(out.data(), s, std::strlen(s));
    return out;
}

// Splits the value by mask and shift, so the expected order does not depend on the host: word(132)
// is 0x84, 0x00.
std::vector<uint8_t> word(uint16_t v) { return {uint8_t(v & 0xFF), uint8_t(v >> 8)}; }

// Bytes after the first stay 255, so printerSlot(12) is 12 followed by ten 255s.
std::vector<uint8_t> printerSlot(uint8_t first) {
    std::vector<uint8_t> out(11, 255);
    out[0] = first;
    return out;
}

// Every field with a stated default, in file order.
const std::vector<FieldRow>& defaultRows() {
    static const std::vector<FieldRow> rows = {
        {"normalColour", 0, 1, {0x07}},
        {"highlightColour", 1, 1, {0x31}},
        {"markColour", 2, 1, {0x1F}},
        {"cursorColour", 3, 1, {0x6E}},
        {"todayColour", 4, 1, {0x09}},
        {"headerOff", 5, 1, {1}},
        {"printMode", 6, 1, {0}},
        {"unused7", 7, 1, {0}},
        {"fileMask", 8, 73, text("*.*", 73)},
        {"userBoxChars", 81, 12, text("+++++|-++++#", 12)},
        {"boxGraphics", 93, 1, {0}},
        {"autoTagAdvance", 94, 1, {0}},
        {"soundOff", 95, 1, {0}},
        {"initCode", 96, 11, printerSlot(255)},
        {"formFeedCode", 107, 11, printerSlot(12)},
        {"specialCode", 118, 11, printerSlot(255)},
        {"spareCode", 129, 11, printerSlot(255)},
        {"picaCode", 140, 11, printerSlot(255)},
        {"compressCode", 151, 11, printerSlot(255)},
        {"nlqCode", 162, 11, printerSlot(255)},
        {"endCode", 173, 11, printerSlot(255)},
        {"unused184", 184, 2, {0x42, 0x00}},
        {"picaOn", 186, 1, {0}},
        {"nlqOn", 187, 1, {0}},
        {"compressOn", 188, 1, {0}},
        {"filterOn", 189, 1, {0}},
        {"mouseReversed", 190, 1, {0}},
        {"lineNumbers", 191, 1, {0}},
        {"mouseScrollSpeed", 192, 1, {80}},
        {"newCopyDate", 193, 1, {0}},
        {"specialOn", 194, 1, {0}},
        {"unused195", 195, 3, {0}},
        {"sortLength", 198, 2, word(8)},
        {"sortOffset", 200, 2, word(0)},
        {"sortOffsetOther", 202, 2, word(0)},
        {"sortMode", 204, 1, {0}},
        {"sortLabelRef", 205, 2, word(0)},
        {"pageLength", 207, 2, word(66)},
        {"skipLines", 209, 2, word(8)},
        {"printLines", 211, 2, word(58)},
        {"pauseAtTitle", 213, 1, {1}},
        {"clearAtExit", 215, 1, {0}},
        {"unused296", 296, 2, {0}},
        {"leftMargin", 298, 2, word(0)},
        {"rightMargin", 300, 2, word(80)},
        {"compressRightMargin", 302, 2, word(132)},
        {"smartMode", 304, 1, {1}},
        {"compressLeftMargin", 305, 2, word(0)},
        {"trimLeadingSpaces", 307, 1, {0}},
        {"linefeedStrip", 308, 1, {0}},
        {"outputDeviceRef", 309, 2, word(0)},
        {"outputPort", 311, 1, {0}},
        {"skipCodesOnRedirect", 312, 1, {1}},
        {"singleSheet", 313, 1, {0}},
        {"snowCheck", 314, 1, {0}},
        {"promptWorking", 315, 1, {0}},
        {"mousePointerAttr", 316, 1, {0x4E}},
        {"mousePointerChar", 317, 1, {0x08}},
        {"outputDeviceCapacity", 318, 1, {40}},
        {"outputDeviceLength", 319, 1, {3}},
        {"outputDevice", 320, 41, text("prn", 41)},
        {"deleteLeftMargin", 361, 1, {0}},
    };
    return rows;
}

TEST(SettingsLayout, BuiltInDefaultsLieAtTheirOffsets) {
    const Settings s = builtInSettings();
    const uint8_t* image = s.bytes();
    for (const FieldRow& row : defaultRows()) {
        std::vector<uint8_t> expected = row.bytes;
        // Widens a one-byte default to the whole field: unused195 lists {0} and becomes three
        // zeros. A longer list must already have the field's width, or the assertion below ends
        // the test.
        if (expected.size() == 1) expected.assign(row.size, expected[0]);
        ASSERT_EQ(expected.size(), row.size) << row.name;
        const std::vector<uint8_t> actual(image + row.offset, image + row.offset + row.size);
        EXPECT_EQ(actual, expected) << row.name << " at offset " << row.offset;
    }
}

TEST(SettingsLayout, TheRowsCoverTheRecordExceptTheReservedSpans) {
    // One counter per byte: a gap between rows leaves 0 and an overlap gives 2, so both fail. Rows
    // must end inside the record, because the index is not checked.
    std::vector<int> owner(SETTINGS_BYTES, 0);
    for (const FieldRow& row : defaultRows())
        for (size_t i = row.offset; i < row.offset + row.size; ++i) ++owner[i];
    for (int i = 0; i < SETTINGS_BYTES; ++i) {
        // Byte 214 and the 80 bytes from 216 to 295 must have no row; giving one of them a field
        // means narrowing this condition as well.
        const bool reserved = i == 214 || (i >= 216 && i <= 295);
        EXPECT_EQ(owner[i], reserved ? 0 : 1) << "byte " << i;
    }
}

TEST(SettingsLayout, NamedFieldsWriteTheirBytesLowByteFirst) {
    Settings s = builtInSettings();
    s.pageLength = 0x1234;
    // 60000 is 0xEA60, so byte 198 must hold 0x60 and byte 199 0xEA.
    s.sortLength = 60000;
    s.markColour = 0x4F;
    s.printerCode(PrinterCodeSlot::endCode).bytes[0] = 27;
    s.outputDevice[0] = 'X';
    const uint8_t* image = s.bytes();
    EXPECT_EQ(image[207], 0x34);
    EXPECT_EQ(image[208], 0x12);
    EXPECT_EQ(image[198], 60000 & 0xFF);
    EXPECT_EQ(image[199], 60000 >> 8);
    EXPECT_EQ(image[2], 0x4F);
    EXPECT_EQ(image[173], 27);
    EXPECT_EQ(image[320], 'X');
    EXPECT_EQ(uint16_t(s.sortLength), 60000);
}

TEST(SettingsLayout, WordArithmeticKeepsSixteenBits) {
    Settings s = builtInSettings();
    s.leftMargin = 0xFFFF;
    ++s.leftMargin;
    EXPECT_EQ(uint16_t(s.leftMargin), 0);
    --s.leftMargin;
    EXPECT_EQ(uint16_t(s.leftMargin), 0xFFFF);
    // Starts from the default of 80: adding 10 gives 90, and taking 100 away wraps to 65526, which
    // is 0xFFF6.
    s.rightMargin += 10;
    EXPECT_EQ(uint16_t(s.rightMargin), 90);
    s.rightMargin -= 100;
    EXPECT_EQ(uint16_t(s.rightMargin), 0xFFF6);
}

TEST(SettingsLayout, ResetPutsTheProgramRecordBackToTheDefaults) {
    settings.markColour = 0x70;
    // Dirties a reserved byte besides a named field, so the comparison of the whole record also
    // fails if the reset skips bytes that no row describes.
    settings.reserved216[3] = 9;
    resetSettings();
    const Settings defaults = builtInSettings();
    EXPECT_EQ(std::memcmp(settings.bytes(), defaults.bytes(), SETTINGS_BYTES), 0);
}

}  // namespace
}  // namespace kd
