/*
 * Exercises the stack of saved screen windows. Opening a window copies the cells under it into a
 * fixed pool and clears the rectangle; restoring takes the newest record off, puts its cells back
 * and makes its rectangle the current window again. Each test starts from a patterned screen, and
 * most compare whole copies of video memory taken before and after. Restores undo opens in reverse
 * order, and both calls return false when they are refused.
 */
#include "screen/saved_window.h"

#include <gtest/gtest.h>

#include "screen/frames.h"
#include "screen_fixture.h"

namespace kd::test {
namespace {

// Bounds are inclusive: 25 rows of 80 cells at two bytes each, plus the 6-byte header, make a
// record of 4,006 bytes.
constexpr WindowRect FULL_SCREEN{0, 0, 24, 79};

class SavedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The console has to be installed first, because fillPattern writes into the current
        // console's video memory.
        freshScreen();
        fillPattern();
    }
};

TEST_F(SavedWindowTest, SaveClearsTheWindowAndRestorePutsItBack) {
    const auto before = videoCopy();
    ASSERT_TRUE(openWindow({5, 10, 8, 20}, 0x1F));
    EXPECT_EQ(rowText(6, 10, 11), std::string(11, ' '));
    EXPECT_EQ(attrAt(6, 10), 0x1F);
    EXPECT_EQ(console().cellChar(6, 9), before[(6 * 80 + 9) * 2]);
    EXPECT_EQ(console().cellChar(6, 21), before[(6 * 80 + 21) * 2]);
    EXPECT_EQ(savedWindowCount(), 1);
    // The header, then two bytes for each of 4 rows by 11 columns: 94 bytes.
    EXPECT_EQ(windowPoolUsed(), 6 + 2 * 4 * 11);

    // With the current window wiped, the bounds checked below can only come from the saved record.
    screenState().window = {0, 0, 0, 0};
    ASSERT_TRUE(restoreWindow());
    EXPECT_EQ(videoCopy(), before) << screenDump();
    EXPECT_EQ(screenState().window.top, 5);
    EXPECT_EQ(screenState().window.left, 10);
    EXPECT_EQ(screenState().window.bottom, 8);
    EXPECT_EQ(screenState().window.right, 20);
    EXPECT_EQ(savedWindowCount(), 0);
}

TEST_F(SavedWindowTest, RecordHeaderLiesAtThePoolStart) {
    ASSERT_TRUE(openWindow({3, 4, 5, 6}, 0x07));
    const uint8_t* pool = windowPool();
    EXPECT_EQ(pool[0], 4);  // left
    EXPECT_EQ(pool[1], 3);  // top
    EXPECT_EQ(pool[2], 6);  // right
    EXPECT_EQ(pool[3], 5);  // bottom
    // Low byte first: the offset just past this record, 6 + 18 = 24.
    const int next = pool[4] | pool[5] << 8;
    EXPECT_EQ(next, 6 + 2 * 9);
    // The first saved cell is the top-left one, character then attribute.
    EXPECT_EQ(pool[6], uint8_t('A' + (3 * 80 + 4) % 26));
    EXPECT_EQ(pool[7], uint8_t((3 * 80 + 4) % 251 + 1));
}

TEST_F(SavedWindowTest, TwoFullScreensFitAndAThirdIsRefusedLeavingTheScreen) {
    const auto pattern = videoCopy();
    ASSERT_TRUE(openWindow(FULL_SCREEN, 0x07));
    drawTextAt(12, 30, "second layer");
    const auto secondLayer = videoCopy();
    ASSERT_TRUE(openWindow(FULL_SCREEN, 0x07));
    drawTextAt(12, 30, "third layer");
    const auto thirdLayer = videoCopy();
    const int used = windowPoolUsed();

    screenState().attribute = 0x4F;
    // The cells alone need 4,000 bytes and 788 are left, so the room check has to come before the
    // clearing.
    EXPECT_FALSE(openWindow(FULL_SCREEN, 0x4F));
    EXPECT_EQ(videoCopy(), thirdLayer) << "a refused save cleared the screen" << screenDump();
    EXPECT_EQ(windowPoolUsed(), used);
    EXPECT_EQ(savedWindowCount(), 2);

    ASSERT_TRUE(restoreWindow());
    EXPECT_EQ(videoCopy(), secondLayer);
    ASSERT_TRUE(restoreWindow());
    EXPECT_EQ(videoCopy(), pattern);
    EXPECT_FALSE(restoreWindow());
}

