// The overwrite's room test at its edge: a source exactly as large as the destination
// disk's free bytes is copied over the old file; one byte more is refused before a byte is
// written, with the error beep, and the file stays tagged.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <string>

#include "file_ops_fixture.h"

namespace kd::test {
namespace {

TEST_F(FileOpsSession, TheRoomTestTakesASourceOfTheFreeBytesAndRefusesOneMore) {
    for (int extra : {0, 1}) {
        const std::string disk = "SMALL" + std::to_string(extra);
        makeDirectory(disk);
        const SmallDisk small(path(disk).string());
        if (!small.mounted()) GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (needs root)";
        makeFile(disk + "/A.TXT", "x");
        struct statvfs fs {};
        ASSERT_EQ(statvfs(path(disk).c_str(), &fs), 0);
        const size_t free = size_t(fs.f_bavail) * fs.f_frsize;
        ASSERT_GT(free, 0u);
        const std::string source(free + size_t(extra), 's');
        makeFile("A.TXT", source);
        Session& s = start();
        tag("A.TXT");
        s.clearTones();
        s.press("f");
        s.press("c");
        s.type("\\" + disk);
        s.press("Enter");
        ASSERT_SCREEN_TEXT(s, 6, 9, " File Exist!  Overwrite? (y/n)") << "extra " << extra;
        s.press("y");
        EXPECT_NE(s.text(2, 4, 30), " DISK FULL! Save not complete.") << "extra " << extra << "\n"
                                                                      << s.dump();
        if (extra == 0) {
            EXPECT_EQ(readFile(disk + "/A.TXT"), source) << "the free bytes are room enough";
            EXPECT_EQ(markOf("A.TXT"), "│") << s.dump();
        } else {
            EXPECT_EQ(readFile(disk + "/A.TXT"), "x") << "one byte more is refused";
            EXPECT_FALSE(s.tones().empty()) << "the error beep";
            EXPECT_EQ(markOf("A.TXT"), "◄") << s.dump();
        }
        session_.reset();
    }
}

}  // namespace
}  // namespace kd::test
