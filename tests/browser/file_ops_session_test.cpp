// Copy, move and delete of the tagged files, and delete and rename of the entry under the
// cursor, on real files: the browser, its File pull-down and the keys as a user uses them.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "browser/page_grid.h"
#include "core/beep.h"
#include "core/settings.h"
#include "file_ops_fixture.h"

namespace kd::test {
namespace {

TEST_F(FileOpsSession, TheFilePullDownShowsItsItemsAndEscLeavesTheScreenAsItWas) {
    makeFile("A.TXT");
    Session& s = start();
    const std::string before = s.rowText(7);
    s.press("f");
    EXPECT_SCREEN_TEXT(s, 7, 31, "  [C]opy   tagged files");
    EXPECT_SCREEN_TEXT(s, 9, 31, "  [M]ove   tagged files");
    EXPECT_SCREEN_TEXT(s, 11, 31, "  [D]elete tagged files");
    EXPECT_SCREEN_TEXT(s, 13, 31, "  [Esc]    Abort");
    EXPECT_SCREEN_ATTR(s, 7, 35, settings.highlightColour);
    s.press("Down");
    EXPECT_SCREEN_ATTR(s, 9, 35, settings.highlightColour);
    s.press("Esc");
    EXPECT_EQ(s.rowText(7), before) << s.dump();
}

// The copy prompt, then both tagged files copied into a subdirectory by a path typed
// without a backslash (taken from the root of the drive); tags consumed, sources kept.
TEST_F(FileOpsSession, CopyingTwoTaggedFilesIntoASubdirectory) {
    makeFile("A.TXT", "alpha");
    makeFile("B.TXT", "beta");
    makeFile("C.TXT", "gamma");
    makeDirectory("SUB");
    Session& s = start();
    tag("A.TXT");
    tag("C.TXT");
    s.press("f");
    s.press("c");
    EXPECT_SCREEN_TEXT(s, 15, 26, "Enter path to copy to:");
    s.type("sub");
    s.press("Enter");
    EXPECT_EQ(readFile("SUB/A.TXT"), "alpha");
    EXPECT_EQ(readFile("SUB/C.TXT"), "gamma");
    EXPECT_FALSE(exists("SUB/B.TXT"));
    EXPECT_EQ(readFile("A.TXT"), "alpha");
    EXPECT_EQ(markOf("A.TXT"), "│") << s.dump();
    EXPECT_EQ(markOf("C.TXT"), "│");
    EXPECT_SCREEN_ATTR(s, cellOf("C.TXT").row, 1, settings.cursorColour) << "the cursor is back";
}

// Overwrite questions: the first of two files answered N stays tagged and unchanged, the
// second is still copied; Y replaces the old file.
TEST_F(FileOpsSession, TheOverwriteQuestionAnsweredNThenY) {
    makeFile("A.TXT", "new a");
    makeFile("B.TXT", "new b");
    makeDirectory("SUB");
    makeFile("SUB/A.TXT", "old a");
    makeFile("SUB/B.TXT", "old b");
    Session& s = start([] { settings.newCopyDate = 1; });
    tag("A.TXT");
    tag("B.TXT");
    copyTaggedTo(s, "c", "\\SUB");
    EXPECT_SCREEN_TEXT(s, 6, 9, " File Exist!  Overwrite? (y/n)");
    EXPECT_SCREEN_TEXT(s, 2, 3, "Copying to: \\SUB\\A.TXT");
    s.press("x");  // ignored
    s.press("n");
    EXPECT_SCREEN_TEXT(s, 2, 3, "Copying to: \\SUB\\B.TXT");
    s.press("y");
    EXPECT_EQ(readFile("SUB/A.TXT"), "old a");
    EXPECT_EQ(readFile("SUB/B.TXT"), "new b");
    EXPECT_EQ(markOf("A.TXT"), "◄") << s.dump();
    EXPECT_EQ(markOf("B.TXT"), "│");
}

TEST_F(FileOpsSession, AFileGoneSinceThePageWasDrawnAsksForNextOrQuit) {
    makeFile("A.TXT", "a");
    makeFile("B.TXT", "b");
    makeDirectory("SUB");
    Session& s = start();
    tag("A.TXT");
    tag("B.TXT");
    std::filesystem::remove(path("A.TXT"));
    copyTaggedTo(s, "c", "SUB");
    EXPECT_SCREEN_TEXT(s, 2, 3, "Can't find file! [N]ext file   [Q]uit");
    s.press("n");
    EXPECT_EQ(readFile("SUB/B.TXT"), "b");
    EXPECT_EQ(markOf("A.TXT"), "◄") << "skipped files keep their tags";
}

// Typing the current directory, in any case, copies nothing and keeps the tags.
TEST_F(FileOpsSession, TheCurrentDirectoryAsDestinationCopiesNothing) {
    makeDirectory("Docs");
    makeFile("Docs/A.TXT", "a");
    Session& s = start();
    cursorTo("Docs");
    s.press("d");
    s.press("d");
    ASSERT_SCREEN_TEXT(s, 0, 22, "D:\\Docs");
    tag("A.TXT");
    s.clearTones();
    copyTaggedTo(s, "c", "\\DOCS");
    EXPECT_FALSE(s.tones().empty()) << "the error beep";
    EXPECT_EQ(markOf("A.TXT"), "◄");
    EXPECT_EQ(readFile("Docs/A.TXT"), "a");
}

// A read-only file in the destination: Y at the question, then the write-protect message,
// which ends the command with the old file as it was.
TEST_F(FileOpsSession, AReadOnlyDestinationEndsTheCommandWithTheWriteProtectMessage) {
    makeFile("A.TXT", "new");
    makeFile("B.TXT", "b");
    makeDirectory("SUB");
    makeFile("SUB/A.TXT", "old");
    chmod(path("SUB/A.TXT").c_str(), 0444);
    Session& s = start();
    tag("A.TXT");
    tag("B.TXT");
    copyTaggedTo(s, "c", "SUB");
    s.press("y");
    EXPECT_SCREEN_TEXT(s, 2, 3, "WRITE PROTECT ON / Too many Files");
    s.press("Enter");
    EXPECT_EQ(readFile("SUB/A.TXT"), "old");
    EXPECT_FALSE(exists("SUB/B.TXT")) << "the command ended";
    EXPECT_EQ(markOf("A.TXT"), "◄");
    EXPECT_EQ(markOf("B.TXT"), "◄");
}

// The same file by other roads: a symbolic link and a hard link of the same name in the
// destination. The source's bytes stay, and the file stays tagged.
TEST_F(FileOpsSession, ACopyOntoTheSourceByAnotherRoadIsRefused) {
    const std::string content = "precious bytes";
    makeFile("A.TXT", content);
    makeFile("B.TXT", content);
    makeDirectory("LINKS");
    ASSERT_EQ(symlink(path("A.TXT").c_str(), path("LINKS/A.TXT").c_str()), 0);
    ASSERT_EQ(link(path("B.TXT").c_str(), path("LINKS/B.TXT").c_str()), 0);
    Session& s = start();
    tag("A.TXT");
    tag("B.TXT");
    copyTaggedTo(s, "m", "links");
    EXPECT_EQ(readFile("A.TXT"), content);
    EXPECT_EQ(readFile("B.TXT"), content);
    EXPECT_EQ(markOf("A.TXT"), "◄") << s.dump();
    EXPECT_EQ(markOf("B.TXT"), "◄");
}

// A move deletes each source once its copy is in place and asks for a rescan; a source
// that cannot be deleted is said so and stays.
TEST_F(FileOpsSession, AMoveDeletesTheSourcesAndReportsOneThatStays) {
    makeFile("A.TXT", "a");
    makeFile("LOCKED.TXT", "locked");
    chmod(path("LOCKED.TXT").c_str(), 0444);
    makeDirectory("DEST");
    Session& s = start();
    tag("A.TXT");
    tag("LOCKED.TXT");
    copyTaggedTo(s, "m", "DEST");
    EXPECT_SCREEN_TEXT(s, 2, 3, "File NOT Deleted. LOCKED.TXT [N]ext file   [Q]uit");
    s.press("q");
    EXPECT_EQ(readFile("DEST/A.TXT"), "a");
    EXPECT_EQ(readFile("DEST/LOCKED.TXT"), "locked");
    EXPECT_FALSE(exists("A.TXT"));
    EXPECT_TRUE(exists("LOCKED.TXT"));
    EXPECT_EQ(cellOf("A.TXT").row, 0) << "the rescan drops the moved file\n" << s.dump();
    EXPECT_NE(cellOf("LOCKED.TXT").row, 0);
}

// A full disk during a copy and during a move: the source whole and tagged, no file left in
// the target, the disk-full notice.
TEST_F(FileOpsSession, AFullDiskGivesUpTheFileWholeAndShowsTheDiskFullNotice) {
    makeDirectory("SMALL");
    const SmallDisk disk(path("SMALL").string());
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (needs root)";
    const std::string big(100 * 1024, 'b');
    makeFile("BIG.BIN", big);
    for (const char* item : {"c", "m"}) {
        Session& s = start();
        tag("BIG.BIN");
        copyTaggedTo(s, item, "SMALL");
        EXPECT_SCREEN_TEXT(s, 2, 4, " DISK FULL! Save not complete.") << item;
        s.press("Enter");
        EXPECT_EQ(readFile("BIG.BIN"), big) << item;
        EXPECT_EQ(markOf("BIG.BIN"), "◄") << item << "\n" << s.dump();
        EXPECT_TRUE(std::filesystem::is_empty(path("SMALL"))) << item;
    }
}

// Fills a mounted small disk to its last block.
void fillDisk(const std::filesystem::path& directory) {
    std::ofstream filler(directory / "FILLER.BIN", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), std::streamsize(block.size()));
}

// Two disks of 64 KB of their own, mounted on FULL and OTHER in the test's directory.
class FileOpsOnSmallDisks : public FileOpsSession {
protected:
    void SetUp() override {
        FileOpsSession::SetUp();
        makeDirectory("FULL");
        makeDirectory("OTHER");
        full_ = std::make_unique<SmallDisk>(path("FULL").string());
        other_ = std::make_unique<SmallDisk>(path("OTHER").string());
        if (!full_->mounted() || !other_->mounted())
            GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (needs root)";
    }
    void TearDown() override {
        session_.reset();
        full_.reset();
        other_.reset();
        FileOpsSession::TearDown();
    }

private:
    std::unique_ptr<SmallDisk> full_;
    std::unique_ptr<SmallDisk> other_;
};

// Overwriting asks the destination's disk for room, wherever the current directory is:
// from a full disk over an older copy on a roomy one the copy goes ahead; onto a full disk
// over an older copy the room test refuses it ("No room to copy file!" for 90 hundredths)
// before a byte is written, so the disk-full notice of a write that ran out of room stays
// away.
TEST_F(FileOpsOnSmallDisks, TheOverwriteRoomTestMeasuresTheDestinationsDisk) {
    const std::string text(20 * 1024, 't');
    makeFile("FULL/DOC.TXT", text);
    makeFile("FULL/BIG.TXT", "older copy");
    fillDisk(path("FULL"));
    makeFile("OTHER/DOC.TXT", "older copy");
    makeFile("BIG.TXT", text);

    Session& s = start();
    cursorTo("FULL");
    s.press("d");
    s.press("d");  // into D:\FULL, on the full disk
    tag("DOC.TXT");
    copyTaggedTo(s, "c", "\\OTHER");
    ASSERT_SCREEN_TEXT(s, 6, 9, " File Exist!  Overwrite? (y/n)");
    s.press("y");
    EXPECT_EQ(readFile("OTHER/DOC.TXT"), text) << s.dump();
    EXPECT_EQ(markOf("DOC.TXT"), "│") << "copied, untagged\n" << s.dump();

    Session& again = start();  // in D:\, on the machine's disk
    tag("BIG.TXT");
    again.clearTones();
    copyTaggedTo(again, "c", "\\FULL");
    ASSERT_SCREEN_TEXT(again, 6, 9, " File Exist!  Overwrite? (y/n)");
    again.press("y");
    EXPECT_NE(again.text(2, 4, 30), " DISK FULL! Save not complete.") << again.dump();
    EXPECT_FALSE(again.tones().empty()) << "the error beep of the room test";
    EXPECT_EQ(readFile("FULL/BIG.TXT"), "older copy");
    EXPECT_EQ(markOf("BIG.TXT"), "◄") << "refused, still tagged\n" << again.dump();
}

// A move on one disk is a rename: the file itself goes (the same inode, its time kept),
// so a full disk needs no room for it; across disks it is copied and the source deleted.
TEST_F(FileOpsOnSmallDisks, AMoveOnOneDiskRenamesAndAcrossDisksCopies) {
    const std::string text(20 * 1024, 'm');
    makeDirectory("FULL/SUB");
    makeFile("FULL/DOC.TXT", text);
    fillDisk(path("FULL"));
    makeFile("HERE.TXT", "here");
    makeDirectory("SUB");
    struct Case {
        const char* name;
        std::string from;  // where the program runs, the file and the typed destination
        const char* file;
        const char* destination;
        std::string arrives;
        bool sameInode;
    };
    const Case cases[] = {
        {"one disk", "", "HERE.TXT", "\\SUB", "SUB/HERE.TXT", true},
        {"one full disk", "FULL", "DOC.TXT", "\\FULL\\SUB", "FULL/SUB/DOC.TXT", true},
        {"across disks", "", "SUB/HERE.TXT", "\\OTHER", "OTHER/HERE.TXT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = (c.from.empty() ? "" : c.from + "/") + c.file;
        struct stat before {};
        ASSERT_EQ(stat(path(c.from.empty() ? c.file : source).c_str(), &before), 0);
        const std::string content = readFile(c.from.empty() ? c.file : source);
        Session& s = start();
        if (!c.from.empty()) {
            cursorTo(c.from);
            s.press("d");
            s.press("d");
        }
        const std::string shown = std::filesystem::path(c.file).filename();
        if (std::string(c.file).find('/') != std::string::npos) {
            cursorTo("SUB");
            s.press("d");
            s.press("d");
        }
        tag(shown);
        copyTaggedTo(s, "m", c.destination);
        EXPECT_NE(s.text(2, 4, 30), " DISK FULL! Save not complete.") << s.dump();
        EXPECT_EQ(readFile(c.arrives), content);
        struct stat after {};
        ASSERT_EQ(stat(path(c.arrives).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino && after.st_dev == before.st_dev, c.sameInode);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    EXPECT_FALSE(exists("HERE.TXT"));
    EXPECT_FALSE(exists("SUB/HERE.TXT"));
    EXPECT_FALSE(exists("FULL/DOC.TXT"));
}

// Deleting three tagged files of which one is read-only deletes two; the read-only file
// stays, untagged.
TEST_F(FileOpsSession, DeletingTaggedFilesAsksAndSkipsAReadOnlyOne) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) makeFile(name);
    chmod(path("B.TXT").c_str(), 0444);
    Session& s = start();
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) tag(name);
    s.clearTones();
    s.press("f");
    s.press("d");
    EXPECT_SCREEN_TEXT(s, 3, 3, "DELETE ALL OF THE MARK FILES !! (y/n)");
    EXPECT_GE(s.tones().size(), 2u) << "two error beeps";
    s.press("n");
    EXPECT_TRUE(exists("A.TXT"));
    EXPECT_EQ(markOf("A.TXT"), "◄");
    s.press("f");
    s.press("d");
    s.press("y");
    EXPECT_FALSE(exists("A.TXT"));
    EXPECT_TRUE(exists("B.TXT"));
    EXPECT_FALSE(exists("C.TXT"));
    EXPECT_EQ(markOf("B.TXT"), "│") << s.dump();
}

// Alt-D: a file goes and its cell is marked deleted; a directory that is not empty stays.
TEST_F(FileOpsSession, AltDDeletesTheCursorEntryAndMarksIt) {
    makeFile("A.TXT");
    makeFile("B.TXT");
    makeDirectory("FULL");
    makeFile("FULL/X.TXT");
    makeDirectory("EMPTY");
    Session& s = start();
    cursorTo("A.TXT");
    s.press("Alt-D");
    EXPECT_SCREEN_TEXT(s, 1, 8, " DELETE  FILE?  (y/n) ");
    EXPECT_SCREEN_TEXT(s, 1, 51, "A.TXT");
    EXPECT_SCREEN_ATTR(s, 1, 8, DELETED_COLOUR);
    s.press("y");
    EXPECT_FALSE(exists("A.TXT"));
    EXPECT_EQ(markOf("A.TXT"), "▒");
    s.press("Down");
    EXPECT_SCREEN_ATTR(s, cellOf("A.TXT").row, 1, DELETED_COLOUR);
    s.press("Up");
    s.press("Space");
    EXPECT_EQ(markOf("A.TXT"), "▒") << "a deleted entry cannot be tagged";

    cursorTo("EMPTY");
    s.press("Alt-D");
    s.press("y");
    EXPECT_FALSE(exists("EMPTY"));
    cursorTo("FULL");
    s.clearTones();
    s.press("Alt-D");
    s.press("y");
    EXPECT_TRUE(exists("FULL/X.TXT"));
    EXPECT_EQ(markOf("FULL"), "┤");
    EXPECT_EQ(s.tones().size(), 2u * 5)
        << "Alt-D's error beep, then done, error, done, error: two tones each";
    cursorTo("B.TXT");
    s.press("Alt-D");
    s.press("n");
    EXPECT_TRUE(exists("B.TXT"));
}

// Alt-R: a directory shows "<DIR> " twice; a long name can be given and taken.
TEST_F(FileOpsSession, AltRRenamesADirectoryAndALongName) {
    makeDirectory("OLDDIR");
    makeFile("Meeting notes.txt", "notes");
    Session& s = start();
    cursorTo("OLDDIR");
    s.press("Alt-R");
    EXPECT_SCREEN_TEXT(s, 9, 2, " RENAME ");
    EXPECT_SCREEN_TEXT(s, 10, 2, "<DIR> OLDDIR>");
    EXPECT_SCREEN_TEXT(s, 11, 2, "<DIR> ");
    s.type("NEWDIR");
    s.press("Enter");
    EXPECT_TRUE(std::filesystem::is_directory(path("NEWDIR")));
    EXPECT_NE(cellOf("NEWDIR").row, 0) << s.dump();

    cursorTo("MEETIN~1.TXT");
    s.press("Alt-R");
    EXPECT_SCREEN_TEXT(s, 10, 2, "MEETIN~1.TXT>");
    s.type("Minutes of the meeting.txt");
    s.press("Enter");
    EXPECT_EQ(readFile("Minutes of the meeting.txt"), "notes");

    cursorTo("MINUTE~1.TXT");
    s.clearTones();
    s.press("Alt-R");
    s.type("bad*name");
    s.press("Enter");
    EXPECT_FALSE(s.tones().empty()) << "a name no file may have is refused with the error beep";
    EXPECT_TRUE(exists("Minutes of the meeting.txt"));
}

}  // namespace
}  // namespace kd::test
