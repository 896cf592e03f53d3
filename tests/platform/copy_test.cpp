// Copying a file so that no failure loses a byte: real files in a temporary directory, a
// real 64 KB tmpfs for a full disk.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "dos_fixture.h"
#include "platform/dos_copy.h"
#include "platform/names.h"

namespace kd::test {
namespace {

using dos::CopyFailure;
using dos::CopyFlush;
using dos::CopyStamp;

// Helpers that look at the results from the host's side, through stat and directory listings
// rather than the dos functions under test. Relative names are resolved by host().
class CopyTest : public DosTest {
protected:
    // Names in a host directory, hidden ones included (a temporary file left behind shows).
    std::vector<std::string> entriesOf(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(host(relative)))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order. Sorting is by byte value, so expected
        // lists must put upper case before lower case.
        std::sort(names.begin(), names.end());
        return names;
    }
    timespec mtimeOf(const std::string& relative) const {
        // A failed stat does not stop the test; the zeroed structure then gives a time of 0.
        struct stat st {};
        EXPECT_EQ(stat(host(relative).c_str(), &st), 0) << relative;
        return st.st_mtim;
    }
    void setMtime(const std::string& relative, time_t seconds, long nanoseconds) const {
        // utimensat takes the access time first and the modification time second; both are set
        // alike.
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, host(relative).c_str(), times, 0), 0);
    }
};

