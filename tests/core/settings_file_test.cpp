#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/dos.h"
#include "shell/program_state.h"
#include "support/clock_console.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

struct PathCase {
    const char* name;
    std::string value;
    DisplayType display;
    std::string path;
};

class SettingsPathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(SettingsPathTable, BuildsTheFullPath) {
    const PathCase& c = GetParam();
    EXPECT_EQ(settingsPathFor(c.value, c.display), c.path);
}

const std::string SIXTY_FIVE = "C:\\" + std::string(62, 'D');

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsPathTable,
    ::testing::Values(
        PathCase{"Unset", "", DisplayType::colour, "kord6.dat"},
        PathCase{"UnsetMonochrome", "", DisplayType::monochrome, "kord6.mon"},
        PathCase{"NoSeparator", "C:\\KD", DisplayType::colour, "C:\\KD\\kord6.dat"},
        PathCase{"TrailingBackslash", "C:\\KD\\", DisplayType::colour, "C:\\KD\\kord6.dat"},
        PathCase{"TrailingTab", "C:\\KD\t", DisplayType::colour, "C:\\KD\\kord6.dat"},
        PathCase{"Root", "C:\\", DisplayType::colour, "C:\\kord6.dat"},
        PathCase{"Monochrome", "C:\\KD", DisplayType::monochrome, "C:\\KD\\kord6.mon"},
        PathCase{"CutAtCarriageReturn", "C:\\KD\r\\X", DisplayType::colour, "C:\\KD\\kord6.dat"},
        PathCase{"CutAtLineFeed", "C:\\KD\nX", DisplayType::colour, "C:\\KD\\kord6.dat"},
        PathCase{"SeventyCharactersUseSixtyFive", SIXTY_FIVE + "EEEEE", DisplayType::colour,
                 SIXTY_FIVE + "\\kord6.dat"},
        PathCase{"HostDirectory", "/home/me/.kordane", DisplayType::colour, "/home/me/.kordane\\kord6.dat"},
        PathCase{"HostDirectoryWithSlash", "/home/me/.kordane/", DisplayType::colour,
                 "/home/me/.kordane/kord6.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPath, AtMostSeventyFiveCharacters) {
    EXPECT_EQ(settingsPathFor(std::string(200, 'x'), DisplayType::colour).size(), 75u);
}

// A fresh program state over a temporary KORDDATA directory.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kd-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        savedKordData = std::getenv("KORDDATA") ? std::getenv("KORDDATA") : "";
        hadKordData = std::getenv("KORDDATA") != nullptr;
        setenv("KORDDATA", dir.c_str(), 1);
        clock = &test::installClockConsole();
        dos::setHostWorkingDirectory(dir);
        resetProgramState();
        buildSettingsPath(DisplayType::colour);
        file = dir + "/kord6.dat";
    }
    void TearDown() override {
        chmod(dir.c_str(), 0700);
        fs::remove_all(dir);
        if (hadKordData)
            setenv("KORDDATA", savedKordData.c_str(), 1);
        else
            unsetenv("KORDDATA");
        installConsole(nullptr);
        resetSettings();
        resetSettingsFile();
        dos::setHostWorkingDirectory("");
        dos::resetDosState();
    }

    // A file of n bytes, byte i holding (i * 7 + 3) mod 256.
    static std::vector<uint8_t> pattern(size_t n) {
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + 3);
        return bytes;
    }
    static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode = 0600) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        chmod(path.c_str(), mode);
    }
    static std::vector<uint8_t> readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<uint8_t> recordBytes() {
        return std::vector<uint8_t>(settings.bytes(), settings.bytes() + SETTINGS_BYTES);
    }
    static std::vector<uint8_t> defaultBytes() {
        const Settings d = builtInSettings();
        return std::vector<uint8_t>(d.bytes(), d.bytes() + SETTINGS_BYTES);
    }
    bool errorBeeped() const { return clock->tones.size() == 2; }

    std::string dir;
    std::string file;
    std::string savedKordData;
    bool hadKordData = false;
    test::ClockConsole* clock = nullptr;
};

TEST_F(SettingsFileTest, PathComesFromKordData) {
    EXPECT_EQ(settingsPath(), dir + "\\kord6.dat");
    buildSettingsPath(DisplayType::monochrome);
    EXPECT_EQ(settingsPath(), dir + "\\kord6.mon");
}

TEST_F(SettingsFileTest, OnlyTheVariableOfThatExactNameCounts) {
    unsetenv("KORDDATA");
    setenv("MYKORDDATA", "/elsewhere", 1);
    setenv("KD_NOTE", "KORDDATA=/elsewhere", 1);
    buildSettingsPath(DisplayType::colour);
    EXPECT_EQ(settingsPath(), "kord6.dat");
    unsetenv("MYKORDDATA");
    unsetenv("KD_NOTE");
}

TEST_F(SettingsFileTest, LoadsAsManyLeadingBytesAsTheFileHolds) {
    for (size_t size : {size_t(0), size_t(100), size_t(362), size_t(500)}) {
        resetSettings();
        const std::vector<uint8_t> bytes = pattern(size);
        writeBytes(file, bytes);
        EXPECT_TRUE(loadSettings()) << size << " bytes";
        std::vector<uint8_t> expected = defaultBytes();
        std::copy_n(bytes.begin(), std::min<size_t>(size, SETTINGS_BYTES), expected.begin());
        EXPECT_EQ(recordBytes(), expected) << size << " bytes";
    }
    EXPECT_TRUE(clock->tones.empty());
}

TEST_F(SettingsFileTest, MissingFileKeepsTheDefaults) {
    EXPECT_FALSE(loadSettings());
    EXPECT_EQ(recordBytes(), defaultBytes());
}

