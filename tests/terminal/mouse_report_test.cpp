// SGR (and X10) mouse reports decoded and fed into the mouse driver's state.
#include <gtest/gtest.h>

#include <string>

#include "platform/mouse_driver.h"
#include "platform/terminal/input_decoder.h"

namespace kd {
namespace {

// A driver with a visible mouse, fed the reports of one read.
class MouseReports : public ::testing::Test {
protected:
    // Marks the mouse as available and resets the driver, so each test starts from the same state.
    // The local buttons is there only to be passed in; its value is not read.
    void SetUp() override {
        driver.setAvailable(true);
        int buttons = 0;
        driver.reset(&buttons);
    }
    // Applies each event decoded from bytes in order. A fatal assertion here returns from feed
    // alone, so the test body goes on after a failure.
    void feed(const std::string& bytes) {
        decoder.feed(bytes);
        for (const InputEvent& e : decoder.take()) {
            ASSERT_EQ(e.kind, InputEvent::Kind::mouse) << "a mouse report gave a key";
            applyMouseEvent(driver, e.mouse);
        }
    }
    // An SGR report for the cell at row, column (both from 0).
    static std::string sgr(int code, int row, int column, char final) {
        // SGR counts cells from 1 and puts the column before the row: sgr(0, 3, 17, 'M') gives ESC
        // [<0;18;4M. A final M is a press or a motion, m a release.
        return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" +
               std::to_string(row + 1) + final;
    }

    MouseDriver driver;
    InputDecoder decoder;
};

TEST_F(MouseReports, PressAndReleaseOfTheLeftButton) {
    feed(sgr(0, 3, 17, 'M'));
    MouseButtonsAndPosition now = driver.state();
    EXPECT_EQ(now.buttons, 1);
    // The driver's positions are 8 units to a cell, so column 17 is x 136 and row 3 is y 24.
    EXPECT_EQ(now.x, 17 * 8);
    EXPECT_EQ(now.y, 3 * 8);
    feed(sgr(0, 3, 17, 'm'));
    EXPECT_EQ(driver.state().buttons, 0);
    // Read once and kept, because the count is gone after the first call.
    const MousePressInfo presses = driver.pressInfo(MOUSE_LEFT);
    EXPECT_EQ(presses.count, 1);
    EXPECT_EQ(presses.x, 17 * 8);
    EXPECT_EQ(presses.y, 3 * 8);
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 0) << "reading the count clears it";
}

TEST_F(MouseReports, RightButtonIsButtonTwo) {
    // Code 2 in the report is the right button, which has the value 2 in the button mask; the
    // left, code 0, has the value 1.
    feed(sgr(2, 10, 5, 'M'));
    EXPECT_EQ(driver.state().buttons, 2);
    EXPECT_EQ(driver.pressInfo(MOUSE_RIGHT).count, 1);
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 0);
    feed(sgr(2, 10, 5, 'm'));
    EXPECT_EQ(driver.state().buttons, 0);
}

TEST_F(MouseReports, DragMovesWithTheButtonHeld) {
    feed(sgr(0, 2, 2, 'M'));
    // 32 marks motion and is added to the code of the held button, here 0 for the left.
    feed(sgr(32, 6, 30, 'M'));
    const MouseButtonsAndPosition now = driver.state();
    EXPECT_EQ(now.buttons, 1);
    EXPECT_EQ(now.x, 30 * 8);
    EXPECT_EQ(now.y, 6 * 8);
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 1) << "a drag is no new press";
}

TEST_F(MouseReports, MotionWithNoButtonOnlyMoves) {
    // 35 is the motion mark 32 plus 3, which stands for no button.
    feed(sgr(35, 20, 70, 'M'));
    const MouseButtonsAndPosition now = driver.state();
    EXPECT_EQ(now.buttons, 0);
    EXPECT_EQ(now.x, 70 * 8);
    EXPECT_EQ(now.y, 20 * 8);
}

TEST_F(MouseReports, TwoPressesInOneReadCountTwice) {
    // The second press is one column further on, so x 16 tells it from the first press at x 8.
    feed(sgr(0, 1, 1, 'M') + sgr(0, 1, 1, 'm') + sgr(0, 1, 2, 'M') + sgr(0, 1, 2, 'm'));
    const MousePressInfo presses = driver.pressInfo(MOUSE_LEFT);
    EXPECT_EQ(presses.count, 2);
    EXPECT_EQ(presses.x, 2 * 8) << "the position of the last press";
    EXPECT_EQ(driver.state().buttons, 0);
}

