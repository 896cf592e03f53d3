// The headless console on its own, without a harness: scripted input, display types, and
// waits that can never end reported instead of hanging.
#include <gtest/gtest.h>

#include "platform/headless/headless_console.h"

namespace kd {
namespace {

TEST(HeadlessConsole, ScriptedKeysArriveInOrder) {
    HeadlessConsole console;
    EXPECT_FALSE(console.keyWaiting());
    console.queueKey(0x2F76);
    console.queueKey(0x1E00);
    console.queueKey(0x011B);
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_TRUE(console.keyWaiting());  // looking does not take it
    EXPECT_EQ(console.readKey(), 0x2F76);
    EXPECT_EQ(console.readKey(), 0x1E00);
    EXPECT_EQ(console.readKey(), 0x011B);
    EXPECT_FALSE(console.keyWaiting());
}

TEST(HeadlessConsole, MouseEventsArriveOneAtEachPoll) {
    HeadlessConsole console;
    MouseDriver& mouse = console.mouse();
    int buttons = 0;
    ASSERT_TRUE(mouse.reset(&buttons));
    console.queueMouseMove(5, 13);
    console.queueMouseButton(MOUSE_LEFT, true, 5, 13);
    console.queueMouseButton(MOUSE_LEFT, false, 6, 14);  // dragged, then let go
    console.queueKey(0x1C0D);

    // Each query of the driver takes the next event first, so a program reading the
    // buttons sees the press before the release.
    MouseButtonsAndPosition state = mouse.state();
    EXPECT_EQ(state.x, 13 * 8);
    EXPECT_EQ(state.y, 5 * 8);
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(mouse.state().buttons, 1);
    state = mouse.state();
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.x, 14 * 8);
    EXPECT_EQ(state.y, 6 * 8);
    EXPECT_EQ(console.readKey(), 0x1C0D);
    EXPECT_EQ(mouse.pressInfo(MOUSE_LEFT).count, 1);
}

TEST(HeadlessConsole, KeysBeforeAMouseEventComeTogether) {
    HeadlessConsole console;
    console.queueKey('a');
    console.queueKey('b');
    console.queueMouseButton(MOUSE_RIGHT, true);  // where the pointer is
    console.queueKey('c');
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.readKey(), 'a');
    EXPECT_EQ(console.readKey(), 'b');  // came with the first, no poll between
    // The press is taken at the next poll and the key after it only at the one after.
    EXPECT_FALSE(console.keyWaiting());
    EXPECT_EQ(console.mouse().pressInfo(MOUSE_RIGHT).count, 1);
    EXPECT_EQ(console.readKey(), 'c');
}

TEST(HeadlessConsole, WaitingForAKeyThatCannotComeThrows) {
    HeadlessConsole console;
    console.queueKey('x');
    EXPECT_EQ(console.readKey(), 'x');
    EXPECT_THROW(console.readKey(), HeadlessInputExhausted);
    EXPECT_THROW(console.idle(-1), HeadlessInputExhausted);
}

TEST(HeadlessConsole, EndlessPollingWithoutAHarnessThrows) {
    HeadlessConsole console;
    const auto spin = [&] {
        for (;;)
            if (console.keyWaiting()) return;
    };
    EXPECT_THROW(spin(), HeadlessInputExhausted);
    const auto spinOnTheMouse = [&] {
        for (;;)
            if (console.mouse().state().buttons) return;
    };
    EXPECT_THROW(spinOnTheMouse(), HeadlessInputExhausted);
}

TEST(HeadlessConsole, PollingWhileTheScreenChangesIsWorkNotWaiting) {
    HeadlessConsole console;
    // Far more empty polls than the guard allows in a row, but with a cell changing now and
    // then, as a long job that checks for Esc after every byte would.
    const long polls = 3L * HEADLESS_POLL_WINDOW * HEADLESS_POLL_WINDOWS;
    for (long i = 0; i < polls; ++i) {
        if (i % (HEADLESS_POLL_WINDOW / 2) == 0) ++console.video()[0];
        ASSERT_FALSE(console.keyWaiting());
    }
}

TEST(HeadlessConsole, DisplayTypeGivesTheVideoSegment) {
    HeadlessConsole colour;
    EXPECT_EQ(colour.displayType(), DisplayType::colour);
    EXPECT_EQ(colour.videoSegment(), VIDEO_SEGMENT_COLOUR);
    HeadlessConsole mono(DisplayType::monochrome);
    EXPECT_EQ(mono.videoSegment(), VIDEO_SEGMENT_MONO);
    colour.setDisplayType(DisplayType::monochrome);
    EXPECT_EQ(colour.videoSegment(), VIDEO_SEGMENT_MONO);
}

TEST(HeadlessConsole, MouseCanBeAbsent) {
    HeadlessConsole withMouse;
    int buttons = 0;
    EXPECT_TRUE(withMouse.mouse().reset(&buttons));
    EXPECT_EQ(buttons, 2);
    HeadlessConsole without(DisplayType::colour, MouseHardware::absent);
    EXPECT_FALSE(without.mouse().reset(&buttons));
    EXPECT_EQ(buttons, 0);
}

TEST(HeadlessConsole, ConsoleInstalledIsTheOneInUse) {
    auto backend = std::make_unique<HeadlessConsole>();
    HeadlessConsole* raw = backend.get();
    installConsole(std::move(backend));
    ASSERT_TRUE(consoleInstalled());
    raw->queueKey(0x3B00);
    EXPECT_EQ(console().readKey(), 0x3B00);
    installConsole(nullptr);
    EXPECT_FALSE(consoleInstalled());
}

}  // namespace
}  // namespace kd