TEST_F(CopyTest, ACopyHasTheBytesAndTheSourcesTimeToTheNanosecond) {
    // The odd 7 bytes keep the size from being a multiple of a power-of-two buffer, so the last
    // read is a short one.
    std::string content(300 * 1024 + 7, '\0');
    // The values run 0, 131, 11 and so on, and repeat only after 251 bytes. As 251 is odd and
    // prime, a block of 4096 bytes lost, doubled or put in the wrong place changes the content.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 % 251);
    writeHost("big.bin", content);
    // Nine significant digits of nanoseconds: a stamp cut to microseconds would come back as
    // 123,456,000.
    setMtime("big.bin", 1'500'000'001, 123'456'789);
    makeHostDir("sub");
    const auto result = dos::copyFile("big.bin", "\\sub\\big.bin", CopyStamp::source, CopyFlush::none);
    ASSERT_TRUE(result.ok()) << int(result.failure) << " " << result.error;
    EXPECT_EQ(readHost("sub/big.bin"), content);
    EXPECT_EQ(mtimeOf("sub/big.bin").tv_sec, 1'500'000'001);
    EXPECT_EQ(mtimeOf("sub/big.bin").tv_nsec, 123'456'789);
    EXPECT_EQ(entriesOf("sub"), std::vector<std::string>{"big.bin"}) << "no temporary file is left";

    // The time of copying instead, and a durable copy.
    ASSERT_TRUE(dos::copyFile("big.bin", "\\sub\\now.bin", CopyStamp::copyTime, CopyFlush::durable).ok());
    // The source's stamp lies in 2017, so a copy stamped with the current time is more than a day
    // (86,400 seconds) later.
    EXPECT_GT(mtimeOf("sub/now.bin").tv_sec, 1'500'000'001 + 86'400);
    EXPECT_EQ(readHost("sub/now.bin"), content);
}

// A file whose size says nothing (the system's report files) is copied to its end.
TEST_F(CopyTest, AFileWhoseSizeIsZeroIsReadToItsEnd) {
    // Read directly from the host as the expected text. In the copy below, C: leads to the host's
    // root and D: to the test directory.
    const std::string expected = readFile("/proc/version");
    if (expected.empty()) GTEST_SKIP() << "no /proc/version here";
    ASSERT_TRUE(
        dos::copyFile("C:\\proc\\version", "D:\\VERSION.TXT", CopyStamp::copyTime, CopyFlush::none).ok());
    EXPECT_EQ(readHost("VERSION.TXT"), expected);
}

TEST_F(CopyTest, AnEmptyFileAndAReadOnlySourceCopyAsWritableFiles) {
    writeHost("empty.txt", "");
    writeHost("locked.txt", "kept");
    chmod(host("locked.txt").c_str(), 0444);
    makeHostDir("out");
    ASSERT_TRUE(dos::copyFile("EMPTY.TXT", "out\\EMPTY.TXT", CopyStamp::source, CopyFlush::none).ok());
    EXPECT_EQ(readHost("out/EMPTY.TXT"), "");
    ASSERT_TRUE(dos::copyFile("locked.txt", "out\\locked.txt", CopyStamp::source, CopyFlush::none).ok());
    // The value must be the archive bit alone, so a read-only bit taken from the source's mode
    // 0444 would fail the comparison.
    EXPECT_EQ(dos::getAttributes("out\\locked.txt").value, dos::ATTR_ARCHIVE)
        << "read-only is not carried over";
}

// Every road from a name back to the same file is caught before anything is written.
TEST_F(CopyTest, AFileIsNeverCopiedOntoItself) {
    const std::string content = "the only copy of these bytes";
    writeHost("Meeting notes.txt", content);
    makeHostDir("sub");
    ASSERT_EQ(symlink(host("Meeting notes.txt").c_str(), host("sub/link.txt").c_str()), 0);
    ASSERT_EQ(link(host("Meeting notes.txt").c_str(), host("sub/hard.txt").c_str()), 0);
    // The H: case below needs HOME to be the test directory. The DOS state is reset after the
    // change, not before it.
    ScopedEnv home("HOME", root);
    dos::resetDosState();
    // The loop names its source by this alias, so a different alias would make the cases below
    // meaningless.
    ASSERT_EQ(dos::displayName(root, "Meeting notes.txt"), "MEETIN~1.TXT");

    struct Case {
        const char* why;
        const char* destination;
    };
    // The table keeps only a pointer to these characters, so the string has to be a named one that
    // outlives the loop.
    const std::string viaC = "C:" + root + "/Meeting notes.txt";
    const Case cases[] = {
        {"a symbolic link", "\\sub\\link.txt"},
        {"a hard link", "D:\\SUB\\HARD.TXT"},
        {"the 8.3 alias", "D:\\MEETIN~1.TXT"},
        {"a case variant", "d:\\meeting NOTES.txt"},
        {"H: for the same directory", "H:\\Meeting notes.txt"},
        {"C: and the host path", viaC.c_str()},
        {"a ..\\ spelling", "sub\\..\\.\\Meeting notes.txt"},
    };
    // The content is read again after each case, because opening the destination for writing would
    // already have emptied the source through its other name.
    for (const Case& c : cases) {
        EXPECT_TRUE(dos::sameFile("MEETIN~1.TXT", c.destination)) << c.why;
        const auto result =
            dos::copyFile("MEETIN~1.TXT", c.destination, CopyStamp::source, CopyFlush::durable);
        EXPECT_EQ(result.failure, CopyFailure::sameFile) << c.why;
        EXPECT_EQ(readHost("Meeting notes.txt"), content) << c.why;
    }
    EXPECT_FALSE(dos::sameFile("MEETIN~1.TXT", "sub\\new.txt")) << "a name that is not there";
    // Just the two links made above: no refused copy left a temporary file beside them.
    EXPECT_EQ(entriesOf("sub"), (std::vector<std::string>{"hard.txt", "link.txt"}));
}

TEST_F(CopyTest, AnOverwriteReplacesTheFileAndALinkKeepsPointingAtIt) {
    writeHost("new.txt", "new bytes");
    makeHostDir("sub");
    // Longer than the replacement, so that bytes of the old file left after the new end would
    // show.
    writeHost("sub/old.txt", "old bytes, longer than the new ones");
    writeHost("target.txt", "target");
    ASSERT_EQ(symlink(host("target.txt").c_str(), host("sub/link.txt").c_str()), 0);
    ASSERT_TRUE(dos::copyFile("new.txt", "sub\\old.txt", CopyStamp::source, CopyFlush::none).ok());
    EXPECT_EQ(readHost("sub/old.txt"), "new bytes");
    // The copy goes through the link: the bytes land in target.txt, and the link must not be
    // replaced by a plain file.
    ASSERT_TRUE(dos::copyFile("new.txt", "sub\\link.txt", CopyStamp::source, CopyFlush::none).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(host("sub/link.txt")));
    EXPECT_EQ(readHost("target.txt"), "new bytes");
    EXPECT_EQ(entriesOf("sub"), (std::vector<std::string>{"link.txt", "old.txt"}));
}

// What the copy refuses, and with which failure and DOS error; nothing is left behind.
TEST_F(CopyTest, RefusalsLeaveTheDestinationAsItWas) {
    writeHost("a.txt", "source");
    makeHostDir("sub");
    writeHost("sub/locked.txt", "protected");
    chmod(host("sub/locked.txt").c_str(), 0444);
    makeHostDir("sub/dir.txt");
    struct Case {
        const char* why;
        const char* source;
        const char* destination;
        CopyFailure failure;
        uint16_t error;
    };
    // The failure tells which side refused, source or create. The error separates a missing last
    // name (FILE_NOT_FOUND) from a missing directory on the way to it (PATH_NOT_FOUND). Names that
    // are not valid and drives that are not mapped also count as a path not found.
    const Case cases[] = {
        {"missing source", "none.txt", "sub\\none.txt", CopyFailure::source, dos::FILE_NOT_FOUND},
        {"source in a missing directory", "gone\\a.txt", "sub\\a.txt", CopyFailure::source,
         dos::PATH_NOT_FOUND},
        {"a directory as source", "sub", "sub2", CopyFailure::source, dos::ACCESS_DENIED},
        {"read-only destination", "a.txt", "sub\\locked.txt", CopyFailure::create, dos::ACCESS_DENIED},
        {"directory as destination", "a.txt", "sub\\dir.txt", CopyFailure::create, dos::ACCESS_DENIED},
        {"missing directory", "a.txt", "nowhere\\a.txt", CopyFailure::create, dos::PATH_NOT_FOUND},
        {"a name DOS does not allow", "a.txt", "sub\\a*b.txt", CopyFailure::create, dos::PATH_NOT_FOUND},
        {"a control character", "a.txt", "sub\\a\x01.txt", CopyFailure::create, dos::PATH_NOT_FOUND},
        {"a device", "a.txt", "NUL", CopyFailure::create, dos::ACCESS_DENIED},
        {"a drive that is not mapped", "a.txt", "Q:\\a.txt", CopyFailure::create, dos::PATH_NOT_FOUND},
    };
    // The cases share one set of files and may do so only because each copy is refused; one that
    // succeeded would change what the later ones meet.
    for (const Case& c : cases) {
        const auto result = dos::copyFile(c.source, c.destination, CopyStamp::source, CopyFlush::none);
        EXPECT_EQ(result.failure, c.failure) << c.why;
        EXPECT_EQ(result.error, c.error) << c.why;
    }
    EXPECT_EQ(readHost("sub/locked.txt"), "protected");
    // The directory holds what was set up and nothing else, so neither a destination nor a
    // temporary file was created in it.
    EXPECT_EQ(entriesOf("sub"), (std::vector<std::string>{"dir.txt", "locked.txt"}));
}

// A file shown as its alias keeps its long name when it is copied to another directory.
TEST_F(CopyTest, ACopyOfAnAliasGetsTheLongName) {
    writeHost("Quarterly report.txt", "figures");
    makeHostDir("archive");
    // The alias is checked first because the copy names both its source and its destination by it.
    ASSERT_EQ(dos::displayName(root, "Quarterly report.txt"), "QUARTE~1.TXT");
    ASSERT_TRUE(
        dos::copyFile("QUARTE~1.TXT", "\\ARCHIVE\\QUARTE~1.TXT", CopyStamp::source, CopyFlush::none).ok());
    // The single entry also shows that no file literally called QUARTE~1.TXT was made.
    EXPECT_EQ(entriesOf("archive"), std::vector<std::string>{"Quarterly report.txt"});
    EXPECT_EQ(readHost("archive/Quarterly report.txt"), "figures");
}

// The destination's names after copies are those a fresh reading of the directory gives,
// though the copies do not have it read again; a change made outside is still seen.
TEST_F(CopyTest, CopiesKeepTheDestinationsNamesTrue) {
    writeHost("Long report.txt", "long");
    writeHost("a.txt", "a");
    writeHost("B.TXT", "b");
    makeHostDir("dest");
    writeHost("dest/Long record.txt", "there before");
    // Takes its list by value, since it sorts a copy and is handed temporary search results. The
    // order in which a search gives names is not part of this test.
    auto sorted = [](std::vector<std::string> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    // Within dest this alias belongs to "Long record.txt", while in the source directory the same
    // alias belongs to "Long report.txt".
    ASSERT_EQ(names(search("dest\\*.*", 0)), std::vector<std::string>{"LONGRE~1.TXT"});
    // A search left open holds the names it started with.
    dos::FindData open{};
    // This returns the only entry there is. The search stays open across the copies, and findNext
    // must then report the end although three files have been added.
    ASSERT_TRUE(dos::findFirst("dest\\*.*", 0, open).ok());
    // The first name is the clash: dest\LONGRE~1.TXT is already another file's alias. The copy
    // must not replace that file but arrive as "Long report.txt" and take the next alias,
    // LONGRE~2.TXT.
    for (const char* name : {"LONGRE~1.TXT", "a.txt", "B.TXT"})
        ASSERT_TRUE(
            dos::copyFile(name, std::string("dest\\") + name, CopyStamp::source, CopyFlush::none).ok())
            << name;
    EXPECT_EQ(dos::findNext(open).error, dos::NO_MORE_FILES);
    const auto afterCopies = sorted(names(search("dest\\*.*", 0)));
    EXPECT_EQ(afterCopies, (std::vector<std::string>{"B.TXT", "LONGRE~1.TXT", "LONGRE~2.TXT", "a.txt"}));
    EXPECT_EQ(readHost("dest/Long report.txt"), "long");
    EXPECT_EQ(dos::getAttributes("dest\\LONGRE~2.TXT").value, dos::ATTR_ARCHIVE);
    // With the tables dropped, the next search has to take its names from the directory itself,
    // which is what the names kept through the copies are measured against.
    dos::resetNameTables();
    EXPECT_EQ(sorted(names(search("dest\\*.*", 0))), afterCopies) << "as a fresh reading names them";

    // No reset comes between this copy, the file written past the dos functions and the two
    // lookups, so both names must be found without one.
    ASSERT_TRUE(dos::copyFile("a.txt", "dest\\second.txt", CopyStamp::source, CopyFlush::none).ok());
    writeHost("dest/outside.txt", "made by another program");
    EXPECT_TRUE(dos::getAttributes("dest\\OUTSIDE.TXT").ok());
    EXPECT_TRUE(dos::getAttributes("dest\\SECOND.TXT").ok());
}

TEST_F(CopyTest, AFullDiskLeavesNoFileAndTheOldDestinationWhole) {
    makeHostDir("small");
    // Mounted on the directory made just before. The two source files are written outside it and
    // take none of its space.
    const SmallDisk disk(host("small"));
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (needs root)";
    // 100 KB cannot fit on a 64 KB disk, whereas the 8 KB file can and becomes the old
    // destination.
    writeHost("big.bin", std::string(100 * 1024, 'b'));
    writeHost("fits.bin", std::string(8 * 1024, 'f'));
    ASSERT_TRUE(dos::copyFile("fits.bin", "small\\old.bin", CopyStamp::source, CopyFlush::none).ok());

    auto result = dos::copyFile("big.bin", "small\\big.bin", CopyStamp::source, CopyFlush::durable);
    EXPECT_EQ(result.failure, CopyFailure::diskFull);
    // The first failure was at a new name, this one is at an existing file. That file can only
    // survive if the new bytes are not written over it before they are known to fit.
    result = dos::copyFile("big.bin", "small\\old.bin", CopyStamp::source, CopyFlush::none);
    EXPECT_EQ(result.failure, CopyFailure::diskFull) << "an overwrite that fails";
    EXPECT_EQ(readHost("small/old.bin"), std::string(8 * 1024, 'f')) << "the old file is whole";
    EXPECT_EQ(entriesOf("small"), std::vector<std::string>{"old.bin"}) << "no partial file is left";
    EXPECT_EQ(readHost("big.bin"), std::string(100 * 1024, 'b'));
}

// A move across disks deletes its source only while the name leads to the file it copied,
// as it was: a file an editor saved at the name meanwhile (by rename), a file written to or
// touched since, and a read-only file all stay as they are.
TEST_F(CopyTest, AMovesSourceIsDeletedOnlyWhileItIsTheFileThatWasCopied) {
    // `change` is what happens to the file between taking its identity and the delete. It is a
    // std::function because some of the lambdas capture the fixture.
    struct Case {
        const char* name;
        std::function<void()> change;
        uint16_t error;
    };
    const Case cases[] = {
        {"unchanged", [] {}, dos::DOS_OK},
        {"saved anew by rename",
         [this] {
             // "the new text" has the same 12 characters as "the old text", so the size alone
             // cannot tell the two files apart.
             writeHost("doc.txt.new", "the new text");
             ASSERT_EQ(rename(host("doc.txt.new").c_str(), host("doc.txt").c_str()), 0);
         },
         dos::ACCESS_DENIED},
        {"written to in place", [this] { writeHost("doc.txt", "the old text and more"); },
         dos::ACCESS_DENIED},
        {"touched", [this] { setMtime("doc.txt", 1'700'000'000, 5); }, dos::ACCESS_DENIED},
        {"made read-only", [this] { chmod(host("doc.txt").c_str(), 0444); }, dos::ACCESS_DENIED},
        {"gone", [this] { unlink(host("doc.txt").c_str()); }, dos::FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        writeHost("doc.txt", "the old text");
        // A fixed time in the past, so that a later write, stamped by the clock, and the touched
        // case with its 1,700,000,000 both differ from it.
        setMtime("doc.txt", 1'600'000'000, 0);
        // Has to be taken after the time is set and before the change, as it stands for the file
        // at the moment it was copied.
        const auto identity = dos::identityOf("doc.txt");
        ASSERT_TRUE(identity.ok()) << c.name;
        c.change();
        // Read after the change: what must survive a refused delete is the file as the change left
        // it, not the text written at the start of the round.
        const std::string left = readHost("doc.txt");
        EXPECT_EQ(dos::deleteIfUnchanged("doc.txt", identity.value).error, c.error) << c.name;
        if (c.error == dos::DOS_OK) {
            // Only the unchanged file may go. The case whose file is already gone has nothing to
            // compare, so neither branch looks at it.
            EXPECT_FALSE(std::filesystem::exists(host("doc.txt"))) << c.name;
        } else if (c.error != dos::FILE_NOT_FOUND) {
            EXPECT_EQ(readHost("doc.txt"), left) << c.name << ": it stays as it is";
        }
        // The read-only case leaves mode 0444, which could stop a next round from writing the
        // file. Where the file no longer exists the call fails, and that is ignored.
        chmod(host("doc.txt").c_str(), 0644);
    }
}

}  // namespace
}  // namespace kd::test