TEST_F(MouseReports, WheelAndMiddleButtonLeaveButtonsAlone) {
    const MouseButtonsAndPosition before = driver.state();
    feed(sgr(64, 4, 4, 'M') + sgr(65, 4, 4, 'M'));
    EXPECT_EQ(driver.state().x, before.x) << "a wheel report leaves the pointer where it is";
    EXPECT_EQ(driver.state().y, before.y);
    // Code 1 is the middle button, which must not show up as a press of the left or right one.
    feed(sgr(1, 4, 4, 'M'));
    EXPECT_EQ(driver.state().buttons, 0);
    EXPECT_EQ(driver.pressInfo(MOUSE_LEFT).count, 0);
    EXPECT_EQ(driver.pressInfo(MOUSE_RIGHT).count, 0);
}

TEST_F(MouseReports, WheelNotchesAreCountedUntilTheProgramAsks) {
    // Towards the user (65) counts up, away (64) counts down; the X10 form the same.
    feed(sgr(65, 4, 4, 'M') + sgr(65, 4, 4, 'M') + sgr(65, 4, 4, 'M') + sgr(64, 4, 4, 'M'));
    // Three notches up and one down: 3 - 1 = 2.
    EXPECT_EQ(driver.wheelMotion(), 2);
    EXPECT_EQ(driver.wheelMotion(), 0) << "reading clears the count";
    // In the X10 form the button byte is 32 plus the code and each coordinate is 33 plus the cell
    // from 0, so this is wheel code 64 at row 3, column 3.
    feed(std::string("\x1b[M") + char(32 + 64) + char(33 + 3) + char(33 + 3));
    EXPECT_EQ(driver.wheelMotion(), -1);
    feed(sgr(65, 4, 4, 'm') + sgr(66, 4, 4, 'M'));
    EXPECT_EQ(driver.wheelMotion(), 0) << "no notch in a release or a sideways wheel";
    feed(sgr(65, 4, 4, 'M'));
    // The notch fed just above has not been read yet, so the reset has something to clear.
    driver.reset(nullptr);
    EXPECT_EQ(driver.wheelMotion(), 0) << "a reset clears the count";
}

TEST_F(MouseReports, PositionsAreHeldInsideTheLimits) {
    driver.setHorizontalLimits(80, 400);
    driver.setVerticalLimits(16, 160);
    // Column 79 is x 632 and row 24 is y 192, both past the upper limits.
    feed(sgr(35, 24, 79, 'M'));
    EXPECT_EQ(driver.state().x, 400);
    EXPECT_EQ(driver.state().y, 160);
    // Cell 0,0 lies below both lower limits, so it is raised to them.
    feed(sgr(35, 0, 0, 'M'));
    EXPECT_EQ(driver.state().x, 80);
    EXPECT_EQ(driver.state().y, 16);
    // A terminal larger than 80 x 25 reports cells beyond the screen.
    driver.setHorizontalLimits(0, 639);
    driver.setVerticalLimits(0, 199);
    // Column 120 would be x 960 and row 40 y 320. The results are the starts of the last cells, 79
    // * 8 and 24 * 8, not the limits 639 and 199 themselves.
    feed(sgr(35, 40, 120, 'M'));
    EXPECT_EQ(driver.state().x, 632);
    EXPECT_EQ(driver.state().y, 192);
}

TEST_F(MouseReports, OldX10ReportsToo) {
    std::string press = "\x1b[M";
    press += static_cast<char>(32 + 0);
    press += static_cast<char>(33 + 17);
    press += static_cast<char>(33 + 3);
    feed(press);
    EXPECT_EQ(driver.state().buttons, 1);
    EXPECT_EQ(driver.state().x, 17 * 8);
    EXPECT_EQ(driver.state().y, 3 * 8);
    std::string release = "\x1b[M";
    // An X10 release carries code 3 and does not name the button that was let go.
    release += static_cast<char>(32 + 3);
    release += static_cast<char>(33 + 17);
    release += static_cast<char>(33 + 3);
    feed(release);
    EXPECT_EQ(driver.state().buttons, 0);
}

TEST_F(MouseReports, ReportsBetweenKeysKeepTheirOrder) {
    // Uses the decoder directly, because the fixture's feed fails on any event that is not a mouse
    // event.
    decoder.feed("a" + sgr(0, 5, 5, 'M') + "b");
    const std::vector<InputEvent> events = decoder.take();
    ASSERT_EQ(events.size(), 3u);
    // A key word has the scan code in the high byte and the character in the low one: 0x1E and 'a'
    // (0x61).
    EXPECT_EQ(events[0].key, 0x1E61);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::mouse);
    EXPECT_EQ(events[1].mouse.action, MouseAction::press);
    EXPECT_EQ(events[2].key, 0x3062);
}

}  // namespace
}  // namespace kd
