/*
 * Feeds scripted keystrokes to editLine and compares its three results: the returned EditResult,
 * the bytes left in the line buffer and the cells on screen. A buffer holds its capacity in byte
 * 0, the count in byte 1 and the text from byte 2, followed by CR and NUL. A count of 255 marks a
 * cancelled entry, which parseNumber must refuse even when digits are still stored. Keys are
 * queued before the editor is called, except in the mouse test, where a session runs the editor
 * while the test sends it input.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "shell/program_state.h"
#include "support/session.h"

namespace kd::test {
namespace {

class LineEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshScreen();
        screenState().attribute = 0x1F;
        moveTo(16, 26);
    }
};

TEST_F(LineEditorTest, EditingTable) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        bool cancelled;
        int count;
        const char* text;    // the stored text
        const char* screen;  // the field's first six cells
        // Index of the last character still in the field, so one less than the characters left,
        // and 0 when none is left. It follows the text even after Esc, when count is 255: "xy"
        // gives 1.
        size_t lastIndex;
    };
    const uint16_t BS = KEY_BACKSPACE, ENTER = KEY_ENTER, ESC = KEY_ESC, LEFT = KEY_LEFT;
    // The storage holds three characters, so a fourth is dropped and a Backspace after it removes
    // the third: A B C D Backspace leaves "AB", not "ABC". Among the codes below 32, 0x1A, 0x1C
    // and 0x1F are stored as glyphs, while 0x01, 0x09, 0x0A and 0x19 are ignored.
    const Case cases[] = {
        {"typed and entered", {'a', 'b', 'c', ENTER}, false, 3, "abc", "abc   ", 2},
        {"capacity keeps the first three", {'A', 'B', 'C', 'D', ENTER}, false, 3, "ABC", "ABC   ", 2},
        {"backspace after the capacity", {'A', 'B', 'C', 'D', BS, ENTER}, false, 2, "AB", "AB    ", 1},
        {"esc after two letters", {'x', 'y', ESC}, true, 255, "xy", "xy    ", 1},
        {"enter after deleting all", {'x', 'y', BS, BS, ENTER}, false, 0, "", "      ", 0},
        {"backspace on an empty entry", {BS, BS, 'q', ENTER}, false, 1, "q", "q     ", 0},
        {"left removes like backspace", {'a', 'b', LEFT, 'c', ENTER}, false, 2, "ac", "ac    ", 1},
        {"extended keys are ignored",
         {'a', KEY_UP, KEY_F1, makeKey(SCAN_DELETE, 0), ENTER},
         false,
         1,
         "a",
         "a     ",
         0},
        {"control characters are ignored",
         {'a', 0x0009, 0x0001, 0x000A, 0x0019, 'b', ENTER},
         false,
         2,
         "ab",
         "ab    ",
         1},
        {"stored control glyphs", {0x001A, 0x001C, 0x001F, ENTER}, false, 3, "\x1A\x1C\x1F", "→∟▼   ", 2},
        {"code page letters", {0x0082, 0x00E1, ENTER}, false, 2, "\x82\xE1", "éß    ", 1},
    };
    for (const Case& c : cases) {
        // The framework calls SetUp once per test, not per row. Without this call a row would
        // start where the last one left the cursor and would see its cells.
        SetUp();
        LineStorage<3> storage;
        queueKeys(c.keys);
        const EditResult r = editLine(storage.buffer());
        const LineBuffer line = storage.buffer();
        EXPECT_EQ(r.cancelled, c.cancelled) << c.name;
        EXPECT_EQ(r.count, c.count) << c.name;
        EXPECT_EQ(line.count(), c.count) << c.name;
        // The length comes from the expected text because the count is 255 after Esc. CR and NUL
        // must follow the text in that case too.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(line.text()), strlen(c.text)), c.text) << c.name;
        EXPECT_EQ(line.text()[strlen(c.text)], 0x0D) << c.name;
        EXPECT_EQ(line.text()[strlen(c.text) + 1], 0) << c.name;
        EXPECT_EQ(rowText(16, 26, 6), c.screen) << c.name << screenDump();
        EXPECT_EQ(r.lastIndex, c.lastIndex) << c.name;
        EXPECT_TRUE(inputAllTaken()) << c.name;
    }
}

TEST_F(LineEditorTest, BackspaceBlanksTheCellAndTheNextCharacterGoesThere) {
    LineStorage<3> storage;
    queueKeys({'A', 'B', 'C', 'D', KEY_BACKSPACE});
    headless().queueKey('Z');
    headless().queueKey(KEY_ENTER);
    clearScreen();
    moveTo(16, 26);
    const EditResult r = editLine(storage.buffer());
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(rowText(16, 26, 4), "ABZ ") << screenDump();
    // D was refused and Backspace took C away, so Z lands in column 28 and the cursor ends at 26 +
    // 3 = 29.
    EXPECT_EQ(screenState().column, 29);
}

TEST_F(LineEditorTest, BackspaceRemovesTheLastCellOnScreen) {
    clearScreen();
    moveTo(16, 26);
    LineStorage<3> storage;
    queueKeys({'A', 'B', 'C', 'D', KEY_BACKSPACE, KEY_ESC});
    editLine(storage.buffer());
    EXPECT_EQ(rowText(16, 26, 4), "AB  ") << screenDump();
    EXPECT_EQ(attrAt(16, 28), 0x1F) << "the blank is written in the field's attribute";
    EXPECT_EQ(screenState().column, 28);
    // The program's own column and the console's cursor are kept apart, so both must have moved
    // back.
    EXPECT_EQ(console().cursorColumn(), 28);
}

TEST_F(LineEditorTest, FirstKeystrokeHandedOverIsTakenFirst) {
    LineStorage<10> storage;
    queueText("bc\r");
    // The caller has already read this key, so it must come before the queued ones and count as
    // the first character.
    const EditResult r = editLine(storage.buffer(), 'a');
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(storage.buffer().textString(), "abc");
}

TEST_F(LineEditorTest, OldContentIsNeverShown) {
    LineStorage<10> storage;
    // Puts a finished three-letter entry into the buffer. The editor must start empty all the
    // same, so the cell after "n" stays 0, as the fresh screen left it.
    memcpy(storage.bytes + 2, "old\r", 4);
    storage.bytes[1] = 3;
    queueText("n\r");
    editLine(storage.buffer());
    EXPECT_EQ(storage.buffer().textString(), "n");
    EXPECT_EQ(rowText(16, 26, 1), "n");
    EXPECT_EQ(console().cellChar(16, 27), 0);
}

TEST(LineEditorMouse, RightButtonCancels) {
    LineStorage<10> storage;
    EditResult result;
    SessionOptions options;
    options.mouse = MouseHardware::present;
    options.reset = [] { resetProgramState(); };
    options.program = [&] {
        resetMouse();
        moveTo(16, 26);
        result = editLine(storage.buffer());
        // Keeps the program running after the editor returns, so that the checks below still find
        // a live session.
        readKey();  // the test looks at the mouse before the end
        return 0;
    };
    Session s(options);
    s.start();
    s.type("ab");
    s.mouseDown(10, 10, MouseButton::right);
    ASSERT_TRUE(s.running());
    // The press alone must not end the editor. Its result is assigned when editLine returns, which
    // has to wait for the release.
    EXPECT_FALSE(result.cancelled) << "the editor returned before the button's release";
    s.mouseUp(10, 10, MouseButton::right);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(storage.buffer().count(), LINE_CANCELLED);
    EXPECT_EQ(storage.buffer().textString(), "");
    // Cancelling changes the count and leaves the typed bytes in place. textString() gives an
    // empty string for such a line, so the raw bytes are read here.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(storage.bytes + 2), 3), "ab\r");
    EXPECT_SCREEN_TEXT(s, 16, 26, "ab");
}

TEST_F(LineEditorTest, NeverWritesPastTheBufferWhateverItsCapacitySays) {
    // A capacity byte larger than the buffer's room: the text, CR and NUL stay inside.
    uint8_t bytes[12];
    // The fill value shows any write past the eight bytes handed over, since the last four must
    // keep it.
    memset(bytes, 0xEE, sizeof bytes);
    bytes[0] = 40;
    // The room of 8 wins over the capacity of 40: two bytes for capacity and count and two for CR
    // and NUL leave four for text.
    LineBuffer line{bytes, 8};
    queueText("abcdefgh\r");
    const EditResult r = editLine(line);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 2), 4), "abcd");
    EXPECT_EQ(bytes[6], 0x0D);
    EXPECT_EQ(bytes[7], 0);
    for (int i = 8; i < 12; ++i) EXPECT_EQ(bytes[i], 0xEE) << i;
}

TEST_F(LineEditorTest, ParseNumberTable) {
    struct Case {
        const char* name;
        const char* text;
        int count;  // -1: the text's length
        std::optional<uint16_t> want;
    };
    // The two overflow rows fail at different steps in 16 bits. For 65536, 6553 * 10 = 65530 still
    // fits and adding 6 does not; for 99999, 9999 * 10 = 99990 is already too large.
    const Case cases[] = {
        {"zero", "0", -1, 0},
        {"largest", "65535", -1, 65535},
        {"leading zeros", "00042", -1, 42},
        {"one past", "65536", -1, std::nullopt},
        {"six digits", "123456", -1, std::nullopt},
        {"letter", "12a", -1, std::nullopt},
        {"sign", "-5", -1, std::nullopt},
        {"empty", "", -1, std::nullopt},
        {"cancelled", "12", 255, std::nullopt},
        {"multiplying overflows", "99999", -1, std::nullopt},
        {"space", " 5", -1, std::nullopt},
    };
    for (const Case& c : cases) {
        // Tones add up across rows, so without this a beep from an earlier row would fail the next
        // valid number.
        headless().clearTones();
        LineStorage<10> storage;
        const size_t n = strlen(c.text);
        memcpy(storage.bytes + 2, c.text, n);
        storage.bytes[2 + n] = 0x0D;
        storage.bytes[1] = c.count < 0 ? uint8_t(n) : uint8_t(c.count);
        EXPECT_EQ(parseNumber(storage.buffer()), c.want) << c.name;
        if (c.want) {
            EXPECT_TRUE(headless().tones().empty()) << c.name;
        } else {
            EXPECT_EQ(headless().tones().size(), 2u) << c.name << ": the error beep has two tones";
        }
    }
}

TEST_F(LineEditorTest, ParseNumberAfterEditing) {
    LineStorage<5> storage;
    queueText("255\r");
    editLine(storage.buffer());
    EXPECT_EQ(parseNumber(storage.buffer()), 255);
    queueText("4");
    headless().queueKey(KEY_ESC);
    // The same storage is used again, now with a digit typed before Esc. The 4 alone would parse,
    // so the refusal must come from the cancelled count.
    editLine(storage.buffer());
    EXPECT_EQ(parseNumber(storage.buffer()), std::nullopt);
}

}  // namespace
}  // namespace kd::test
