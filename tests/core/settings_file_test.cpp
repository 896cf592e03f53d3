/*
 * Checks how the settings record travels between the disk and the global settings: which path is
 * chosen, which files are accepted, how bad bytes are mended and what a failed save leaves behind.
 * A table tests settingsPathFor by itself, while the fixture runs the stateful calls in a
 * temporary directory. There the environment is set first, then buildSettingsPath fixes the path
 * that loadSettings and saveSettings use until it is built again; normaliseSettings is a separate
 * step after a load. The settings, the path, the failure state and the environment belong to the
 * whole process, so the fixture and the longer loops reset them. The cases that chown to a foreign
 * id need root.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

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
#include "support/test_files.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

struct PathCase {
    // Becomes the suffix of the generated test's name, so it may hold no spaces or punctuation,
    // unlike the free-text names in the tables further down.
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

// Three characters of drive and root plus 62 letters make 65, the longest part of the value that
// is used. The case that appends five more expects them dropped before the separator and file name
// are added.
const std::string SIXTY_FIVE = "C:\\" + std::string(62, 'D');

// An empty value gives the bare file name, with no separator before it. A carriage return or line
// feed ends the value, so what follows it is lost, while a tab at the end is merely dropped.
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
        PathCase{"HostDirectory", "/home/me/.kordane", DisplayType::colour, "/home/me/.kordane/kord6.dat"},
        PathCase{"HostDirectoryWithSlash", "/home/me/.kordane/", DisplayType::colour,
                 "/home/me/.kordane/kord6.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

// 65 characters kept from the value, one separator and the nine of "kord6.dat" make 75.
TEST(SettingsPath, AtMostSeventyFiveCharacters) {
    EXPECT_EQ(settingsPathFor(std::string(200, 'x'), DisplayType::colour).size(), 75u);
}

// A fresh program state over a temporary KORDDATA directory.
class SettingsFileTest : public ::testing::Test {
protected:
    // The order matters: the directory must exist before KORDDATA names it, and the variable must
    // be set before buildSettingsPath reads it. The program state is reset before the path is
    // built, so each test starts from the built-in settings and a path of its own.
    void SetUp() override {
        dir = test::makeTestDirectory("kd-settings").string();
        ASSERT_FALSE(dir.empty());
        kordData = std::make_unique<test::ScopedEnv>("KORDDATA", dir);
        clock = &test::installClockConsole();
        dos::setHostWorkingDirectory(dir);
        resetProgramState();
        buildSettingsPath(DisplayType::colour);
        file = dir + "/kord6.dat";
    }
    // Undoes the process-wide state, so that the next test inherits neither this one's console,
    // settings and path nor its working directory.
    void TearDown() override {
        // A test may have changed the directory's mode; the owner needs full access again for the
        // removal.
        chmod(dir.c_str(), 0700);
        fs::remove_all(dir);
        kordData.reset();
        installConsole(nullptr);
        resetSettings();
        resetSettingsFile();
        dos::setHostWorkingDirectory("");
        dos::resetDosState();
    }

    // A file of n bytes, byte i holding (i * 7 + 3) mod 256.
    static std::vector<uint8_t> pattern(size_t n) {
        std::vector<uint8_t> bytes(n);
        // Starts 3, 10, 17 and wraps at byte 37, where 262 becomes 6. As 7 is odd, no value comes
        // back within 256 bytes, so shifted or misplaced data shows up in a comparison.
        for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + 3);
        return bytes;
    }
    static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode = 0600) {
        test::writeBytes(path, bytes);
        // The mode is set by chmod after the write, because a mode given at creation would be
        // narrowed by the umask and cases such as 0666 would not be what they say.
        chmod(path.c_str(), mode);
    }
    static std::vector<uint8_t> readBytes(const std::string& path) { return test::readBytes(path); }
    static std::vector<uint8_t> recordBytes() {
        return std::vector<uint8_t>(settings.bytes(), settings.bytes() + SETTINGS_BYTES);
    }
    // Built from a fresh record and not from the global settings, so it stays a valid reference
    // after a test has changed or loaded those.
    static std::vector<uint8_t> defaultBytes() {
        const Settings d = builtInSettings();
        return std::vector<uint8_t>(d.bytes(), d.bytes() + SETTINGS_BYTES);
    }
    // One error beep is two tones. The count must match exactly, so a second beep in the same test
    // would make this false.
    bool errorBeeped() const { return clock->tones.size() == 2; }

    std::string dir;
    std::string file;
    std::unique_ptr<test::ScopedEnv> kordData;
    // Not owned: it points at the console that SetUp installs and TearDown takes out.
    test::ClockConsole* clock = nullptr;
};

TEST_F(SettingsFileTest, PathComesFromKordData) {
    EXPECT_EQ(settingsPath(), dir + "/kord6.dat");
    buildSettingsPath(DisplayType::monochrome);
    EXPECT_EQ(settingsPath(), dir + "/kord6.mon");
}

// MYKORDDATA ends in the right name and KD_NOTE holds "KORDDATA=" inside its value, so a plain
// text search of the environment would be fooled by either. Both must be passed over, which leaves
// the configuration directory as the answer.
TEST_F(SettingsFileTest, OnlyTheVariableOfThatExactNameCounts) {
    unsetenv("KORDDATA");
    setenv("MYKORDDATA", "/elsewhere", 1);
    setenv("KD_NOTE", "KORDDATA=/elsewhere", 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    buildSettingsPath(DisplayType::colour);
    EXPECT_EQ(settingsPath(), dir + "/kordane/kord6.dat");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("MYKORDDATA");
    unsetenv("KD_NOTE");
}

// A short file is no error: with 100 bytes, bytes 0 to 99 come from the file and the rest keep
// their defaults, and even an empty file counts as loaded. Bytes past the record's end are
// ignored.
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
    // The load itself takes the byte as it stands; only the normalising that follows mends it.
    EXPECT_EQ(settings.sortMode, 7);
    normaliseSettings();
    EXPECT_EQ(settings.sortMode, SORT_ALPHABETICAL);
    EXPECT_EQ(uint16_t(settings.sortLabelRef), SORT_ALPHABETICAL);
    saveSettings();
    // The mended value reaches the disk too: alphabetical is stored as 0 where the 7 was.
    EXPECT_EQ(readBytes(file)[204], 0);
}

// Damaged switches and print modes are read one way everywhere: normalised once at load.
TEST_F(SettingsFileTest, DamagedSwitchesAndPrintModesAreNormalisedOnceAtLoad) {
    struct Case {
        const char* name;
        // Position of the byte in the record, which is also its position in the file.
        size_t offset;
        uint8_t stored;
        uint8_t loaded;
    };
    // A print mode outside 0 to 3 is reset and not wrapped: 255 gives 0, where a remainder by 4
    // would give 3. A switch counts as on for each nonzero value tried and is stored as 1 from
    // then on.
    const Case cases[] = {
        {"print mode 3 kept", 6, 3, 3},           {"print mode 4 is 0", 6, 4, 0},
        {"print mode 255 is 0", 6, 255, 0},       {"skipCodesOnRedirect 2 is on", 312, 2, 1},
        {"skipCodesOnRedirect 0 off", 312, 0, 0}, {"headerOff 7 is on", 5, 7, 1},
        {"filterOn 0xFF is on", 189, 0xFF, 1},    {"singleSheet 9 is on", 313, 9, 1},
        {"deleteLeftMargin 2 is on", 361, 2, 1},  {"pauseAtTitle 2 is kept: not a switch", 213, 2, 2},
    };
    for (const Case& c : cases) {
        // Each case damages a single byte of an otherwise default record, so a wrong result can
        // only come from that byte.
        std::vector<uint8_t> bytes = defaultBytes();
        bytes[c.offset] = c.stored;
        writeBytes(file, bytes);
        resetSettings();
        ASSERT_TRUE(loadSettings()) << c.name;
        normaliseSettings();
        EXPECT_EQ(int(settings.bytes()[c.offset]), int(c.loaded)) << c.name;
    }
}

// One past the last sort mode (2, no sort) is outside the range.
TEST_F(SettingsFileTest, SortModeOnePastTheLastStartsAlphabetical) {
    std::vector<uint8_t> bytes = defaultBytes();
    bytes[204] = 3;
    writeBytes(file, bytes);
    ASSERT_TRUE(loadSettings());
    normaliseSettings();
    EXPECT_EQ(settings.sortMode, SORT_ALPHABETICAL);
}

TEST_F(SettingsFileTest, SortModesInRangeStayAsLoaded) {
    // The modes are also the values stored at byte 204, so these three must survive both the load
    // and the normalising.
    for (uint8_t mode : {SORT_ALPHABETICAL, SORT_BY_EXTENSION, SORT_NONE}) {
        std::vector<uint8_t> bytes = defaultBytes();
        bytes[204] = mode;
        writeBytes(file, bytes);
        ASSERT_TRUE(loadSettings());
        normaliseSettings();
        EXPECT_EQ(settings.sortMode, mode);
    }
}

// What the program trusts: a file of the user's own that no one else can write (the
// user's own primary group may), or the user's own link to such a file. A file it does not
// trust is not loaded and never overwritten: the end says why it was not saved.
TEST_F(SettingsFileTest, OnlyTrustedFilesAreLoadedAndUntrustedOnesAreNeverOverwritten) {
    const std::vector<uint8_t> bytes = pattern(SETTINGS_BYTES);
    const std::string real = dir + "/real.dat";
    struct Case {
        const char* name;
        // Puts the case's file, link or directory in place. An ASSERT inside it leaves only this
        // function and not the test, so the loop goes on after a failure there.
        std::function<void()> make;
        bool trusted;
        const char* why;  // the save-error box's reason when not trusted
    };
    const Case cases[] = {
        {"owner only", [&] { writeBytes(file, bytes, 0600); }, true, ""},
        {"readable by others", [&] { writeBytes(file, bytes, 0644); }, true, ""},
        {"writable by the user's own group (cp under umask 002)", [&] { writeBytes(file, bytes, 0664); },
         true, ""},
        {"writable by another group",
         [&] {
             // The group write bit alone does not decide: the 0664 file before it has that bit as
             // well, but there the group is the user's own. Here the chown hands the bit to a
             // foreign group.
             writeBytes(file, bytes, 0620);
             ASSERT_EQ(chown(file.c_str(), geteuid(), 12345), 0);
         },
         false, "Others may write the file; it was left as it is."},
        {"writable by others", [&] { writeBytes(file, bytes, 0602); }, false,
         "Others may write the file; it was left as it is."},
        {"the user's own link to a trusted file",
         [&] {
             writeBytes(real, bytes, 0600);
             ASSERT_EQ(symlink(real.c_str(), file.c_str()), 0);
         },
         true, ""},
        {"a link to a file others may write",
         [&] {
             // The link itself is the user's own, so the refusal has to come from a check of its
             // target.
             writeBytes(real, bytes, 0666);
             ASSERT_EQ(symlink(real.c_str(), file.c_str()), 0);
         },
         false, "Others may write the file; it was left as it is."},
        {"a link of another user",
         [&] {
             writeBytes(real, bytes, 0600);
             ASSERT_EQ(symlink(real.c_str(), file.c_str()), 0);
             // lchown changes the link and not what it points to. The target stays acceptable, so
             // the link's owner is the sole reason for the refusal.
             ASSERT_EQ(lchown(file.c_str(), 12345, 12345), 0);
         },
         false, "The file is a link of another user; it was left as it is."},
        {"a file of another user",
         [&] {
             // Root can read this file in spite of mode 0600, so the refusal must come from
             // comparing owners and not from a failed open.
             writeBytes(file, bytes, 0600);
             ASSERT_EQ(chown(file.c_str(), 12345, 12345), 0);
         },
         false, "The file belongs to another user; it was left as it is."},
        {"a directory", [&] { ASSERT_EQ(mkdir(file.c_str(), 0700), 0); }, false,
         "The name is taken by something that is not a file."},
        {"a FIFO (the open does not wait for a writer)", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         false, "The name is taken by something that is not a file."},
        // Last: the directory stays so. A new file there would take the directory's group.
        {"writable by the user's own group, in a directory whose new files take another group",
         [&] {
             // The setgid bit (02000) makes files created in the directory take its group, 12345.
             // A replacement file would therefore arrive with the wrong group unless the save puts
             // the old one back, which the group check below looks for.
             writeBytes(file, bytes, 0664);
             ASSERT_EQ(chown(dir.c_str(), geteuid(), 12345), 0);
             ASSERT_EQ(chmod(dir.c_str(), 02775), 0);
         },
         true, ""},
    };
    for (const Case& c : cases) {
        // Settings, path and failure state are all cleared before the case is set up, so a refusal
        // in one case cannot carry over into the next.
        resetSettings();
        resetSettingsFile();
        buildSettingsPath(DisplayType::colour);
        c.make();
        EXPECT_EQ(loadSettings(), c.trusted) << c.name;
        EXPECT_EQ(recordBytes(), c.trusted ? bytes : defaultBytes()) << c.name;
        // The pattern holds 2 * 7 + 3 = 17 (0x11) at byte 2, so finding 0x5A there afterwards
        // proves that this save wrote the file.
        settings.markColour = 0x5A;
        struct stat before {};
        // lstat describes the link itself and stat its target; both are needed to see that the
        // link stays and that the target keeps its mode and group.
        lstat(file.c_str(), &before);
        struct stat targetBefore {};
        stat(file.c_str(), &targetBefore);
        saveSettings();
        EXPECT_EQ(settingsPathBad(), !c.trusted) << c.name;
        EXPECT_EQ(settingsSaveFailure(), c.why) << c.name;
        struct stat after {};
        ASSERT_EQ(lstat(file.c_str(), &after), 0) << c.name;
        EXPECT_EQ(S_ISLNK(after.st_mode), S_ISLNK(before.st_mode)) << c.name << ": a link stays a link";
        if (c.trusted) {
            EXPECT_EQ(readBytes(file)[2], 0x5A) << c.name << ": saved, through a link to its target";
            struct stat target {};
            ASSERT_EQ(stat(file.c_str(), &target), 0) << c.name;
            // The mask 07777 keeps the permission bits with setuid, setgid and sticky, and drops
            // the file type.
            EXPECT_EQ(target.st_mode & 07777, targetBefore.st_mode & 07777) << c.name << ": its mode is kept";
            EXPECT_EQ(target.st_gid, targetBefore.st_gid) << c.name << ": its group is kept";
        } else if (S_ISREG(before.st_mode) || S_ISLNK(before.st_mode)) {
            EXPECT_EQ(readBytes(file), bytes) << c.name << ": left as it was";
        }
        std::error_code ignored;
        // Removing a link leaves its target, so the target is removed separately. The error codes
        // keep a name that is not there from throwing.
        fs::remove_all(file, ignored);
        fs::remove(real, ignored);
    }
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

    // Back to the defaults first, so the two values checked below can only have come from the
    // file.
    resetSettings();
    ASSERT_TRUE(loadSettings());
    EXPECT_EQ(settings.markColour, 0x4F);
    EXPECT_EQ(settings.reserved216[10], 0xAB);
}

// The settings are untouched defaults, yet the file must change. The comparison covers the length
// as well, so no tail of the longer old file may remain.
TEST_F(SettingsFileTest, SaveRewritesAnExistingFileEvenWhenNothingChanged) {
    writeBytes(file, pattern(500));
    saveSettings();
    EXPECT_EQ(readBytes(file), defaultBytes());
}

// The user's own link (a dotfile manager's) is kept: its target is replaced at once, in
// the target's directory, and stale temporary files a killed save left there are removed.
TEST_F(SettingsFileTest, SaveThroughTheUsersOwnLinkReplacesItsTargetAndClearsStaleTemporaries) {
    const std::string elsewhere = dir + "/dotfiles";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    const std::string target = elsewhere + "/kord6.dat";
    writeBytes(target, pattern(20));
    ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
    // Names of the save's own temporary pattern have eight hexadecimal digits between the file
    // name and ".tmp"; "keep" is neither that long nor hexadecimal.
    for (const char* stale : {"/kord6.dat.0badf00d.tmp", "/kord6.dat.12345678.tmp"})
        writeBytes(elsewhere + stale, pattern(5));
    writeBytes(elsewhere + "/kord6.dat.keep.tmp", pattern(5));  // not of the pattern: kept
    saveSettings();
    EXPECT_FALSE(settingsPathBad());
    struct stat info {};
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
    EXPECT_EQ(readBytes(target), recordBytes());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(elsewhere)) left.push_back(entry.path().filename());
    // A directory is listed in no set order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kord6.dat", "kord6.dat.keep.tmp"}));
}

// With KORDDATA unset: a file already in the start directory is used and saved there, else
// the file lives in the user's configuration directory, made private when first saved.
TEST_F(SettingsFileTest, WithoutKordDataTheStartDirectoryOrTheConfigurationDirectory) {
    unsetenv("KORDDATA");
    const std::string home = dir + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because the pointer from getenv may no longer be good after the setenv that
    // follows.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    struct Case {
        const char* name;
        const char* xdg;  // nullptr: unset
        bool fileAtStart;
        std::string path;
    };
    const Case cases[] = {
        {"a file in the start directory", nullptr, true, file},
        {"none there: ~/.config/kordane", nullptr, false, home + "/.config/kordane/kord6.dat"},
        {"none there: $XDG_CONFIG_HOME/kordane", "/xdg", false, dir + "/xdg/kordane/kord6.dat"},
        {"a relative XDG_CONFIG_HOME is not used", "relative", false, home + "/.config/kordane/kord6.dat"},
    };
    for (const Case& c : cases) {
        resetSettingsFile();
        // An absolute value is placed under the test directory, so "/xdg" becomes dir + "/xdg" and
        // nothing is written outside; the relative one is passed as it is, to be refused.
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg[0] == '/' ? (dir + c.xdg).c_str() : c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // The file must be there before the path is built, since its presence is what decides for
        // the start directory.
        if (c.fileAtStart) writeBytes(file, defaultBytes());
        buildSettingsPath(DisplayType::colour);
        EXPECT_EQ(settingsPath(), c.path) << c.name;
        saveSettings();
        EXPECT_FALSE(settingsPathBad()) << c.name << ": " << settingsSaveFailure();
        EXPECT_EQ(readBytes(c.path), recordBytes()) << c.name;
        struct stat info {};
        ASSERT_EQ(stat(fs::path(c.path).parent_path().c_str(), &info), 0);
        // Only a directory made by the save must be private; the start directory existed already.
        if (!c.fileAtStart) {
            EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
        }
        std::error_code ignored;
        // A file left in the start directory would win in all later cases, and a configuration
        // directory left over would hide whether the save creates it.
        fs::remove(file, ignored);
        fs::remove_all(home + "/.config", ignored);
        fs::remove_all(dir + "/xdg", ignored);
    }
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

// A directory named by KORDDATA is not created, unlike the one in the user's configuration
// directory; the save reports failure and beeps instead.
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
    // Written before the limit is lowered, since it is itself longer than 100 bytes.
    writeBytes(file, old);
    // Files may grow to 100 bytes only, so the new record's write stops part of the way.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit returns an
    // error that the save can handle.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
    // afterwards without privileges.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    settings.markColour = 0x12;
    saveSettings();
    // Restored before the checks, because the limit holds for every file the process writes, a
    // redirected test log included.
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
    // With a file inside, the directory cannot be replaced by a rename, and the contents show
    // whether the save touched it. The count below does not descend, so it sees the directory as
    // one entry.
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
    // Building the path again switches the file that the next save goes to. Both files are read at
    // the end, so the second save must have left the first file alone.
    buildSettingsPath(DisplayType::monochrome);
    settings.markColour = 0x70;
    saveSettings();
    EXPECT_EQ(readBytes(dir + "/kord6.dat")[2], 0x1E);
    EXPECT_EQ(readBytes(dir + "/kord6.mon")[2], 0x70);
}

}  // namespace
}  // namespace kd
