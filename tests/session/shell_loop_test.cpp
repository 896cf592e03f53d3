// The command loop's own commands and the state the end of the program gives back.
#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <cstring>
#include <string>

#include "shell_fixture.h"

namespace kd::test {
namespace {

constexpr int ERROR_TONE_FIRST = 353;
constexpr int ERROR_TONE_SECOND = 177;

bool errorBeepIn(const std::vector<HeadlessTone>& tones) {
    for (size_t i = 0; i + 1 < tones.size(); ++i)
        if (std::abs(tones[i].hertz - ERROR_TONE_FIRST) <= 2 &&
            std::abs(tones[i + 1].hertz - ERROR_TONE_SECOND) <= 2)
            return true;
    return false;
}

TEST_F(ShellSession, EnterOnADirectoryOpensDirAndOnAFileOpensView) {
    writeBytes(dir / "notes.txt", {'h', 'i', '\n'});
    Session s(dir);
    startOnMainScreen(s);
    ASSERT_SCREEN_TEXT(s, 5, 1, ".");  // the cursor starts on the first entry, "."
    s.press("Enter");
    EXPECT_TRUE(shows(s, RING[4])) << "a directory opens the Dir pull-down\n" << s.dump();
    s.press("Esc");
    s.press("Down");
    s.press("Down");
    ASSERT_SCREEN_TEXT(s, 7, 1, "notes.txt");
    s.press("Enter");
    EXPECT_TRUE(shows(s, RING[0])) << "a file opens the View pull-down\n" << s.dump();
    s.press("Esc");
    EXPECT_TRUE(s.running());
}

TEST_F(ShellSession, ROnADirectoryShowsTheNoticeThatClosesByItself) {
    Session s(dir);
    startOnMainScreen(s);
    const std::string row9 = s.rowText(9);
    s.clearTones();
    const int64_t before = s.console().clock().hundredthsSinceMidnight();
    s.press("r");
    const int64_t after = s.console().clock().hundredthsSinceMidnight();
    EXPECT_TRUE(errorBeepIn(s.tones())) << "the notice sounds the error beep";
    EXPECT_GE(after - before, 90) << "the notice stands for 90 hundredths";
    EXPECT_EQ(s.rowText(9), row9) << "and then the screen is as it was\n" << s.dump();
    EXPECT_TRUE(s.running());
}

TEST_F(ShellSession, AMissingSettingsFileBeepsAndSoundOffKeepsEveryBeepQuiet) {
    {
        Session s(dir);
        startOnMainScreen(s);
        EXPECT_TRUE(errorBeepIn(s.tones())) << "no settings file at start-up";
        s.press("Esc");
        s.press("y");
    }
    std::vector<uint8_t> bytes = defaultBytes();
    bytes[95] = 1;  // soundOff
    writeBytes(dir / "kord6.dat", bytes);
    Session s(dir);
    startOnMainScreen(s);
    s.press("r");  // the notice's error beep
    s.press("Esc");
    s.press("y");
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(s.tones().empty()) << s.tones().size() << " tones";
}

TEST_F(ShellSession, AButtonPressedWhileTheProgramStartsLetsTheTitleGoOn) {
    Session s(dir);
    s.mouseDown(12, 40);  // before the program has drawn anything
    s.start();
    EXPECT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
    s.mouseUp(12, 40);
    EXPECT_TRUE(s.running());
}

TEST_F(ShellSession, TheEndGivesBackTheStartDirectoryDriveAndLockKeys) {
    fs::create_directory(dir / "sub");
    constexpr uint16_t NUM_AND_CAPS_LOCK = 0x60;
    Session s(dir);
    s.console().shiftFlags() = NUM_AND_CAPS_LOCK;
    startOnMainScreen(s);
    const uint8_t drive = dos::currentDrive();
    const dos::DosResult<std::string> start = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE);
    ASSERT_TRUE(start.ok());
    // While the program waits: another directory, another drive, other lock keys.
    ASSERT_TRUE(dos::changeDirectory("sub").ok());
    if (dos::driveExists(7)) dos::selectDrive(7);
    s.console().shiftFlags() = 0;
    s.press("Esc");
    s.press("y");
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(dos::currentDrive(), drive);
    const dos::DosResult<std::string> end = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE);
    ASSERT_TRUE(end.ok());
    EXPECT_EQ(end.value, start.value);
    EXPECT_EQ(s.console().shiftFlags(), NUM_AND_CAPS_LOCK);
    // Without KORDDATA the file name alone is used, so it is written in the start directory.
    EXPECT_EQ(readBytes(dir / "kord6.dat"), defaultBytes());
    EXPECT_FALSE(fs::exists(dir / "sub" / "kord6.dat"));
}

