/*
 * Checks directory searches as a DOS program meets them: which entries come back for a pattern and
 * a set of attributes, what the buffer holds for each, and which code ends the search. A search
 * starts with findFirst, which fills the caller's FindData, and goes on by handing the same buffer
 * to findNext until the status is no longer ok. Small cases run on a tree that SearchTest builds
 * under drive D:. The later tests search, change entries on the host, and search again, so that
 * anything kept from the earlier search and gone stale would show as a difference from what stat
 * reports.
 */
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>

#include <sys/socket.h>
#include <sys/un.h>

#include "dos_fixture.h"
#include "platform/names.h"

namespace kd::test {
namespace {

using dos::ATTR_ARCHIVE;
using dos::ATTR_DIRECTORY;
using dos::ATTR_HIDDEN;
using dos::ATTR_READ_ONLY;
using dos::ATTR_SYSTEM;

// The offsets are a fixed binary layout, so a field added, widened or padded differently breaks
// it. The name starts at 30 and takes 13 bytes, 8 + dot + 3 + the closing NUL, which ends the
// buffer at 43.
TEST(FindData, IsLaidOutAsTheDosSearchBuffer) {
    EXPECT_EQ(offsetof(dos::FindData, attribute), 21u);
    EXPECT_EQ(offsetof(dos::FindData, time), 22u);
    EXPECT_EQ(offsetof(dos::FindData, date), 24u);
    EXPECT_EQ(offsetof(dos::FindData, sizeLow), 26u);
    EXPECT_EQ(offsetof(dos::FindData, sizeHigh), 28u);
    EXPECT_EQ(offsetof(dos::FindData, name), 30u);
    EXPECT_EQ(offsetof(dos::FindData, name) + sizeof(dos::FindData::name), 43u);
}

class SearchTest : public DosTest {
protected:
    // The tree holds one entry for each rule under test: host names with a leading dot count as
    // hidden, the FIFO must stay out of listings, README has no extension, and the mixed case
    // shows that names come back as the host spells them. The exact counts below depend on this
    // set, so an entry added here changes them.
    void SetUp() override {
        DosTest::SetUp();
        makeHostDir("sub/inner");
        makeHostDir(".git");
        writeHost("sub/a.txt", "hello");
        writeHost("sub/B.TXT");
        writeHost("sub/notes.doc");
        writeHost("sub/.hidden");
        writeHost("sub/README");
        mkfifo(host("sub/pipe").c_str(), 0644);
    }
};

TEST_F(SearchTest, DotsComeFirstThenEntriesWithTheirAttributes) {
    uint16_t end = 0;
    // Only ATTR_DIRECTORY is asked for, so of the seven entries made in sub the hidden one and the
    // FIFO drop out; the five left and the two dot entries make seven.
    auto found = search("D:\\SUB\\*.*", ATTR_DIRECTORY, &end);
    EXPECT_EQ(end, dos::NO_MORE_FILES);
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0], std::make_pair(std::string("."), ATTR_DIRECTORY));
    EXPECT_EQ(found[1], std::make_pair(std::string(".."), ATTR_DIRECTORY));
    // The order is checked on the vector above, because the map sorts by name and loses it.
    std::map<std::string, uint8_t> byName(found.begin(), found.end());
    EXPECT_EQ(byName.size(), 7u) << "., .., inner, a.txt, B.TXT, notes.doc, README";
    EXPECT_EQ(byName["inner"], ATTR_DIRECTORY);
    EXPECT_EQ(byName["a.txt"], ATTR_ARCHIVE);
    EXPECT_EQ(byName["README"], ATTR_ARCHIVE);
    EXPECT_EQ(byName.count("pipe"), 0u) << "a FIFO is never listed";
    EXPECT_EQ(byName.count("HIDDEN~1"), 0u);
}