TEST_F(SettingsFileTest, SortModeOutsideItsRangeStartsAlphabeticalAndIsSavedSo) {
    std::vector<uint8_t> bytes = defaultBytes();
    bytes[204] = 7;
    bytes[205] = 0x99;  // a stale label reference
    writeBytes(file, bytes);
    ASSERT_TRUE(loadSettings());
    EXPECT_EQ(settings.sortMode, 7);
    normaliseSettings();
    EXPECT_EQ(settings.sortMode, SORT_ALPHABETICAL);
    EXPECT_EQ(uint16_t(settings.sortLabelRef), SORT_ALPHABETICAL);
    saveSettings();
    EXPECT_EQ(readBytes(file)[204], 0);
}

TEST_F(SettingsFileTest, SortModesInRangeStayAsLoaded) {
    for (uint8_t mode : {SORT_ALPHABETICAL, SORT_BY_EXTENSION, SORT_NONE}) {
        std::vector<uint8_t> bytes = defaultBytes();
        bytes[204] = mode;
        writeBytes(file, bytes);
        ASSERT_TRUE(loadSettings());
        normaliseSettings();
        EXPECT_EQ(settings.sortMode, mode);
    }
}

// Files the program must not trust: each is left unread and the defaults stay.
TEST_F(SettingsFileTest, UntrustedFilesAreNotLoaded) {
    const std::vector<uint8_t> bytes = pattern(SETTINGS_BYTES);
    const std::string real = dir + "/real.dat";
    writeBytes(real, bytes);

    ASSERT_EQ(symlink(real.c_str(), file.c_str()), 0);
    EXPECT_FALSE(loadSettings()) << "a symbolic link";
    EXPECT_EQ(recordBytes(), defaultBytes());
    unlink(file.c_str());

    writeBytes(file, bytes, 0620);
    EXPECT_FALSE(loadSettings()) << "writable by the group";
    writeBytes(file, bytes, 0602);
    EXPECT_FALSE(loadSettings()) << "writable by others";
    EXPECT_EQ(recordBytes(), defaultBytes());
    unlink(file.c_str());

    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
    EXPECT_FALSE(loadSettings()) << "a directory";
    rmdir(file.c_str());

    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(loadSettings()) << "a FIFO (and the open does not wait for a writer)";
    unlink(file.c_str());
    EXPECT_EQ(recordBytes(), defaultBytes());

    writeBytes(file, bytes, 0644);
    EXPECT_TRUE(loadSettings()) << "readable by others is fine";
}

TEST_F(SettingsFileTest, SaveWritesTheWholeRecordAndLeavesNothingElse) {
    settings.markColour = 0x4F;
    settings.reserved216[10] = 0xAB;  // reserved bytes are carried as they are
    saveSettings();
    EXPECT_FALSE(settingsPathBad());
    EXPECT_EQ(readBytes(file), recordBytes());
    struct stat info {};
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & (S_IWGRP | S_IWOTH), 0u);
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left beside it";

    resetSettings();
    ASSERT_TRUE(loadSettings());
    EXPECT_EQ(settings.markColour, 0x4F);
    EXPECT_EQ(settings.reserved216[10], 0xAB);
}

TEST_F(SettingsFileTest, SaveRewritesAnExistingFileEvenWhenNothingChanged) {
    writeBytes(file, pattern(500));
    saveSettings();
    EXPECT_EQ(readBytes(file), defaultBytes());
}

TEST_F(SettingsFileTest, SaveReplacesASymbolicLinkAndNeverWritesThroughIt) {
    const std::string target = dir + "/target";
    const std::vector<uint8_t> original = pattern(20);
    writeBytes(target, original);
    ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
    saveSettings();
    EXPECT_FALSE(settingsPathBad());
    EXPECT_EQ(readBytes(target), original);
    struct stat info {};
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(readBytes(file).size(), size_t(SETTINGS_BYTES));
}

TEST_F(SettingsFileTest, SaveIntoAMissingDirectoryFailsLoudly) {
    setenv("KORDDATA", (dir + "/missing").c_str(), 1);
    buildSettingsPath(DisplayType::colour);
    saveSettings();
    EXPECT_TRUE(settingsPathBad());
    EXPECT_TRUE(errorBeeped());
    EXPECT_FALSE(fs::exists(dir + "/missing"));
}

TEST_F(SettingsFileTest, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
    const std::vector<uint8_t> old = pattern(SETTINGS_BYTES);
    writeBytes(file, old);
    // Files may grow to 100 bytes only, so the new record's write stops part of the way.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    settings.markColour = 0x12;
    saveSettings();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(settingsPathBad());
    EXPECT_TRUE(errorBeeped());
    EXPECT_EQ(readBytes(file), old);
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "the half-written temporary file is removed";
}

TEST_F(SettingsFileTest, SaveThatCannotReplaceTheNameLeavesWhatIsThereAndNoTemporaryFile) {
    ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
    writeBytes(file + "/inside", pattern(5));
    saveSettings();
    EXPECT_TRUE(settingsPathBad());
    EXPECT_TRUE(errorBeeped());
    EXPECT_EQ(readBytes(file + "/inside"), pattern(5));
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "the temporary file is removed again";
}

TEST_F(SettingsFileTest, ColourAndMonochromeKeepTheirOwnFiles) {
    settings.markColour = 0x1E;
    saveSettings();
    resetSettings();
    buildSettingsPath(DisplayType::monochrome);
    settings.markColour = 0x70;
    saveSettings();
    EXPECT_EQ(readBytes(dir + "/kord6.dat")[2], 0x1E);
    EXPECT_EQ(readBytes(dir + "/kord6.mon")[2], 0x70);
}

}  // namespace
}  // namespace kd
