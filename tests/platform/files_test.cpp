/*
 * Checks the DOS-style file, date, environment and clock calls of namespace dos against a real
 * host directory. Typically a test prepares host files with writeHost, makeHostDir or chmod, acts
 * through the dos calls, and then looks at the host side with readHost, stat or std::filesystem,
 * so both the DOS answer and its effect on disk are checked. Paths on D: and relative paths lead
 * to the fixture's root directory. Open handles and the current directory outlive a single call,
 * so tests close handles and step out of directories before later steps depend on them. Cases that
 * need root skip themselves when they cannot run.
 */
#include <pwd.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <functional>

#include "dos_fixture.h"
#include "platform/headless/headless_console.h"

namespace kd::test {
namespace {

using dos::ATTR_ARCHIVE;
using dos::ATTR_DIRECTORY;
using dos::ATTR_HIDDEN;
using dos::ATTR_READ_ONLY;
using dos::OpenMode;
using dos::SeekFrom;

class FilesTest : public DosTest {};

// With N as the first program handle, the two opens give N and N + 1. Closing N leaves a gap below
// N + 1, and the third open must fill it instead of taking N + 2.
TEST_F(FilesTest, HandlesStartAfterTheStandardFiveAndReuseTheLowestFree) {
    writeHost("a.txt");
    auto first = dos::openFile("a.txt", OpenMode::read);
    auto second = dos::openFile("a.txt", OpenMode::read);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first.value, dos::FIRST_PROGRAM_HANDLE);
    EXPECT_EQ(second.value, dos::FIRST_PROGRAM_HANDLE + 1);
    EXPECT_TRUE(dos::closeFile(first.value).ok());
    auto third = dos::openFile("a.txt", OpenMode::read);
    EXPECT_EQ(third.value, dos::FIRST_PROGRAM_HANDLE);
    dos::closeFile(second.value);
    dos::closeFile(third.value);
}

TEST_F(FilesTest, CreateWriteSeekReadRoundTrip) {
    auto h = dos::createFile("D:\\data.bin", 0);
    ASSERT_TRUE(h.ok());
    std::string text = "0123456789";
    EXPECT_EQ(dos::writeFile(h.value, text.data(), text.size()).value, 10u);
    // The position is traced through the ten digits: the end is 10, four back is 6, and a read
    // asking for 16 bytes gets the 4 that remain, "6789". The short count is a normal result.
    EXPECT_EQ(dos::seekFile(h.value, 0, SeekFrom::end).value, 10);
    EXPECT_EQ(dos::seekFile(h.value, -4, SeekFrom::current).value, 6);
    char buffer[16] = {};
    EXPECT_EQ(dos::readFile(h.value, buffer, sizeof buffer).value, 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(dos::readFile(h.value, buffer, sizeof buffer).value, 0u) << "end of file";
    EXPECT_EQ(dos::seekFile(h.value, 2, SeekFrom::start).value, 2);
    EXPECT_EQ(dos::readFile(h.value, buffer, 3).value, 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_TRUE(dos::closeFile(h.value).ok());
    EXPECT_EQ(readHost("data.bin"), text);

    // Creating again truncates.
    h = dos::createFile("D:\\DATA.BIN", 0);
    ASSERT_TRUE(h.ok());
    dos::closeFile(h.value);
    // The second create used the upper-case name. It has to reach the existing data.bin, since a
    // separate DATA.BIN beside it would leave the ten digits in this one.
    EXPECT_EQ(readHost("data.bin"), "");
}

TEST_F(FilesTest, SeeksArePastFourGigabytes) {
    auto h = dos::createFile("D:\\big.bin", 0);
    ASSERT_TRUE(h.ok());
    // This is 6442450947, which does not fit in 32 bits; a position cut to its low 32 bits would
    // come back as 2147483651. The LL suffix matters because 6 << 30 overflows an int.
    int64_t far = (6LL << 30) + 3;
    EXPECT_EQ(dos::seekFile(h.value, far, SeekFrom::start).value, far);
    EXPECT_EQ(dos::writeFile(h.value, "z", 1).value, 1u);
    // One byte written at far makes the file far + 1 bytes long, so the write must have landed at
    // the distant position and not at a wrapped one.
    EXPECT_EQ(dos::seekFile(h.value, 0, SeekFrom::end).value, far + 1);
    EXPECT_EQ(dos::seekFile(h.value, -1, SeekFrom::start).error, dos::INVALID_FUNCTION);
    dos::closeFile(h.value);
}

TEST_F(FilesTest, ModesAreEnforced) {
    writeHost("a.txt", "abc");
    auto reader = dos::openFile("a.txt", OpenMode::read);
    ASSERT_TRUE(reader.ok());
    // A handle keeps to the mode it was opened with, although the file itself is writable, as the
    // second open shows.
    EXPECT_EQ(dos::writeFile(reader.value, "x", 1).error, dos::ACCESS_DENIED);
    auto writer = dos::openFile("a.txt", OpenMode::write);
    ASSERT_TRUE(writer.ok());
    char c;
    EXPECT_EQ(dos::readFile(writer.value, &c, 1).error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::writeFile(writer.value, "X", 1).value, 1u);
    dos::closeFile(reader.value);
    dos::closeFile(writer.value);
    EXPECT_EQ(readHost("a.txt"), "Xbc") << "opening for writing does not truncate";
}

TEST_F(FilesTest, ClosingAHandleThatIsNotOpenTouchesNothing) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Descriptors whose numbers are handle numbers the program may use.
    int reader = fcntl(fds[0], F_DUPFD_CLOEXEC, 20);
    // F_DUPFD_CLOEXEC takes the lowest free descriptor not below its argument. Closing the two
    // originals afterwards leaves the pipe reachable through the high numbers alone.
    int writer = fcntl(fds[1], F_DUPFD_CLOEXEC, 21);
    close(fds[0]);
    close(fds[1]);
    // Handle numbers and host descriptor numbers are separate. A closeFile that passed an unknown
    // handle straight to close() would shut the pipe here, because reader and writer are live
    // descriptors but not DOS handles.
    for (int h : {9, reader, writer, 63, 64, 0xFFFF})
        EXPECT_EQ(dos::closeFile(static_cast<dos::Handle>(h)).error, dos::INVALID_HANDLE) << h;
    // The write comes before the read so that a byte is waiting; reading from an empty pipe with
    // its writer open would block the test.
    EXPECT_EQ(write(writer, "k", 1), 1) << "the pipe the layer does not own is still open";
    char c = 0;
    EXPECT_EQ(read(reader, &c, 1), 1);
    close(reader);
    close(writer);
    // Closing a standard handle releases it without closing the process's descriptor.
    EXPECT_TRUE(dos::closeFile(dos::STDERR_HANDLE).ok());
    EXPECT_EQ(dos::closeFile(dos::STDERR_HANDLE).error, dos::INVALID_HANDLE);
    // F_GETFD fails with -1 on a closed descriptor, so any other result proves that descriptor 2
    // survived the release of the DOS handle.
    EXPECT_NE(fcntl(2, F_GETFD), -1);
}

TEST_F(FilesTest, DuplicatesShareThePositionAndTheFileStaysOpenUntilTheLastClose) {
    writeHost("a.txt", "abcdef");
    auto h = dos::openFile("a.txt", OpenMode::read);
    ASSERT_TRUE(h.ok());
    auto dup = dos::duplicateHandle(h.value);
    ASSERT_TRUE(dup.ok());
    EXPECT_NE(dup.value, h.value);
    char buffer[3];
    // Reading "ab" through the first handle moves the shared position to 2. The duplicate must
    // then continue with "cd", even though the first handle has been closed in between.
    dos::readFile(h.value, buffer, 2);
    dos::closeFile(h.value);
    EXPECT_EQ(dos::readFile(dup.value, buffer, 2).value, 2u);
    EXPECT_EQ(std::string(buffer, 2), "cd");
    dos::closeFile(dup.value);
}

TEST_F(FilesTest, TooManyOpenFiles) {
    writeHost("a.txt");
    std::vector<dos::Handle> open;
    dos::DosResult<dos::Handle> h;
    while ((h = dos::openFile("a.txt", OpenMode::read)).ok()) open.push_back(h.value);
    // The loop ends at the first refusal, so h still holds that failed result. The number opened
    // before it is the whole table less the standard handles, which occupy their places from the
    // start.
    EXPECT_EQ(h.error, dos::TOO_MANY_FILES);
    EXPECT_EQ(open.size(), size_t(dos::MAX_HANDLES - dos::FIRST_PROGRAM_HANDLE));
    for (dos::Handle each : open) dos::closeFile(each);
}

TEST_F(FilesTest, ADuplicateRefusedForWantOfHandlesLeavesTheOriginalOpen) {
    writeHost("a.txt", "hello");
    auto first = dos::openFile("a.txt", OpenMode::read);
    ASSERT_TRUE(first.ok());
    std::vector<dos::Handle> open;
    dos::DosResult<dos::Handle> h;
    while ((h = dos::openFile("a.txt", OpenMode::read)).ok()) open.push_back(h.value);
    // The table is full, so the duplicate has nowhere to go. The read that follows shows that the
    // failure path released neither the original handle nor the open file behind it.
    EXPECT_EQ(dos::duplicateHandle(first.value).error, dos::TOO_MANY_FILES);
    char buffer[5] = {};
    auto got = dos::readFile(first.value, buffer, sizeof buffer);
    EXPECT_EQ(got.error, dos::DOS_OK);
    EXPECT_EQ(std::string(buffer, got.value), "hello");
    for (dos::Handle each : open) dos::closeFile(each);
    EXPECT_TRUE(dos::closeFile(first.value).ok());
}

TEST_F(FilesTest, AttributesAsDosKeepsThem) {
    writeHost("plain.txt");
    writeHost(".profile");
    writeHost("locked.txt");
    chmod(host("locked.txt").c_str(), 0444);
    makeHostDir("dir");
    makeHostDir(".cache");
    makeHostDir("dir/child");
    struct Case {
        const char* path;
        uint8_t attributes;
    };
    // Attributes are derived from the host: a leading dot gives hidden, a file without write
    // permission gives read-only, and files carry the archive bit while directories do not. Dot
    // files are asked for by their short alias, so .profile is PROFIL~1. The root and paths ending
    // in . or .. must answer as directories too.
    const Case cases[] = {
        {"plain.txt", ATTR_ARCHIVE},
        {"PROFIL~1", ATTR_ARCHIVE | ATTR_HIDDEN},
        {"locked.txt", ATTR_ARCHIVE | ATTR_READ_ONLY},
        {"dir", ATTR_DIRECTORY},
        {"CACHE~1", ATTR_DIRECTORY | ATTR_HIDDEN},
        {"D:\\", ATTR_DIRECTORY},
        {"dir\\child\\..", ATTR_DIRECTORY},
        {"dir\\.", ATTR_DIRECTORY},
    };
    for (const Case& c : cases) {
        auto got = dos::getAttributes(c.path);
        ASSERT_TRUE(got.ok()) << c.path;
        EXPECT_EQ(got.value, c.attributes) << c.path;
    }
    EXPECT_EQ(dos::getAttributes("nothing.txt").error, dos::FILE_NOT_FOUND);
    // A missing last part is FILE_NOT_FOUND, but a missing directory on the way to it is
    // PATH_NOT_FOUND. The same distinction holds for rename and delete below.
    EXPECT_EQ(dos::getAttributes("nodir\\x.txt").error, dos::PATH_NOT_FOUND);
}

TEST_F(FilesTest, SettingReadOnlyClearsTheWriteBitsAndClearingItGivesThemBack) {
    writeHost("a.txt");
    chmod(host("a.txt").c_str(), 0664);
    ASSERT_TRUE(dos::setAttributes("a.txt", ATTR_READ_ONLY | ATTR_ARCHIVE).ok());
    struct stat st {};
    stat(host("a.txt").c_str(), &st);
    // All three write bits go, not just the owner's: 0664 becomes 0444.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(dos::getAttributes("a.txt").value, ATTR_READ_ONLY | ATTR_ARCHIVE);
    ASSERT_TRUE(dos::setAttributes("a.txt", 0).ok());
    stat(host("a.txt").c_str(), &st);
    // The earlier mode is not remembered. The file began as 0664 and comes back as 0644, without
    // the group's write bit.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Archive is reported although the attributes were set to 0, so a plain file cannot be made to
    // lose it this way.
    EXPECT_EQ(dos::getAttributes("a.txt").value, ATTR_ARCHIVE);
    EXPECT_EQ(dos::setAttributes("a.txt", ATTR_DIRECTORY).error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::setAttributes("none.txt", 0).error, dos::FILE_NOT_FOUND);
}

TEST_F(FilesTest, AReadOnlyFileIsProtectedEvenForRoot) {
    writeHost("keep.txt", "precious");
    chmod(host("keep.txt").c_str(), 0444);
    // The host lets root write to and delete a 0444 file, so when the tests run as root these
    // refusals have to come from the layer's own look at the mode bits. Relying on the host's
    // error would let the calls through.
    EXPECT_EQ(dos::deleteFile("keep.txt").error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::createFile("keep.txt", 0).error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::openFile("keep.txt", OpenMode::write).error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::openFile("keep.txt", OpenMode::readWrite).error, dos::ACCESS_DENIED);
    EXPECT_TRUE(dos::openFile("keep.txt", OpenMode::read).ok());
    EXPECT_EQ(readHost("keep.txt"), "precious");
}

TEST_F(FilesTest, CreatingWithReadOnlyGivesAWritableHandleToAProtectedFile) {
    auto h = dos::createFile("ro.txt", ATTR_READ_ONLY);
    ASSERT_TRUE(h.ok());
    // Read-only governs later opens, not the handle that createFile has just returned. A host
    // descriptor keeps the access it was opened with, whatever the file's mode bits say.
    EXPECT_EQ(dos::writeFile(h.value, "ok", 2).value, 2u);
    dos::closeFile(h.value);
    EXPECT_EQ(readHost("ro.txt"), "ok");
    EXPECT_EQ(dos::getAttributes("ro.txt").value, ATTR_ARCHIVE | ATTR_READ_ONLY);
}

TEST_F(FilesTest, DeleteAndRenameByName) {
    writeHost("a.txt", "A");
    writeHost("b.txt", "B");
    makeHostDir("sub");
    EXPECT_TRUE(dos::renameFile("a.txt", "Renamed file.txt").ok());
    EXPECT_EQ(readHost("Renamed file.txt"), "A");
    // The source is named by its alias and must resolve to "Renamed file.txt". Unlike the host's
    // rename(), which replaces an existing target, this one refuses, so b.txt keeps its contents.
    EXPECT_EQ(dos::renameFile("RENAME~1.TXT", "b.txt").error, dos::ACCESS_DENIED) << "the target exists";
    EXPECT_TRUE(dos::renameFile("RENAME~1.TXT", "sub\\moved.txt").ok()) << "across directories";
    EXPECT_EQ(readHost("sub/moved.txt"), "A");
    EXPECT_EQ(dos::renameFile("none.txt", "x.txt").error, dos::FILE_NOT_FOUND);
    EXPECT_EQ(dos::renameFile("b.txt", "nodir\\x.txt").error, dos::PATH_NOT_FOUND);
    EXPECT_TRUE(dos::renameFile("sub", "folder").ok()) << "a directory too";
    EXPECT_TRUE(std::filesystem::is_directory(host("folder")));

    EXPECT_TRUE(dos::deleteFile("b.txt").ok());
    EXPECT_FALSE(std::filesystem::exists(host("b.txt")));
    EXPECT_EQ(dos::deleteFile("b.txt").error, dos::FILE_NOT_FOUND);
    EXPECT_EQ(dos::deleteFile("nodir\\b.txt").error, dos::PATH_NOT_FOUND);
    // deleteFile is for files: a directory is refused, though it exists and was reached by a
    // correct path.
    EXPECT_EQ(dos::deleteFile("folder").error, dos::ACCESS_DENIED);
}

TEST_F(FilesTest, ARenameThatOnlyChangesCaseKeepsTheFile) {
    writeHost("readme.txt", "text");
    // Names are looked up without regard to case, so README.TXT already finds the source itself.
    // The target-exists check must not count that as a clash, or a change of case would be refused
    // like the rename onto b.txt above.
    EXPECT_TRUE(dos::renameFile("readme.txt", "README.TXT").ok());
    EXPECT_EQ(readHost("README.TXT"), "text");
    EXPECT_FALSE(std::filesystem::exists(host("readme.txt")));
}

TEST_F(FilesTest, TheCurrentDirectoryCannotBeRenamedAway) {
    makeHostDir("work/inner");
    ASSERT_TRUE(dos::changeDirectory("\\work\\inner").ok());
    // The current directory is \work\inner, so renaming its parent would invalidate the current
    // path as well. The check therefore has to cover the directories above the current one, not
    // just the directory itself.
    EXPECT_EQ(dos::renameFile("\\work", "\\elsewhere").error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::renameFile("..", "x").error, dos::FILE_NOT_FOUND);
}

TEST_F(FilesTest, AHandlesDateAndTimeAreSetAndReadBack) {
    auto h = dos::createFile("stamp.txt", 0);
    ASSERT_TRUE(h.ok());
    uint16_t date = dos::packDosDate(1999, 12, 31);
    // DOS keeps seconds in steps of two, so an even value such as 30 is needed for the time to
    // come back unchanged.
    uint16_t time = dos::packDosTime(23, 58, 30);
    ASSERT_TRUE(dos::setFileStamp(h.value, date, time).ok());
    // A write after setting the date does not undo it.
    dos::writeFile(h.value, "later", 5);
    auto stamp = dos::getFileStamp(h.value);
    EXPECT_EQ(stamp.value.date, date);
    EXPECT_EQ(stamp.value.time, time);
    dos::closeFile(h.value);

    // Opening the file afresh shows that the stamp reached the host file and was not merely
    // remembered with the first handle. The search below must report the same stamp through its
    // own route.
    h = dos::openFile("stamp.txt", OpenMode::read);
    ASSERT_TRUE(h.ok());
    stamp = dos::getFileStamp(h.value);
    EXPECT_EQ(stamp.value.date, date);
    EXPECT_EQ(stamp.value.time, time);
    dos::closeFile(h.value);
    dos::FindData data{};
    ASSERT_TRUE(dos::findFirst("STAMP.TXT", 0, data).ok());
    EXPECT_EQ(data.date, date);
    EXPECT_EQ(data.time, time);
}

TEST_F(FilesTest, AFileDatedBefore1980ShowsAsTheFirstOfJanuary1980) {
    writeHost("old.txt");
    // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
    // time, 365 days after the start of 1970.
    timespec times[2] = {{0, UTIME_OMIT}, {86400 * 365, 0}};  // early 1971
    ASSERT_EQ(utimensat(AT_FDCWD, host("old.txt").c_str(), times, 0), 0);
    auto h = dos::openFile("old.txt", OpenMode::read);
    ASSERT_TRUE(h.ok());
    auto stamp = dos::getFileStamp(h.value);
    // 0x0021 is year 0 counted from 1980, month 1 << 5 and day 1. Date and time are clamped
    // together, so the time is midnight whatever hour the host file had.
    EXPECT_EQ(stamp.value.date, 0x0021);
    EXPECT_EQ(stamp.value.time, 0);
    dos::closeFile(h.value);
}

TEST(PackedDates, PackAndUnpack) {
    struct Case {
        int year, month, day;
        uint16_t packed;
    };
    // The packed form is (year - 1980) << 9 | month << 5 | day. For 31 December 1999 that is 9728
    // + 384 + 31 = 10143, or 0x279F. The 1970 row is clamped to the first date that can be held.
    const Case cases[] = {
        {1980, 1, 1, 0x0021}, {1999, 12, 31, 0x279F}, {2024, 2, 29, 0x585D}, {1970, 6, 1, 0x0021}};
    for (const Case& c : cases) {
        EXPECT_EQ(dos::packDosDate(c.year, c.month, c.day), c.packed) << c.year;
        // A clamped date does not unpack to what went in: 1970 would come back as 1980.
        if (c.year >= 1980) {
            CalendarDate back = dos::unpackDosDate(c.packed);
            EXPECT_EQ(back.year, c.year);
            EXPECT_EQ(back.month, c.month);
            EXPECT_EQ(back.day, c.day);
        }
    }
    // Weekdays count from Sunday as 0. They are not part of the packed value, so unpacking has to
    // work them out from the date.
    EXPECT_EQ(dos::unpackDosDate(0x0021).weekday, 2) << "1 January 1980 was a Tuesday";
    EXPECT_EQ(dos::unpackDosDate(0x585D).weekday, 4) << "29 February 2024 was a Thursday";
    // Seconds are halved, and 59 becomes 29 with the odd second lost. The round trip below uses
    // 58, which survives as 29 * 2.
    EXPECT_EQ(dos::packDosTime(13, 45, 59), (13 << 11) | (45 << 5) | 29);
    TimeOfDay t = dos::unpackDosTime(dos::packDosTime(13, 45, 58));
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 45);
    EXPECT_EQ(t.second, 58);
}

TEST(DosServices, VersionAndEnvironment) {
    EXPECT_EQ(dos::dosVersion().major, 5);
    EXPECT_EQ(dos::dosVersion().minor, 0);
    ScopedEnv a("KORDDATA", "/tmp/settings");
    // This variable's name begins with KORDDATA, so a lookup that compares just the first letters
    // could return the wrong value.
    ScopedEnv b("KORDDATA_EXTRA", "other");
    EXPECT_EQ(dos::getEnvironment("KORDDATA").value_or("-"), "/tmp/settings");
    EXPECT_FALSE(dos::getEnvironment("KORDDAT").has_value()) << "an exact name, never a prefix";
    EXPECT_FALSE(dos::getEnvironment("").has_value());
    // Environment entries are stored as name=value, so this text is the beginning of a real entry.
    // It must still not count as a name.
    EXPECT_FALSE(dos::getEnvironment("KORDDATA=/tmp").has_value());
}

TEST(DosServices, DateAndTimeComeFromTheConsoleClock) {
    auto headless = std::make_unique<HeadlessConsole>();
    // The reference is taken before the move, because the unique_ptr is empty afterwards and the
    // test still needs to reach the clock.
    HeadlessConsole& clockOwner = *headless;
    installConsole(std::move(headless));
    // The weekday is passed as 0 but expected back as 1, so it is computed from the date and the
    // value given here is not kept.
    ASSERT_TRUE(clockOwner.clock().setDate(CalendarDate{2031, 7, 14, 0}));
    clockOwner.clock().setTime(TimeOfDay{9, 41, 7, 55});
    CalendarDate date = dos::dosDate();
    TimeOfDay time = dos::dosTime();
    EXPECT_EQ(date.year, 2031);
    EXPECT_EQ(date.month, 7);
    EXPECT_EQ(date.day, 14);
    EXPECT_EQ(date.weekday, 1) << "14 July 2031 is a Monday";
    EXPECT_EQ(time.hour, 9);
    EXPECT_EQ(time.minute, 41);
    EXPECT_EQ(time.second, 7);
    EXPECT_EQ(time.hundredths, 55);
}

// Runs a check as the unprivileged user nobody in a child process.
void asNobody(const std::function<int()>& check) {
    // The skip returns from this helper alone; the calling test carries on with its remaining
    // checks. Root is needed because the child must change its user.
    passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and a user nobody to test as a plain user";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user has changed, the process no longer has the right to
        // change its group. Exit code 100 keeps this failure apart from the small numbers the
        // checks return.
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(100);
        // The forked child inherits a copy of the parent's DOS state, so it starts afresh under
        // its new user.
        dos::resetDosState();
        // _exit ends the child here without running exit handlers or flushing the parent's copied
        // buffers, and keeps it from returning into the test runner as a second process.
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status, so the test stops here before reading one.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the first failed check, numbered in the child";
}

TEST_F(FilesTest, APlainUserGetsAccessDeniedWhereTheHostSaysNo) {
    // The user nobody must be able to pass through the root directory, or the checks would fail on
    // the way in and not at the files they are about.
    chmod(root.c_str(), 0755);
    writeHost("theirs.txt", "root's");
    chmod(host("theirs.txt").c_str(), 0644);
    makeHostDir("closed");
    chmod(host("closed").c_str(), 0555);
    asNobody([] {
        // The mode is 0644, yet the file shows as read-only: what counts is whether the asking
        // user may write, and here only the owner, root, may.
        if (dos::getAttributes("theirs.txt").value != (ATTR_ARCHIVE | ATTR_READ_ONLY)) return 1;
        if (dos::openFile("theirs.txt", OpenMode::write).error != dos::ACCESS_DENIED) return 2;
        // On the host, deleting needs write access to the containing directory, which nobody lacks
        // under mode 0755.
        if (dos::deleteFile("theirs.txt").error != dos::ACCESS_DENIED) return 3;
        if (dos::createFile("closed\\new.txt", 0).error != dos::ACCESS_DENIED) return 4;
        if (dos::makeDirectory("closed\\sub").error != dos::ACCESS_DENIED) return 5;
        if (dos::setAttributes("theirs.txt", 0).error != dos::ACCESS_DENIED) return 6;
        // A directory without write permission is still shown as a plain directory; read-only is
        // reported for files.
        if (dos::getAttributes("closed").value != ATTR_DIRECTORY) return 7;
        if (!dos::openFile("theirs.txt", OpenMode::read).ok()) return 8;
        return 0;
    });
    EXPECT_EQ(readHost("theirs.txt"), "root's");
}

TEST_F(FilesTest, AFullDiskGivesAShortWriteCountNotAnError) {
    makeHostDir("small");
    if (geteuid() != 0 || mount("tmpfs", host("small").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (needs root)";
    // The destructor unmounts on the way out, including when an ASSERT returns early, so the mount
    // does not outlive the test.
    struct Unmount {
        std::string path;
        ~Unmount() { umount(path.c_str()); }
    } unmount{host("small")};
    std::string block(16 * 1024, 'x');
    auto h = dos::createFile("small\\fill.bin", 0);
    ASSERT_TRUE(h.ok());
    size_t total = 0;
    dos::DosResult<size_t> put;
    // Sixteen blocks of 16 KB are 256 KB, four times the size of the disk, so the loop must meet a
    // short write before it runs out.
    for (int i = 0; i < 16; ++i) {
        put = dos::writeFile(h.value, block.data(), block.size());
        ASSERT_TRUE(put.ok()) << "write " << i;
        total += put.value;
        if (put.value < block.size()) break;
    }
    EXPECT_LT(put.value, block.size()) << "the disk ran full";
    EXPECT_LE(total, 64u * 1024);
    EXPECT_GT(total, 0u);
    EXPECT_EQ(dos::writeFile(h.value, block.data(), block.size()).value, 0u);
    // The file's length equals the sum of the reported counts, so a short count tells exactly how
    // much was stored.
    EXPECT_EQ(dos::seekFile(h.value, 0, SeekFrom::end).value, int64_t(total));
    dos::closeFile(h.value);
    // Free space is asked for from inside the small mount, so the answer must describe that file
    // system and not the one holding the root.
    ASSERT_TRUE(dos::changeDirectory("small").ok());
    auto space = dos::freeSpace(0);
    ASSERT_TRUE(space.ok());
    EXPECT_LT(space.value.bytesFree, 4096u) << "the small disk is full";
    // Clusters times sectors times bytes must give the mounted 65536 bytes again. The cast makes
    // the product 64 bits wide.
    EXPECT_EQ(
        space.value.totalClusters * uint64_t(space.value.sectorsPerCluster) * space.value.bytesPerSector,
        64u * 1024);
    // The current directory leaves the mount before the destructor runs, since a file system in
    // use cannot be unmounted.
    ASSERT_TRUE(dos::changeDirectory("\\").ok());
}

TEST_F(FilesTest, RenamingOntoAnotherFileSystemIsNotTheSameDevice) {
    makeHostDir("other");
    if (geteuid() != 0 || mount("tmpfs", host("other").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    struct Unmount {
        std::string path;
        ~Unmount() { umount(path.c_str()); }
    } unmount{host("other")};
    writeHost("here.txt", "stays");
    // The host cannot rename across file systems. The layer reports that as an error of its own
    // and does not copy and delete instead, so the source stays where it was.
    EXPECT_EQ(dos::renameFile("here.txt", "other\\there.txt").error, dos::NOT_SAME_DEVICE);
    EXPECT_EQ(readHost("here.txt"), "stays");
}

}  // namespace
}  // namespace kd::test