// A pattern without an extension matches only names without one, yet "." and ".." must still pass
// it and still come first.
TEST_F(SearchTest, APatternWithoutExtensionFindsBothDotEntries) {
    for (const char* pattern : {"D:\\SUB\\*", "D:\\SUB\\*."}) {
        auto found = names(search(pattern, ATTR_DIRECTORY));
        ASSERT_GE(found.size(), 2u) << pattern;
        EXPECT_EQ(found[0], ".") << pattern;
        EXPECT_EQ(found[1], "..") << pattern;
    }
}

// Hidden and directory bits widen a search and do not narrow it: plain files come back whatever is
// asked, and the bits add entries of their kind.
TEST_F(SearchTest, SearchAttributesDecideWhatComesBack) {
    struct Case {
        std::string pattern;
        uint8_t attributes;
        std::vector<std::string> names;  // in any order
    };
    // An entry needs every bit it carries to be asked for. In the root .git is both a directory
    // and hidden, so ATTR_DIRECTORY alone gives just sub, and GIT~1 joins it once ATTR_HIDDEN is
    // added.
    const Case cases[] = {
        {"D:\\SUB\\*.*", 0, {"a.txt", "B.TXT", "notes.doc", "README"}},
        {"D:\\SUB\\*.TXT", 0, {"a.txt", "B.TXT"}},
        {"D:\\SUB\\*.txt", 0, {"a.txt", "B.TXT"}},
        {"D:\\SUB\\*", 0, {"README"}},
        {"D:\\SUB\\?.*", 0, {"a.txt", "B.TXT"}},
        {"D:\\SUB\\*.*", ATTR_HIDDEN, {"a.txt", "B.TXT", "notes.doc", "README", "HIDDEN~1"}},
        {"D:\\*.*", ATTR_DIRECTORY, {"sub"}},
        {"D:\\*.*", ATTR_DIRECTORY | ATTR_HIDDEN, {"sub", "GIT~1"}},
        {"D:\\SUB\\*.*", ATTR_SYSTEM | ATTR_HIDDEN, {"a.txt", "B.TXT", "notes.doc", "README", "HIDDEN~1"}},
        {"D:\\SUB\\NOTES.DOC", 0, {"notes.doc"}},
        {"D:/sub/*.doc", 0, {"notes.doc"}},
        {host("sub") + "/*.doc", 0, {"notes.doc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = names(search(c.pattern, c.attributes));
        std::vector<std::string> want = c.names;
        // Both sides are sorted because the order of the entries after the dots is no part of what
        // is tested here.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.pattern << " attr " << int(c.attributes);
    }
}

TEST_F(SearchTest, TheRootOfADriveHasNoDotEntries) {
    // Directories are asked for, so the dots are missing because this is a root and not because
    // the attributes shut them out.
    auto found = names(search("D:\\*.*", ATTR_DIRECTORY));
    EXPECT_EQ(std::count(found.begin(), found.end(), "."), 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), ".."), 0);
}

TEST_F(SearchTest, ADotNameFindsTheDirectorysOwnEntry) {
    for (const char* name : {".", ".."}) {
        uint16_t end = 0;
        auto found = search(std::string("D:\\SUB\\") + name, ATTR_DIRECTORY, &end);
        EXPECT_EQ(found, (std::vector<std::pair<std::string, uint8_t>>{{name, ATTR_DIRECTORY}})) << name;
        EXPECT_EQ(end, dos::NO_MORE_FILES) << name;
        // The same name without the directory bit is a miss, and a miss on a name without
        // wildcards gives FILE_NOT_FOUND.
        search(std::string("D:\\SUB\\") + name, dos::ATTR_NORMAL, &end);
        EXPECT_EQ(end, dos::FILE_NOT_FOUND) << name << " is a directory";
    }
    uint16_t end = 0;
    search("D:\\.", ATTR_DIRECTORY, &end);
    EXPECT_EQ(end, dos::FILE_NOT_FOUND) << "a drive's root has no dot entries";
}

