#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "dos_fixture.h"
#include "platform/names.h"

namespace kd::test {
namespace {

using dos::ATTR_DIRECTORY;
using dos::isValidShortName;
using dos::matchesPattern;

TEST(ShortNames, ValidNamesAreThoseDosAllows) {
    struct Case {
        const char* name;
        bool valid;
    };
    // A valid name has one to eight characters, then optionally a dot and one to three more. Lower
    // case and bytes above 0x7F pass, while blanks, control characters and marks such as + ; , = [
    // ] do not. A leading dot, a trailing dot or a second dot also fails.
    const Case cases[] = {
        {"README", true},     {"readme.txt", true},  {"A.B", true},    {"12345678.123", true},
        {"123456789", false}, {"A.1234", false},     {"A.B.C", false}, {"A B", false},
        {"", false},          {".bashrc", false},    {"NAME.", false}, {"A+B", false},
        {"A[1]", false},      {"caf\x82.txt", true}, {"\x01X", false}, {"~$&#!@.()", true},
        {"A;B", false},       {"a,b", false},        {"x=y", false},   {"\x7f", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidShortName(c.name), c.valid) << '"' << c.name << '"';
}

TEST(ShortNames, PatternsMatchAsDosSpreadsThem) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // Matching works as if name and pattern were both spread over eight plus three places padded
    // with blanks. A star fills the rest of its part with question marks, and a question mark also
    // matches a blank, so "A?" takes "A" and "A*B.TXT" takes "ABC.TXT", the B being ignored. "*"
    // alone leaves the extension blank and refuses "READ.ME". The entries . and .. count as one
    // and two characters in the name part.
    const Case cases[] = {
        {"README", "*.*", true},
        {"READ.ME", "*.*", true},
        {"notes.txt", "*.TXT", true},
        {"NOTES.TXT", "*.txt", true},
        {"NOTES.DOC", "*.TXT", false},
        {"A", "?", true},
        {"AB", "?", false},
        {"A", "A?", true},
        {"ABC.TXT", "A*B.TXT", true},
        {"README", "*", true},
        {"READ.ME", "*", false},
        {"NOTES.TXT", "NOTES.TXT", true},
        {"NOTES.TXT", "NOTE?.T?T", true},
        {"NOTES.TX", "*.TXT", false},
        {".", "*.*", true},
        {"..", "*.*", true},
        {".", "A*.*", false},
        {"MEETIN~1.TXT", "MEETIN~1.*", true},
        {".", "*", true},
        {"..", "*", true},
        {"..", "?", false},
        {"..", "??", true},
        {".", "*.TXT", false},
        {"..", "*.", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
}

class NameTableTest : public DosTest {
protected:
    // The 8.3 name shown for each host name of the directory.
    std::map<std::string, std::string> shownNames(const std::string& directory) {
        std::map<std::string, std::string> shown;
        auto table = dos::nameTable(directory);
        EXPECT_NE(table, nullptr);
        // EXPECT_NE records a failure but does not stop, so a missing table must be kept from
        // being dereferenced. The caller then gets an empty map.
        if (table)
            for (const auto& entry : table->entries()) shown[entry.hostName] = entry.shortName;
        return shown;
    }
};

TEST_F(NameTableTest, HostNamesAreShownAsEightDotThreeAndResolveBack) {
    struct Case {
        const char* host;
        const char* shown;
    };
    // A name that is already valid is shown unchanged, in its own case. Others lose blanks and
    // leading dots, go to upper case, have characters DOS cannot show replaced by an underscore,
    // and get a number; the extension follows the last dot and is cut to three. So
    // "archive.tar.gz" becomes ARCHIV~1.GZ. "readme" is valid but clashes with README, so it needs
    // an alias too.
    const Case cases[] = {
        {"README.TXT", "README.TXT"},
        {"notes.txt", "notes.txt"},
        {"Meeting agenda.txt", "MEETIN~1.TXT"},
        {"Meeting notes.txt", "MEETIN~2.TXT"},
        {"archive.tar.gz", "ARCHIV~1.GZ"},
        {".bashrc", "BASHRC~1"},
        {".config.yml", "CONFIG~1.YML"},
        {"a b", "AB~1"},
        {"index.html", "INDEX~1.HTM"},
        {"LongFileName", "LONGFI~1"},
        {"caf\xc3\xa9.txt", "caf\x82.txt"},
        {"\xe6\x97\xa5\xe6\x9c\xac.txt", "__~1.TXT"},
        {"smile\xe2\x98\xba", "SMILE_~1"},
        {"ctl\x01name", "CTL_NA~1"},
        {"bad\xff.txt", "BAD_~1.TXT"},
        {"README", "README"},
        {"readme", "README~1"},
        {"....", "_~1"},
    };
    // The files all exist before the table is read, because an alias depends on its neighbours:
    // the two Meeting files share a stem and are numbered in name order.
    for (const Case& c : cases) writeHost(c.host);
    std::map<std::string, std::string> shown = shownNames(root);
    for (const Case& c : cases) {
        EXPECT_EQ(shown[c.host], c.shown) << c.host;
        auto resolved = dos::hostPath(std::string("D:\\") + c.shown);
        ASSERT_TRUE(resolved.ok()) << c.shown;
        EXPECT_EQ(resolved.value, host(c.host)) << c.shown;
    }
}

TEST_F(NameTableTest, ManyNamesWithOneStemStayUniqueAndShort) {
    for (int i = 0; i < 120; ++i) writeHost("quarterly report " + std::to_string(i) + ".txt");
    std::map<std::string, std::string> shown = shownNames(root);
    std::vector<std::string> all;
    for (const auto& [hostName, shortName] : shown) {
        EXPECT_TRUE(isValidShortName(shortName)) << shortName;
        EXPECT_EQ(shortName.substr(shortName.size() - 4), ".TXT");
        // DOS names are the same when they differ only in case, so uniqueness is tested on the
        // upper-case forms. Sorting then brings any duplicates side by side for adjacent_find.
        all.push_back(dos::upperName(shortName));
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(shown["quarterly report 0.txt"], "QUARTE~1.TXT");
    EXPECT_EQ(all.size(), 120u);
    // The stem shrinks as the number grows, so that the part before the dot stays within eight
    // characters: QUARTE~1, QUART~10, QUAR~100.
    EXPECT_NE(std::find(all.begin(), all.end(), "QUART~10.TXT"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "QUAR~100.TXT"), all.end());
}

TEST_F(NameTableTest, AliasesStayTheSameAsFilesComeAndGo) {
    writeHost("Meeting notes.txt");
    writeHost("Meeting plans.txt");
    writeHost("Meeting zoo.txt");
    std::map<std::string, std::string> before = shownNames(root);
    EXPECT_EQ(before["Meeting notes.txt"], "MEETIN~1.TXT");
    EXPECT_EQ(before["Meeting zoo.txt"], "MEETIN~3.TXT");

    // A name that sorts first arrives, one goes; the others keep what they were shown as.
    writeHost("Meeting agenda.txt");
    std::filesystem::remove(host("Meeting plans.txt"));
    dos::invalidateNameTable(root);
    std::map<std::string, std::string> after = shownNames(root);
    EXPECT_EQ(after["Meeting notes.txt"], "MEETIN~1.TXT");
    EXPECT_EQ(after["Meeting zoo.txt"], "MEETIN~3.TXT");
    // The new file takes number 2, left free by the removed one. Numbering afresh in name order
    // would give it 1 and move the others, so a short name a program already held would lead to a
    // different file.
    EXPECT_EQ(after["Meeting agenda.txt"], "MEETIN~2.TXT");
    EXPECT_EQ(after.count("Meeting plans.txt"), 0u);
}

TEST_F(NameTableTest, ATableFollowsChangesMadeBehindItsBack) {
    writeHost("ONE");
    EXPECT_EQ(shownNames(root).size(), 1u);
    // No invalidation: the directory's own stamps tell the table it is out of date.
    writeHost("TWO");
    EXPECT_EQ(shownNames(root).size(), 2u);
    // A removal has to be noticed like an addition, again without any call to invalidateNameTable.
    std::filesystem::remove(host("ONE"));
    EXPECT_EQ(shownNames(root).size(), 1u);
}

TEST_F(NameTableTest, ANewEightDotThreeNameWinsOverAnOldAlias) {
    writeHost("readme");
    writeHost("README");
    EXPECT_EQ(shownNames(root)["readme"], "README~1");
    // A file really called README~1 takes its own name; the alias moves on.
    writeHost("README~1");
    dos::invalidateNameTable(root);
    std::map<std::string, std::string> shown = shownNames(root);
    EXPECT_EQ(shown["README~1"], "README~1");
    // A real name takes precedence over a generated one. The old alias README~1 now belongs to a
    // host file, so "readme" moves to the next free number.
    EXPECT_EQ(shown["readme"], "README~2");
    EXPECT_EQ(shown["README"], "README");
}

TEST_F(NameTableTest, LookUpsGoExactThenIgnoringCaseThenByShortName) {
    writeHost("README", "upper");
    writeHost("readme", "lower");
    writeHost("Long Name.txt", "long");
    auto table = dos::nameTable(root);
    ASSERT_NE(table, nullptr);
    // The find functions return an index into entries(), negative when nothing is found; this
    // turns that into a host name or "-" for comparison.
    auto hostOf = [&](int at) {
        return at < 0 ? std::string("-") : table->entries()[static_cast<size_t>(at)].hostName;
    };
    EXPECT_EQ(hostOf(table->findExact("readme")), "readme");
    EXPECT_EQ(hostOf(table->findIgnoringCase("Readme")), "README");  // the one shown under that name
    EXPECT_EQ(hostOf(table->findIgnoringCase("long name.TXT")), "Long Name.txt");
    // Short names are matched without regard to case as well, so a program may type an alias in
    // lower case.
    EXPECT_EQ(hostOf(table->findShort("readme~1")), "readme");
    EXPECT_EQ(hostOf(table->findShort("LONGNA~1.TXT")), "Long Name.txt");
    EXPECT_EQ(hostOf(table->findShort("nothing")), "-");

    EXPECT_EQ(dos::displayName(root, "Long Name.txt"), "LONGNA~1.TXT");
    // A name not in the directory gives an empty string; no alias is made up for it.
    EXPECT_EQ(dos::displayName(root, "absent"), "");
}

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// Waits until a directory's last change lies a tenth of a second back, so that a table read
// now is one its stamps vouch for, as a table read long after the last change is.
void waitUntilSettled(const std::string& directory) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        struct stat st {};
        ASSERT_EQ(stat(directory.c_str(), &st), 0) << directory;
        const int64_t last = std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
        if (nowNs() - last >= 100'000'000) return;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << directory << " keeps changing";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Runs a shell command in a directory as another process, and waits for it.
void runElsewhere(const std::string& command, const std::string& directory) {
    const ProgramResult result = ProgramRun({"/bin/sh", "-c", command}, {}, directory).wait();
    ASSERT_EQ(result.status, 0) << command << ": " << result.err;
}

TEST_F(NameTableTest, OnlyADirectorySearchStartsChangeNotices) {
    makeHostDir("sub/deeper");
    writeHost("sub/deeper/Long name.txt");
    waitUntilSettled(host("sub"));
    // The look-ups of a run that browses no directory: paths resolved, names shown.
    EXPECT_EQ(dos::hostNameOf("D:\\SUB\\DEEPER\\LONGNA~1.TXT"), "Long name.txt");
    EXPECT_EQ(dos::displayName(host("sub"), "deeper"), "deeper");
    EXPECT_TRUE(dos::getAttributes("D:\\SUB\\DEEPER").ok());
    EXPECT_EQ(inotifyInstances(getpid()), 0);

    EXPECT_EQ(names(search("D:\\SUB\\*.*", ATTR_DIRECTORY)), (std::vector<std::string>{".", "..", "deeper"}));
    EXPECT_EQ(inotifyInstances(getpid()), 1);
    // The searched directory's table, kept from the look-ups, is watched from the search on,
    // so what a search learns of its entries holds for the next.
    EXPECT_GE(dos::entryChangeCount(host("sub")), 0);
}

// Another process creates, renames and removes entries of directories whose tables are
// kept; the next look-up sees each change, whether the tables are checked by the stamps of
// the directories (no change notices: a run that browses none, or a host out of watches) or
// by the notices a search of them started.
TEST_F(NameTableTest, LookUpsSeeEveryChangeAnotherProcessMakes) {
    struct Case {
        const char* what;
        const char* command;  // run in the case's directory
        const char* path;     // below the case's directory
        const char* before;   // the host name the path names, "" for none
        const char* after;
    };
    const Case cases[] = {
        {"created", "touch new.txt", "NEW.TXT", "", "new.txt"},
        {"created below", "touch sub/new.txt", "SUB\\NEW.TXT", "", "new.txt"},
        {"renamed away", "mv 'Old name.txt' renamed.txt", "OLDNAM~1.TXT", "Old name.txt", ""},
        {"renamed to", "mv 'Old name.txt' renamed.txt", "RENAMED.TXT", "", "renamed.txt"},
        {"moved in", "mv sub/moved.txt 'Moved here.txt'", "MOVEDH~1.TXT", "", "Moved here.txt"},
        {"moved out", "mv sub/moved.txt moved.txt", "SUB\\MOVED.TXT", "moved.txt", ""},
        {"removed", "rm GONE.TXT", "GONE.TXT", "GONE.TXT", ""},
        {"directory made", "mkdir NEWDIR && touch NEWDIR/x", "NEWDIR\\X", "", "x"},
    };
    int run = 0;
    for (const bool searched : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (searched ? ", directories searched" : ", no search"));
            const std::string name = "RUN" + std::to_string(run++);
            const std::string dosDirectory = "D:\\" + name;
            makeHostDir(name + "/sub");
            writeHost(name + "/Old name.txt");
            writeHost(name + "/GONE.TXT");
            writeHost(name + "/sub/moved.txt");
            if (searched) {
                search(dosDirectory + "\\*.*", ATTR_DIRECTORY);
                search(dosDirectory + "\\SUB\\*.*", ATTR_DIRECTORY);
            }
            waitUntilSettled(host(name));
            waitUntilSettled(host(name + "/sub"));
            const std::string path = dosDirectory + "\\" + c.path;
            EXPECT_EQ(dos::hostNameOf(path), c.before);
            runElsewhere(c.command, host(name));
            EXPECT_EQ(dos::hostNameOf(path), c.after);
        }
    }
}

// A file system that keeps whole seconds leaves a directory's stamps as they were for a
// change made within the second of the change before: a table read late in that second is
// not one its stamps vouch for.
TEST_F(NameTableTest, ChangesWithinOneSecondShowOnAFileSystemOfWholeSeconds) {
    makeHostDir("sec");
    SecondStampDisk disk(host("sec.img"), host("sec"));
    if (!disk.mounted()) GTEST_SKIP() << "needs root, mkfs.ext4 and a loop device";
    for (int attempt = 0; attempt < 10; ++attempt) {
        writeHost("sec/seed" + std::to_string(attempt));
        struct stat st {};
        ASSERT_EQ(stat(host("sec").c_str(), &st), 0);
        ASSERT_EQ(st.st_mtim.tv_nsec, 0) << "the file system keeps whole seconds";
        const int64_t second = nanoseconds(st.st_mtim);
        // A tenth of a second into the second of the change, with the most of it still to come.
        if (nowNs() - second > 500'000'000) {
            while (nowNs() - second < 1'000'000'000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        while (nowNs() - second < 100'000'000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Found through the table only: the name typed is not the host's.
        const std::string newName = "new" + std::to_string(attempt) + ".txt";
        const std::string typed = "D:\\SEC\\" + dos::upperName(newName);
        EXPECT_EQ(dos::hostNameOf(typed), "");
        runElsewhere("touch " + newName, host("sec"));
        ASSERT_EQ(stat(host("sec").c_str(), &st), 0);
        if (nanoseconds(st.st_mtim) != second) continue;  // the second was over: the stamps moved on
        EXPECT_EQ(dos::hostNameOf(typed), newName);
        return;
    }
    FAIL() << "no change fell within the second of the change before it in ten tries";
}

}  // namespace
}  // namespace kd::test