TEST_F(SavedWindowTest, RoomRuleNeedsSpaceForTheNextHeader) {
    // Two full screens take 8,012 bytes; the free slot is at 8012. A record of n cells fits
    // when 8012 + 12 + 2n < 8800, so 387 cells do and 388 do not.
    ASSERT_TRUE(openWindow(FULL_SCREEN, 0x07));
    ASSERT_TRUE(openWindow(FULL_SCREEN, 0x07));
    ASSERT_EQ(windowPoolUsed(), 8012);
    // The size is counted from the rectangle as given: 8012 + 12 + 776 is 8800, which is not below
    // the limit. Held to 80 columns it would be only 320 cells and would fit.
    EXPECT_FALSE(openWindow({0, 0, 3, 96}, 0x07));  // 4 x 97 = 388 cells
    EXPECT_TRUE(openWindow({0, 0, 8, 42}, 0x07));   // 9 x 43 = 387 cells
    EXPECT_EQ(savedWindowCount(), 3);
}

TEST_F(SavedWindowTest, OneCellSaveLeavesThePoolExactlyAsBefore) {
    ASSERT_TRUE(openWindow({2, 2, 6, 30}, 0x1F));
    const std::vector<uint8_t> poolBefore(windowPool(), windowPool() + WINDOW_POOL_BYTES);
    const auto screenBefore = videoCopy();
    ASSERT_TRUE(openWindow({10, 40, 10, 40}, 0x70));
    EXPECT_EQ(attrAt(10, 40), 0x70);
    ASSERT_TRUE(restoreWindow());
    // The whole pool is compared, not just the used part, so the 8 bytes the small record took
    // must also return to their earlier values.
    EXPECT_EQ(std::vector<uint8_t>(windowPool(), windowPool() + WINDOW_POOL_BYTES), poolBefore);
    EXPECT_EQ(videoCopy(), screenBefore);
}

TEST_F(SavedWindowTest, MessageBoxOverTheMenuBarLeavesItExactly) {
    clearScreen();
    settings.normalColour = 0x17;
    settings.highlightColour = 0x3E;
    drawMenuBar();
    const auto before = videoCopy();
    ASSERT_TRUE(openWindow({1, 1, 3, 78}, settings.markColour));
    // openWindow cleared the box in markColour; the frame and text that follow take the current
    // attribute instead.
    screenState().attribute = settings.highlightColour;
    drawFrame();
    drawTextAt(2, 4, " DISK FULL! Save not complete.");
    ASSERT_TRUE(restoreWindow());
    EXPECT_EQ(videoCopy(), before) << screenDump();
}

TEST_F(SavedWindowTest, EmptyStackRestoreChangesNothing) {
    const auto before = videoCopy();
    screenState().window = {1, 2, 3, 4};
    EXPECT_FALSE(restoreWindow());
    EXPECT_EQ(videoCopy(), before);
    EXPECT_EQ(screenState().window.left, 2);
}

TEST_F(SavedWindowTest, WindowReachingPastTheScreenIsHeldToIt) {
    const auto before = videoCopy();
    ASSERT_TRUE(openWindow({20, 70, 30, 90}, 0x1F));
    // Rows 20 to 24 and columns 70 to 79 remain of the rectangle, so the screen's last cell is its
    // corner.
    EXPECT_EQ(attrAt(24, 79), 0x1F);
    ASSERT_TRUE(restoreWindow());
    EXPECT_EQ(videoCopy(), before);
}

}  // namespace
}  // namespace kd::test
