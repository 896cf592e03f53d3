/*
 * Runs two notices on a console with a simulated clock and keyboard, and checks what was on the
 * screen when a key was asked for and that the old screen came back. A test calls one notice,
 * which returns once the key prepared in SetUp is taken. Text and colours are then read from the
 * copy in screenAtKey, because the live video memory has been restored by that time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/settings.h"
#include "screen/notices.h"
#include "screen/screen_writer.h"
#include "shell/program_state.h"
#include "support/clock_console.h"

namespace kd {
namespace {

// A notice over a screen full of text: what it showed while it waited for the key, and
// the screen after it closed.
class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramState();
        clock = &test::installClockConsole();
        // A cell is two bytes, character then attribute. As 80 cells are three alphabets and two
        // letters, a row starts two letters after the one above, so text put back on a
        // neighbouring row would show.
        for (int i = 0; i < VIDEO_BYTES; i += 2) {
            clock->video()[i] = uint8_t('a' + i / 2 % 26);
            clock->video()[i + 1] = 0x17;
        }
        std::memcpy(before, clock->video(), VIDEO_BYTES);
        clock->typedLater.push_back(0x1C0D);
    }
    void TearDown() override {
        installConsole(nullptr);
        resetScreen();
        resetSettings();
    }
    // Needs a filled screenAtKey: it is empty when no key was asked for, so the tests ASSERT on it
    // before they call this or shownAttr.
    std::string shownText(int row, int column, int length) const {
        std::string text;
        for (int i = 0; i < length; ++i) text += char(clock->screenAtKey[(row * 80 + column + i) * 2]);
        return text;
    }
    uint8_t shownAttr(int row, int column) const { return clock->screenAtKey[(row * 80 + column) * 2 + 1]; }
    bool restored() const { return std::memcmp(before, clock->video(), VIDEO_BYTES) == 0; }
    // Exactly two tones pass, in this order and each within 2 of its value: 351 to 355, then 175
    // to 179.
    bool errorBeep() const {
        return clock->tones.size() == 2 && std::abs(clock->tones[0].first - 353) <= 2 &&
               std::abs(clock->tones[1].first - 177) <= 2;
    }

    test::ClockConsole* clock = nullptr;
    uint8_t before[VIDEO_BYTES];
};

TEST_F(NoticeTest, DiskFullWaitsForAKeyInMarkColourAndPutsTheScreenBack) {
    settings.markColour = 0x5E;
    settings.mouseScrollSpeed = 50;  // a pause of ten hundredths before the wait
    showDiskFullNotice();
    ASSERT_FALSE(clock->screenAtKey.empty()) << "the notice waited for the key";
    EXPECT_EQ(shownText(2, 4, 30), " DISK FULL! Save not complete.");
    EXPECT_EQ(shownAttr(2, 4), 0x5E);
    EXPECT_EQ(uint8_t(shownText(1, 1, 1)[0]), 0xC9);  // the box's frame, rows 1-3, columns 1-78
    EXPECT_EQ(uint8_t(shownText(3, 78, 1)[0]), 0xBC);
    EXPECT_EQ(shownText(0, 1, 1), std::string(1, char(before[2])));  // row 0 untouched
    EXPECT_TRUE(errorBeep());
    EXPECT_GE(clock->now(), 20 + 10) << "two tones and the repeat pause";
    EXPECT_TRUE(restored());
    EXPECT_FALSE(clock->keyWaiting()) << "the key that closed it is taken";
}

TEST_F(NoticeTest, PrinterNotReadyIsBlackOnRed) {
    showPrinterNotReady();
    ASSERT_FALSE(clock->screenAtKey.empty());
    EXPECT_EQ(shownText(2, 2, 31), " Printer not ready. Press a key");
    EXPECT_EQ(shownAttr(2, 2), 0x40);
    // The text ends at column 32, so this cell shows that the colour goes on past it.
    EXPECT_EQ(shownAttr(2, 60), 0x40);
    EXPECT_TRUE(errorBeep());
    EXPECT_TRUE(restored());
}

}  // namespace
}  // namespace kd
