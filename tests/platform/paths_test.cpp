/*
 * Checks how DOS paths and drive letters map to host files, and which DOS error codes failures
 * give. The fixture builds a small host tree reached as D:, with E: on a subdirectory of it, so
 * one host directory can have two DOS paths. The drive map, the current drive and each drive's
 * current directory are state shared behind the dos:: calls, so a test that changes the
 * environment or the host working directory calls resetDosState before looking at the result.
 */
#include "dos_fixture.h"
#include "platform/names.h"

namespace kd::test {
namespace {

// Drive numbers count from 0 for A:, as selectDrive and currentDrive use them. getCurrentDirectory
// and freeSpace take a code one higher, with 0 for the current drive, so E: is 4 here and 5 there.
constexpr uint8_t DRIVE_C = 2;
constexpr uint8_t DRIVE_E = 4;
constexpr uint8_t DRIVE_H = 7;

class PathsTest : public DosTest {
protected:
    std::string extraDrives() const override { return ";E=" + root + "/other"; }
    void SetUp() override {
        DosTest::SetUp();
        makeHostDir("other/deep");
        makeHostDir("Project Files/src");
        writeHost("Project Files/src/main.c");
        writeHost("top.txt");
        writeHost("caf\xc3\xa9.txt");
        dos::resetDosState();
    }
    std::string currentOf(uint8_t code) {
        auto dir = dos::getCurrentDirectory(code);
        EXPECT_TRUE(dir.ok());
        return dir.value;
    }
};

TEST_F(PathsTest, StartsOnTheDriveWithTheLongestRoot) {
    EXPECT_EQ(dos::currentDrive(), DRIVE_D);
    EXPECT_EQ(currentOf(0), "");
    // In a directory of E:, which lies inside D:, the program starts on E:.
    dos::setHostWorkingDirectory(host("other/deep"));
    dos::resetDosState();
    EXPECT_EQ(dos::currentDrive(), DRIVE_E);
    EXPECT_EQ(currentOf(0), "deep");
    EXPECT_EQ(currentOf(DRIVE_D + 1), "");
    EXPECT_EQ(currentOf(DRIVE_C + 1), "");
}

TEST_F(PathsTest, CIsTheRootAndHTheHome) {
    ScopedEnv home("HOME", host("other"));
    dos::resetDosState();
    EXPECT_EQ(dos::hostPath("C:\\").value, "/");
    EXPECT_EQ(dos::hostPath("C:\\tmp").value, "/tmp");
    EXPECT_EQ(dos::hostPath("H:\\deep").value, host("other/deep"));
    EXPECT_TRUE(dos::driveExists(DRIVE_H));
    EXPECT_FALSE(dos::driveExists(0));
    EXPECT_FALSE(dos::driveExists(5));
    // Home is a longer root than D:, so starting there puts the program on H:.
    dos::setHostWorkingDirectory(host("other"));
    // E: is left out of the map because its root is the same directory as H:'s here, and the
    // longest root would then not be unique.
    ScopedEnv onlyD("KORDDRIVES", "D=" + root);
    dos::resetDosState();
    EXPECT_EQ(dos::currentDrive(), DRIVE_H);
}

// The count is the highest mapped drive number plus one, whether or not the selection works: H: is
// 7, so 8 comes back even for the unmapped F: and Z:. Only currentDrive tells whether the drive
// changed.
TEST_F(PathsTest, SelectDriveReportsTheCountAndIgnoresUnknownLetters) {
    EXPECT_EQ(dos::selectDrive(DRIVE_E), 8) << "H: is the highest letter mapped";
    EXPECT_EQ(dos::currentDrive(), DRIVE_E);
    EXPECT_EQ(dos::selectDrive(5), 8);
    EXPECT_EQ(dos::currentDrive(), DRIVE_E) << "F: does not exist";
    EXPECT_EQ(dos::selectDrive(25), 8);
    {
        ScopedEnv many("KORDDRIVES", "D=" + root + ";Q=" + root);
        dos::resetDosState();
        EXPECT_EQ(dos::selectDrive(16), 17);
        EXPECT_EQ(dos::currentDrive(), 16);
    }
}

TEST_F(PathsTest, ComponentsResolveByEveryFormAndSeparator) {
    struct Case {
        std::string dosPath;
        std::string hostPath;
    };
    // The rows cover 8.3 aliases, both slashes, differing letter case, relative paths, dot
    // components and host paths. A last component that doesn't exist still resolves, as new
    // name.txt does, which leaves a path usable for creating a file.
    const Case cases[] = {
        {"D:\\top.txt", host("top.txt")},
        {"D:/TOP.TXT", host("top.txt")},
        {"top.txt", host("top.txt")},
        {"\\PROJEC~1\\SRC\\MAIN.C", host("Project Files/src/main.c")},
        {"D:\\project files\\src\\main.c", host("Project Files/src/main.c")},
        {"D:\\PROJEC~1\\src\\..\\.\\src\\main.c", host("Project Files/src/main.c")},
        {"D:\\\\top.txt", host("top.txt")},
        {"D:\\new name.txt", host("new name.txt")},
        {"E:\\deep", host("other/deep")},
        {host("other/deep"), host("other/deep")},
        {"D:\\caf\x82.txt", host("caf\xc3\xa9.txt")},
        {"caf\xc3\xa9.txt", host("caf\xc3\xa9.txt")},
    };
    for (const Case& c : cases) {
        auto resolved = dos::hostPath(c.dosPath);
        ASSERT_TRUE(resolved.ok()) << c.dosPath;
        EXPECT_EQ(resolved.value, c.hostPath) << c.dosPath;
    }
    // Only the last component may be missing; here the absent one is a directory on the way.
    EXPECT_EQ(dos::hostPath("D:\\nowhere\\x.txt").error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::hostPath("D:\\..").error, dos::PATH_NOT_FOUND) << "nothing above a drive's root";
    EXPECT_EQ(dos::hostPath("Q:\\x").error, dos::PATH_NOT_FOUND);
}

TEST_F(PathsTest, EachDriveKeepsItsOwnCurrentDirectory) {
    ASSERT_TRUE(dos::changeDirectory("D:\\Project Files\\src").ok());
    ASSERT_TRUE(dos::changeDirectory("E:deep").ok());
    EXPECT_EQ(dos::currentDrive(), DRIVE_D) << "changing E:'s directory does not select E:";
    // The answer carries no drive letter and no leading backslash, and a name that doesn't fit 8.3
    // comes back as its alias.
    EXPECT_EQ(currentOf(0), "PROJEC~1\\src");
    EXPECT_EQ(currentOf(DRIVE_E + 1), "deep");
    EXPECT_EQ(dos::hostPath("main.c").value, host("Project Files/src/main.c"));
    EXPECT_EQ(dos::hostPath("E:.").value, host("other/deep"));
    dos::selectDrive(DRIVE_E);
    EXPECT_EQ(currentOf(0), "deep");
    EXPECT_EQ(dos::hostPath("..").value, host("other"));
    dos::selectDrive(DRIVE_D);
    ASSERT_TRUE(dos::changeDirectory("..").ok());
    EXPECT_EQ(currentOf(0), "PROJEC~1");
    ASSERT_TRUE(dos::changeDirectory("\\.").ok());
    EXPECT_EQ(currentOf(0), "");
}

TEST_F(PathsTest, ChangeDirectoryFailsWithPathNotFound) {
    EXPECT_EQ(dos::changeDirectory("D:\\nowhere").error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::changeDirectory("D:\\top.txt").error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::changeDirectory("Q:\\").error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::changeDirectory("").error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(currentOf(0), "");
    // 17 is Q: in this numbering. An unmapped drive given by number is INVALID_DRIVE, while the
    // same drive inside a path is PATH_NOT_FOUND.
    EXPECT_EQ(dos::getCurrentDirectory(17).error, dos::INVALID_DRIVE);
}

TEST_F(PathsTest, MakeAndRemoveDirectories) {
    ASSERT_TRUE(dos::makeDirectory("D:\\Reports 2024").ok());
    EXPECT_TRUE(std::filesystem::is_directory(host("Reports 2024")));
    EXPECT_EQ(dos::makeDirectory("D:\\REPORT~1").error, dos::ACCESS_DENIED) << "already there";
    EXPECT_EQ(dos::makeDirectory("D:\\missing\\child").error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::removeDirectory("D:\\PROJEC~1").error, dos::ACCESS_DENIED) << "not empty";
    EXPECT_EQ(dos::removeDirectory("D:\\nowhere").error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::removeDirectory("D:\\top.txt").error, dos::PATH_NOT_FOUND);
    ASSERT_TRUE(dos::changeDirectory("D:\\REPORT~1").ok());
    // The current directory can't be removed, so the test moves to the root before the removal
    // that succeeds.
    EXPECT_EQ(dos::removeDirectory("D:\\REPORT~1").error, dos::REMOVE_CURRENT_DIRECTORY);
    ASSERT_TRUE(dos::changeDirectory("\\").ok());
    EXPECT_TRUE(dos::removeDirectory("D:\\REPORT~1").ok());
    EXPECT_FALSE(std::filesystem::exists(host("Reports 2024")));
}

TEST_F(PathsTest, ADirectoryRemovedWhileCurrentFailsCleanly) {
    makeHostDir("gone");
    ASSERT_TRUE(dos::changeDirectory("D:\\gone").ok());
    // Removed behind the DOS layer's back: the stored current directory keeps its name, the
    // relative lookups fail, and moving to the root makes the same search work again.
    std::filesystem::remove(host("gone"));
    dos::FindData data{};
    EXPECT_EQ(dos::findFirst("*.*", dos::ATTR_DIRECTORY, data).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::openFile("x.txt", dos::OpenMode::read).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::createFile("x.txt", 0).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(currentOf(0), "gone");
    EXPECT_TRUE(dos::changeDirectory("\\").ok());
    EXPECT_TRUE(dos::findFirst("*.*", dos::ATTR_DIRECTORY, data).ok());
}

// The current directory is D:'s root, where MEETIN~1.TXT stands for Meeting notes.txt. Creating
// that alias in another directory takes the long name from the current directory, so the new file
// isn't named after the alias.
TEST_F(PathsTest, AFileCreatedUnderAnAliasOfTheCurrentDirectoryGetsTheLongName) {
    writeHost("Meeting notes.txt", "minutes");
    ASSERT_EQ(dos::displayName(root, "Meeting notes.txt"), "MEETIN~1.TXT");
    auto copy = dos::createFile("E:\\deep\\MEETIN~1.TXT", 0);
    ASSERT_TRUE(copy.ok());
    dos::closeFile(copy.value);
    EXPECT_TRUE(std::filesystem::exists(host("other/deep/Meeting notes.txt")));
    EXPECT_FALSE(std::filesystem::exists(host("other/deep/MEETIN~1.TXT")));
    // The copy's existence check and a second copy reach that same file.
    EXPECT_TRUE(dos::getAttributes("E:\\deep\\MEETIN~1.TXT").ok());
    // In the current directory itself the alias is just the alias.
    EXPECT_EQ(dos::hostPath("MEETIN~1.TXT").value, host("Meeting notes.txt"));
}

// Both directories have a file whose alias is MEETIN~1.TXT. The long name behind the current
// directory's alias wins over the target's own, so the call creates Meeting notes.txt and the
// agenda keeps its contents.
TEST_F(PathsTest, AnAliasInTheTargetDoesNotCatchACopyOfAnotherFile) {
    writeHost("Meeting notes.txt", "minutes");
    writeHost("other/Meeting agenda.txt", "agenda");
    ASSERT_EQ(dos::displayName(host("other"), "Meeting agenda.txt"), "MEETIN~1.TXT");
    auto copy = dos::createFile("E:\\MEETIN~1.TXT", 0);
    ASSERT_TRUE(copy.ok());
    dos::closeFile(copy.value);
    EXPECT_EQ(readHost("other/Meeting agenda.txt"), "agenda");
    EXPECT_TRUE(std::filesystem::exists(host("other/Meeting notes.txt")));
}

TEST_F(PathsTest, FreeSpaceFiguresMultiplyToTheBytesFreeWithoutWrapping) {
    auto space = dos::freeSpace(DRIVE_D + 1);
    ASSERT_TRUE(space.ok());
    const dos::FreeSpace& f = space.value;
    EXPECT_GT(f.bytesPerSector, 0);
    EXPECT_GT(f.sectorsPerCluster, 0);
    EXPECT_LE(f.availableClusters, f.totalClusters);
    // Widened first, so that the test's own product can't wrap at 32 bits.
    uint64_t product = uint64_t(f.sectorsPerCluster) * f.bytesPerSector * f.availableClusters;
    EXPECT_LE(product, 0xFFFFFFFFull);
    if (f.bytesFree < 0xFFFF0000ull) {
        // Figures that fit stand for the free bytes to within one cluster.
        EXPECT_LE(product, f.bytesFree);
        EXPECT_LT(f.bytesFree - product, uint64_t(f.sectorsPerCluster) * f.bytesPerSector);
    }
    EXPECT_EQ(dos::freeSpace(0).ok(), true);
    EXPECT_EQ(dos::freeSpace(6).error, dos::INVALID_DRIVE) << "F: is not mapped";
}

}  // namespace
}  // namespace kd::test
