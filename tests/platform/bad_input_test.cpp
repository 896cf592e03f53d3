// Names and paths no one should pass, and changes made behind the layer's back: each
// gets the DOS answer it would get, never a crash.
#include "dos_fixture.h"

#include <sys/wait.h>
#include "platform/names.h"

namespace kd::test {
namespace {

using dos::OpenMode;

class BadInputTest : public DosTest {};

// Each name holds one character that a DOS name cannot have. Making such a file or directory
// answers that the path is not found, while opening one answers that the file is not found.
TEST_F(BadInputTest, ControlCharactersAndReservedCharactersMakeNoNewNames) {
    for (const char* name :
         {"bad\x01name.txt", "tab\there", "a*b.txt", "what?.txt", "pipe|name", "x<y", "quote\"d"}) {
        EXPECT_EQ(dos::createFile(name, 0).error, dos::PATH_NOT_FOUND) << name;
        EXPECT_EQ(dos::makeDirectory(name).error, dos::PATH_NOT_FOUND) << name;
        EXPECT_EQ(dos::openFile(name, OpenMode::read).error, dos::FILE_NOT_FOUND) << name;
    }
    writeHost("ok.txt");
    // A refused rename must leave the source where it was, as the next check shows.
    EXPECT_EQ(dos::renameFile("ok.txt", "new\x02.txt").error, dos::PATH_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(host("ok.txt")));
    // ok.txt is the one entry in the directory, so the refused calls left nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1);
}

TEST_F(BadInputTest, HostNamesWithControlBytesOrBrokenUtf8AreReachedByTheirAliases) {
    // These names are legal on the host but not in DOS: a newline, a UTF-8 lead byte with nothing
    // after it, and two bytes that never occur in UTF-8.
    writeHost("line\nbreak.txt", "newline");
    writeHost("half\xc3.txt", "broken");
    writeHost("\xff\xfe", "bytes");
    auto found = search("*.*", 0);
    ASSERT_EQ(found.size(), 3u);
    for (const auto& [shown, attributes] : found) {
        // The search must show a name that DOS accepts, and the same name must then open the file
        // it stands for.
        EXPECT_TRUE(dos::isValidShortName(shown)) << shown;
        auto h = dos::openFile(shown, OpenMode::read);
        ASSERT_TRUE(h.ok()) << shown;
        char buffer[16] = {};
        // Each file was written with some text, so reading nothing would mean that the alias led
        // elsewhere.
        EXPECT_GT(dos::readFile(h.value, buffer, sizeof buffer).value, 0u);
        dos::closeFile(h.value);
    }
}

TEST_F(BadInputTest, LongNamesAndLongPaths) {
    // 255 bytes is the longest name the host takes; the 256 bytes tried below are one too many.
    std::string longest(255, 'n');
    auto made = dos::createFile(longest, 0);
    ASSERT_TRUE(made.ok()) << "a 255-byte name is a host name";
    dos::closeFile(made.value);
    auto shown = search("*.*", 0);
    ASSERT_EQ(shown.size(), 1u);
    // The alias is the first six letters in capitals and a number.
    EXPECT_EQ(shown[0].first, "NNNNNN~1");
    EXPECT_EQ(dos::hostPath("NNNNNN~1").value, host(longest));

    std::string tooLong(256, 'm');
    EXPECT_EQ(dos::createFile(tooLong, 0).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::openFile(tooLong, OpenMode::read).error, dos::FILE_NOT_FOUND);
    // Two hundred bytes of code page 437 letters take four hundred in UTF-8.
    EXPECT_EQ(dos::createFile(std::string(200, '\x82'), 0).error, dos::PATH_NOT_FOUND);

    // Each turn adds 11 characters, so the loop stops at 4,004, and the file name makes it 4,012.
    std::string deep;
    while (deep.size() < 4000) deep += "abcdefghij\\";
    deep += "file.txt";
    // The directories in front of the name do not exist, so the path is what is not found. The
    // flat name below has no directory part, and there the file is not found.
    EXPECT_EQ(dos::openFile(deep, OpenMode::read).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::createFile(deep, 0).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::changeDirectory(deep).error, dos::PATH_NOT_FOUND);
    dos::FindData data{};
    EXPECT_EQ(dos::findFirst(deep + "\\*.*", 0, data).error, dos::PATH_NOT_FOUND);
    std::string flat(4000, 'x');
    EXPECT_EQ(dos::openFile(flat, OpenMode::read).error, dos::FILE_NOT_FOUND);
    EXPECT_EQ(dos::getAttributes(flat).error, dos::FILE_NOT_FOUND);
}

// A subdirectory whose own path passes what the host takes whole (4,096 bytes) is still a
// directory to the calls that look at it, as it is to the search that lists it.
TEST_F(BadInputTest, ASubdirectoryPastTheLongestHostPathIsADirectory) {
    std::string deep;
    const std::string part(200, 'd');
    // Each turn adds 201 bytes, a slash and 200 letters, and the loop ends with at least 3,900.
    // One more level makes at least 4,101, past the limit whatever the length of the root.
    while (root.size() + deep.size() < 3900) {
        // `deep` begins with a slash, and substr(1) takes it off to give a path relative to the
        // root.
        deep += "/" + part;
        ASSERT_EQ(mkdir(host(deep.substr(1)).c_str(), 0755), 0);
    }
    ASSERT_TRUE(dos::changeDirectory(host(deep.substr(1))).ok());
    // The last level's full path is too long to pass to mkdir, so it is made by its short name
    // relative to this open directory.
    const int here = open(host(deep.substr(1)).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(here, 0);
    ASSERT_EQ(mkdirat(here, part.c_str(), 0755), 0);
    close(here);
    const auto listed = search("*.*", dos::ATTR_DIRECTORY);
    // The new subdirectory is the third entry, after "." and "..".
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2].second, dos::ATTR_DIRECTORY);
    // Asks again by the listed alias: the answer must agree with what the search said.
    const auto attributes = dos::getAttributes(listed[2].first);
    ASSERT_TRUE(attributes.ok()) << attributes.error;
    EXPECT_EQ(attributes.value, dos::ATTR_DIRECTORY);
}

// A start directory whose path the host cannot give out (past 4,096 bytes) is never taken
// for the root: the program starts on H: and can tell.
TEST_F(BadInputTest, AStartDirectoryThatCannotBeNamedStartsOnH) {
    // The working directory belongs to the whole process, so the test runs in a child, and neither
    // that change nor the reset of the DOS state reaches the other tests. The child leaves by
    // _exit, which skips the test framework's own clean-up.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string part(200, 'd');
        if (chdir(root.c_str()) != 0) _exit(10);
        int depth = 0;
        // 22 levels of 201 bytes make 4,422, past the limit. Each step uses the short name, so no
        // call is given a long path.
        for (; depth < 22; ++depth)
            if (mkdir(part.c_str(), 0700) != 0 || chdir(part.c_str()) != 0) _exit(11);
        dos::setHostWorkingDirectory("");
        dos::resetDosState();
        // Both answers are taken before the loop below changes the working directory.
        const bool unnamed = !dos::hostStartDirectory().has_value();
        // Drives count from A as 0, so 7 is H.
        const bool onH = dos::currentDrive() == 7;
        // Climbs out one level at a time and removes the directory just left; `depth` says how
        // many are still there.
        for (; depth > 0; --depth)
            if (chdir("..") != 0 || rmdir(part.c_str()) != 0) _exit(12);
        _exit(unnamed && onH ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so a crash fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not on H: or taken for a named directory; 10-12: set-up";
}

TEST_F(BadInputTest, DrivesThatAreNotMapped) {
    // An unmapped letter with a path from the root and with one relative to the drive, then two
    // drives that are not letters.
    for (const char* path : {"Q:\\x.txt", "q:x.txt", "1:\\x", "?:\\x"}) {
        EXPECT_EQ(dos::openFile(path, OpenMode::read).error, dos::PATH_NOT_FOUND) << path;
        EXPECT_EQ(dos::createFile(path, 0).error, dos::PATH_NOT_FOUND) << path;
        EXPECT_EQ(dos::changeDirectory(path).error, dos::PATH_NOT_FOUND) << path;
        EXPECT_EQ(dos::deleteFile(path).error, dos::PATH_NOT_FOUND) << path;
    }
    EXPECT_EQ(dos::getCurrentDirectory(17).error, dos::INVALID_DRIVE);
    EXPECT_EQ(dos::getCurrentDirectory(200).error, dos::INVALID_DRIVE);
    EXPECT_EQ(dos::freeSpace(255).error, dos::INVALID_DRIVE);
    // Selecting a drive that does not exist must leave the current one as it was.
    uint8_t before = dos::currentDrive();
    dos::selectDrive(200);
    EXPECT_EQ(dos::currentDrive(), before);
}

TEST_F(BadInputTest, EmptyAndOddPaths) {
    EXPECT_EQ(dos::openFile("", OpenMode::read).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::createFile("", 0).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::deleteFile("").error, dos::PATH_NOT_FOUND);
    // A drive with no name after it counts as a missing path, as the empty string does.
    EXPECT_EQ(dos::openFile("D:", OpenMode::read).error, dos::PATH_NOT_FOUND);
    // The root exists, so opening, deleting or removing it is denied, not reported as missing.
    // Renaming it answers that the file is not found.
    EXPECT_EQ(dos::openFile("\\", OpenMode::read).error, dos::ACCESS_DENIED) << "a directory is no file";
    EXPECT_EQ(dos::deleteFile("\\").error, dos::ACCESS_DENIED) << "a directory is not deleted as a file";
    EXPECT_EQ(dos::removeDirectory("\\").error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::renameFile("\\", "x").error, dos::FILE_NOT_FOUND);
    // The length is given because a plain literal would stop at the NUL: 6 characters, the NUL and
    // 4 more make 11.
    std::string withNul("ok.txt\0junk", 11);
    writeHost("ok.txt");
    EXPECT_TRUE(dos::getAttributes(withNul).ok()) << "the name ends at its NUL, as DOS reads it";
}

TEST_F(BadInputTest, LookUpsSeeFilesMadeBehindTheLayersBack) {
    writeHost("first.txt");
    // This search makes the layer read the directory, so the file made next is not yet in its
    // table.
    ASSERT_EQ(names(search("*.*", 0)).size(), 1u);
    // Made by someone else after the table was read: its alias works at once.
    writeHost("Second long name.txt", "second");
    auto h = dos::openFile("SECOND~1.TXT", OpenMode::read);
    ASSERT_TRUE(h.ok());
    dos::closeFile(h.value);
    std::filesystem::remove(host("Second long name.txt"));
    // Once the host file is gone, its alias must not be answered from the table.
    EXPECT_EQ(dos::openFile("SECOND~1.TXT", OpenMode::read).error, dos::FILE_NOT_FOUND);
}

TEST_F(BadInputTest, ADirectoryReplacedUnderItsNameIsReadAgain) {
    makeHostDir("work");
    writeHost("work/Old long name.txt");
    ASSERT_TRUE(dos::changeDirectory("work").ok());
    // Reads the first directory's table. The alias drops the blanks and keeps six letters: OLDLON.
    ASSERT_EQ(names(search("*.*", 0)), std::vector<std::string>{"OLDLON~1.TXT"});
    // The new directory has the old one's path but is a different directory, so a table kept by
    // path alone would still list the old file.
    std::filesystem::rename(host("work"), host("work.old"));
    makeHostDir("work");
    writeHost("work/New long name.txt");
    EXPECT_EQ(names(search("*.*", 0)), std::vector<std::string>{"NEWLON~1.TXT"});
    EXPECT_TRUE(dos::openFile("NEWLON~1.TXT", OpenMode::read).ok());
    EXPECT_EQ(dos::openFile("OLDLON~1.TXT", OpenMode::read).error, dos::FILE_NOT_FOUND);
}

TEST_F(BadInputTest, ADirectoryMovedWithItsParentStillFindsNewFilesByName) {
    makeHostDir("a/b");
    ASSERT_TRUE(dos::changeDirectory("a\\b").ok());
    // Leaves an empty table for a\b, which the moved parent then makes out of date.
    ASSERT_EQ(names(search("*.*", 0)).size(), 0u);
    // The parent moves away and a new a\b appears: nothing tells the old table, but a
    // name that exists is still found.
    std::filesystem::rename(host("a"), host("moved"));
    makeHostDir("a/b");
    writeHost("a/b/NEW.TXT");
    // Looks the name up before the next search, while the table read above is the old, empty one.
    EXPECT_TRUE(dos::getAttributes("NEW.TXT").ok());
    EXPECT_EQ(names(search("*.*", 0)), std::vector<std::string>{"NEW.TXT"});
}

}  // namespace
}  // namespace kd::test
