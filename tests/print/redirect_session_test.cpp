// R on the whole program: the redirect dialog, the overwrite question, the refused names,
// the bytes of a redirected run against `kordane --format`, and a disk that fills up.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "print_session.h"
#include "support/cups_server.h"

namespace kd::test {
namespace {

constexpr int FIRST_FILE = 2;
constexpr const char* REDIRECT_PROMPT = " Enter Filename to Redirect: > to:";
constexpr const char* FILE_EXISTS_QUESTION = " File Exist!  Overwrite? (y/n)";

class RedirectSession : public PrintSession {
protected:
    // R on the entry at index, then the name typed in the dialog.
    void redirectTo(const std::string& name, int index = FIRST_FILE) {
        cursorTo(index);
        session->press("r");
        ASSERT_SCREEN_TEXT(*session, 0, 2, REDIRECT_PROMPT);
        enter(name);
    }
};

TEST_F(RedirectSession, AnExistingFileAnsweredNoStaysAsItWasAndNothingIsWritten) {
    file("a.txt", "A\n");
    file("keep.txt", "precious");
    Session& s = start();
    redirectTo("keep.txt");
    ASSERT_SCREEN_TEXT(s, 3, 9, FILE_EXISTS_QUESTION);
    s.press("x");  // other keys are ignored
    ASSERT_SCREEN_TEXT(s, 3, 9, FILE_EXISTS_QUESTION);
    s.press("n");
    EXPECT_NE(s.text(0, 2, 20), std::string(REDIRECT_PROMPT).substr(0, 20));
    EXPECT_EQ(readFile(listed / "keep.txt"), "precious");
    EXPECT_EQ(printed(), "");
}

// Esc and the right button answer as N does: the dialog closes and the file stays.
TEST_F(RedirectSession, EscOrTheRightButtonAtTheOverwriteQuestionKeepTheFile) {
    file("a.txt", "A\n");
    file("keep.txt", "precious");
    Session& s = start();
    for (const char* answer : {"Esc", "the right button"}) {
        redirectTo("keep.txt");
        ASSERT_SCREEN_TEXT(s, 3, 9, FILE_EXISTS_QUESTION) << answer;
        if (std::string(answer) == "Esc")
            s.press("Esc");
        else
            s.rightClick(12, 40);
        EXPECT_NE(s.text(3, 9, 30), FILE_EXISTS_QUESTION) << answer << "\n" << s.dump();
        EXPECT_NE(s.text(0, 2, 20), std::string(REDIRECT_PROMPT).substr(0, 20)) << answer;
        EXPECT_EQ(readFile(listed / "keep.txt"), "precious") << answer;
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(RedirectSession, AnExistingFileAnsweredYesIsWrittenAnew) {
    file("a.txt", "A\n");
    file("keep.txt", "old text that is longer");
    Session& s = start();
    redirectTo("keep.txt");
    s.press("y");
    // Redirected with skipCodesOnRedirect 1 (the default): no carriage return and no final
    // form feed after the text.
    EXPECT_EQ(readFile(listed / "keep.txt"), "A\r\n");
}

TEST_F(RedirectSession, ADirectoryOrADeviceIsRefusedWithTheWriteErrorText) {
    file("a.txt", "A\n");
    fs::create_directories(listed / "sub");
    Session& s = start();
    // Directories are listed before files.
    for (const char* name : {"sub", "nul", "LPT1"}) {
        redirectTo(name, FIRST_FILE + 1);
        // The message stays for 90 hundredths, which the virtual clock lets pass at once:
        // the window is gone, nothing was created or opened.
        EXPECT_NE(s.text(0, 2, 20), std::string(REDIRECT_PROMPT).substr(0, 20)) << name;
        EXPECT_FALSE(s.tones().empty()) << name;
        s.clearTones();
    }
    EXPECT_TRUE(fs::is_directory(listed / "sub"));
    EXPECT_FALSE(fs::exists(listed / "nul"));
}

// A target that is a file of the run, by any name that reaches it (device and inode), is
// refused with the write-error box before anything is created or emptied: the file under
// the cursor when none is tagged, the tagged files when some are.
TEST_F(RedirectSession, AFileOfTheRunIsRefusedByEveryNameBeforeItIsEmptied) {
    const std::string text = "seventeen bytes!\n";
    file("other.txt", "other\n");
    file("self.txt", text);
    fs::create_hard_link(listed / "self.txt", listed / "hard.txt");
    fs::create_symlink("self.txt", listed / "link.txt");
    // In name order: hard.txt, link.txt, other.txt, self.txt.
    constexpr int OTHER = FIRST_FILE + 2;
    constexpr int SELF = FIRST_FILE + 3;
    struct Case {
        const char* target;
        int tagged;  // the entry tagged for the run, or -1 for the file under the cursor
        bool refused;
    };
    const std::string absolute = (listed / "self.txt").string();
    const Case cases[] = {
        {"self.txt", -1, true},     {"SELF.TXT", -1, true},       {"link.txt", -1, true},
        {"hard.txt", -1, true},     {absolute.c_str(), -1, true}, {"other.txt", OTHER, true},
        {"self.txt", OTHER, false},  // the cursor's file is not printed when others are tagged
    };
    Session& s = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.tagged >= 0 ? " (other.txt tagged)" : ""));
        if (c.tagged >= 0) tag(c.tagged);
        s.clearTones();
        redirectTo(c.target, SELF);
        const bool asked = s.text(3, 9, utf8Cells(FILE_EXISTS_QUESTION)) == FILE_EXISTS_QUESTION;
        if (c.refused) {
            EXPECT_FALSE(asked) << s.dump();
            if (asked) s.press("y");  // as a user who trusts the program would
            EXPECT_NE(s.text(0, 2, 20), std::string(REDIRECT_PROMPT).substr(0, 20)) << s.dump();
            EXPECT_FALSE(s.tones().empty()) << "the error beep";
        } else {
            EXPECT_TRUE(asked) << s.dump();
            s.press("n");
        }
        EXPECT_EQ(readFile(listed / "self.txt"), text);
        EXPECT_EQ(readFile(listed / "other.txt"), "other\n");
        EXPECT_TRUE(fs::is_symlink(listed / "link.txt"));
        if (c.tagged >= 0) tag(c.tagged);  // untagged again
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(RedirectSession, WithSkipCodesTheFileHoldsNoCodesNoFinalFeedsAndTheBytesOfFormat) {
    file("a.txt", numberedLines(5));
    file("b.txt", numberedLines(2));
    config.printMode = 1;
    config.pageLength = 5;
    config.skipLines = 2;
    config.printLines = 3;
    config.skipCodesOnRedirect = 1;
    setCode(config, PrinterCodeSlot::initCode, {27, '@'});
    setCode(config, PrinterCodeSlot::endCode, {27, 'Z'});
    Session& s = start();
    tag(FIRST_FILE);
    tag(FIRST_FILE + 1);
    redirectTo("out.txt");
    ASSERT_TRUE(fs::exists(listed / "out.txt")) << s.dump();
    const std::string bytes = readFile(listed / "out.txt");
    // Page ends inside the files stay: each file's first page holds two lines (its count
    // starts at 1), the next ones three.
    EXPECT_EQ(bytes,
              printedLines(1, 2) + "\f\r\n" + printedLines(3, 5) + "\f\r\n" + printedLines(1, 2) + "\f\r\n");
    std::string formatted;
    const int status =
        runProgram({KORDANE_BINARY, "--format", (listed / "a.txt").string(), (listed / "b.txt").string()},
                   {"KORDDATA=" + (root / "data").string()}, &formatted);
    EXPECT_EQ(status, 0) << formatted;
    EXPECT_EQ(formatted, bytes) << "a redirected run writes what --format writes";
    // The new file is listed at the next pass.
    EXPECT_SCREEN_TEXT(s, 5 + FIRST_FILE + 2, 1, "out.txt");
}

TEST_F(RedirectSession, ADiskThatFillsUpShowsTheDiskFullBoxAndEndsTheRun) {
    const fs::path small = root / "small";
    fs::create_directories(small);
    std::string why;
    if (runProgram({"mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", small.string()}, {}, &why) != 0)
        GTEST_SKIP() << "cannot mount a 64 KB tmpfs here: " << why;
    // 220 KB of text cannot fit; b.txt must not be written after the failure.
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "0123456789\n";
    file("a.txt", big);
    file("b.txt", "B\n");
    Session& s = start();
    tag(FIRST_FILE);
    tag(FIRST_FILE + 1);
    redirectTo((small / "out.txt").string());
    EXPECT_SCREEN_TEXT(s, 2, 4, " DISK FULL! Save not complete.");
    s.press("Space");
    const std::string bytes = readFile(small / "out.txt");
    EXPECT_GT(bytes.size(), 0u);
    EXPECT_LE(bytes.size(), 64u * 1024);
    EXPECT_EQ(bytes.find('B'), std::string::npos) << "the run ended at the failure";
    runProgram({"umount", small.string()}, {}, nullptr);
}

}  // namespace
}  // namespace kd::test
