/*
 * Checks the rules for DOS 8.3 names and the table that gives each host name in a directory a
 * short one. The pure functions are tested from lists of cases. The table tests create host files,
 * read the table through shownNames and, in places, resolve the short names back to host paths. A
 * table remembers its aliases from one reading to the next, so the order in which files appear,
 * vanish and are read again is part of what is tested.
 */
#include <algorithm>
#include <map>

#include "dos_fixture.h"
#include "platform/names.h"

namespace kd::test {
namespace {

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

}  // namespace
}  // namespace kd::test