TEST_F(ShellSession, ASettingsPathThatCannotBeWrittenIsExplainedLast) {
    const std::string missing = (dir / "missing").string();
    setenv("KORDDATA", missing.c_str(), 1);
    Session s(dir);
    startOnMainScreen(s);
    s.clearTones();
    s.press("Esc");
    s.press("y");
    ASSERT_TRUE(s.running()) << "the window waits for a key\n" << s.dump();
    EXPECT_TRUE(errorBeepIn(s.tones()));
    EXPECT_SCREEN_TEXT(s, 8, 9, "Kordane could not save its settings.");
    EXPECT_SCREEN_TEXT(s, 10, 9, "Its directory is missing or not writable, or the disk is full.");
    EXPECT_SCREEN_TEXT(s, 12, 9, "The settings file:");
    EXPECT_SCREEN_TEXT(s, 13, 9, missing + "/kord6.dat");
    EXPECT_SCREEN_TEXT(s, 15, 9, "KORDDATA names the directory for the settings file; the");
    EXPECT_SCREEN_TEXT(s, 16, 9, "README says where it goes and how to choose another place.");
    EXPECT_SCREEN_TEXT(s, 17, 9, "Press a key.");
    for (int row = 8; row <= 17; ++row) {
        EXPECT_EQ(s.rowText(row).find("K64.DOC"), std::string::npos) << s.dump();
        EXPECT_EQ(s.rowText(row).find("READ.ME"), std::string::npos) << s.dump();
    }
    EXPECT_EQ(s.charAt(7, 7), 0xC9) << s.dump();
    EXPECT_SCREEN_ATTR(s, 7, 7, DEFAULT_HIGHLIGHT);
    EXPECT_SCREEN_ATTR(s, 8, 9, 0x07);
    s.press("Space");
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_SCREEN_TEXT(s, 4, 7, "Kordane V6.4") << "the screen under the window comes back";
    EXPECT_FALSE(fs::exists(dir / "missing"));
    unsetenv("KORDDATA");
}

// Values no screen of the program would store, loaded as they stand: the program starts,
// runs and writes them back without reading or writing outside its record.
TEST_F(ShellSession, HostileSettingsAreUsedAsLoadedWithoutHarm) {
    writeBytes(dir / "a.txt", {'x'});
    std::vector<uint8_t> bytes(SETTINGS_BYTES, 0x41);  // every text without a NUL
    bytes[0] = 0x07;
    bytes[1] = 0x31;
    bytes[2] = 0x1F;
    bytes[198] = 0x60;  // sortLength 60,000
    bytes[199] = 0xEA;
    bytes[200] = 0xFF;  // sortOffset 65,535
    bytes[201] = 0xFF;
    bytes[204] = 1;  // sort by extension, a valid mode kept
    bytes[213] = 0;  // no title
    bytes[215] = 0;
    writeBytes(dir / "kord6.dat", bytes);
    Session s(dir);
    s.start();
    ASSERT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
    s.press("Esc");
    s.press("y");
    ASSERT_TRUE(s.finished()) << s.dump();
    EXPECT_EQ(s.exitCode(), 0);
    const std::vector<uint8_t> saved = readBytes(dir / "kord6.dat");
    ASSERT_EQ(saved.size(), bytes.size());
    // The working values carry no meaning in the file; the switches come back read once as
    // on, the print mode above 3 as 0; everything else as loaded.
    const auto working = [](size_t i) {
        return i == 202 || i == 203 || i == 205 || i == 206 || i == 309 || i == 310 || i == 315;
    };
    const std::set<size_t> switches = {5,   93,  94,  95,  186, 187, 188, 189, 190, 191,
                                       193, 194, 304, 307, 308, 312, 313, 314, 361};
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (working(i)) continue;
        const int expected = i == 6 ? 0 : switches.count(i) ? 1 : bytes[i];
        EXPECT_EQ(int(saved[i]), expected) << "byte " << i;
    }
}

TEST_F(ShellSession, ARecordOfAllOnesRunsAndEnds) {
    writeBytes(dir / "a.txt", {'x'});
    const std::vector<uint8_t> bytes(SETTINGS_BYTES, 0xFF);
    writeBytes(dir / "kord6.dat", bytes);
    Session s(dir);
    s.start();  // pauseAtTitle 255: the title is shown without waiting
    ASSERT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS);
    s.press("Down");
    s.press("Tab");
    s.press("v");
    s.press("Esc");
    s.press("Esc");
    s.press("y");
    ASSERT_TRUE(s.finished()) << s.dump();
    const std::vector<uint8_t> saved = readBytes(dir / "kord6.dat");
    ASSERT_EQ(saved.size(), bytes.size());
    EXPECT_EQ(saved[204], 0) << "sortMode 255 is corrected to alphabetical";
}

// A mask that matches nothing, or bytes that are no pattern at all, give an empty listing,
// not a directory that cannot be read.
TEST_F(ShellSession, AFileMaskThatMatchesNothingStillShowsTheMainScreen) {
    writeBytes(dir / "a.txt", {'x'});
    for (const char* mask :
         {"*.zzz", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "a:b\\c/*"}) {
        std::vector<uint8_t> bytes = defaultBytes();
        std::fill(bytes.begin() + 8, bytes.begin() + 81, 0);
        std::copy_n(mask, std::strlen(mask), bytes.begin() + 8);
        bytes[213] = 0;
        writeBytes(dir / "kord6.dat", bytes);
        Session s(dir);
        s.start();
        EXPECT_SCREEN_TEXT(s, 3, 16, MENU_BAR_WORDS) << "mask " << mask;
        s.press("Esc");
        s.press("y");
        EXPECT_TRUE(s.finished()) << "mask " << mask;
    }
}

}  // namespace
}  // namespace kd::test
