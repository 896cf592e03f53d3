// The drive queries behind the title line and the drive list, on real directories.
#include <gtest/gtest.h>

#include "browser/drive_menu.h"
#include "core/settings.h"
#include "platform/dos_fixture.h"
#include "shell/program_state.h"
#include "support/clock_console.h"

namespace kd::test {
namespace {

class DriveStateTest : public DosTest {
protected:
    std::string extraDrives() const override { return ";K=" + root + "/k"; }
    void SetUp() override {
        DosTest::SetUp();
        makeHostDir("k");
        clock_ = &installClockConsole();
        resetProgramState();
        dos::setHostWorkingDirectory(root);
        dos::resetDosState();
    }
    ClockConsole* clock_ = nullptr;
};

// Drive numbers in DriveState count from 0 for A:, so K: is 10, while driveCount is a count and
// gives 11 for the same letter. A change of drive takes three steps: set selectedDrive, call
// selectDrive(), then let getCurrentDrive() read back what the system accepted.
TEST_F(DriveStateTest, TheDrivesThatExistAndTheFreeSpaceOfTheSelectedOne) {
    EXPECT_EQ(existingDrives().substr(0, 4), "CDHK") << "C:, D: of the fixture, H: and K:";
    DriveState& drives = driveState();
    drives.selectedDrive = 10;  // K:
    selectDrive();
    getCurrentDrive();
    EXPECT_EQ(drives.currentDrive, 10);
    EXPECT_EQ(drives.driveCount, 11) << "the highest letter mapped";
    ASSERT_TRUE(queryFreeSpace());
    const auto space = dos::freeSpace(0);
    ASSERT_TRUE(space.ok());
    // The two figures come from separate queries of a live disk that other processes may write to,
    // so a drift below 64 MiB is accepted.
    EXPECT_NEAR(static_cast<double>(drives.freeBytes), static_cast<double>(space.value.bytesFree),
                64.0 * 1024 * 1024)
        << "the whole 64-bit figure, not a 32-bit product";

    // A letter that reaches nothing: two error beeps, and the figure stays.
    drives.freeBytes = 12345;
    drives.selectedDrive = 16;  // Q:
    clock_->tones.clear();
    // The query follows selectedDrive (16), not currentDrive, which is still 10 here; that is why
    // it can fail before selectDrive() is called.
    EXPECT_FALSE(queryFreeSpace());
    EXPECT_EQ(drives.freeBytes, 12345u);
    EXPECT_EQ(clock_->tones.size(), 4u) << "two error beeps of two tones each";
    selectDrive();
    getCurrentDrive();
    EXPECT_EQ(drives.currentDrive, 10) << "the system ignores a letter that does not exist";
}

}  // namespace
}  // namespace kd::test