// The code depends on what failed. A wildcard that matches nothing gives NO_MORE_FILES, a plain
// name that is missing gives FILE_NOT_FOUND, and a directory part that is absent, is really a
// file, or lies on an unknown drive gives PATH_NOT_FOUND.
TEST_F(SearchTest, EndsAndMissesGiveDosCodes) {
    dos::FindData data{};
    EXPECT_EQ(dos::findFirst("D:\\SUB\\*.XYZ", 0, data).error, dos::NO_MORE_FILES);
    EXPECT_EQ(dos::findFirst("D:\\NOWHERE\\*.*", 0, data).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::findFirst("D:\\SUB\\A.TXT\\*.*", 0, data).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::findFirst("Q:\\*.*", 0, data).error, dos::PATH_NOT_FOUND);
    EXPECT_EQ(dos::findFirst("D:\\SUB\\MISSING.TXT", 0, data).error, dos::FILE_NOT_FOUND);
    // A buffer that holds no search ends at once.
    dos::FindData blank{};
    EXPECT_EQ(dos::findNext(blank).error, dos::NO_MORE_FILES);
}

TEST_F(SearchTest, FillsNameAttributeSizeAndDateLeavingTheRestOfTheNameArea) {
    struct stat st {};
    ASSERT_EQ(stat(host("sub/a.txt").c_str(), &st), 0);
    dos::PackedStamp stamp = dos::packHostTime(st.st_mtim.tv_sec);
    dos::FindData data;
    // Filling the buffer with spaces first makes the bytes the search writes distinguishable from
    // those it leaves alone.
    std::memset(&data, ' ', sizeof data);
    ASSERT_TRUE(dos::findFirst("D:\\SUB\\A.TXT", 0, data).ok());
    EXPECT_EQ(data.attribute, ATTR_ARCHIVE);
    EXPECT_EQ(data.size(), 5u);
    EXPECT_EQ(data.fullSize, 5u);
    EXPECT_EQ(data.date, stamp.date);
    EXPECT_EQ(data.time, stamp.time);
    // The length is given so that the NUL is compared too: "a.txt" and its NUL take 6 of the 13
    // bytes, and the other 7 must still be the spaces put there before.
    EXPECT_EQ(std::string(data.name, 6), std::string("a.txt\0", 6));
    EXPECT_EQ(std::string(data.name + 6, 7), std::string(7, ' '));
}

TEST_F(SearchTest, ASearchSurvivesFilesVanishingAndAppearing) {
    for (int i = 0; i < 10; ++i) writeHost("sub/f" + std::to_string(i));
    dos::FindData data{};
    ASSERT_TRUE(dos::findFirst("D:\\SUB\\F*", 0, data).ok());
    // The entry already returned is kept out of the removals, so the files counted below are only
    // those still to come.
    std::string first = data.name;
    for (int i = 0; i < 10; ++i)
        if ("f" + std::to_string(i) != first && i % 2 == 0)
            std::filesystem::remove(host("sub/f" + std::to_string(i)));
    writeHost("sub/f99");
    std::vector<std::string> rest;
    while (dos::findNext(data).ok()) rest.push_back(data.name);
    for (const std::string& name : rest) EXPECT_TRUE(std::filesystem::exists(host("sub/" + name))) << name;
    // If f0 came first, f2, f4, f6 and f8 are gone and the five odd ones remain. f99 matches the
    // pattern but was made after the search began, and is not among them.
    EXPECT_EQ(rest.size(), first == "f0" ? 5u : 4u);
}

// Each search lives in its own buffer, so starting the inner one must not move or end the outer
// one. The outer has a single match, sub, and the inner has two, a.txt and B.TXT.
TEST_F(SearchTest, TwoSearchesRunSideBySide) {
    dos::FindData outer{}, inner{};
    ASSERT_TRUE(dos::findFirst("D:\\*.*", ATTR_DIRECTORY, outer).ok());
    EXPECT_EQ(std::string(outer.name), "sub");
    ASSERT_TRUE(dos::findFirst("D:\\SUB\\*.TXT", 0, inner).ok());
    EXPECT_EQ(dos::findNext(outer).error, dos::NO_MORE_FILES);
    EXPECT_TRUE(dos::findNext(inner).ok());
    EXPECT_EQ(dos::findNext(inner).error, dos::NO_MORE_FILES);
}

TEST_F(SearchTest, SizesPastFourGigabytesAreClampedNotWrapped) {
    int fd = open(host("sub/huge.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extending the file with ftruncate gives it the length without writing 5 GB of data.
    ASSERT_EQ(ftruncate(fd, (5LL << 30) + 7), 0);
    close(fd);
    dos::FindData data{};
    ASSERT_TRUE(dos::findFirst("D:\\SUB\\HUGE.BIN", 0, data).ok());
    // The low 32 bits of this length are 0x40000007, so a wrapped size would pass for about 1 GB.
    // The 32-bit size stops at its maximum, and fullSize carries the real length.
    EXPECT_EQ(data.size(), 0xFFFFFFFFu);
    EXPECT_EQ(data.fullSize, (5ULL << 30) + 7);
    // The same buffer is used again to show that nothing of the huge size stays behind in either
    // half.
    EXPECT_EQ(dos::findFirst("D:\\SUB\\A.TXT", 0, data).error, dos::DOS_OK);
    EXPECT_EQ(data.sizeLow, 5);
    EXPECT_EQ(data.sizeHigh, 0);
}

TEST_F(SearchTest, SocketsAndDeviceLinksAreSystemAndNeverListed) {
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = host("sub/sock");
    // sun_path is a short fixed array, and the copy below needs room for the path and its NUL.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    // Binding is what creates the socket's entry in the directory.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_symlink("/dev/null", host("sub/nulllink"));
    // Even with all three attribute bits asked for, these entries stay out, while getAttributes
    // below still answers for them by name. The link is judged by the device it leads to.
    auto all = names(search("D:\\SUB\\*.*", ATTR_DIRECTORY | ATTR_HIDDEN | ATTR_SYSTEM));
    EXPECT_EQ(std::count(all.begin(), all.end(), "sock"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "nulllink"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "pipe"), 0);
    EXPECT_EQ(dos::getAttributes("D:\\SUB\\SOCK").value, ATTR_SYSTEM);
    EXPECT_EQ(dos::getAttributes("D:\\SUB\\PIPE").value, ATTR_SYSTEM);
    EXPECT_EQ(dos::getAttributes("D:\\SUB\\NULLLINK").value, ATTR_SYSTEM);
    close(sock);
}

TEST_F(SearchTest, ReadOnlyFilesComeBackWithAttributeZero) {
    chmod(host("sub/B.TXT").c_str(), 0444);
    auto found = search("D:\\SUB\\B.TXT", 0);
    ASSERT_EQ(found.size(), 1u);
    // The read-only bit is reported but, unlike hidden or directory, need not be asked for.
    EXPECT_EQ(found[0].second, ATTR_ARCHIVE | ATTR_READ_ONLY);
}

// A search takes what the search before it learnt of an unchanged directory; every kind of
// change to an entry since then must still show.
TEST_F(SearchTest, ASearchAfterAnotherSeesEveryChangeToTheEntriesSince) {
    struct Found {
        uint8_t attribute = 0;
        uint64_t size = 0;
        uint16_t date = 0;
    };
    // Runs the search to its end instead of stopping at the match, so the whole directory has been
    // gone through. A name that does not turn up gives an all-zero Found.
    auto find = [](const char* pattern, const std::string& name) {
        dos::FindData data{};
        Found found;
        for (auto status = dos::findFirst(pattern, ATTR_DIRECTORY, data); status.ok();
             status = dos::findNext(data))
            if (data.name == name) found = {data.attribute, data.fullSize, data.date};
        return found;
    };
    writeHost("sub/target", "12345678");
    std::filesystem::create_symlink("target", host("sub/link"));
    const timespec longAgo[2] = {{978307200, 0}, {978307200, 0}};  // 1 January 2001
    // Found keeps the date but not the time, so a change made today to a directory made today
    // would not show. Dating it back to 2001 makes the move visible.
    utimensat(AT_FDCWD, host("sub/inner").c_str(), longAgo, 0);
    auto hostDate = [&](const std::string& relative) {
        struct stat st {};
        stat(host(relative).c_str(), &st);
        return dos::packHostTime(st.st_mtim.tv_sec).date;
    };
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> change;
        std::function<void(const Found&)> check;
    };
    // The cases run in order on one tree and build on each other: the last one removes the new.txt
    // that the one before it made.
    const Case cases[] = {
        {"made read-only", "B.TXT", [&] { chmod(host("sub/B.TXT").c_str(), 0444); },
         [](const Found& f) { EXPECT_EQ(f.attribute, ATTR_ARCHIVE | ATTR_READ_ONLY); }},
        {"grown", "B.TXT", [&] { std::ofstream(host("sub/B.TXT"), std::ios::app) << "more"; },
         [](const Found& f) { EXPECT_EQ(f.size, 5u); }},
        {"dated back", "B.TXT",
         [&] {
             const timespec times[2] = {{978307200, 0}, {978307200, 0}};  // 1 January 2001
             utimensat(AT_FDCWD, host("sub/B.TXT").c_str(), times, 0);
         },
         [](const Found& f) { EXPECT_EQ(f.date, dos::packHostTime(978307200).date); }},
        {"a link's target grown", "link", [&] { std::ofstream(host("sub/target"), std::ios::app) << "9"; },
         [](const Found& f) { EXPECT_EQ(f.size, 9u); }},
        // A directory's own date moves on with its entries, of which its parent hears nothing.
        {"a file made in a subdirectory", "inner", [&] { writeHost("sub/inner/new.txt"); },
         [&](const Found& f) { EXPECT_EQ(f.date, hostDate("sub/inner")); }},
        {"a file removed from a subdirectory", "inner",
         [&] {
             utimensat(AT_FDCWD, host("sub/inner").c_str(), longAgo, 0);
             // Lets a search see the 2001 date before the removal; otherwise the last date seen
             // would already be today's and a stale answer would look right.
             find("D:\\SUB\\*.*", "inner");
             std::filesystem::remove(host("sub/inner/new.txt"));
         },
         [&](const Found& f) { EXPECT_EQ(f.date, hostDate("sub/inner")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string exact = std::string("D:\\SUB\\") + c.name;
        // Searches by exact name and by wildcard both run before the change and again after it, so
        // each way has an earlier answer that it must not repeat.
        find(exact.c_str(), c.name);
        find("D:\\SUB\\*.*", c.name);
        c.change();
        c.check(find(exact.c_str(), c.name));
        c.check(find("D:\\SUB\\*.*", c.name));
    }
}

// What a search returns of one entry.
struct Seen {
    uint8_t attribute = 0;
    uint64_t size = 0;
    uint16_t date = 0;
    uint16_t time = 0;
    bool operator==(const Seen&) const = default;
};

// Asks for all kinds of entry and keys them by the short name shown. Two entries sharing a short
// name would fall together here and leave the count too low.
std::map<std::string, Seen> seenBySearch(const std::string& pattern) {
    std::map<std::string, Seen> seen;
    dos::FindData data{};
    for (auto status = dos::findFirst(pattern, ATTR_DIRECTORY | ATTR_HIDDEN | ATTR_SYSTEM, data); status.ok();
         status = dos::findNext(data))
        seen[data.name] = {data.attribute, data.fullSize, data.date, data.time};
    return seen;
}

// What the host says of an entry, as a search shows it: a link by what it leads to.
Seen seenOnHost(const std::string& path, const std::string& name) {
    // stat follows links, so size, date and mode are those of the target, while the hidden bit
    // below comes from the link's own name.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    // The name must not be empty; the caller checks that before it gets here.
    const uint8_t hidden = name[0] == '.' ? ATTR_HIDDEN : 0;
    const dos::PackedStamp stamp = dos::packHostTime(st.st_mtim.tv_sec);
    if (S_ISDIR(st.st_mode)) return {uint8_t(ATTR_DIRECTORY | hidden), 0, stamp.date, stamp.time};
    // Read-only means that nobody may write: 0444 has no bit in common with 0222, while 0644 has
    // the owner's.
    const uint8_t readOnly = (st.st_mode & 0222) ? 0 : ATTR_READ_ONLY;
    return {uint8_t(ATTR_ARCHIVE | hidden | readOnly), uint64_t(st.st_size), stamp.date, stamp.time};
}

// A directory large enough that its entries are looked at on several threads: every entry
// comes back with what the host says of it, at the first search and after changes.
TEST_F(DosTest, EveryEntryOfALargeDirectoryComesBackAsTheHostHasIt) {
    constexpr int ENTRIES = 12000;
    // The number in the name keeps the names unique, and the remainders mix the kinds: 3 gives
    // "F3.TXT", 1 gives "Long name 1.txt", which needs an alias, and 39 gives the hidden
    // ".F39.TXT".
    auto nameOf = [](int i) {
        return (i % 13 == 0 ? "." : "") +
               (i % 3 == 0 ? "F" + std::to_string(i) + ".TXT" : "Long name " + std::to_string(i) + ".txt");
    };
    makeHostDir("big");
    for (int i = 0; i < ENTRIES; ++i) {
        const std::string name = nameOf(i);
        const std::string path = host("big/" + name);
        // The first test that fits decides, so 4850, a multiple of both 50 and 97, becomes a
        // directory and not a link.
        if (i % 50 == 0) {
            makeHostDir("big/" + name);
        } else if (i % 97 == 0) {
            // F3.TXT is an ordinary file of 3 bytes written earlier in this loop, so each link
            // should come back as a file of 3 bytes.
            std::filesystem::create_symlink("F3.TXT", path);
        } else {
            writeHost("big/" + name, std::string(size_t(i % 300), 'x'));
            if (i % 7 == 0) chmod(path.c_str(), 0444);
            if (i % 11 == 0) {
                // The date is set last, since writing the contents would move it on again. The
                // factor spreads the stamps: entry 11 lies 671 seconds after the start of 2001.
                const timespec times[2] = {{978307200 + i * 61, 0}, {978307200 + i * 61, 0}};
                utimensat(AT_FDCWD, path.c_str(), times, 0);
            }
        }
    }
    auto expectAsOnHost = [&](const std::map<std::string, Seen>& seen) {
        EXPECT_EQ(seen.size(), size_t(ENTRIES) + 2);  // and "." and ".."
        for (const auto& [shortName, found] : seen) {
            if (shortName == "." || shortName == "..") continue;
            const std::string hostName = dos::hostNameOf("D:\\BIG\\" + shortName);
            // The assertion leaves only this lambda, so the test itself goes on after a failure
            // here.
            ASSERT_FALSE(hostName.empty()) << shortName;
            EXPECT_EQ(found, seenOnHost(host("big/" + hostName), hostName)) << hostName;
        }
    };
    expectAsOnHost(seenBySearch("D:\\BIG\\*.*"));
    // Changed since: the next search sees it in every entry it touches.
    for (int i = 1; i < ENTRIES; i += 500)
        if (i % 50 != 0 && i % 97 != 0) std::ofstream(host("big/" + nameOf(i)), std::ios::app) << "grown";
    // The expected values are read from the host afresh. Entry 501, for example, was written with
    // 201 bytes and must now show 206.
    expectAsOnHost(seenBySearch("D:\\BIG\\*.*"));
}

}  // namespace
}  // namespace kd::test
